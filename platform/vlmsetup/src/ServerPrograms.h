// The installed programs that serve automation classes: each registers its
// classes itself when started with /RegServer, as at installation, so a
// client finds them before the program has ever run on the desktop.
#pragma once

#include <string>

#include "Report.h"

namespace vlm::setup {

// Runs each installed server program of the table with /RegServer and
// checks that its class is registered; a program that is not installed is
// left out. `installDirectory` is a Windows path.
void registerServerPrograms(const std::string& installDirectory, Report& report);

}  // namespace vlm::setup

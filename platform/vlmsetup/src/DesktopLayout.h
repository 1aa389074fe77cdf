// The desktop's directory layout: the C: drive with its TEMP directory, the
// drive links (c: to the desktop's drive_c, z: to the host root) and the run
// directory, and the registry database. Whatever is already there is kept.
#pragma once

#include <string>

#include "Report.h"

namespace vlm::setup {

void makeDesktopLayout(const std::string& desktop, Report& report);

// Makes a host directory with its parents; reports it when it was missing.
void makeDirectory(const std::string& path, const std::string& shownAs, Report& report);

}  // namespace vlm::setup

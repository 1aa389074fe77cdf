// The product's settings and their defaults. Every setting is a key below
// HKEY_CLASSES_ROOT whose default value holds the setting as text (numbers as
// decimal text). Setup writes a default only where the key has no value yet,
// so a value the user set survives every refresh.
#pragma once

#include <string>

#include "Report.h"

namespace vlm::setup {

struct SettingDefault {
  const char* key;    // below HKEY_CLASSES_ROOT
  const char* value;  // "{install}" stands for the installation directory
  bool directory;     // the value names a directory that setup makes
};

// Writes the missing settings of the table, and makes the directories the
// settings name. `installDirectory` is a Windows path.
void writeProductSettings(const std::string& installDirectory, Report& report);

}  // namespace vlm::setup

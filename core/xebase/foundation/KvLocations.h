// The directories the role and agent files live in: settings that name a
// directory, and files in them.
#pragma once

#include "afx/afx.h"

// The text of a setting below HKEY_CLASSES_ROOT (KvRegData); empty when the
// key does not exist or has no value.
CString kvSettingText(const char* key);
// The directory, a backslash unless it ends in one, then the name.
CString kvJoinPath(const CString& directory, const char* name);
// A file or directory of exactly that name exists; a name with a wildcard
// character names none.
BOOL kvFileExists(const char* path);

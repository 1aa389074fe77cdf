// Whether a file may be read or written, by its permissions and read-only
// attribute (not by who holds it open).
#pragma once

#include "afx/afx.h"

BOOL kvMayRead(const char* path);
BOOL kvMayWrite(const char* path);
// The file name and extension of a path, whichever separator it uses.
CString kvFileNameOf(const char* path);

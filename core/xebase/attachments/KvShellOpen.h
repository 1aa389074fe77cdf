// The shell launch every kind of attached document is opened with.
#pragma once

#include "afx/afx.h"

// Starts the file with the shell's "open", shown normally, in the given
// window (else the active one). With `process`: the started process, or 0
// when the started program already holds the file (the file itself then
// tells while it is open). FALSE when nothing started.
BOOL kvShellOpen(const char* path, CWnd* window, HANDLE* process);

// DRAFTER's command line: an optional "-s" at its very start (no splash
// window), then whatever names the workflow to open, taken whole.
#pragma once

#include "afx/afxstr.h"

// Takes a leading lower-case "-s" and the one character after it (normally
// the blank before a path) off `commandLine`; TRUE when the splash window
// stays on, FALSE when the switch was there. A line of exactly "-s" becomes
// empty.
BOOL takeSplashSwitch(CString& commandLine);

// The workflow the rest of the line names: the line itself, without the
// double quotes around it that a program starting the designer puts around
// a path with blanks.
CString commandLinePath(const CString& rest);

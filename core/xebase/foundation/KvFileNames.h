// File names that come from outside (workflows and files other desktops
// send) before they are joined to a local directory.
#pragma once

// A plain file name in a directory: not empty, no directory or drive part
// (no "\", "/" or ":"), no wildcard or other character a file name cannot
// hold, not "." or "..", no trailing dot or blank (which the file system
// would drop), and no device name (CON, PRN, AUX, NUL, COM1-9, LPT1-9, with
// or without an extension).
bool kvIsPlainFileName(const char* name);

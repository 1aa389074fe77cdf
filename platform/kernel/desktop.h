// The desktop (one user's machine: a directory) and the mapping between the
// Windows paths the product code uses and host paths.
//
//   Z:\opt\x        -> /opt/x                 (the host root)
//   C:\x            -> <desktop>/drive_c/x    (the desktop's own drive)
//   D:\x            -> <desktop>/dosdevices/d:/x  (a symlink, when present)
//   \x  or  /x      -> /x                     (rooted, no drive: a host path)
//   x\y             -> <host cwd>/x/y
// Existing components resolve case-insensitively (ASCII folding), one at a
// time; new components keep the case given.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "kernel/windef.h"

namespace vlm {

// VELMORA_DESKTOP, else ~/.local/share/velmora/desktop. Read on each call.
std::string desktopDirectory();
// <desktop>/<name>, created (with its parents) if missing: "drive_c", "run", ...
std::string desktopSubdirectory(const std::string& name);

// Windows path -> host path. Answers "" for a path that maps nowhere (an
// unknown UNC share or an unmapped drive letter).
std::string hostPath(const std::string& windowsPath);
// Host path -> Windows path: under <desktop>/drive_c it is C:\..., else Z:\...
std::string windowsPath(const std::string& hostPath);

// Whether the last component of a Windows path is a device name of the
// original file system (NUL, CON, AUX, PRN, COM1-9, LPT1-9, in any case and
// with any extension), which names a device wherever it stands and never a
// file. Names that arrive from outside are kept from being one.
bool isDosDeviceName(const std::string& windowsPath);

// The root of a UNC path ("\\server\share") or a drive letter without a
// dosdevices link ("M:") is handed to this resolver (the registry's table of
// network drives, once it is installed). It answers the host directory of
// that root, or "" when it cannot map it. The rest of the path is resolved
// below that directory as usual.
using PathResolver = std::function<std::string(const std::string& root)>;
void setPathResolver(PathResolver resolver);

// The test clock scale: VLM_TIME_SCALE (default 1). With 20, Sleep(1000)
// takes 50 ms and GetTickCount runs 20 times faster. setTimeScale also sets
// the variable, so child processes follow.
double timeScale();
void setTimeScale(double scale);

// The ranges the originals accept in a SYSTEMTIME: a date from 1601 to 30827
// that exists in the calendar, and a time of day to the millisecond.
bool validDate(const SYSTEMTIME& st);
bool validTimeOfDay(const SYSTEMTIME& st);

// A Windows command line split into arguments with the original's rules for
// quotes and backslashes (the program name is taken as the first argument).
std::vector<std::string> splitCommandLine(const std::string& commandLine);
// The reverse: one argument quoted so that splitCommandLine gives it back.
std::string quoteArgument(const std::string& argument);

}  // namespace vlm

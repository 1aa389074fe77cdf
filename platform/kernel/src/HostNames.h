// The host-name rule for modules and programs, and the searches that use it:
// NAME.DLL is the shared object name.so, NAME.EXE (or NAME) the executable
// name, found ignoring case in the directory where the original would be.
#pragma once

#include <string>
#include <vector>

#include "kernel/windef.h"

namespace vlm {

enum class ModuleKind { Library, Program, AnyFile };

// Host file names for a Windows file name, most likely first. A name without
// an extension takes the kind's default (.DLL for libraries); a trailing dot
// means "no extension, none added".
std::vector<std::string> hostNames(const std::string& windowsName, ModuleKind kind);

// Host path of the main program (/proc/self/exe).
std::string mainProgramPath();

// The directories searched for a name without a path: the main program's
// directory, the current directory, the desktop's system directories, then
// the host PATH.
std::vector<std::string> searchDirectories();

// Finds the host file for `windowsName` (with or without a path) by the
// rule; "" when there is none, with `error` ERROR_FILE_NOT_FOUND or
// ERROR_PATH_NOT_FOUND.
std::string locateFile(const std::string& windowsName, ModuleKind kind, DWORD& error,
                       const std::vector<std::string>* directories = nullptr);

}  // namespace vlm

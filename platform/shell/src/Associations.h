// The desktop's file associations and the host's own opener.
#pragma once

#include <string>
#include <vector>

#include "kernel/windef.h"

namespace vlm::shell {

// The default value of HKEY_CLASSES_ROOT\<key>; "" when there is none.
std::string classValue(const std::string& key);
// The extension of a path's file name, with its dot, in lower case; "".
std::string extensionOf(const std::string& path);
// The scheme of a URL ("http" of "http://x"); "" for a path (a drive
// letter is no scheme).
std::string urlScheme(const std::string& text);
// The class that handles a file or URL: the scheme, or the class its
// extension names; "" when none.
std::string classOf(const std::string& file);
// The command line of a verb of a class; "" when none.
std::string verbCommand(const std::string& fileClass, const std::string& verb);
// The host's xdg-open as a Windows path; "" when the host has none.
std::string hostOpener();
// A program the shell starts itself rather than opens by association: a
// Windows program name (.exe, .com) or a host file that may be executed.
bool isProgram(const std::string& windowsPath);

// The arguments of a command line with the file put in for "%1" and "%L"
// (after the command's own arguments when it has neither) and the split
// parameters for "%*".
std::vector<std::string> commandArguments(const std::string& command, const std::string& file,
                                          const std::string& parameters);
// Starts the program of args[0] with the rest as its arguments; answers a
// ShellExecute result (above 32 on success) and, when asked, the process.
int startArguments(const std::vector<std::string>& args, const char* directory, int show,
                   HANDLE* process);

}  // namespace vlm::shell

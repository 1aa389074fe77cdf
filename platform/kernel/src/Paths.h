// Internal path helpers shared by the file, module and process code.
#pragma once

#include <string>
#include <vector>

#include "kernel/windef.h"

namespace vlm {

// A Windows path made absolute and normalised: root is "X:" (upper case) or
// "\\server\share"; parts never hold "." or "..".
struct WindowsPath {
  std::string root;
  std::vector<std::string> parts;
  std::string text() const;  // root + "\" + parts joined with "\"
};
// False for an empty or malformed path.
bool parseWindowsPath(const std::string& path, WindowsPath& out);

// hostPath for the API: false with ERROR_PATH_NOT_FOUND (or ERROR_BAD_NETPATH
// for an unknown share) when the path maps nowhere.
bool mapPath(LPCSTR windowsPath, std::string& host);

std::string hostCurrentDirectory();
std::string joinHost(const std::string& dir, const std::string& name);
std::string hostDirName(const std::string& host);
std::string hostBaseName(const std::string& host);
// Copies `value` with its NUL into buf of `size` chars, as the original's
// string-returning calls do: the length without the NUL when it fits, else the
// size needed including the NUL (buf untouched).
DWORD copyOut(const std::string& value, LPSTR buf, DWORD size);
bool isDirectory(const std::string& host);
// True when the directory holding `host` has no write bits: a read-only
// directory, in which nobody (root included) creates, renames or deletes.
bool parentReadOnly(const std::string& host);
bool exists(const std::string& host);
// Lexically normalised absolute host path (no symlinks resolved).
std::string absoluteHost(const std::string& host);

}  // namespace vlm

/*
 * Turns a Windows module or program name into candidate host names and looks for them in a list of
 * directories. locateFile joins the steps: a name with a path is looked for in that one directory,
 * a bare name in each search directory in turn, and the first usable file wins. SearchPathA builds
 * on it, with its own directory list when the caller gives one, and turns the host path found back
 * into a Windows path.
 */
#include "HostNames.h"

#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "CaseFold.h"
#include "Errors.h"
#include "kernel/desktop.h"
#include "kernel/winbase.h"
#include "Paths.h"

namespace vlm {
namespace {

// A drive prefix counts as a path even without a separator, so C:TOOL is not looked for in the
// search directories.
bool hasPath(const std::string& name) {
  return name.find_first_of("\\/") != std::string::npos || (name.size() >= 2 && name[1] == ':');
}

// Directories and other non-regular files never match. A program also needs at least one execute
// bit, whether owner, group or other.
bool usable(const std::string& host, ModuleKind kind) {
  struct stat st;
  if (::stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  return kind != ModuleKind::Program || (st.st_mode & 0111) != 0;
}

// The order of the names sets the preference within one directory. A match that is not usable does
// not end the search; the next name is tried.
std::string findIn(const std::string& dir, const std::vector<std::string>& names, ModuleKind kind) {
  for (const auto& name : names) {
    std::string found = findNoCase(dir, name);
    if (!found.empty() && usable(joinHost(dir, found), kind)) return joinHost(dir, found);
  }
  return "";
}

}  // namespace

// For a library, ENGINE.DLL gives ENGINE.so then ENGINE.DLL, and ENGINE gives ENGINE.so then
// ENGINE. The name ENGINE. gives only ENGINE, and an extension other than .dll or .exe is kept as
// it is. The stem keeps its case because findIn ignores case.
std::vector<std::string> hostNames(const std::string& windowsName, ModuleKind kind) {
  std::string name = windowsName;
  if (!name.empty() && name.back() == '.') {
    name.pop_back();
    return {name};
  }
  size_t dot = name.find_last_of('.');
  std::string ext = dot == std::string::npos ? "" : lowerCase(name.substr(dot));
  std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
  if (ext.empty()) {
    if (kind == ModuleKind::Library) return {name + ".so", name};
    return {name};
  }
  if (ext == ".dll") return {stem + ".so", name};
  if (ext == ".exe") return {stem, name};
  return {name};
}

std::string mainProgramPath() {
  char buf[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  // readlink writes no terminator, so the string is built from the returned length.
  return n > 0 ? std::string(buf, size_t(n)) : std::string();
}

std::vector<std::string> searchDirectories() {
  std::vector<std::string> dirs;
  std::string exe = mainProgramPath();
  if (!exe.empty()) dirs.push_back(hostDirName(exe));
  dirs.push_back(hostCurrentDirectory());
  for (const char* sys : {"C:\\WINDOWS\\SYSTEM32", "C:\\WINDOWS"}) {
    std::string host = hostPath(sys);
    if (isDirectory(host)) dirs.push_back(host);
  }
  if (const char* path = ::getenv("PATH")) {
    std::string p = path;
    size_t i = 0;
    // The bound includes p.size() so that the last part is handled; i then becomes size + 1 and
    // the loop ends. Empty parts are skipped: /a::/b adds /a and /b.
    while (i <= p.size()) {
      size_t j = p.find(':', i);
      if (j == std::string::npos) j = p.size();
      if (j > i) dirs.push_back(p.substr(i, j - i));
      i = j + 1;
    }
  }
  return dirs;
}

std::string locateFile(const std::string& windowsName, ModuleKind kind, DWORD& error,
                       const std::vector<std::string>* directories) {
  // Set before any search, so it holds this code even on success; it means something only when the
  // result is empty.
  error = ERROR_FILE_NOT_FOUND;
  if (windowsName.empty()) return "";
  if (hasPath(windowsName)) {
    std::string host = hostPath(windowsName);
    if (host.empty()) {
      error = ERROR_PATH_NOT_FOUND;
      return "";
    }
    std::string dir = hostDirName(host);
    // Checking the directory first is what tells a missing path from a missing file.
    if (!isDirectory(dir)) {
      error = ERROR_PATH_NOT_FOUND;
      return "";
    }
    // A program named with its path is taken even without execute bits, so
    // that starting it reports a bad format rather than a missing file.
    ModuleKind check = kind == ModuleKind::Program ? ModuleKind::AnyFile : kind;
    return findIn(dir, hostNames(hostBaseName(host), kind), check);
  }
  auto names = hostNames(windowsName, kind);
  std::vector<std::string> dirs = directories ? *directories : searchDirectories();
  // Directories are the outer loop, so a less likely name in an early directory beats the most
  // likely name in a later one.
  for (const auto& dir : dirs) {
    std::string found = findIn(dir, names, kind);
    if (!found.empty()) return found;
  }
  return "";
}

}  // namespace vlm

using namespace vlm;

extern "C" DWORD SearchPathA(LPCSTR lpPath, LPCSTR lpFileName, LPCSTR lpExtension,
                             DWORD nBufferLength, LPSTR lpBuffer, LPSTR* lpFilePart) {
  if (!lpFileName || !*lpFileName) return fail(DWORD(0), ERROR_INVALID_PARAMETER);
  std::string name = lpFileName;
  // Only the last component is checked for a dot, so with .EXE the name a.b\tool becomes
  // a.b\tool.EXE. Without a separator, npos + 1 wraps to 0 and the whole name is taken.
  std::string base = name.substr(name.find_last_of("\\/") + 1);
  if (lpExtension && base.find('.') == std::string::npos) name += lpExtension;
  std::vector<std::string> dirs;
  if (lpPath) {
    std::string p = lpPath;
    size_t i = 0;
    while (i <= p.size()) {
      size_t j = p.find(';', i);
      if (j == std::string::npos) j = p.size();
      // Parts that are empty or have no host path are dropped. If none are left, the list is empty
      // and a bare name is found nowhere, as the default directories are used only when lpPath is
      // null.
      std::string host = j > i ? hostPath(p.substr(i, j - i)) : "";
      if (!host.empty()) dirs.push_back(host);
      i = j + 1;
    }
  }
  DWORD error;
  std::string found = locateFile(name, ModuleKind::AnyFile, error, lpPath ? &dirs : nullptr);
  // A missing directory is reported as a missing file too; the code in error is not passed on.
  if (found.empty()) return fail(DWORD(0), ERROR_FILE_NOT_FOUND);
  std::string windows = windowsPath(found);
  DWORD r = copyOut(windows, lpBuffer, nBufferLength);
  // The offset is taken in the Windows path, not the host path: for C:\DATA\A.TXT it is 8.
  if (lpFilePart && r < nBufferLength) *lpFilePart = lpBuffer + windows.find_last_of('\\') + 1;
  setLastError(ERROR_SUCCESS);
  return r;
}

// Starting documents, programs and URLs, and finding a file's program.
#include <cstring>
#include <string>

#include "Associations.h"
#include "kernel/desktop.h"
#include "shell/shellapi.h"

#ifndef ERROR_NO_ASSOCIATION
// Starts a file, program or URL, or names the program that would open it. Both execute calls go
// through launch, which settles the target and then starts it as a program, runs the command
// registered for its class and verb, or hands it to the host's opener. Results travel as integers
// wrapped in an HINSTANCE: above 32 means success, 32 or less is an error code.
#define ERROR_NO_ASSOCIATION 1155L
#endif

using namespace vlm::shell;

namespace {

HINSTANCE result(int code) { return reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(code)); }

// A file named relative to a directory, when one is given.
std::string inDirectory(const std::string& file, const char* directory) {
  // Rooted names, names with a drive and empty names pass unchanged. Otherwise "page.vwr" in
  // "C:\docs" becomes "C:\docs\page.vwr".
  if (!directory || !*directory || file.empty() || file[0] == '\\' || file[0] == '/' ||
      (file.size() > 1 && file[1] == ':'))
    return file;
  std::string dir = directory;
  if (dir.back() != '\\' && dir.back() != '/') dir += '\\';
  return dir + file;
}

// A program named without a path, found where programs are found.
std::string locateProgram(const std::string& name) {
  char found[MAX_PATH];
  LPSTR part = nullptr;
  DWORD length = SearchPathA(nullptr, name.c_str(), nullptr, sizeof(found), found, &part);
  // When the buffer is too small, SearchPathA returns the size it needs, so a length of
  // sizeof(found) or more also counts as not found.
  return length > 0 && length < sizeof(found) ? std::string(found) : "";
}

int launch(const std::string& verb, const std::string& file, const std::string& parameters,
           const char* directory, int show, HANDLE* process) {
  if (file.empty()) return SE_ERR_FNF;
  bool url = !urlScheme(file).empty();
  std::string target = url ? file : inDirectory(file, directory);
  if (!url) {
    bool hasPath = target.find_first_of("\\/:") != std::string::npos;
    if (!hasPath) {
      std::string program = locateProgram(target);
      if (program.empty()) return SE_ERR_FNF;
      target = program;
    }
    DWORD attributes = GetFileAttributesA(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
      return GetLastError() == ERROR_PATH_NOT_FOUND ? SE_ERR_PNF : SE_ERR_FNF;
    if (isProgram(target)) {
      std::vector<std::string> args = {target};
      // The leading x takes the program name's place, so the parameters are split purely as
      // arguments. begin() + 1 then drops it, and empty parameters add nothing.
      std::vector<std::string> split = vlm::splitCommandLine("x " + parameters);
      args.insert(args.end(), split.begin() + 1, split.end());
      return startArguments(args, directory, show, process);
    }
  }
  std::string command = verbCommand(classOf(target), verb);
  if (!command.empty())
    return startArguments(commandArguments(command, target, parameters), directory, show, process);
  // Nothing registered: the host opens it, when it can.
  std::string opener = verb == "open" ? hostOpener() : "";
  // Only "open" may fall back to the host, so a "print" with no registered command ends here.
  if (opener.empty()) return SE_ERR_NOASSOC;
  return startArguments({opener, url ? target : vlm::hostPath(target)}, directory, show, process);
}

}  // namespace

extern "C" {

HINSTANCE ShellExecuteA(HWND /*hwnd*/, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters,
                        LPCSTR lpDirectory, INT nShowCmd) {
  return result(launch(lpOperation && *lpOperation ? lpOperation : "open", lpFile ? lpFile : "",
                       lpParameters ? lpParameters : "", lpDirectory, nShowCmd, nullptr));
}

BOOL ShellExecuteExA(SHELLEXECUTEINFOA* info) {
  if (!info || info->cbSize != sizeof(SHELLEXECUTEINFOA)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Cleared first, so a failed start leaves no old handle behind. With SEE_MASK_NOCLOSEPROCESS,
  // the handle stored on success is the caller's to close; without it the field stays null.
  info->hProcess = nullptr;
  HANDLE process = nullptr;
  bool keep = (info->fMask & SEE_MASK_NOCLOSEPROCESS) != 0;
  int code = launch(info->lpVerb && *info->lpVerb ? info->lpVerb : "open",
                    info->lpFile ? info->lpFile : "", info->lpParameters ? info->lpParameters : "",
                    info->lpDirectory, info->nShow, keep ? &process : nullptr);
  info->hInstApp = result(code);
  if (code <= 32) {
    SetLastError(code == SE_ERR_NOASSOC ? ERROR_NO_ASSOCIATION : static_cast<DWORD>(code));
    return FALSE;
  }
  info->hProcess = process;
  return TRUE;
}

HINSTANCE FindExecutableA(LPCSTR lpFile, LPCSTR lpDirectory, LPSTR lpResult) {
  if (lpResult) lpResult[0] = '\0';
  if (!lpFile || !*lpFile || !lpResult) return result(SE_ERR_FNF);
  std::string file = inDirectory(lpFile, lpDirectory);
  if (GetFileAttributesA(file.c_str()) == INVALID_FILE_ATTRIBUTES) return result(SE_ERR_FNF);
  std::string program;
  if (isProgram(file)) {
    program = file;
  } else {
    std::vector<std::string> args = commandArguments(verbCommand(classOf(file), "open"), file, "");
    if (!args.empty()) {
      program = args[0];
      if (program.find_first_of("\\/:") == std::string::npos) program = locateProgram(program);
    } else {
      program = hostOpener();
    }
  }
  if (program.empty()) return result(SE_ERR_NOASSOC);
  // The caller passes no size, so its buffer must hold MAX_PATH characters: 259 and the closing
  // zero are the most that fit.
  if (program.size() >= MAX_PATH) return result(SE_ERR_OOM);
  std::memcpy(lpResult, program.c_str(), program.size() + 1);
  return result(42);
}

}  // extern "C"

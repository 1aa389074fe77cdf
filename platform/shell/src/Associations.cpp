/*
 * Finds out which command opens a file or URL and starts it as a process. A caller takes the class
 * from classOf, its command line from verbCommand, the filled-in argument list from
 * commandArguments, and hands that list to startArguments. The lookups answer "" when they find
 * nothing, and the later steps accept that: an empty command becomes an empty list, which
 * startArguments answers with SE_ERR_NOASSOC. No state is kept between calls, so registry and PATH
 * changes count at the next call.
 */
#include "Associations.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>

#include "kernel/desktop.h"
#include "kernel/winbase.h"
#include "registry/winreg.h"
#include "shell/shellapi.h"

namespace vlm::shell {
namespace {

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string fileNameOf(const std::string& path) {
  size_t slash = path.find_last_of("\\/:");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void replaceAll(std::string& text, const std::string& what, const std::string& with) {
  // The search goes on behind the inserted text, so a replacement that itself contains the
  // searched text cannot make this loop endless.
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
}

}  // namespace

std::string classValue(const std::string& key) {
  char value[1024];
  LONG size = sizeof(value);
  // Any failed query counts as no value, including one whose text does not fit the 1024 bytes.
  if (key.empty() || RegQueryValueA(HKEY_CLASSES_ROOT, key.c_str(), value, &size) != ERROR_SUCCESS)
    return "";
  value[sizeof(value) - 1] = '\0';
  return value;
}

std::string extensionOf(const std::string& path) {
  std::string name = fileNameOf(path);
  // Only the last dot of the file name counts: "C:\my.dir\a.tar.GZ" gives ".gz", and
  // "C:\my.dir\README" gives "".
  size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? "" : lower(name.substr(dot));
}

std::string urlScheme(const std::string& text) {
  size_t colon = text.find(':');
  if (colon == std::string::npos || colon < 2) return "";
  for (size_t i = 0; i < colon; ++i) {
    char c = text[i];
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return "";
  }
  return lower(text.substr(0, colon));
}

std::string classOf(const std::string& file) {
  std::string scheme = urlScheme(file);
  if (!scheme.empty()) return scheme;
  std::string extension = extensionOf(file);
  return extension.empty() ? "" : classValue(extension);
}

std::string verbCommand(const std::string& fileClass, const std::string& verb) {
  // A separator in the class would make the key below name another level of the registry tree.
  if (fileClass.empty() || fileClass.find_first_of("\\/") != std::string::npos) return "";
  return classValue(fileClass + "\\shell\\" + verb + "\\command");
}

std::string hostOpener() {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string candidate = dirs.substr(start, end - start) + "/xdg-open";
    // Empty and relative PATH entries are skipped; the first absolute directory with an executable
    // xdg-open wins.
    if (end > start && candidate[0] == '/' && ::access(candidate.c_str(), X_OK) == 0)
      return vlm::windowsPath(candidate);
    start = end + 1;
  }
  return "";
}

bool isProgram(const std::string& windowsPath) {
  std::string extension = extensionOf(windowsPath);
  if (extension == ".exe" || extension == ".com") return true;
  // Any other extension means a document, so "run.sh" goes by association even when it may be
  // executed. Only names without an extension reach the permission test, where directories must be
  // ruled out because X_OK on them means they can be searched.
  if (!extension.empty()) return false;
  std::string host = vlm::hostPath(windowsPath);
  DWORD attributes = GetFileAttributesA(windowsPath.c_str());
  return !host.empty() && attributes != INVALID_FILE_ATTRIBUTES &&
         !(attributes & FILE_ATTRIBUTE_DIRECTORY) && ::access(host.c_str(), X_OK) == 0;
}

std::vector<std::string> commandArguments(const std::string& command, const std::string& file,
                                          const std::string& parameters) {
  std::vector<std::string> args;
  bool fileUsed = false;
  // For example, the command `edit "%1" %*` with the file "a b.txt" and the parameters "-r 5"
  // gives four arguments: edit, a b.txt, -r and 5.
  for (std::string arg : vlm::splitCommandLine(command)) {
    if (arg == "%*") {
      // The parameters split as a command line's arguments after a program name.
      std::vector<std::string> split = vlm::splitCommandLine("x " + parameters);
      args.insert(args.end(), split.begin() + 1, split.end());
      continue;
    }
    if (arg.find("%1") != std::string::npos || arg.find("%L") != std::string::npos) {
      replaceAll(arg, "%1", file);
      replaceAll(arg, "%L", file);
      fileUsed = true;
    }
    args.push_back(arg);
  }
  // "%*" does not count as a use of the file, so the file then comes last, behind the parameters.
  if (!fileUsed && !args.empty()) args.push_back(file);
  return args;
}

int startArguments(const std::vector<std::string>& args, const char* directory, int show,
                   HANDLE* process) {
  // Cleared before anything can fail, so the caller never reads a stale handle after an error.
  if (process) *process = nullptr;
  if (args.empty() || args[0].empty()) return SE_ERR_NOASSOC;
  std::string line;
  for (const std::string& arg : args) {
    if (!line.empty()) line += ' ';
    // CreateProcessA takes one string, so each argument is quoted to keep its blanks from
    // splitting it again.
    line += vlm::quoteArgument(arg);
  }
  STARTUPINFOA startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = static_cast<WORD>(show);
  PROCESS_INFORMATION started{};
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      directory && *directory ? directory : nullptr, &startup, &started)) {
    // Each answer here is at most 32, which callers read as failure; unlisted errors count as file
    // not found.
    switch (GetLastError()) {
      case ERROR_PATH_NOT_FOUND: return SE_ERR_PNF;
      case ERROR_ACCESS_DENIED: return SE_ERR_ACCESSDENIED;
      case ERROR_BAD_EXE_FORMAT: return SE_ERR_BADFORMAT;
      case ERROR_NOT_ENOUGH_MEMORY: return SE_ERR_OOM;
      default: return SE_ERR_FNF;
    }
  }
  // The thread handle is never passed on; the process handle is either given to the caller, who
  // must close it, or closed here.
  if (started.hThread) CloseHandle(started.hThread);
  if (process)
    *process = started.hProcess;
  else
    CloseHandle(started.hProcess);
  return 42;
}

}  // namespace vlm::shell

// Starting the system's programs from the installation directory.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/asciicase.h"
#include "kernel/desktop.h"
#include "kernel/winbase.h"
#include "support/xecommon.h"
#include "support/xeprogstart.h"
#include "user/winuser.h"

int forkProgram(const char* commandLine) {
  if (!commandLine) commandLine = "";
  char productPath[MAX_PATH];
  DWORD size = sizeof productPath;
  getProductPath(productPath, &size);

  char previous[MAX_PATH] = "";
  DWORD got = GetCurrentDirectoryA(MAX_PATH, previous);
  bool changed = got > 0 && got < MAX_PATH;
  if (changed) {
    writeDebugLog(DBG_FAILURE, "xedbg:forkProgram, changing directory from %s to %s\r\n", previous,
                  productPath);
    SetCurrentDirectoryA(productPath);
  }
  UINT result = WinExec(commandLine, SW_SHOWNORMAL);
  writeDebugLog(DBG_FAILURE, "xedbg:forkProgram [%s] %sOK, result=%u\r\n", commandLine,
                result < 32 ? "NOT" : "", result);
  if (changed) SetCurrentDirectoryA(previous);
  if (result >= 32) return 0;
  std::string text = "Cannot run " + std::string(commandLine);
  MessageBoxA(nullptr, text.c_str(), "ERROR!", MB_OK | MB_ICONHAND);
  return 1;
}

int runProgramByName(const char* commandLine, const char* name) {
  if (!name) name = "";
  // The directory is the one of the command line's program, so neither a
  // quoted path nor a backslash in an argument can move it.
  std::string program;
  if (commandLine && *commandLine) {
    auto args = vlm::splitCommandLine(commandLine);
    if (!args.empty()) program = args[0];
  }
  size_t sep = program.find_last_of("\\/");
  std::string directory = sep == std::string::npos
                              ? (program.size() >= 2 && program[1] == ':' ? program.substr(0, 2) : "")
                              : program.substr(0, sep + 1);
  std::string fileName = sep == std::string::npos ? program : program.substr(sep + 1);
  std::string target = directory + name;
  if (!std::strstr(name, "32") && fileName.find("32") != std::string::npos) target += "32";
  return forkProgram(target.c_str());
}

int forkProgramWithArguments(const char* commandLine, const char* const* arguments) {
  std::string line = commandLine ? commandLine : "";
  std::vector<std::string> wanted;
  for (size_t i = 0; arguments && arguments[i]; ++i) {
    wanted.push_back(arguments[i]);
    line += " " + vlm::quoteArgument(arguments[i]);
  }
  // The program gets the arguments as they are only when the configured
  // part ends outside a quote: the split must give them back at its end.
  auto split = vlm::splitCommandLine(line);
  bool intact = split.size() > wanted.size() &&
                std::equal(wanted.begin(), wanted.end(), split.end() - static_cast<long>(wanted.size()));
  if (!intact) {
    writeDebugLog(DBG_ERROR, "xedbg:forkProgram [%s] NOT started, the arguments do not stand apart\r\n",
                  line.c_str());
    std::string text = "Cannot run " + line;
    MessageBoxA(nullptr, text.c_str(), "ERROR!", MB_OK | MB_ICONHAND);
    return 1;
  }
  return forkProgram(line.c_str());
}

namespace {

// The programs the start routines start by name, each with its file in the
// installation directory (the host name of NAME.EXE: the name in lower
// case). The original file names carry "32"; it was added by looking for
// "32" in the whole command line, which a directory or argument with those
// digits defeats, so each program is named here instead.
struct ProductProgram {
  const char* name;
  const char* file;
};
constexpr ProductProgram kProductPrograms[] = {
    {"DRAFTER", "drafter"},     {"TASKRUN", "taskrun"},   {"TRACKER", "tracker"},
    {"FLOWHUB", "flowhub"},     {"ROLEDIT", "roledit"},   {"AGENTED", "agented"},
    {"TASKDROP", "taskdrop"},   {"XCHDROP", "xchdrop"},   {"GRAPHDROP", "graphdrop"},
    {"MAILWATCH", "mailwatch"}, {"FLOWBROKER", "flowbroker"}, {"SCANFEED", "scanfeed"},
};

}  // namespace

const char* productProgramFile(const char* name) {
  if (!name) return nullptr;
  for (const ProductProgram& p : kProductPrograms)
    if (vlm::equalsNoCase(name, p.name)) return p.file;
  return nullptr;
}

int runProductProgram(const char* name, const char* const* arguments) {
  const char* file = productProgramFile(name);
  char productPath[MAX_PATH];
  DWORD size = sizeof productPath;
  getProductPath(productPath, &size);
  std::string program = std::string(productPath) + "\\" + (file ? file : (name ? name : ""));
  if (!file) {
    writeDebugLog(DBG_ERROR, "xedbg:runProductProgram [%s] is not a program of the system\r\n", name ? name : "");
    std::string text = "Cannot run " + program;
    MessageBoxA(nullptr, text.c_str(), "ERROR!", MB_OK | MB_ICONHAND);
    return 1;
  }
  // The path is one argument whatever blanks the directory has.
  std::string line = vlm::quoteArgument(program);
  const char* none[] = {nullptr};
  return forkProgramWithArguments(line.c_str(), arguments ? arguments : none);
}

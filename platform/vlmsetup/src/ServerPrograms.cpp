/*
 * Runs each installed automation server with /RegServer, waits for it to end, then looks in the
 * registry for its class. A server that is not in the installation directory is reported as kept,
 * so its absence does not fail the setup.
 */
#include "ServerPrograms.h"

#include "kernel/winbase.h"
#include "registry/winreg.h"

namespace vlm::setup {
namespace {

struct ServerProgram {
  const char* file;    // in the installation directory
  const char* progId;  // the class it registers
};

constexpr ServerProgram kServerPrograms[] = {
    {"TASKRUN.EXE", "VlmRuntime.Application"},
    {"DRAFTER.EXE", "VlmAuthor.Application"},
};

// A program that registers its classes is quick; one that hangs is ended.
constexpr DWORD kRegisterWait = 60000;

// Reads the default value of the CLSID key below the class, such as VlmRuntime.Application\CLSID,
// and accepts it only if it begins with a brace, as a class id in text form does.
bool classRegistered(const char* progId) {
  char clsid[64] = "";
  LONG size = sizeof clsid;
  return RegQueryValueA(HKEY_CLASSES_ROOT, (std::string(progId) + "\\CLSID").c_str(), clsid, &size) == ERROR_SUCCESS &&
         clsid[0] == '{';
}

bool runToRegister(const std::string& program) {
  // The quotes keep a program path with spaces together as one argument.
  std::string command = "\"" + program + "\" /RegServer";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process))
    return false;
  // True only if the program ended by itself within the wait; its exit code is not looked at.
  bool ended = WaitForSingleObject(process.hProcess, kRegisterWait) == WAIT_OBJECT_0;
  if (!ended) TerminateProcess(process.hProcess, 1);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return ended;
}

}  // namespace

void registerServerPrograms(const std::string& installDirectory, Report& report) {
  report.heading("Automation servers");
  for (const ServerProgram& server : kServerPrograms) {
    // Found by its Windows name, as the desktop's programs start it.
    char found[MAX_PATH * 4] = "";
    if (!SearchPathA(installDirectory.c_str(), server.file, nullptr, sizeof found, found, nullptr)) {
      report.kept(std::string(server.file) + " is not installed");
      continue;
    }
    std::string program = found;
    // The class is looked up only once the program has ended.
    if (runToRegister(program) && classRegistered(server.progId)) report.set(std::string(server.progId) + " = " + program);
    else report.failed("cannot register the classes of " + program);
  }
}

}  // namespace vlm::setup

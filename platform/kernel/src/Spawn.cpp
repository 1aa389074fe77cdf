// WinExec and CreateProcessA: the command line is split here with the
// original's rules, the program is found by the host-name rule and started
// without a shell.
#include <errno.h>
#include <signal.h>
#include <spawn.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "Errors.h"
#include "FileObject.h"
#include "HostNames.h"
#include "kernel/desktop.h"
#include "kernel/hostprocess.h"
#include "kernel/winbase.h"
#include "Paths.h"
#include "Processes.h"

extern char** environ;

using namespace vlm;

namespace {

struct Launch {
  std::string program;            // host path
  std::vector<std::string> args;  // argv after the program
};

// Finds the program of a command line. An unquoted name with blanks is tried
// as the original does: the shortest prefix that names a program wins, so
// C:\Program Files\X\TOOL.EXE /a works without quotes.
bool parseCommandLine(const std::string& line, Launch& out, DWORD& error) {
  size_t start = line.find_first_not_of(" \t");
  if (start == std::string::npos) return fail(false, error = ERROR_FILE_NOT_FOUND);
  // Quotes settle where the name ends, so it is tried just once; the split's first word is the
  // name and the rest are the arguments.
  if (line[start] == '"') {
    auto args = splitCommandLine(line);
    out.program = locateFile(args[0], ModuleKind::Program, error);
    out.args.assign(args.begin() + 1, args.end());
    return !out.program.empty();
  }
  DWORD firstError = ERROR_FILE_NOT_FOUND;
  size_t end = start;
  // For C:\My App\T.EXE /a the candidates are C:\My and then C:\My App\T.EXE, which leaves " /a"
  // as the rest. Each pass extends the candidate to the end of the next word, and trailing blanks
  // end the search. If nothing matches, the error of the first candidate is reported.
  for (bool first = true;; first = false) {
    end = line.find_first_of(" \t", end);
    std::string candidate = line.substr(start, end == std::string::npos ? std::string::npos : end - start);
    DWORD e;
    std::string found = locateFile(candidate, ModuleKind::Program, e);
    if (first) firstError = e;
    if (!found.empty()) {
      out.program = found;
      std::string rest = end == std::string::npos ? "" : line.substr(end);
      // The "x" stands in for the program name, since the first word of the split is dropped.
      auto args = splitCommandLine("x" + rest);
      out.args.assign(args.begin() + 1, args.end());
      return true;
    }
    if (end == std::string::npos) break;
    end = line.find_first_not_of(" \t", end);
    if (end == std::string::npos) break;
  }
  error = firstError;
  return false;
}

std::vector<std::string> environmentBlock(const char* block) {
  std::vector<std::string> env;
  if (!block) {
    for (char** e = environ; e && *e; ++e) env.push_back(*e);
    return env;
  }
  // A=1, NUL, B=2, NUL, NUL gives two entries; the empty string ends the block. A block that
  // starts with NUL gives an empty environment, whereas a null one inherits ours.
  while (*block) {
    env.push_back(block);
    block += strlen(block) + 1;
  }
  return env;
}

// Starts the program; answers the pid, or 0 with the last error set.
pid_t start(const Launch& launch, const std::vector<std::string>& environment, const char* directory,
            const STARTUPINFOA* startup) {
  std::vector<std::string> argv{launch.program};
  argv.insert(argv.end(), launch.args.begin(), launch.args.end());
  // A copy of our own, because argumentVector needs strings it can point into for writing; argv
  // and env must not change until posix_spawn returns.
  std::vector<std::string> env = environment;
  auto argp = argumentVector(argv);
  auto envp = argumentVector(env);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  std::string dir;
  if (directory) {
    if (!mapPath(directory, dir)) return 0;
    if (!isDirectory(dir)) return fail(pid_t(0), ERROR_DIRECTORY);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  }
  // The shared pointers keep the file objects alive until the spawn has run, even if their handles
  // are closed meanwhile.
  std::shared_ptr<FileObject> streams[3];
  if (startup && (startup->dwFlags & STARTF_USESTDHANDLES)) {
    HANDLE hs[3] = {startup->hStdInput, startup->hStdOutput, startup->hStdError};
    for (int i = 0; i < 3; ++i) {
      streams[i] = std::dynamic_pointer_cast<FileObject>(lookupHandle(hs[i]));
      // dup2 leaves the copy without close-on-exec, so it survives into the program. A handle that
      // is not a FileObject leaves the child with our own stream.
      if (streams[i]) posix_spawn_file_actions_adddup2(&actions, streams[i]->fd, i);
    }
  }
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // The signal mask and ignored signals pass through exec, so both are reset for the child.
  // SIGKILL and SIGSTOP cannot be given a disposition and are left out of the set.
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  sigdelset(&all, SIGKILL);
  sigdelset(&all, SIGSTOP);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  pid_t pid = 0;
  // posix_spawn returns its error number and need not set errno, hence the tests of r below.
  int r = posix_spawn(&pid, launch.program.c_str(), &actions, &attr, argp.data(), envp.data());
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  if (r != 0) {
    DWORD code = r == ENOEXEC ? ERROR_BAD_EXE_FORMAT
                 : r == ENOENT ? ERROR_FILE_NOT_FOUND
                 : r == EACCES ? ERROR_ACCESS_DENIED
                               : winErrorFromErrno(r);
    return fail(pid_t(0), code);
  }
  // From here the reaper does the waiting for this pid; a waitpid on it elsewhere could take the
  // status and lose the exit code.
  adoptChild(pid);
  return pid;
}

}  // namespace

extern "C" BOOL CreateProcessA(LPCSTR lpApplicationName, LPSTR lpCommandLine, LPSECURITY_ATTRIBUTES,
                               LPSECURITY_ATTRIBUTES, BOOL, DWORD, LPVOID lpEnvironment,
                               LPCSTR lpCurrentDirectory, LPSTARTUPINFOA lpStartupInfo,
                               LPPROCESS_INFORMATION lpProcessInformation) {
  Launch launch;
  DWORD error = ERROR_FILE_NOT_FOUND;
  if (lpApplicationName) {
    // The program as named (no search); the command line gives the arguments,
    // its first word being the program's own name.
    std::string name = lpApplicationName;
    // A slash or a drive prefix, as in "C:TOOL", makes it a path; a bare name is passed on with
    // the current directory as the only entry of its list.
    bool withPath = name.find_first_of("\\/") != std::string::npos || (name.size() >= 2 && name[1] == ':');
    std::vector<std::string> here{hostCurrentDirectory()};
    launch.program = locateFile(name, ModuleKind::Program, error, withPath ? nullptr : &here);
    if (launch.program.empty()) return fail(FALSE, error);
    if (lpCommandLine) {
      auto args = splitCommandLine(lpCommandLine);
      if (!args.empty()) launch.args.assign(args.begin() + 1, args.end());
    }
  } else {
    if (!lpCommandLine) return fail(FALSE, ERROR_INVALID_PARAMETER);
    if (!parseCommandLine(lpCommandLine, launch, error)) return fail(FALSE, error);
  }
  pid_t pid = start(launch, environmentBlock(static_cast<const char*>(lpEnvironment)), lpCurrentDirectory,
                    lpStartupInfo);
  if (!pid) return FALSE;
  auto child = childRecord(pid);
  if (lpProcessInformation) {
    lpProcessInformation->hProcess = insertHandle(std::make_shared<ProcessObject>(pid, child));
    // A second, separate handle on the same process: waiting for the thread means waiting for the
    // process, and the caller has two handles to close.
    lpProcessInformation->hThread = insertHandle(std::make_shared<ProcessObject>(pid, child));
    lpProcessInformation->dwProcessId = DWORD(pid);
    lpProcessInformation->dwThreadId = DWORD(pid);
  }
  setLastError(ERROR_SUCCESS);
  return TRUE;
}

extern "C" UINT WinExec(LPCSTR lpCmdLine, UINT) {
  Launch launch;
  DWORD error = ERROR_FILE_NOT_FOUND;
  if (!lpCmdLine || !parseCommandLine(lpCmdLine, launch, error))
    return error == ERROR_PATH_NOT_FOUND ? 3 : 2;
  // The nulls pass on our own environment, directory and streams.
  if (!start(launch, environmentBlock(nullptr), nullptr, nullptr)) {
    switch (GetLastError()) {
      case ERROR_BAD_EXE_FORMAT:
      case ERROR_ACCESS_DENIED: return 11;
      case ERROR_FILE_NOT_FOUND: return 2;
      case ERROR_PATH_NOT_FOUND: return 3;
      default: return 0;
    }
  }
  // A result above 31 means success to callers of WinExec; the failure codes above stay below
  // that.
  return 33;
}

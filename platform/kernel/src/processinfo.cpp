// The current process: ids, pseudo-handle, command line, exit.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <mutex>
#include <string>

#include "kernel/desktop.h"
#include "kernel/winbase.h"

extern "C" DWORD GetCurrentProcessId(void) { return DWORD(::getpid()); }
// On Linux the main thread's id equals the process id.
extern "C" DWORD GetCurrentThreadId(void) { return DWORD(::syscall(SYS_gettid)); }
// The original's pseudo-handle for "this process".
extern "C" HANDLE GetCurrentProcess(void) { return reinterpret_cast<HANDLE>(LONG_PTR(-1)); }
// Runs atexit handlers and static destructors first; a waiting host parent sees only the low 8
// bits, so 256 arrives as 0.
extern "C" void ExitProcess(UINT uExitCode) { ::exit(int(uExitCode)); }

// The command line rebuilt from the arguments, the program as a Windows path.
extern "C" LPSTR GetCommandLineA(void) {
  // Built once, even with threads racing, and kept for the life of the process, so the returned
  // pointer stays valid. A caller writing through it changes what later calls see.
  static std::string line;
  static std::once_flag once;
  std::call_once(once, [] {
    int fd = ::open("/proc/self/cmdline", O_RDONLY | O_CLOEXEC);
    std::string raw;
    char buf[4096];
    ssize_t n;
    while (fd >= 0 && (n = ::read(fd, buf, sizeof buf)) > 0) raw.append(buf, size_t(n));
    if (fd >= 0) ::close(fd);
    size_t start = 0;
    bool first = true;
    while (start < raw.size()) {
      // Arguments are separated by null bytes; an empty one still makes a piece and is kept.
      size_t end = raw.find('\0', start);
      if (end == std::string::npos) end = raw.size();
      std::string arg = raw.substr(start, end - start);
      if (first && !arg.empty() && arg[0] == '/') arg = vlm::windowsPath(arg);
      if (!first) line += ' ';
      // The program gets plain quotes, and only around blanks; the other arguments go through
      // quoteArgument.
      line += first ? (arg.find_first_of(" \t") != std::string::npos ? "\"" + arg + "\"" : arg)
                    : vlm::quoteArgument(arg);
      first = false;
      start = end + 1;
    }
  });
  return line.data();
}

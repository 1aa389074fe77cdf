// The current process: ids, pseudo-handle, command line, exit.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <pthread.h>

#include <atomic>
#include <mutex>
#include <string>

#include "kernel/desktop.h"
#include "kernel/winbase.h"

namespace {

// The ids are asked for on every window message: they are kept, and asked
// of the system again in a child after a fork (whose process and forking
// thread have new ones).
std::atomic<unsigned> forks{1};

void countFork() { forks.fetch_add(1, std::memory_order_relaxed); }

unsigned forkGeneration() {
  static std::once_flag once;
  std::call_once(once, [] { ::pthread_atfork(nullptr, nullptr, countFork); });
  return forks.load(std::memory_order_relaxed);
}

struct KeptId {
  unsigned generation = 0;
  DWORD id = 0;
};

}  // namespace

extern "C" DWORD GetCurrentProcessId(void) {
  static std::atomic<uint64_t> kept{0};  // generation << 32 | pid
  uint64_t generation = forkGeneration();
  uint64_t k = kept.load(std::memory_order_relaxed);
  if ((k >> 32) == generation) return DWORD(k & 0xFFFFFFFF);
  DWORD pid = DWORD(::getpid());
  kept.store((generation << 32) | pid, std::memory_order_relaxed);
  return pid;
}

extern "C" DWORD GetCurrentThreadId(void) {
  static thread_local KeptId kept;
  unsigned generation = forkGeneration();
  if (kept.generation != generation) kept = KeptId{generation, DWORD(::syscall(SYS_gettid))};
  return kept.id;
}
// The original's pseudo-handle for "this process".
extern "C" HANDLE GetCurrentProcess(void) { return reinterpret_cast<HANDLE>(LONG_PTR(-1)); }
extern "C" void ExitProcess(UINT uExitCode) { ::exit(int(uExitCode)); }

// The command line rebuilt from the arguments, the program as a Windows path.
extern "C" LPSTR GetCommandLineA(void) {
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
      size_t end = raw.find('\0', start);
      if (end == std::string::npos) end = raw.size();
      std::string arg = raw.substr(start, end - start);
      if (first && !arg.empty() && arg[0] == '/') arg = vlm::windowsPath(arg);
      if (!first) line += ' ';
      line += first ? (arg.find_first_of(" \t") != std::string::npos ? "\"" + arg + "\"" : arg)
                    : vlm::quoteArgument(arg);
      first = false;
      start = end + 1;
    }
  });
  return line.data();
}

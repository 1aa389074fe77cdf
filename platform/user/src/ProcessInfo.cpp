/*
 * Answers questions about the running process and thread from the Linux kernel and a monotonic
 * clock.
 */
#include "ProcessInfo.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <climits>

namespace vlm::user {

std::string currentProgramName() {
  char buf[PATH_MAX];
  // readlink adds no terminator, so the string is built from the returned length.
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "?";
  std::string path(buf, static_cast<size_t>(n));
  return path.substr(path.rfind('/') + 1);
}

DWORD currentThreadId() {
  // Cached per thread, saving a system call on later calls.
  static thread_local DWORD tid = static_cast<DWORD>(::syscall(SYS_gettid));
  return tid;
}

DWORD currentProcessId() { return static_cast<DWORD>(::getpid()); }

DWORD tickCount() {
  using namespace std::chrono;
  return static_cast<DWORD>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace vlm::user

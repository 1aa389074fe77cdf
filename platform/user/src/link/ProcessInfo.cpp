/*
 * The ids and the clock come straight from the kernel layer; only the program name is worked out
 * here, from the /proc/self/exe link.
 */
#include "link/ProcessInfo.h"

#include <unistd.h>

#include <climits>

#include "kernel/winbase.h"

namespace vlm::user {

std::string currentProgramName() {
  char buf[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "?";
  // readlink writes no terminating zero, so its count bounds the string.
  std::string path(buf, static_cast<size_t>(n));
  return path.substr(path.rfind('/') + 1);
}

DWORD currentThreadId() { return GetCurrentThreadId(); }

DWORD currentProcessId() { return GetCurrentProcessId(); }

DWORD tickCount() { return GetTickCount(); }

}  // namespace vlm::user

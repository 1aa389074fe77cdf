#include "link/ServerPaths.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>

#include "link/DesktopDir.h"

namespace vlm::user {

namespace {

// Room for the directory within a socket address, with the socket's name.
constexpr size_t kMaxDirectory = 80;

// A directory only this user can use: made when missing, then checked, so
// that no other user's directory (or link) can stand in its place.
bool privateDirectory(const std::string& dir) {
  ::mkdir(dir.c_str(), 0700);
  struct stat st;
  return ::lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
         (st.st_mode & 077) == 0;
}

std::string runtimeDirectory() {
  if (const char* xdg = ::getenv("XDG_RUNTIME_DIR"); xdg && xdg[0] == '/') {
    std::string dir = std::string(xdg) + "/velmora";
    if (dir.size() <= kMaxDirectory && privateDirectory(xdg) && privateDirectory(dir)) return dir;
  }
  std::string dir = "/tmp/velmora-" + std::to_string(::getuid());
  return privateDirectory(dir) ? dir : "";
}

// 64-bit FNV-1a of the desktop's real path.
std::string desktopKey(const std::string& desktop) {
  char real[PATH_MAX];
  std::string path = ::realpath(desktop.c_str(), real) ? real : desktop;
  uint64_t h = 14695981039346656037ull;
  for (unsigned char c : path) {
    h ^= c;
    h *= 1099511628211ull;
  }
  char key[17];
  std::snprintf(key, sizeof key, "%016llx", static_cast<unsigned long long>(h));
  return key;
}

}  // namespace

std::string serverSocketPath() {
  // Asked on every call into the server: worked out once per desktop.
  static std::mutex mu;
  static std::string lastDesktop, lastPath;
  std::string desktop = desktopDir();
  std::lock_guard lock(mu);
  if (desktop != lastDesktop || lastPath.empty()) {
    runDir();  // the desktop exists, so its real path is its own
    std::string dir = runtimeDirectory();
    lastPath = dir.empty() ? "" : dir + "/" + desktopKey(desktop) + ".sock";
    lastDesktop = desktop;
  }
  return lastPath;
}

std::string serverLockPath() { return runDir() + "/user.lock"; }
std::string serverHandlePath() { return runDir() + "/user.handles"; }
std::string serverLogPath() { return runDir() + "/user.log"; }

}  // namespace vlm::user

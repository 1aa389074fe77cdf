/*
 * Keeps blocks of clipboard data as files in a "clip" directory under the run directory. A block
 * is first written under a random "in-" name; adopting it checks its type and size and renames it
 * to "s-" and a number, and only then can it be read. Names passed in must fit one of these two
 * patterns before a file is touched. Threads share the remembered directory path under a lock.
 */
#include "link/ClipboardBlocks.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <random>

#include "link/DesktopDir.h"

namespace vlm::user {

namespace {

bool namedLike(const std::string& name, const char* prefix, const char* allowed) {
  size_t p = std::string(prefix).size();
  // One to 32 allowed characters must follow the prefix: "s-12" passes, "s-" and "s-1/2" do not.
  // As no allowed set has a slash or dot, a name cannot lead out of the directory.
  if (name.size() <= p || name.size() > p + 32 || name.compare(0, p, prefix) != 0) return false;
  return name.find_first_not_of(allowed, p) == std::string::npos;
}

bool isIncoming(const std::string& name) { return namedLike(name, "in-", "0123456789abcdef"); }
bool isStored(const std::string& name) { return namedLike(name, "s-", "0123456789"); }

// The directory as last made, for the desktop it was made for: a block is
// written, taken over, read and removed several times a transfer, and the
// desktop's directories need not be looked at each time.
std::string knownBlockDir(bool again = false) {
  static std::mutex mu;
  static std::string lastDesktop, lastDir;
  std::string desktop = desktopDir();
  std::lock_guard lock(mu);
  // Looked up anew on the first call, when the desktop has changed, or when the caller found the
  // directory gone.
  if (again || desktop != lastDesktop || lastDir.empty()) {
    lastDir = clipboardBlockDir();
    lastDesktop = desktop;
  }
  return lastDir;
}

std::string pathOf(const std::string& name) { return knownBlockDir() + "/" + name; }

}  // namespace

std::string clipboardBlockDir() {
  std::string dir = runDir() + "/clip";
  ::mkdir(dir.c_str(), 0700);
  return dir;
}

std::optional<std::string> writeClipboardBlock(const void* bytes, size_t size) {
  static thread_local std::mt19937_64 random{std::random_device{}()};
  char name[32];
  std::snprintf(name, sizeof name, "in-%016llx", static_cast<unsigned long long>(random()));
  std::string path = pathOf(name);
  // O_EXCL makes a name that is already taken fail instead of overwriting that block.
  constexpr int kCreate = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  int fd = ::open(path.c_str(), kCreate, 0600);
  if (fd < 0 && errno == ENOENT) {
    // The directory went since it was made: made again.
    path = knownBlockDir(true) + "/" + name;
    fd = ::open(path.c_str(), kCreate, 0600);
  }
  if (fd < 0) return std::nullopt;
  const char* p = static_cast<const char*>(bytes);
  size_t left = size;
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    // A write may take only part of the bytes, so the loop goes on from there. Bytes left over
    // after an error make the whole block fail, and its file is removed.
    if (n <= 0) break;
    p += n;
    left -= static_cast<size_t>(n);
  }
  ::close(fd);
  if (left) {
    ::unlink(path.c_str());
    return std::nullopt;
  }
  return std::string(name);
}

bool readClipboardBlock(const std::string& name, uint32_t size, void* into) {
  if (!isStored(name)) return false;
  int fd = ::open(pathOf(name).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  // The file must have exactly the expected size, since the caller's buffer is filled to that
  // length.
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == static_cast<off_t>(size);
  char* p = static_cast<char*>(into);
  size_t left = ok ? size : 0;
  while (left > 0) {
    ssize_t n = ::read(fd, p, left);
    if (n <= 0) break;
    p += n;
    left -= static_cast<size_t>(n);
  }
  ::close(fd);
  // On false the buffer may already be partly filled.
  return ok && left == 0;
}

void removeIncomingBlock(const std::string& name) {
  if (isIncoming(name)) ::unlink(pathOf(name).c_str());
}

bool adoptClipboardBlock(const std::string& incoming, uint32_t size, uint32_t number, std::string* stored) {
  if (!isIncoming(incoming)) return false;
  std::string from = pathOf(incoming);
  struct stat st;
  // lstat looks at the name itself, so a symbolic link is refused as not being a regular file.
  if (::lstat(from.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != static_cast<off_t>(size)) return false;
  *stored = "s-" + std::to_string(number);
  // The rename stays within one directory, so no data is copied; a block already stored under that
  // number is replaced.
  return ::rename(from.c_str(), pathOf(*stored).c_str()) == 0;
}

void removeStoredBlock(const std::string& name) {
  if (isStored(name)) ::unlink(pathOf(name).c_str());
}

void removeAllClipboardBlocks() {
  std::string dir = clipboardBlockDir();
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  while (dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    // Entries that fit neither pattern, "." and ".." among them, are left alone.
    if (isIncoming(name) || isStored(name)) ::unlink((dir + "/" + name).c_str());
  }
  ::closedir(d);
}

}  // namespace vlm::user

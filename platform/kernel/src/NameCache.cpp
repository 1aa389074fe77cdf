#include "NameCache.h"

#include <dirent.h>
#include <linux/magic.h>
#include <pthread.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "CaseFold.h"

namespace vlm {
namespace {

// A process starts keeping directories at the first one it reads that holds
// this many entries. From then on it keeps the small ones it looks in too
// (the folders above a store): a watch costs little, the notices themselves
// are what a machine has few of, so a process that never meets a large
// directory takes none, and pays nothing for looking.
constexpr size_t kKeptFromEntries = 200;
// Directories one process keeps at most; beyond them it reads.
constexpr size_t kMostKept = 64;
// The changes that add or remove a name, and the directory's own end.
constexpr uint32_t kNotices =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

// Whether every change to the directory is made by this machine's kernel,
// which then reports it: local file systems, not network shares or user
// space ones.
bool changesAreLocal(const std::string& dir) {
  struct statfs fs;
  if (::statfs(dir.c_str(), &fs) != 0) return false;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case EXT4_SUPER_MAGIC:  // ext2, ext3 and ext4 share it
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case F2FS_SUPER_MAGIC:
    case OVERLAYFS_SUPER_MAGIC:
      return true;
    default:
      return false;
  }
}

// Reads `dir` and hands each name to `take`, which answers true to stop.
template <typename Take>
bool readNames(const std::string& dir, Take take, struct stat* identity = nullptr) {
  std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(dir.c_str()), &::closedir);
  if (!d) return false;
  if (identity && ::fstat(::dirfd(d.get()), identity) != 0) return false;
  while (struct dirent* e = ::readdir(d.get())) {
    if (take(e->d_name)) break;
  }
  return true;
}

// Reads `dir` up to the name; `entries` counts what was read.
std::string scan(const std::string& dir, const std::string& name, size_t* entries = nullptr) {
  std::string found;
  readNames(dir, [&](const char* entry) {
    if (entries) ++*entries;
    if (!equalsNoCase(entry, name)) return false;
    found = entry;
    return true;
  });
  return found;
}

// The names of one directory, by their folded form (a case-sensitive file
// system can hold several that fold alike; the first read answers, as a
// reading of the directory would).
struct Kept {
  dev_t dev = 0;
  ino_t ino = 0;
  std::unordered_map<std::string, std::vector<std::string>> byFolded;

  void add(const std::string& name) {
    std::vector<std::string>& names = byFolded[lowerCase(name)];
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  void remove(const std::string& name) {
    auto it = byFolded.find(lowerCase(name));
    if (it == byFolded.end()) return;
    it->second.erase(std::remove(it->second.begin(), it->second.end(), name), it->second.end());
    if (it->second.empty()) byFolded.erase(it);
  }
  std::string find(const std::string& name) const {
    auto it = byFolded.find(lowerCase(name));
    return it == byFolded.end() ? std::string() : it->second.front();
  }
};

class NameCache {
 public:
  NameCache() {
    // A child process forked from this one shares its notices: whichever
    // reads one takes it from the other. The child starts afresh; the lock
    // is held across the fork so that no child inherits it taken.
    ::pthread_atfork([] { instance().mutex_.lock(); }, [] { instance().mutex_.unlock(); },
                     [] {
                       instance().forked_ = true;
                       instance().mutex_.unlock();
                     });
  }

  static NameCache& instance() {
    static NameCache* cache = new NameCache;  // never destroyed: used until exit
    return *cache;
  }

  std::string find(const std::string& dir, const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (forked_) restart();
    if (fd_ < 0) {
      // Nothing kept yet: read, and keep the directory from now on if it
      // proves large.
      size_t entries = 0;
      std::string found = scan(dir, name, &entries);
      if (found.empty() && entries >= kKeptFromEntries && startNotices() && changesAreLocal(dir))
        keep(dir, name);
      return found;
    }
    applyNotices();
    struct stat st;
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return "";
    auto path = wdByPath_.find(dir);
    if (path != wdByPath_.end()) {
      int wd = path->second;
      const Kept& kept = byWd_.at(wd);
      if (kept.dev == st.st_dev && kept.ino == st.st_ino) return kept.find(name);
      drop(wd);  // another directory has taken the path
    }
    if (byWd_.size() >= kMostKept || !changesAreLocal(dir)) return scan(dir, name);
    return keep(dir, name);
  }

 private:
  void restart() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    noNotices_ = false;
    byWd_.clear();
    wdByPath_.clear();
    forked_ = false;
  }

  bool startNotices() {
    if (fd_ < 0 && !noNotices_) {
      fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
      noNotices_ = fd_ < 0;  // too many watchers on this machine: read instead
    }
    return fd_ >= 0;
  }

  // Watches `dir`, then reads it: a change made while it is read is both
  // in the names or not and in a notice, which applied afterwards settles it.
  std::string keep(const std::string& dir, const std::string& name) {
    int wd = ::inotify_add_watch(fd_, dir.c_str(), kNotices);
    if (wd < 0) return scan(dir, name);
    auto known = byWd_.find(wd);
    if (known != byWd_.end()) {  // the same directory under another path
      wdByPath_[dir] = wd;
      return known->second.find(name);
    }
    Kept kept;
    struct stat identity;
    if (!readNames(dir, [&](const char* entry) { return kept.add(entry), false; }, &identity)) {
      ::inotify_rm_watch(fd_, wd);
      return "";
    }
    kept.dev = identity.st_dev;
    kept.ino = identity.st_ino;
    byWd_[wd] = std::move(kept);
    wdByPath_[dir] = wd;
    applyNotices();
    auto still = byWd_.find(wd);
    return still == byWd_.end() ? scan(dir, name) : still->second.find(name);
  }

  void applyNotices() {
    if (fd_ < 0) return;
    alignas(struct inotify_event) char buffer[16384];
    for (;;) {
      ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno != EAGAIN) dropAll();
      if (n <= 0) return;
      for (ssize_t at = 0; at + ssize_t(sizeof(struct inotify_event)) <= n;) {
        const auto* e = reinterpret_cast<const struct inotify_event*>(buffer + at);
        apply(*e);
        at += ssize_t(sizeof(struct inotify_event) + e->len);
      }
    }
  }

  void apply(const struct inotify_event& e) {
    if (e.mask & IN_Q_OVERFLOW) {  // notices were lost: read again
      dropAll();
      return;
    }
    auto kept = byWd_.find(e.wd);
    if (kept == byWd_.end()) return;
    if (e.mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED)) {
      drop(e.wd);
      return;
    }
    if (e.len == 0 || e.name[0] == '\0') return;
    if (e.mask & (IN_CREATE | IN_MOVED_TO))
      kept->second.add(e.name);
    else if (e.mask & (IN_DELETE | IN_MOVED_FROM))
      kept->second.remove(e.name);
  }

  void drop(int wd) {
    ::inotify_rm_watch(fd_, wd);
    byWd_.erase(wd);
    for (auto it = wdByPath_.begin(); it != wdByPath_.end();)
      it = it->second == wd ? wdByPath_.erase(it) : std::next(it);
  }

  void dropAll() {
    for (const auto& [wd, kept] : byWd_) ::inotify_rm_watch(fd_, wd);
    byWd_.clear();
    wdByPath_.clear();
  }

  std::mutex mutex_;
  bool forked_ = false;  // this process was forked since the cache last started afresh
  int fd_ = -1;
  bool noNotices_ = false;
  std::unordered_map<int, Kept> byWd_;
  std::unordered_map<std::string, int> wdByPath_;
};

}  // namespace

std::string findFoldedName(const std::string& dir, const std::string& name) {
  return NameCache::instance().find(dir, name);
}

}  // namespace vlm

#include "DesktopServer.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <utility>
#include <vector>

#include "link/ClipboardBlocks.h"
#include "link/ServerPaths.h"

namespace vlm::user {

using namespace proto;

namespace {

constexpr size_t kMaxBacklog = 256u << 20;
// Requests of one client served in one turn, before the next client's.
constexpr int kTurn = 32;
// New connections accepted in one round.
constexpr int kAcceptsPerRound = 64;
// What catching up reads of one client at most.
constexpr size_t kCatchUpBytes = 4u << 20;
// How long accepting pauses once the process has no descriptor left.
constexpr int kAcceptPauseMs = 100;

long long nowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The most descriptors the server may have: its hard limit.
void raiseDescriptorLimit() {
  rlimit r{};
  if (::getrlimit(RLIMIT_NOFILE, &r) != 0 || r.rlim_cur == r.rlim_max) return;
  r.rlim_cur = r.rlim_max;
  if (::setrlimit(RLIMIT_NOFILE, &r) != 0) std::perror("vlmdesktop: descriptor limit");
}

bool sameFile(const std::string& path, dev_t dev, ino_t ino) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && st.st_dev == dev && st.st_ino == ino;
}

}  // namespace

DesktopServer::DesktopServer(int idleMs) : DesktopServer(idleMs, serverHandlePath()) {}

DesktopServer::DesktopServer(int idleMs, std::string handleFile)
    : idleMs_(idleMs),
      windows_(std::move(handleFile)),
      // Clipboard settings are numbered from the clock, so a client that
      // knew the server before this one cannot take a new setting for one
      // it holds.
      clipboard_(static_cast<uint32_t>(nowMs() / 10) | 1) {}

bool DesktopServer::start() {
  raiseDescriptorLimit();
  lockPath_ = serverLockPath();
  lockFd_ = ::open(lockPath_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lockFd_ < 0 || ::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) return false;
  // The lock file names the running server (tools and tests read it).
  std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(lockFd_, 0) != 0 || ::pwrite(lockFd_, pid.data(), pid.size(), 0) < 0)
    std::perror("vlmdesktop: lock file");
  struct stat st;
  if (::fstat(lockFd_, &st) == 0) {
    lockDev_ = st.st_dev;
    lockIno_ = st.st_ino;
  }
  socketPath_ = serverSocketPath();
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (socketPath_.empty() || socketPath_.size() >= sizeof addr.sun_path) {
    std::fprintf(stderr, "vlmdesktop: no usable place for the socket of %s\n", lockPath_.c_str());
    return false;
  }
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", socketPath_.c_str());
  ::unlink(socketPath_.c_str());  // a stale one: we hold the lock, so nobody serves it
  listenFd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(listenFd_, 128) != 0 || ::stat(socketPath_.c_str(), &st) != 0) {
    std::perror("vlmdesktop: listen");
    return false;
  }
  socketDev_ = st.st_dev;
  socketIno_ = st.st_ino;
  spareFd_ = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  // Block files of a server before this one (it held the lock, so it has
  // gone): the clipboard they held went with it.
  removeAllClipboardBlocks();
  return true;
}

bool DesktopServer::stillReachable() const {
  return sameFile(lockPath_, lockDev_, lockIno_) && sameFile(socketPath_, socketDev_, socketIno_);
}

void DesktopServer::run() {
  long long idleSince = nowMs();
  long long lastCheck = idleSince;
  for (;;) {
    long long now = nowMs();
    bool accepting = now >= acceptAgainAt_;
    std::vector<pollfd> fds;
    // A negative descriptor is left out of the poll.
    fds.push_back({accepting ? listenFd_ : -1, POLLIN, 0});
    bool pending = false;
    for (auto& [fd, c] : clients_) {
      fds.push_back({fd, static_cast<short>(POLLIN | (c.out.empty() ? 0 : POLLOUT)), 0});
      pending = pending || c.in.ready();
    }
    bool hadClients = !clients_.empty();
    int timeout = pending ? 0 : accepting ? 500 : static_cast<int>(std::clamp(acceptAgainAt_ - now, 1LL, 500LL));
    int n = ::poll(fds.data(), fds.size(), timeout);
    if (n < 0 && errno != EINTR) break;
    // Every client in turn.
    for (size_t i = 1; i < fds.size(); ++i) {
      auto it = clients_.find(fds[i].fd);
      if (it == clients_.end()) continue;
      short events = n > 0 ? fds[i].revents : 0;
      if (events & POLLOUT) flush(it->second);
      serveTurn(fds[i].fd, (events & (POLLIN | POLLHUP | POLLERR)) != 0);
    }
    if (n > 0 && (fds[0].revents & POLLIN)) accept();
    now = nowMs();
    // The idle time runs from the turn in which the last client left.
    if (hadClients || !clients_.empty()) idleSince = now;
    if (now - lastCheck >= 1000) {
      lastCheck = now;
      // The desktop was removed (a test's throw-away desktop), or its
      // socket was: nobody can reach this server any more.
      if (!stillReachable()) break;
    }
    if (clients_.empty() && (outdated_ || now - idleSince >= idleMs_)) break;
  }
  // The clipboard goes with the server (a desktop that was removed has
  // nothing left to remove, and is not made again for it).
  if (stillReachable()) removeAllClipboardBlocks();
  // Leave: first make the socket unreachable, then close it. Clients that
  // were still in the listen queue see their connection fail and start a
  // new server, which waits for our lock to be released. A socket at our
  // path that is not ours is a newer server's.
  if (sameFile(socketPath_, socketDev_, socketIno_)) ::unlink(socketPath_.c_str());
  ::close(listenFd_);
  for (auto& [fd, c] : clients_) ::close(fd);
  clients_.clear();
}

void DesktopServer::accept() {
  if (spareFd_ < 0) spareFd_ = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  for (int i = 0; i < kAcceptsPerRound; ++i) {
    int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) {
      if ((errno == EMFILE || errno == ENFILE) && turnAway()) continue;
      if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
        // The listening socket stays readable while its queue waits: poll it
        // again only after a pause instead of spinning. Clients already
        // connected are served meanwhile; new ones wait in the queue.
        if (acceptAgainAt_ == 0) std::fprintf(stderr, "vlmdesktop: no descriptor left for new clients\n");
        acceptAgainAt_ = nowMs() + kAcceptPauseMs;
      }
      return;
    }
    acceptAgainAt_ = 0;
    turnedAway_ = false;
    ucred cred{};
    socklen_t len = sizeof cred;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || cred.uid != ::getuid() ||
        cred.pid <= 0) {
      ::close(fd);
      continue;
    }
    adopt(fd, static_cast<uint32_t>(cred.pid));
  }
}

void DesktopServer::adopt(int fd, uint32_t pid) {
  Client& c = clients_[fd];
  c.fd = fd;
  c.pid = pid;
}

bool DesktopServer::turnAway() {
  if (spareFd_ < 0) return false;
  ::close(spareFd_);
  int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
  if (fd >= 0) {
    NoRoom full{static_cast<uint32_t>(clients_.size())};
    std::string frame = encodeFrame(full, 0);
    [[maybe_unused]] ssize_t n = ::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    ::close(fd);
    if (!turnedAway_) {
      std::fprintf(stderr, "vlmdesktop: no descriptor left: new clients are turned away (%zu served)\n",
                   clients_.size());
      turnedAway_ = true;
    }
  }
  spareFd_ = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  return fd >= 0;
}

void DesktopServer::serveTurn(int fd, bool readable) {
  auto it = clients_.find(fd);
  if (it == clients_.end()) return;
  Client& c = it->second;
  // More is read only once what came before is served, so a client that
  // streams requests waits in its own socket, not in this server's memory.
  if (readable && !c.in.ready() && !c.closing) {
    char buf[65536];
    ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
    if (n > 0)
      c.in.append(buf, static_cast<size_t>(n));
    else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
      c.closing = true;
  }
  for (int served = 0; served < kTurn; ++served) {
    it = clients_.find(fd);
    if (it == clients_.end()) return;  // dropped while serving
    auto f = it->second.in.next();
    if (!f) break;
    serveFrame(fd, *f);
  }
  it = clients_.find(fd);
  if (it != clients_.end() && it->second.closing && !it->second.in.ready()) drop(fd);
}

void DesktopServer::serveFrame(int fd, const Frame& f) {
  if (!f.oversized) return handle(fd, f);
  if (!f.seq) return;
  Status r{kTooLarge};
  reply(fd, f.seq, r);
}

void DesktopServer::catchUp(int except) {
  if (catchingUp_) return;
  catchingUp_ = true;
  std::vector<int> others;
  for (auto& [fd, c] : clients_)
    if (fd != except) others.push_back(fd);
  for (int fd : others) {
    // What the client had sent by now: bounded, so that one that streams
    // cannot keep the server here.
    size_t read = 0;
    for (;;) {
      auto it = clients_.find(fd);
      if (it == clients_.end()) break;
      Client& c = it->second;
      if (auto f = c.in.next()) {
        serveFrame(fd, *f);
        continue;
      }
      if (c.closing || read >= kCatchUpBytes) break;
      char buf[65536];
      ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
      if (n > 0) {
        c.in.append(buf, static_cast<size_t>(n));
        read += static_cast<size_t>(n);
        continue;
      }
      if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) c.closing = true;
      break;
    }
  }
  catchingUp_ = false;
}

void DesktopServer::flush(Client& c) {
  while (!c.out.empty()) {
    ssize_t n = ::send(c.fd, c.out.data(), c.out.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // full (POLLOUT will call again) or gone (POLLHUP will drop)
    c.out.erase(0, static_cast<size_t>(n));
  }
}

bool DesktopServer::queue(int fd, uint32_t seq, std::string frame) {
  auto it = clients_.find(fd);
  if (it == clients_.end()) return true;
  if (!fitsInFrame(frame)) {
    if (!seq) return false;
    Status tooLarge{kTooLarge};
    frame = encodeFrame(tooLarge, seq);
  }
  it->second.out += frame;
  flush(it->second);
  // A client that reads nothing while messages pile up is hung: let it go
  // rather than hold the desktop's memory.
  if (it->second.out.size() > kMaxBacklog) drop(fd);
  return true;
}

void DesktopServer::drop(int fd) {
  auto it = clients_.find(fd);
  if (it == clients_.end()) return;
  if (it->second.serving) {
    it->second.leaving = true;
    return;
  }
  uint32_t pid = it->second.pid;
  ::close(fd);
  clients_.erase(it);
  windows_.removeClient(fd);
  trayKeepsLiveOwners();
  std::erase_if(table_, [&](const auto& kv) { return kv.second.owner == fd; });
  clipboard_.clientLeft(fd);
  checkClipboardOwner();
  // Senders waiting on this client get their answer now; the answers this
  // client was waiting for are no longer wanted.
  std::vector<std::pair<int, uint32_t>> orphaned;
  std::erase_if(sends_, [&](const auto& kv) {
    if (kv.second.target == fd && kv.second.sender != fd)
      orphaned.emplace_back(kv.second.sender, kv.second.seq);
    return kv.second.target == fd || kv.second.sender == fd;
  });
  for (auto& [sender, seq] : orphaned) {
    SendReply r;
    r.status = kTargetGone;
    reply(sender, seq, r);
  }
  // The process has ended once its last connection has: the others let go
  // of what it held in them (windows it disabled for its modal loops).
  if (std::none_of(clients_.begin(), clients_.end(), [&](const auto& kv) { return kv.second.pid == pid; })) {
    clipboard_.processLeft(pid);
    ProcessLeft left{pid};
    std::vector<int> others;
    for (auto& [other, c] : clients_) others.push_back(other);
    for (int other : others) reply(other, 0, left);
  }
}

// Before answering who is there: a process that has died has closed its
// connection, but its hang-up may still wait behind other events.
void DesktopServer::dropDeadClients() {
  std::vector<pollfd> fds;
  for (auto& [fd, c] : clients_) fds.push_back({fd, POLLRDHUP, 0});
  if (fds.empty() || ::poll(fds.data(), fds.size(), 0) <= 0) return;
  for (auto& p : fds)
    if (p.revents & (POLLRDHUP | POLLHUP | POLLERR)) drop(p.fd);
}

int DesktopServer::liveClientOf(uint32_t hwnd, int asker) {
  int target = windows_.clientOf(hwnd);
  if (target < 0) {
    catchUp(asker);
    target = windows_.clientOf(hwnd);
  }
  if (target < 0) return -1;
  pollfd p{target, POLLRDHUP, 0};
  if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR))) {
    drop(target);
    return -1;
  }
  return target;
}

}  // namespace vlm::user

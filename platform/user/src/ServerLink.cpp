#include "ServerLink.h"

#include <errno.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "LinkHooks.h"
#include "DesktopDir.h"
#include "ProcessInfo.h"
#include "ServerPaths.h"
#include "ThreadQueue.h"

namespace vlm::user {

using namespace proto;

namespace {

struct LinkSlot {
  std::unique_ptr<ServerLink> link;
  pid_t pid = 0;  // a forked child must not share its parent's connection
};
thread_local LinkSlot slot;

long long nowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int connectSocket(const std::string& path) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof addr.sun_path) return -1;
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

ServerLink* ServerLink::existing() {
  if (slot.link && slot.pid != ::getpid()) {
    // Inherited through fork: the socket belongs to the parent's thread.
    ::close(slot.link->fd_);
    slot.link->fd_ = -1;
    slot.link.reset();
  }
  if (slot.link && slot.link->fd_ >= 0 && slot.link->path_ != serverSocketPath()) {
    // The process moved to another desktop (tests do): its server is
    // another, and the windows it has belong to the old one.
    slot.link->lost();
    slot.link->movedDesktop_ = true;
  }
  return slot.link && slot.link->fd_ >= 0 ? slot.link.get() : nullptr;
}

ServerLink* ServerLink::current() {
  if (ServerLink* l = existing()) return l;
  if (!slot.link) {
    slot.link.reset(new ServerLink);
    slot.pid = ::getpid();
    ServerLink* l = slot.link.get();
    ThreadQueue::current().setExternal(ThreadQueue::External{
        [l] { return l->fd_; }, [l] { l->serve(); }});
  }
  return slot.link->reconnect() ? slot.link.get() : nullptr;
}

ServerLink::~ServerLink() {
  if (fd_ >= 0) ::close(fd_);
}

bool ServerLink::connect() {
  if (fd_ >= 0) return true;
  runDir();
  std::string path = serverSocketPath();
  path_ = path;
  long long deadline = nowMs() + 10000;
  long long lastLaunch = 0;
  for (int attempt = 0;; ++attempt) {
    int fd = connectSocket(path);
    if (fd >= 0) {
      fd_ = fd;
      in_ = FrameBuffer();
      Hello h;
      h.pid = currentProcessId();
      h.tid = currentThreadId();
      h.program = currentProgramName();
      auto f = roundTrip(encodeFrame(h, 0), Op::HelloReply, 5000, false);
      auto r = f ? decode<HelloReply>(*f) : std::nullopt;
      if (r && r->status == kOk) return true;
      // The server was leaving as we came: try again.
      lost();
    }
    long long now = nowMs();
    if (now >= deadline) return false;
    if (now - lastLaunch >= 300) {
      launchDesktopServer();
      lastLaunch = now;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(attempt < 10 ? 5 : 20));
  }
}

void ServerLink::lost() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  in_ = FrameBuffer();
  replies_.clear();
  abandoned_.clear();
}

bool ServerLink::reconnect() {
  if (fd_ >= 0) return true;
  if (reconnecting_) return false;
  reconnecting_ = true;
  bool ok = connect();
  auto mine = movedDesktop_ ? std::vector<proto::WindowInfo>{} : windowsOfThisThread();
  movedDesktop_ = false;
  if (ok && !mine.empty()) {
    // A new server: this thread's windows keep their handles. Parents
    // first, so that every child finds its parent registered.
    size_t registered = 0;
    for (size_t round = 0; round < mine.size() && registered < mine.size(); ++round) {
      for (auto& w : mine) {
        if (w.hwnd == 0) continue;
        CreateWindow req;
        req.window = w;
        auto r = call<CreateWindow, CreateWindowReply>(req);
        if (r && r->status == kNoWindow) continue;  // its parent comes in a later round
        w.hwnd = 0;
        ++registered;
      }
    }
    std::fprintf(stderr, "vlmuser: desktop server restarted; %zu window(s) registered again\n",
                 registered);
  }
  reconnecting_ = false;
  return ok;
}

bool ServerLink::readSome(int timeoutMs) {
  if (fd_ < 0) return false;
  // No time-out: a blocking read; nothing to wait for: a read that does not
  // block; else poll first. (Each system call counts in a round trip.)
  int flags = timeoutMs == 0 ? MSG_DONTWAIT : 0;
  if (timeoutMs > 0) {
    pollfd p{fd_, POLLIN, 0};
    int n = ::poll(&p, 1, timeoutMs);
    if (n < 0) return errno == EINTR;
    if (n == 0) return true;
    flags = MSG_DONTWAIT;
  }
  char buf[65536];
  ssize_t got = ::recv(fd_, buf, sizeof buf, flags);
  if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return true;
  if (got <= 0) {
    lost();
    return false;
  }
  in_.append(buf, static_cast<size_t>(got));
  while (auto f = in_.next()) take(std::move(*f));
  if (in_.broken()) {
    lost();
    return false;
  }
  return true;
}

void ServerLink::take(Frame&& f) {
  if (f.op == Op::Deliver) {
    auto d = decode<Deliver>(f);
    if (!d) return;
    if (d->sendId)
      sends_.push_back(std::move(*d));
    else
      queueDeliveredPost(*d);
    return;
  }
  if (abandoned_.erase(f.seq)) return;
  replies_[f.seq] = std::move(f);
}

void ServerLink::serveSends() {
  while (!sends_.empty()) {
    Deliver d = std::move(sends_.front());
    sends_.pop_front();
    Reply r;
    r.sendId = d.sendId;
    r.result = serveDeliveredSend(d, r.payload);
    if (fd_ >= 0 && !writeAll(fd_, encodeFrame(r, 0))) lost();
  }
}

void ServerLink::serve() {
  if (fd_ < 0) return;
  bool alive = readSome(0);
  serveSends();
  if (!alive) reconnect();
}

std::optional<Frame> ServerLink::roundTrip(std::string frame, Op replyOp, int timeoutMs,
                                           bool serveWhileWaiting, bool* timedOut) {
  if (timedOut) *timedOut = false;
  if (fd_ < 0) return std::nullopt;
  uint32_t seq = ++seq_;
  if (seq == 0) seq = ++seq_;
  // Patch the sequence number into the encoded header.
  for (int i = 0; i < 4; ++i) frame[6 + i] = static_cast<char>((seq >> (8 * i)) & 0xff);
  if (!writeAll(fd_, frame)) {
    lost();
    return std::nullopt;
  }
  long long deadline = timeoutMs < 0 ? -1 : nowMs() + timeoutMs;
  for (;;) {
    auto it = replies_.find(seq);
    if (it != replies_.end()) {
      Frame f = std::move(it->second);
      replies_.erase(it);
      if (f.op != replyOp) return std::nullopt;
      return f;
    }
    if (serveWhileWaiting) serveSends();
    int wait = -1;
    if (deadline >= 0) {
      long long left = deadline - nowMs();
      if (left <= 0) {
        abandoned_.insert(seq);
        if (timedOut) *timedOut = true;
        return std::nullopt;
      }
      wait = static_cast<int>(left);
    }
    if (!readSome(wait)) return std::nullopt;
  }
}

std::optional<SendReply> ServerLink::send(Send& s, int timeoutMs, bool* timedOut) {
  auto f = roundTrip(encodeFrame(s, 0), Op::SendReply, timeoutMs, true, timedOut);
  if (!f) return std::nullopt;
  return decode<SendReply>(*f);
}

}  // namespace vlm::user

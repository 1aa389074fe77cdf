/*
 * Gives a thread its own connection to the desktop server and restores it after the server goes
 * away. current() first lets existing() discard a link that came through fork or belongs to
 * another desktop, then makes a link if the slot has none and reconnects it. A reconnect greets
 * the server with Hello and then registers the thread's windows again under their old handles.
 * When that fails, scheduleRejoin() sets the time of the next try, which the thread's queue sees
 * as the timeout of its LinkSource. All of this state sits in a thread-local slot.
 */
#include "link/ServerLink.h"

#include <errno.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>

#include "kernel/winbase.h"
#include "link/DesktopDir.h"
#include "link/LinkHooks.h"
#include "link/LinkSupport.h"
#include "link/ProcessInfo.h"
#include "link/ServerPaths.h"
#include "queue/ThreadQueue.h"

namespace vlm::user {

using namespace proto;

// One slot per thread. A forked child gets a copy that still carries the parent's pid, which is
// how existing() recognises it.
LinkSlot& linkSlot() {
  static thread_local LinkSlot slot;
  return slot;
}

// Steady time, so deadlines and pauses computed from it do not shift when the wall clock is set.
long long nowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool makeAddress(const std::string& name, sockaddr_un* addr, socklen_t* len) {
  *addr = sockaddr_un{};
  addr->sun_family = AF_UNIX;
  // Equality is refused too, which leaves room for the terminating zero of a file path.
  if (name.size() >= sizeof addr->sun_path) return false;
  std::memcpy(addr->sun_path, name.data(), name.size());
  // A leading '@' marks an abstract name, whose first byte is zero. Every counted byte belongs to
  // such a name, so the length leaves out the terminator: "@ab" counts 3 bytes, and "/a" also 3
  // with its zero.
  if (!name.empty() && name[0] == '@') addr->sun_path[0] = '\0';
  *len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name.size() +
                                (name[0] == '@' ? 0 : 1));
  return true;
}

namespace {

// The link as a source of its thread's queue.
class LinkSource : public QueueSource {
 public:
  explicit LinkSource(ServerLink* link) : link_(link) {}
  void addFds(std::vector<pollfd>& fds) override { link_->addPollFds(fds); }
  void ready(const pollfd* fds, size_t n) override { link_->noteReady(fds, n); }
  void serve() override { link_->serve(); }
  bool pending() const override { return link_->hasSends(); }
  int timeoutMs() const override { return link_->msUntilRejoin(); }

 private:
  // Not owned: the source must leave the queue before the link is freed, as existing() arranges
  // after a fork.
  ServerLink* link_;
};

}  // namespace

// The caller owns the returned descriptor; -1 stands for any failure, be it a name too long, no
// socket or nobody listening.
int connectTo(const std::string& name) {
  sockaddr_un addr;
  socklen_t len;
  if (!makeAddress(name, &addr, &len)) return -1;
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}


// Never connects. Null means there is no live connection, though a disconnected link may remain in
// the slot for current() to revive.
ServerLink* ServerLink::existing() {
  LinkSlot& slot = linkSlot();
  if (slot.link && slot.pid != static_cast<pid_t>(currentProcessId())) {
    // Inherited through fork: the sockets belong to the parent's thread.
    slot.link->closeAll();
    // Must come before the reset, since source_ is read from the link.
    ThreadQueue::current().removeSource(slot.link->source_.get());
    slot.link.reset();
  }
  if (slot.link && !slot.link->path_.empty() && slot.link->path_ != serverSocketPath()) {
    // The process moved to another desktop (tests do): its server is
    // another, and the windows this thread has belong to the old one. They
    // are forgotten, unsent: nobody here reaches them, and their handles
    // may name other windows on the new desktop.
    slot.link->lost();
    slot.link->movedDesktop_ = true;
    // With the path empty this block is skipped until connect() records the new desktop's path.
    slot.link->path_.clear();
    forgetWindowsOfThisThread();
  }
  return slot.link && slot.link->connected() ? slot.link.get() : nullptr;
}

ServerLink* ServerLink::current() {
  if (ServerLink* l = existing()) return l;
  LinkSlot& slot = linkSlot();
  if (!slot.link) {
    slot.link.reset(new ServerLink);
    slot.pid = static_cast<pid_t>(currentProcessId());
    ServerLink* l = slot.link.get();
    l->source_ = std::make_shared<LinkSource>(l);
    ThreadQueue::current().addSource(l->source_);
  }
  return slot.link->reconnect() ? slot.link.get() : nullptr;
}

ServerLink::~ServerLink() { closeAll(); }

void ServerLink::closeAll() {
  // lost() leaves fd at -1, so a connection already dropped is not closed a second time, when its
  // number might name another file.
  if (server_ && server_->fd >= 0) ::close(server_->fd);
  for (auto& p : peers_)
    if (p->fd >= 0) ::close(p->fd);
  if (listen_ >= 0) ::close(listen_);
  server_.reset();
  peers_.clear();
  peerByAddress_.clear();
  peerOfWindow_.clear();
  listen_ = -1;
}

// Opens the thread's direct-send socket once; later reconnects keep the same socket and announce
// the same address.
bool ServerLink::listen() {
  if (listen_ >= 0) return true;
  std::random_device rd;
  char name[96];
  std::snprintf(name, sizeof name, "@vlm-user-%u-%u-%08x", currentProcessId(), currentThreadId(),
                rd());
  sockaddr_un addr;
  socklen_t len;
  // Cannot fail here: the name has at most 95 characters, and sun_path on Linux holds 108.
  makeAddress(name, &addr, &len);
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0 || ::listen(fd, 64) != 0) {
    ::close(fd);
    return false;
  }
  listen_ = fd;
  address_ = name;
  return true;
}

// Unset, empty, non-numeric, zero and negative values all give 5000; "250" gives 250.
int ServerLink::serverTimeoutMs() {
  const char* v = std::getenv("VELMORA_SERVER_TIMEOUT_MS");
  int ms = v && *v ? std::atoi(v) : 0;
  return ms > 0 ? ms : 5000;
}

// An answer of another type is read as a Status refusal. Only kTooLarge becomes a memory error;
// any other status, or an unreadable body, becomes ERROR_INVALID_PARAMETER.
bool ServerLink::answerIs(const Frame& f, uint16_t want) {
  if (f.op == want) return true;
  auto refusal = decode<Status>(f);
  SetLastError(refusal && refusal->status == kTooLarge ? ERROR_NOT_ENOUGH_MEMORY
                                                       : ERROR_INVALID_PARAMETER);
  return false;
}

void ServerLink::refuseTooLargeRequest() { SetLastError(ERROR_NOT_ENOUGH_MEMORY); }

void ServerLink::noteTimeout(uint16_t request) {
  std::fprintf(stderr, "vlmuser: the desktop server did not answer request %u within %d ms\n",
               static_cast<unsigned>(request), serverTimeoutMs());
  SetLastError(ERROR_TIMEOUT);
}

// Tries for about ten seconds, pausing 5 ms after each of the first ten failures and 20 ms after
// later ones. A full server or a Hello that times out ends the attempt at once.
bool ServerLink::connect() {
  if (connected()) return true;
  std::string path = serverSocketPath();
  path_ = path;
  if (path.empty()) {
    std::fprintf(stderr, "vlmuser: no private runtime directory for the desktop server's socket\n");
    SetLastError(ERROR_PIPE_NOT_CONNECTED);
    return false;
  }
  listen();  // without it, sends to this thread take the server's way
  long long deadline = nowMs() + 10000;
  long long lastLaunch = 0;
  for (int attempt = 0;; ++attempt) {
    int fd = connectTo(path);
    if (fd >= 0) {
      server_ = std::make_shared<Channel>();
      server_->fd = fd;
      server_->server = true;
      Hello h;
      h.tid = currentThreadId();
      h.program = currentProgramName();
      h.peerAddress = address_;
      Failure why = Failure::None;
      auto f = roundTrip(server_, encodeFrame(h, 0), serverTimeoutMs(), false, &why);
      auto r = f && answerIs(*f, HelloReply::op) ? decode<HelloReply>(*f) : std::nullopt;
      if (r && r->status == kOk) return true;
      lost();
      // lost() closes the socket but keeps the Channel object, so the flag can still be read.
      if (server_->turnedAway) {
        std::fprintf(stderr, "vlmuser: the desktop server of %s has no room for another client (it serves %u)\n",
                     desktopDir().c_str(), noRoomFor_);
        SetLastError(ERROR_PIPE_BUSY);
        return false;
      }
      // A server that takes connections but does not answer (stopped, hung)
      // will not answer the next one either.
      if (why == Failure::TimedOut) {
        noteTimeout(Hello::op);
        return false;
      }
      // Else the server was leaving as we came: try again.
    }
    long long now = nowMs();
    if (now >= deadline) {
      std::fprintf(stderr, "vlmuser: cannot reach the desktop server of %s\n", desktopDir().c_str());
      SetLastError(ERROR_PIPE_NOT_CONNECTED);
      return false;
    }
    // The loop turns faster than a server starts, so launches within one call are kept at least
    // 300 ms apart.
    if (now - lastLaunch >= 300) {
      launchDesktopServer();
      lastLaunch = now;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(attempt < 10 ? 5 : 20));
  }
}

// The channel stays in place, marked dead, until connect() replaces it or closeAll() drops it.
void ServerLink::lost() {
  if (!server_) return;
  if (server_->fd >= 0) ::close(server_->fd);
  server_->fd = -1;
  server_->dead = true;
}

// Costs a round trip only when the stock is empty; 0 means no handle could be had.
uint32_t ServerLink::reservedHandle() {
  if (handles_.empty()) {
    ReserveHandles req;
    req.count = 32;
    auto r = call(req);
    if (!r || r->status != kOk || r->handles.empty()) return 0;
    // Stored reversed so that pop_back hands them out in the server's order: 5, 6, 7 is kept as 7,
    // 6, 5 and gives 5 first.
    handles_.assign(r->handles.rbegin(), r->handles.rend());
  }
  uint32_t h = handles_.back();
  handles_.pop_back();
  return h;
}

int ServerLink::rejoinMs() { return 12 * serverTimeoutMs(); }

bool ServerLink::reconnect() {
  if (connected()) return true;
  // A nested call made while registration is under way fails here instead of starting a second
  // reconnect.
  if (reconnecting_) return false;
  reconnecting_ = true;
  handles_.clear();  // the old server's
  bool ok = connect() && registerWindows();
  reconnecting_ = false;
  if (ok) {
    rejoinSince_ = rejoinAt_ = -1;
    rejoinPause_ = 0;
    rejoinStopped_ = false;
  } else {
    scheduleRejoin();
  }
  return ok;
}

bool ServerLink::registerWindows() {
  auto mine = movedDesktop_ ? std::vector<proto::WindowInfo>{} : windowsOfThisThread();
  movedDesktop_ = false;
  if (mine.empty()) return true;
  // A new server: this thread's windows keep their handles. Parents
  // first, so that every child finds its parent registered.
  size_t registered = 0, refused = 0;
  // A round can settle at least one more level of parents. For a chain listed grandchild, child,
  // parent, the first round takes the parent, the second the child, the third the grandchild.
  for (size_t round = 0; round < mine.size() && registered + refused < mine.size(); ++round) {
    for (auto& w : mine) {
      if (w.hwnd == 0) continue;
      CreateWindow req;
      req.window = w;
      auto r = call(req);
      if (!r) {
        // The server died or stopped answering: what it took goes with it,
        // and the whole registration is tried again with the next one.
        std::fprintf(stderr, "vlmuser: the desktop server went away while the windows were registered again\n");
        lost();
        return false;
      }
      if (r->status == kNoWindow) continue;  // its parent comes in a later round
      if (r->status == kOk) {
        ++registered;
      } else {
        ++refused;
        std::fprintf(stderr, "vlmuser: the desktop server refused window %u (status %u)\n", w.hwnd, r->status);
      }
      // Zero marks the entry as settled, registered or refused, so later rounds pass over it.
      w.hwnd = 0;
    }
  }
  // Of 5 windows with 3 registered, 1 refused and 1 orphaned, this gives 2. Refusals do not fail
  // the reconnect.
  refused = mine.size() - registered;  // with any whose parent never came
  std::fprintf(stderr, "vlmuser: desktop server restarted; %zu window(s) registered again%s\n", registered,
               refused ? ", some refused" : "");
  return true;
}

void ServerLink::scheduleRejoin() {
  auto stop = [this] {
    // Until the thread's next call to the desktop, which tries again.
    rejoinSince_ = rejoinAt_ = -1;
    rejoinPause_ = 0;
    rejoinStopped_ = true;
  };
  rejoinStopped_ = false;
  if (movedDesktop_ || windowsOfThisThread().empty()) return stop();  // nothing waits to be registered
  long long now = nowMs();
  // Set at the first failure only, so the limit of rejoinMs(), 60 seconds by default, covers the
  // whole series of tries.
  if (rejoinSince_ < 0) rejoinSince_ = now;
  if (::access(desktopDir().c_str(), F_OK) != 0) {
    std::fprintf(stderr, "vlmuser: the windows of thread %u are lost: the desktop %s is gone\n",
                 currentThreadId(), desktopDir().c_str());
    return stop();
  }
  if (now - rejoinSince_ >= rejoinMs()) {
    std::fprintf(stderr,
                 "vlmuser: the windows of thread %u are lost to the desktop %s: no desktop server took them "
                 "within %d ms\n",
                 currentThreadId(), desktopDir().c_str(), rejoinMs());
    return stop();
  }
  // Doubles from 50 ms: 50, 100, 200, 400, 800, then 1000 for each further try.
  rejoinPause_ = std::clamp(rejoinPause_ * 2, 50, 1000);
  rejoinAt_ = now + rejoinPause_;
}

// -1 means no try is due, 0 that one is due now. Longer waits are cut to a second, which also
// keeps the value within int.
int ServerLink::msUntilRejoin() const {
  if (rejoinAt_ < 0 || connected()) return -1;
  return static_cast<int>(std::clamp(rejoinAt_ - nowMs(), 0LL, 1000LL));
}

}  // namespace vlm::user

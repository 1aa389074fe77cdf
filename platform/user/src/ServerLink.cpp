/*
 * Gives each thread its own link to the desktop server, plus direct Unix-socket channels to other
 * threads it exchanges messages with. Poll results lead to readReady(), which reads the channels
 * into their frame buffers; take() then sorts the frames into posted messages, sends to serve and
 * replies. roundTrip() writes a request and waits for the reply with its sequence number, while
 * serveSends() runs waiting sends and answers on the channel each came by. A lost server leaves a
 * dead channel behind, which serve() takes as the sign to reconnect. The state belongs to one
 * thread, so nothing here takes a lock.
 */
#include "ServerLink.h"

#include <errno.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <random>
#include <thread>

#include "DesktopDir.h"
#include "LinkHooks.h"
#include "ProcessInfo.h"
#include "ServerPaths.h"
#include "ThreadQueue.h"

namespace vlm::user {

using namespace proto;

namespace {

struct LinkSlot {
  std::unique_ptr<ServerLink> link;
  pid_t pid = 0;  // a forked child must not share its parent's connections
};
thread_local LinkSlot slot;

// Uses the steady clock, so a change of the wall time can't shorten or stretch a deadline.
long long nowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// A Unix socket address: a path, or an abstract name when it starts with '@'.
bool makeAddress(const std::string& name, sockaddr_un* addr, socklen_t* len) {
  *addr = sockaddr_un{};
  addr->sun_family = AF_UNIX;
  // Rejects a name that would leave no room for the terminating NUL a path needs.
  if (name.size() >= sizeof addr->sun_path) return false;
  std::memcpy(addr->sun_path, name.data(), name.size());
  // The '@' becomes the leading NUL that marks an abstract name. Such a name is measured by its
  // length alone, so no terminator is counted: "@abc" adds 4 bytes to the offset of sun_path,
  // while the path "/a/b" adds 5.
  if (!name.empty() && name[0] == '@') addr->sun_path[0] = '\0';
  *len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name.size() +
                                (name[0] == '@' ? 0 : 1));
  return true;
}

// Returns a connected blocking descriptor that the caller must close, or -1 on any failure, with
// nothing left open.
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

}  // namespace

// Checks for a fork first and a change of desktop second. A link that lost its server stays in the
// slot although this returns null, so current() can revive the same object with its queue hooks
// intact.
ServerLink* ServerLink::existing() {
  if (slot.link && slot.pid != ::getpid()) {
    // Inherited through fork: the sockets belong to the parent's thread.
    slot.link->closeAll();
    slot.link.reset();
    ThreadQueue::current().setExternal({});
  }
  if (slot.link && slot.link->connected() && slot.link->path_ != serverSocketPath()) {
    // The process moved to another desktop (tests do): its server is
    // another, and the windows it has belong to the old one.
    slot.link->lost();
    slot.link->movedDesktop_ = true;
  }
  return slot.link && slot.link->connected() ? slot.link.get() : nullptr;
}

ServerLink* ServerLink::current() {
  if (ServerLink* l = existing()) return l;
  if (!slot.link) {
    slot.link.reset(new ServerLink);
    slot.pid = ::getpid();
    ServerLink* l = slot.link.get();
    // Installed once per link, not per connection. The hooks hold a plain pointer to the link,
    // which is why existing() clears them when it drops the link after a fork.
    ThreadQueue::current().setExternal(ThreadQueue::External{
        [l](std::vector<pollfd>& fds) { l->addPollFds(fds); },
        [l](const pollfd* fds, size_t n) { l->hints_.assign(fds, fds + n); },
        [l] { l->serve(); }});
  }
  return slot.link->reconnect() ? slot.link.get() : nullptr;
}

ServerLink::~ServerLink() { closeAll(); }

// Closes this process's descriptors and forgets all channels. In a forked child the parent's
// connections stay open, since the parent still holds its own copies.
void ServerLink::closeAll() {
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

// Opens the socket where other threads connect to send directly to this one. The name holds
// process id, thread id and a random number, at most 40 characters, so it fits a socket address.
bool ServerLink::listen() {
  if (listen_ >= 0) return true;
  std::random_device rd;
  char name[96];
  std::snprintf(name, sizeof name, "@vlm-user-%u-%u-%08x", currentProcessId(), currentThreadId(),
                rd());
  sockaddr_un addr;
  socklen_t len;
  makeAddress(name, &addr, &len);
  // Non-blocking, because acceptPeers() accepts until the call fails and would otherwise hang
  // after the last waiting peer.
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

// Tries for about ten seconds to reach the server and complete the Hello exchange, starting the
// server when nobody answers. A Hello under way at the deadline may still run out its own 5
// seconds.
bool ServerLink::connect() {
  if (connected()) return true;
  // Called for its side effect: run/ has to exist before a server can put its socket there, and
  // serverSocketPath() creates nothing.
  runDir();
  std::string path = serverSocketPath();
  path_ = path;
  listen();  // without it, sends to this thread take the server's way
  long long deadline = nowMs() + 10000;
  // Zero makes the first failed attempt launch a server at once; later launches are at least 300
  // ms apart, to give the last one time to start listening.
  long long lastLaunch = 0;
  for (int attempt = 0;; ++attempt) {
    int fd = connectTo(path);
    if (fd >= 0) {
      server_ = std::make_shared<Channel>();
      server_->fd = fd;
      server_->server = true;
      Hello h;
      h.pid = currentProcessId();
      h.tid = currentThreadId();
      h.program = currentProgramName();
      h.peerAddress = address_;
      // Sends aren't served during the handshake, so no window code runs before the link is ready.
      auto f = roundTrip(server_, encodeFrame(h, 0), Op::HelloReply, 5000, false);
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

// Closes the server's descriptor but keeps server_ set. The dead flag reaches everyone who shares
// the channel, such as queued sends, and a non-null but unconnected server_ tells serve() to
// reconnect.
void ServerLink::lost() {
  if (!server_) return;
  if (server_->fd >= 0) ::close(server_->fd);
  server_->fd = -1;
  server_->dead = true;
}

bool ServerLink::reconnect() {
  if (connected()) return true;
  // Registering windows below uses call(), which reconnects by itself when the server goes away;
  // this guard stops it from recursing into here.
  if (reconnecting_) return false;
  reconnecting_ = true;
  bool ok = connect();
  // Windows made on a previous desktop aren't registered with the new desktop's server.
  auto mine = movedDesktop_ ? std::vector<proto::WindowInfo>{} : windowsOfThisThread();
  movedDesktop_ = false;
  if (ok && !mine.empty()) {
    // A new server: this thread's windows keep their handles. Parents
    // first, so that every child finds its parent registered.
    size_t registered = 0;
    // Each round registers the windows whose parents are already known. With C (child of B), B
    // (child of A) and A in that order, round one registers A, round two B and round three C, so
    // as many rounds as windows are enough. A zeroed hwnd marks an entry as done.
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

// Used both for the queue's wait and for waitAndRead(), so the two watch the same descriptors.
void ServerLink::addPollFds(std::vector<pollfd>& fds) {
  if (slot.pid != ::getpid()) return;  // a forked child's copy: not ours to read
  if (connected()) fds.push_back({server_->fd, POLLIN, 0});
  if (listen_ >= 0) fds.push_back({listen_, POLLIN, 0});
  for (auto& p : peers_)
    if (!p->dead) fds.push_back({p->fd, POLLIN, 0});
}

// Matches by descriptor and not by position, since the channels may have changed since the poll; a
// descriptor that matches nothing is skipped. Dead peers are erased only after the loop, which
// keeps the indexes valid.
void ServerLink::readReady(const pollfd* fds, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    // Hang-ups and errors are read too: the failing recv() is what makes readChannel() close the
    // channel.
    if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
    if (fds[i].fd == listen_) {
      acceptPeers();
      continue;
    }
    if (connected() && fds[i].fd == server_->fd) {
      readChannel(server_);
      continue;
    }
    for (size_t k = 0; k < peers_.size(); ++k) {
      if (peers_[k]->fd == fds[i].fd && !peers_[k]->dead) {
        ChannelPtr p = peers_[k];
        readChannel(p);
        break;
      }
    }
  }
  // Channels whose peers have gone.
  std::erase_if(peers_, [](const ChannelPtr& p) { return p->dead; });
}

void ServerLink::waitAndRead(int timeoutMs) {
  std::vector<pollfd> fds;
  addPollFds(fds);
  // Without descriptors there is nothing to wait for, so this returns at once whatever the
  // timeout.
  if (fds.empty()) return;
  int n = ::poll(fds.data(), fds.size(), timeoutMs);
  if (n > 0) readReady(fds.data(), fds.size());
}

void ServerLink::acceptPeers() {
  for (;;) {
    // The accepted socket blocks, as accept4() doesn't pass on the listener's non-blocking mode.
    // Reads therefore ask for MSG_DONTWAIT, while writes may wait for the peer.
    int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return;
    // Only processes of this user may send to this thread's windows.
    ucred cred{};
    socklen_t len = sizeof cred;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || cred.uid != ::getuid()) {
      ::close(fd);
      continue;
    }
    auto ch = std::make_shared<Channel>();
    ch->fd = fd;
    ch->pid = static_cast<uint32_t>(cred.pid);
    // Accepted channels aren't entered in peerByAddress_, so a send in the other direction opens a
    // connection of its own.
    peers_.push_back(ch);
  }
}

// Makes one recv() of at most 64 KB and handles the frames it completes; a partial frame stays in
// the channel's buffer, and further bytes wait for the next poll. A result of 0, the end of the
// stream, falls through to the closing code.
void ServerLink::readChannel(const ChannelPtr& ch) {
  char buf[65536];
  ssize_t got = ::recv(ch->fd, buf, sizeof buf, MSG_DONTWAIT);
  if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
  if (got > 0) {
    ch->in.append(buf, static_cast<size_t>(got));
    while (auto f = ch->in.next()) take(ch, std::move(*f));
    if (!ch->in.broken()) return;
  }
  // The other end has gone (or sent what no client sends).
  if (ch->server) {
    lost();
    return;
  }
  ::close(ch->fd);
  ch->fd = -1;
  ch->dead = true;
}

// Only the server may deliver, and only a peer may send directly. Messages that need an answer are
// queued for serveSends() and not run here, so no window code runs in the middle of reading.
void ServerLink::take(const ChannelPtr& from, Frame&& f) {
  if (f.op == Op::Deliver && from->server) {
    auto d = decode<Deliver>(f);
    if (!d) return;
    if (d->sendId)
      sends_.push_back(PendingSend{std::move(*d), from, 0});
    else
      queueDeliveredPost(*d);
    return;
  }
  if (f.op == Op::Send && !from->server) {
    auto s = decode<Send>(f);
    if (!s) return;
    PendingSend p;
    p.message.hwnd = s->hwnd;
    p.message.message = s->message;
    p.message.wParam = s->wParam;
    p.message.lParam = s->lParam;
    p.message.payload = std::move(s->payload);
    // The sender's process id comes from the channel, not from what the frame says.
    p.message.senderPid = from->pid;
    p.from = from;
    p.seq = f.seq;
    sends_.push_back(std::move(p));
    return;
  }
  // One counter numbers the requests on all channels of this link, so the sequence number alone
  // finds the reply or shows that its caller has given up.
  if (abandoned_.erase(f.seq)) return;
  replies_[f.seq] = std::move(f);
}

// A failed write may have left part of a frame in the stream, so the channel is closed and not
// used again.
bool ServerLink::write(const ChannelPtr& ch, const std::string& bytes) {
  if (!ch || ch->dead) return false;
  if (writeAll(ch->fd, bytes)) return true;
  if (ch->server) {
    lost();
  } else {
    ::close(ch->fd);
    ch->fd = -1;
    ch->dead = true;
  }
  return false;
}

void ServerLink::serveSends() {
  while (!sends_.empty()) {
    // Taken off the queue before it runs: handling it may send a message in turn, and that nested
    // wait calls serveSends() again.
    PendingSend p = std::move(sends_.front());
    sends_.pop_front();
    std::string payload;
    // Asked before the message is handled, because handling it may destroy the window.
    bool here = p.from->server || windowServedHere(p.message.hwnd);
    LRESULT result = serveDeliveredSend(p.message, payload);
    if (p.from->server) {
      // The server matches an answer by sendId, a peer by the sequence number of its own frame. If
      // the channel has died meanwhile, write() drops the answer.
      Reply r;
      r.sendId = p.message.sendId;
      r.result = result;
      r.payload = std::move(payload);
      write(p.from, encodeFrame(r, 0));
    } else {
      SendReply r;
      r.status = here ? kOk : kNoWindow;
      r.result = result;
      r.payload = std::move(payload);
      write(p.from, encodeFrame(r, p.seq));
    }
  }
}

void ServerLink::serve() {
  if (slot.pid != ::getpid()) {
    existing();  // a forked child's copy: drop it (this object goes with it)
    return;
  }
  if (!hints_.empty()) {
    // The thread's wait has just said which channels have something.
    std::vector<pollfd> ready;
    // Emptied before reading, so a nested or later serve() doesn't act on old poll results.
    ready.swap(hints_);
    readReady(ready.data(), ready.size());
  } else {
    waitAndRead(0);
  }
  serveSends();
  // A null server_ means no server was ever reached, and then serving the queue doesn't start one.
  if (!connected() && server_) reconnect();
}

// Finds the direct channel to the thread that owns the window, or null, in which case send() goes
// through the server. Failures aren't remembered, so the next send asks the server again.
ServerLink::ChannelPtr ServerLink::peerFor(uint32_t hwnd) {
  auto it = peerOfWindow_.find(hwnd);
  if (it != peerOfWindow_.end()) {
    if (!it->second->dead) return it->second;
    peerOfWindow_.erase(it);
  }
  FindPeer q;
  q.hwnd = hwnd;
  auto r = call<FindPeer, PeerReply>(q);
  if (!r || r->status != kOk || r->address.empty() || r->address[0] != '@') return nullptr;
  ChannelPtr ch;
  auto known = peerByAddress_.find(r->address);
  // Windows served at the same address share one channel. A dead one is replaced here.
  if (known != peerByAddress_.end() && !known->second->dead) {
    ch = known->second;
  } else {
    int fd = connectTo(r->address);
    if (fd < 0) return nullptr;
    ch = std::make_shared<Channel>();
    ch->fd = fd;
    ch->pid = r->pid;
    peers_.push_back(ch);
    peerByAddress_[r->address] = ch;
  }
  peerOfWindow_[hwnd] = ch;
  return ch;
}

// Writes one request and reads until its reply comes, the channel dies or the time runs out.
// Frames for others that arrive meanwhile are sorted by take() as usual. A negative timeout waits
// without limit.
std::optional<Frame> ServerLink::roundTrip(ChannelPtr ch, std::string frame, Op replyOp,
                                           int timeoutMs, bool serveWhileWaiting, bool* timedOut) {
  if (timedOut) *timedOut = false;
  if (!ch || ch->dead) return std::nullopt;
  uint32_t seq = ++seq_;
  // Zero is the placeholder frames are encoded with, so it is skipped when the counter wraps.
  if (seq == 0) seq = ++seq_;
  // Patch the sequence number into the encoded header.
  for (int i = 0; i < 4; ++i) frame[6 + i] = static_cast<char>((seq >> (8 * i)) & 0xff);
  if (!write(ch, frame)) return std::nullopt;
  long long deadline = timeoutMs < 0 ? -1 : nowMs() + timeoutMs;
  for (;;) {
    // Looked up before the test for a dead channel, so a reply that waitAndRead() took in just
    // before the channel closed still counts.
    auto it = replies_.find(seq);
    if (it != replies_.end()) {
      Frame f = std::move(it->second);
      replies_.erase(it);
      if (f.op != replyOp) return std::nullopt;
      return f;
    }
    if (serveWhileWaiting) serveSends();
    if (ch->dead) return std::nullopt;
    int wait = -1;
    if (deadline >= 0) {
      long long left = deadline - nowMs();
      if (left <= 0) {
        // Remembered so that take() drops the late reply instead of keeping it in replies_ for
        // good.
        abandoned_.insert(seq);
        if (timedOut) *timedOut = true;
        return std::nullopt;
      }
      wait = static_cast<int>(left);
    }
    waitAndRead(wait);
  }
}

// Nullopt means a timeout, a failed server route or an unreadable reply; only a broken direct
// channel is reported as kTargetGone.
std::optional<SendReply> ServerLink::send(Send& s, int timeoutMs, bool* timedOut) {
  ChannelPtr direct = peerFor(s.hwnd);
  auto f = roundTrip(direct ? direct : server_, encodeFrame(s, 0), Op::SendReply, timeoutMs, true,
                     timedOut);
  if (!f) {
    // A direct channel that broke: its thread has gone, like its windows.
    if (direct && direct->dead && !(timedOut && *timedOut)) {
      SendReply gone;
      gone.status = kTargetGone;
      return gone;
    }
    return std::nullopt;
  }
  auto r = decode<SendReply>(*f);
  // The window is no longer served at that address, so the next send asks the server for its route
  // afresh.
  if (direct && r && r->status == kNoWindow) peerOfWindow_.erase(s.hwnd);
  return r;
}

}  // namespace vlm::user

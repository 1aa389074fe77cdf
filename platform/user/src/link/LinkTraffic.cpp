// The traffic of a thread's link: waiting on its channels, reading frames,
// serving the messages sent to the thread, direct channels to other
// threads, and round trips.
#include <errno.h>
#include <sys/socket.h>
#include <unistd.h>

#include "link/LinkHooks.h"
#include "link/LinkSupport.h"
#include "link/ProcessInfo.h"
#include "link/ServerLink.h"
#include "queue/ThreadQueue.h"
#include "kernel/winbase.h"

namespace vlm::user {

using namespace proto;

void ServerLink::addPollFds(std::vector<pollfd>& fds) {
  if (linkSlot().pid != static_cast<pid_t>(currentProcessId())) return;  // a forked child's copy: not ours to read
  if (connected()) fds.push_back({server_->fd, POLLIN, 0});
  if (listen_ >= 0) fds.push_back({listen_, POLLIN, 0});
  for (auto& p : peers_)
    if (!p->dead) fds.push_back({p->fd, POLLIN, 0});
}

void ServerLink::readReady(const pollfd* fds, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
    if (fds[i].fd == listen_) {
      // What a new channel brought is read at once: a message sent before a
      // waiting post is served before it, on a new channel as on an old one.
      for (const ChannelPtr& ch : acceptPeers()) readChannel(ch);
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
  if (fds.empty()) return;
  int n = ::poll(fds.data(), fds.size(), timeoutMs);
  if (n > 0) readReady(fds.data(), fds.size());
}

std::vector<ServerLink::ChannelPtr> ServerLink::acceptPeers() {
  std::vector<ChannelPtr> accepted;
  for (;;) {
    int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return accepted;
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
    peers_.push_back(ch);
    accepted.push_back(ch);
  }
}

void ServerLink::readChannel(const ChannelPtr& ch) {
  char buf[65536];
  ssize_t got = ::recv(ch->fd, buf, sizeof buf, MSG_DONTWAIT);
  if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
  if (got > 0) {
    ch->in.append(buf, static_cast<size_t>(got));
    while (auto f = ch->in.next()) take(ch, std::move(*f));
    return;
  }
  // The other end has gone.
  if (ch->server) {
    lost();
    return;
  }
  ::close(ch->fd);
  ch->fd = -1;
  ch->dead = true;
}

void ServerLink::take(const ChannelPtr& from, Frame&& f) {
  if (f.oversized) {
    // Nothing sends that much; a direct send is answered so that its sender
    // does not wait.
    if (f.op == Send::op && !from->server) {
      SendReply r;
      r.status = kTooLarge;
      write(from, encodeFrame(r, f.seq));
    }
    return;
  }
  if (f.op == NoRoom::op && from->server) {
    from->turnedAway = true;
    if (auto m = decode<NoRoom>(f)) noRoomFor_ = m->clients;
    return;
  }
  if (f.op == ProcessLeft::op && from->server) {
    if (auto m = decode<ProcessLeft>(f)) processLeft(m->pid);
    return;
  }
  if (f.op == Deliver::op && from->server) {
    auto d = decode<Deliver>(f);
    if (!d) return;
    if (d->sendId)
      sends_.push_back(PendingSend{std::move(*d), from, 0});
    else
      queueDeliveredPost(*d);
    return;
  }
  if (f.op == Send::op && !from->server) {
    auto s = decode<Send>(f);
    if (!s) return;
    PendingSend p;
    p.message.hwnd = s->hwnd;
    p.message.message = s->message;
    p.message.wParam = s->wParam;
    p.message.lParam = s->lParam;
    p.message.payload = std::move(s->payload);
    p.message.senderPid = from->pid;
    p.from = from;
    p.seq = f.seq;
    sends_.push_back(std::move(p));
    return;
  }
  if (abandoned_.erase(f.seq)) return;
  replies_[f.seq] = std::move(f);
}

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

void ServerLink::answer(const PendingSend& p, bool here, bool delivered, LRESULT result,
                        std::string payload) {
  // An answer whose data does not fit in a frame goes without its data
  // (and, sent directly, marked too large), so that its sender never
  // waits for an answer that cannot come.
  if (p.from->server) {
    Reply r;
    r.sendId = p.message.sendId;
    r.result = result;
    r.payload = std::move(payload);
    std::string frame = encodeFrame(r, 0);
    if (!fitsInFrame(frame)) {
      r.result = 0;
      r.payload.clear();
      frame = encodeFrame(r, 0);
    }
    write(p.from, frame);
  } else {
    SendReply r;
    r.status = !here ? kNoWindow : delivered ? kOk : kBadRequest;
    r.result = result;
    r.payload = std::move(payload);
    std::string frame = encodeFrame(r, p.seq);
    if (!fitsInFrame(frame)) {
      r = SendReply{};
      r.status = kTooLarge;
      frame = encodeFrame(r, p.seq);
    }
    write(p.from, frame);
  }
}

void ServerLink::answerLater(uint64_t ticket, LRESULT result, std::string payload) {
  auto it = deferred_.find(ticket);
  if (it == deferred_.end()) return;
  PendingSend p = std::move(it->second);
  deferred_.erase(it);
  answer(p, true, true, result, std::move(payload));
}

void ServerLink::serveSends() {
  while (!sends_.empty()) {
    PendingSend p = std::move(sends_.front());
    sends_.pop_front();
    std::string payload;
    bool here = p.from->server || windowServedHere(p.message.hwnd);
    LRESULT result = 0;
    uint64_t ticket = nextTicket_++;
    Deferral later([ticket](LRESULT r, std::string out) {
      if (ServerLink* link = ServerLink::existing()) link->answerLater(ticket, r, std::move(out));
    });
    bool delivered = serveDeliveredSend(p.message, result, payload, later);
    if (later.taken()) {
      deferred_[ticket] = std::move(p);
      continue;
    }
    answer(p, here, delivered, result, std::move(payload));
  }
}

void ServerLink::serve() {
  if (linkSlot().pid != static_cast<pid_t>(currentProcessId())) {
    existing();  // a forked child's copy: drop it (this object goes with it)
    return;
  }
  if (!hints_.empty()) {
    // The thread's wait has just said which channels have something.
    std::vector<pollfd> ready;
    ready.swap(hints_);
    readReady(ready.data(), ready.size());
  } else {
    waitAndRead(0);
  }
  serveSends();
  // The server has gone: a new one (the first try at once, later ones when
  // due). What was sent to the thread meanwhile is served after it.
  if (!connected() && server_ && !rejoinStopped_ && nowMs() >= rejoinAt_) {
    reconnect();
    serveSends();
  }
}

ServerLink::ChannelPtr ServerLink::peerFor(uint32_t hwnd) {
  auto it = peerOfWindow_.find(hwnd);
  if (it != peerOfWindow_.end()) {
    if (!it->second->dead) return it->second;
    peerOfWindow_.erase(it);
  }
  FindPeer q;
  q.hwnd = hwnd;
  auto r = call(q);
  if (!r || r->status != kOk || r->address.empty() || r->address[0] != '@') return nullptr;
  ChannelPtr ch;
  auto known = peerByAddress_.find(r->address);
  if (known != peerByAddress_.end() && !known->second->dead) {
    ch = known->second;
  } else {
    int fd = connectTo(r->address);
    if (fd < 0) return nullptr;
    // The address is a name anyone could take: it must be the window's
    // process, of this user, that listens there.
    ucred cred{};
    socklen_t len = sizeof cred;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || cred.uid != ::getuid() ||
        static_cast<uint32_t>(cred.pid) != r->pid) {
      ::close(fd);
      return nullptr;
    }
    ch = std::make_shared<Channel>();
    ch->fd = fd;
    ch->pid = r->pid;
    peers_.push_back(ch);
    peerByAddress_[r->address] = ch;
  }
  peerOfWindow_[hwnd] = ch;
  return ch;
}

std::optional<Frame> ServerLink::roundTrip(ChannelPtr ch, std::string frame, int timeoutMs,
                                           bool serveWhileWaiting, Failure* why) {
  if (why) *why = Failure::None;
  if (!ch || ch->dead) return std::nullopt;
  if (!fitsInFrame(frame)) {
    if (why) *why = Failure::TooLarge;
    return std::nullopt;
  }
  uint32_t seq = ++seq_;
  if (seq == 0) seq = ++seq_;
  // Patch the sequence number into the encoded header.
  for (int i = 0; i < 4; ++i) frame[6 + i] = static_cast<char>((seq >> (8 * i)) & 0xff);
  if (!write(ch, frame)) return std::nullopt;
  long long deadline = timeoutMs < 0 ? -1 : nowMs() + timeoutMs;
  for (;;) {
    auto it = replies_.find(seq);
    if (it != replies_.end()) {
      Frame f = std::move(it->second);
      replies_.erase(it);
      return f;
    }
    if (serveWhileWaiting) serveSends();
    if (ch->dead) return std::nullopt;
    int wait = -1;
    if (deadline >= 0) {
      long long left = deadline - nowMs();
      if (left <= 0) {
        abandoned_.insert(seq);
        if (why) *why = Failure::TimedOut;
        return std::nullopt;
      }
      wait = static_cast<int>(left);
    }
    waitAndRead(wait);
  }
}

std::optional<SendReply> ServerLink::send(Send& s, int timeoutMs, bool* timedOut, bool serveWhileWaiting) {
  *timedOut = false;
  ChannelPtr direct = peerFor(s.hwnd);
  // A server that did not say where the window's thread is will not pass
  // the message on either.
  if (!direct && serverSilent_) return std::nullopt;
  Failure why = Failure::None;
  auto f = roundTrip(direct ? direct : server_, encodeFrame(s, 0), timeoutMs, serveWhileWaiting, &why);
  *timedOut = why == Failure::TimedOut;
  if (why == Failure::TooLarge) refuseTooLargeRequest();
  if (*timedOut) SetLastError(ERROR_TIMEOUT);
  if (!f) {
    // A direct channel that broke: its thread has gone, like its windows.
    if (direct && direct->dead && !*timedOut) {
      SendReply gone;
      gone.status = kTargetGone;
      return gone;
    }
    return std::nullopt;
  }
  if (!answerIs(*f, SendReply::op)) return std::nullopt;
  auto r = decode<SendReply>(*f);
  if (r && r->status == kTooLarge) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  if (direct && r && r->status == kNoWindow) peerOfWindow_.erase(s.hwnd);
  return r;
}

}  // namespace vlm::user

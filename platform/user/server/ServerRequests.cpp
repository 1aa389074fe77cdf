// The desktop server's answers to its clients' requests: one handler per
// request of proto::ServerRequests, and the dispatch made from that list.
#include <unistd.h>

#include <string>

#include "DesktopServer.h"
#include "link/MessageKinds.h"

namespace vlm::user {

using namespace proto;

namespace {

// The delivery of a posted or sent message (Post and Send carry the same
// message fields) from the client that sent it.
template <class Message>
Deliver deliveryOf(Message& m, uint32_t senderPid, uint32_t senderTid, uint32_t sendId) {
  Deliver d;
  d.sendId = sendId;
  d.hwnd = m.hwnd;
  d.message = m.message;
  d.wParam = m.wParam;
  d.lParam = m.lParam;
  d.payload = std::move(m.payload);
  d.senderPid = senderPid;
  d.senderTid = senderTid;
  return d;
}

// Whether `tid` is a thread of process `pid`.
bool threadOf(uint32_t pid, uint32_t tid) {
  std::string task = "/proc/" + std::to_string(pid) + "/task/" + std::to_string(tid);
  return tid != 0 && ::access(task.c_str(), F_OK) == 0;
}

// A client's direct address names its own process and thread (see
// ServerLink::listen), so no client can pass for another.
bool addressOf(const std::string& address, uint32_t pid, uint32_t tid) {
  if (address.empty()) return true;  // it takes no direct sends
  std::string prefix = "@vlm-user-" + std::to_string(pid) + "-" + std::to_string(tid) + "-";
  return address.compare(0, prefix.size(), prefix) == 0;
}

template <class M> std::optional<M> answerWith(uint32_t status) {
  M m;
  m.status = status;
  return m;
}

}  // namespace

template <class Req> void DesktopServer::answer(int fd, const Frame& f) {
  Client& c = clients_[fd];
  c.seq = f.seq;
  // A handler may find its own client gone (its hang-up seen while looking
  // for dead clients, or while catching up): the client stays until the
  // handler is done, and goes then, unanswered.
  ++c.serving;
  std::optional<typename Req::Answer> a;
  if (auto m = decode<Req>(f))
    a = serve(c, *m);
  else
    a = answerWith<typename Req::Answer>(kBadRequest);
  if (--c.serving == 0 && c.leaving) return drop(fd);
  if constexpr (!std::is_same_v<typename Req::Answer, NoAnswer>)
    if (a && f.seq) reply(fd, f.seq, *a);
}

void DesktopServer::handle(int fd, const Frame& f) {
  if (f.op == Hello::op) {
    // A client of a newer build: this server leaves as soon as its own
    // clients have, so that the newer one can start. Every version's
    // greeting starts with its version number, whatever follows.
    uint32_t version = 0;
    wire::Reader peek(f.body);
    peek(version);
    outdated_ = outdated_ || (peek.ok() && version > kVersion);
  }
  bool known = wire::forOp(ServerRequests{}, f.op, [&]<class Req>() { answer<Req>(fd, f); });
  if (!known && f.seq) {
    Status r{kBadRequest};
    reply(fd, f.seq, r);
  }
}

std::optional<HelloReply> DesktopServer::serve(Client& c, Hello& m) {
  HelloReply r;
  r.serverPid = static_cast<uint32_t>(::getpid());
  if (m.version != kVersion || !threadOf(c.pid, m.tid) || !addressOf(m.peerAddress, c.pid, m.tid)) {
    r.status = kBadRequest;
  } else {
    c.tid = m.tid;
    c.program = m.program;
    c.peerAddress = m.peerAddress;
  }
  return r;
}

std::optional<HandlesReply> DesktopServer::serve(Client& c, ReserveHandles& m) {
  HandlesReply r;
  r.handles = windows_.reserve(c.fd, m.count);
  return r;
}

std::optional<CreateWindowReply> DesktopServer::serve(Client& c, CreateWindow& m) {
  CreateWindowReply r;
  m.window.pid = c.pid;
  m.window.tid = c.tid;
  r.status = windows_.add(m.window, c.fd, &r.hwnd);
  // A parent another thread of the process made may wait in its notices.
  if (r.status == kNoWindow) {
    catchUp(c.fd);
    r.status = windows_.add(m.window, c.fd, &r.hwnd);
  }
  return r;
}

std::optional<Status> DesktopServer::serve(Client& c, UpdateWindow& m) {
  uint32_t status = windows_.update(m.window, c.pid);
  if (status == kNoWindow) {
    catchUp(c.fd);
    status = windows_.update(m.window, c.pid);
  }
  return Status{status};
}

std::optional<Status> DesktopServer::serve(Client& c, DestroyWindow& m) {
  uint32_t status = windows_.remove(m.hwnd, c.pid);
  trayKeepsLiveOwners();
  checkClipboardOwner();
  return Status{status};
}

std::optional<Status> DesktopServer::serve(Client& c, ZOrder& m) {
  return Status{windows_.reorder(m.hwnd, m.after, c.pid)};
}

std::optional<FindWindowReply> DesktopServer::serve(Client& c, FindWindow& m) {
  catchUp(c.fd);
  dropDeadClients();
  FindWindowReply r;
  r.hwnd = windows_.find(m);
  return r;
}

std::optional<FindWindowReply> DesktopServer::serve(Client& c, Relative& m) {
  catchUp(c.fd);
  dropDeadClients();
  FindWindowReply r;
  r.hwnd = windows_.relative(m.hwnd, m.cmd);
  if (!windows_.get(m.hwnd)) r.status = kNoWindow;
  return r;
}

std::optional<ListWindowsReply> DesktopServer::serve(Client& c, ListWindows& m) {
  catchUp(c.fd);
  dropDeadClients();
  ListWindowsReply r;
  r.windows = windows_.list(m.root, m.topOnly != 0);
  return r;
}

std::optional<WindowInfoReply> DesktopServer::serve(Client& c, GetWindow& m) {
  catchUp(c.fd);
  dropDeadClients();
  WindowInfoReply r;
  if (const WindowInfo* w = windows_.get(m.hwnd))
    r.window = *w;
  else
    r.status = kNoWindow;
  return r;
}

std::optional<Status> DesktopServer::serve(Client& c, Post& m) {
  if (carriesPointer(m.message)) return Status{kSyncOnly};
  int target = liveClientOf(m.hwnd, c.fd);
  if (target < 0) return Status{kNoWindow};
  Deliver d = deliveryOf(m, c.pid, c.tid, 0);
  return Status{deliver(target, d) ? kOk : kTooLarge};
}

std::optional<SendReply> DesktopServer::serve(Client& c, Send& m) {
  int target = liveClientOf(m.hwnd, c.fd);
  if (target < 0) return answerWith<SendReply>(kNoWindow);
  uint32_t id = nextSendId_++;
  if (nextSendId_ == 0) nextSendId_ = 1;
  // Known before it goes: a target dropped on the way answers the sender.
  sends_[id] = PendingSend{c.fd, c.seq, target};
  Deliver d = deliveryOf(m, c.pid, c.tid, id);
  if (!deliver(target, d)) {
    sends_.erase(id);
    return answerWith<SendReply>(kTooLarge);
  }
  return std::nullopt;  // answered when the target replies or goes
}

std::optional<NoAnswer> DesktopServer::serve(Client& c, Reply& m) {
  auto it = sends_.find(m.sendId);
  if (it == sends_.end() || it->second.target != c.fd) return std::nullopt;
  SendReply r;
  r.result = m.result;
  r.payload = std::move(m.payload);
  PendingSend p = it->second;
  sends_.erase(it);
  reply(p.sender, p.seq, r);
  return std::nullopt;
}

std::optional<Status> DesktopServer::serve(Client& c, TableSet& m) {
  table_[m.key] = TableEntry{std::move(m.value), c.fd, c.pid};
  return Status{kOk};
}

std::optional<TableGetReply> DesktopServer::serve(Client&, TableGet& m) {
  dropDeadClients();
  auto it = table_.find(m.key);
  if (it == table_.end()) return answerWith<TableGetReply>(kNotFound);
  TableGetReply r;
  r.value = it->second.value;
  r.ownerPid = it->second.ownerPid;
  return r;
}

std::optional<Status> DesktopServer::serve(Client&, TableDel& m) {
  return Status{table_.erase(m.key) ? kOk : kNotFound};
}

std::optional<PeerReply> DesktopServer::serve(Client& c, FindPeer& m) {
  auto it = clients_.find(liveClientOf(m.hwnd, c.fd));
  if (it == clients_.end()) return answerWith<PeerReply>(kNoWindow);
  PeerReply r;
  r.pid = it->second.pid;
  r.tid = it->second.tid;
  r.address = it->second.peerAddress;
  return r;
}

std::optional<Status> DesktopServer::serve(Client& c, ChangeTrayIcon& m) {
  // The owner may be a window another thread of the process has just made.
  if (!windows_.get(m.icon.hwnd)) catchUp(c.fd);
  return Status{tray_.change(m.action, m.icon, windows_.get(m.icon.hwnd), c.pid)};
}

std::optional<TrayIconsReply> DesktopServer::serve(Client& c, ListTrayIcons& m) {
  catchUp(c.fd);
  dropDeadClients();
  trayKeepsLiveOwners();
  TrayIconsReply r;
  r.icons = tray_.list(m.owner);
  return r;
}

void DesktopServer::trayKeepsLiveOwners() {
  tray_.keepOwners([&](uint32_t hwnd) { return windows_.get(hwnd) != nullptr; });
}

}  // namespace vlm::user

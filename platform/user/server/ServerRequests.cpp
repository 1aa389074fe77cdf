// The desktop server's answers to its clients' requests.
#include <unistd.h>

#include <string>

#include "DesktopServer.h"
#include "MessageKinds.h"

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

}  // namespace

void DesktopServer::handle(int fd, const Frame& f) {
  Client& c = clients_[fd];
  switch (f.op) {
    case Op::Hello: {
      auto m = decode<Hello>(f);
      HelloReply r;
      r.serverPid = static_cast<uint32_t>(::getpid());
      if (!m || m->version != kVersion) {
        // A client of another build: this server leaves as soon as its own
        // clients have, so that the newer one can start. Every version's
        // greeting starts with its version number.
        uint32_t version = 0;
        wire::Reader peek(f.body);
        peek(version);
        r.status = kBadRequest;
        outdated_ = outdated_ || (peek.ok() && version > kVersion);
      } else if (!threadOf(c.pid, m->tid) || !addressOf(m->peerAddress, c.pid, m->tid)) {
        r.status = kBadRequest;
      } else {
        c.tid = m->tid;
        c.program = m->program;
        c.peerAddress = m->peerAddress;
      }
      return static_cast<void>(reply(fd, f.seq, r));
    }
    case Op::CreateWindow: {
      auto m = decode<CreateWindow>(f);
      CreateWindowReply r;
      if (!m) {
        r.status = kBadRequest;
      } else {
        m->window.pid = c.pid;
        m->window.tid = c.tid;
        r.status = windows_.add(m->window, fd, &r.hwnd);
      }
      return static_cast<void>(reply(fd, f.seq, r));
    }
    case Op::UpdateWindow: {
      auto m = decode<UpdateWindow>(f);
      Status r{m ? windows_.update(m->window, c.pid) : kBadRequest};
      return static_cast<void>(reply(fd, f.seq, r));
    }
    case Op::DestroyWindow: {
      auto m = decode<DestroyWindow>(f);
      Status r{m ? windows_.remove(m->hwnd, c.pid) : kBadRequest};
      return static_cast<void>(reply(fd, f.seq, r));
    }
    case Op::FindWindow: {
      auto m = decode<FindWindow>(f);
      dropDeadClients();
      FindWindowReply r;
      if (m) r.hwnd = windows_.find(*m);
      return static_cast<void>(reply(fd, f.seq, r));
    }
    case Op::ListWindows: {
      dropDeadClients();
      ListWindowsReply r;
      r.windows = windows_.list();
      return static_cast<void>(reply(fd, f.seq, r));
    }
    case Op::GetWindow: {
      auto m = decode<GetWindow>(f);
      dropDeadClients();
      WindowInfoReply r;
      const WindowInfo* w = m ? windows_.get(m->hwnd) : nullptr;
      if (w)
        r.window = *w;
      else
        r.status = kNoWindow;
      return static_cast<void>(reply(fd, f.seq, r));
    }
    case Op::Post: {
      auto m = decode<Post>(f);
      Status r{kBadRequest};
      if (m && carriesPointer(m->message)) {
        r.status = kSyncOnly;
      } else if (m) {
        int target = liveClientOf(m->hwnd);
        r.status = target < 0 ? kNoWindow : kOk;
        if (target >= 0) {
          Deliver d = deliveryOf(*m, c.pid, c.tid, 0);
          if (!deliver(target, d)) r.status = kTooLarge;
        }
      }
      return static_cast<void>(reply(fd, f.seq, r));
    }
    case Op::Send: {
      auto m = decode<Send>(f);
      int target = m ? liveClientOf(m->hwnd) : -1;
      if (target < 0) {
        SendReply r;
        r.status = m ? kNoWindow : kBadRequest;
        return static_cast<void>(reply(fd, f.seq, r));
      }
      uint32_t id = nextSendId_++;
      if (nextSendId_ == 0) nextSendId_ = 1;
      // Known before it goes: a target dropped on the way answers the sender.
      sends_[id] = PendingSend{fd, f.seq, target};
      Deliver d = deliveryOf(*m, c.pid, c.tid, id);
      if (!deliver(target, d)) {
        sends_.erase(id);
        SendReply r;
        r.status = kTooLarge;
        return static_cast<void>(reply(fd, f.seq, r));
      }
      return;
    }
    case Op::Reply: {
      auto m = decode<Reply>(f);
      if (!m) return;
      auto it = sends_.find(m->sendId);
      if (it == sends_.end() || it->second.target != fd) return;
      SendReply r;
      r.result = m->result;
      r.payload = std::move(m->payload);
      PendingSend p = it->second;
      sends_.erase(it);
      return static_cast<void>(reply(p.sender, p.seq, r));
    }
    case Op::TableSet: {
      auto m = decode<TableSet>(f);
      Status r{m ? kOk : kBadRequest};
      if (m) table_[m->key] = TableEntry{std::move(m->value), fd, c.pid};
      return static_cast<void>(reply(fd, f.seq, r));
    }
    case Op::TableGet: {
      auto m = decode<TableGet>(f);
      dropDeadClients();
      TableGetReply r;
      auto it = m ? table_.find(m->key) : table_.end();
      if (it == table_.end()) {
        r.status = m ? kNotFound : kBadRequest;
      } else {
        r.value = it->second.value;
        r.ownerPid = it->second.ownerPid;
      }
      return static_cast<void>(reply(fd, f.seq, r));
    }
    case Op::TableDel: {
      auto m = decode<TableDel>(f);
      Status r{kBadRequest};
      if (m) r.status = table_.erase(m->key) ? kOk : kNotFound;
      return static_cast<void>(reply(fd, f.seq, r));
    }
    case Op::ZOrder: {
      auto m = decode<ZOrder>(f);
      Status r{m ? windows_.reorder(m->hwnd, m->after, c.pid) : kBadRequest};
      return static_cast<void>(reply(fd, f.seq, r));
    }
    case Op::FindPeer: {
      auto m = decode<FindPeer>(f);
      PeerReply r;
      int target = m ? liveClientOf(m->hwnd) : -1;
      auto it = clients_.find(target);
      if (it == clients_.end()) {
        r.status = m ? kNoWindow : kBadRequest;
      } else {
        r.pid = it->second.pid;
        r.tid = it->second.tid;
        r.address = it->second.peerAddress;
      }
      return static_cast<void>(reply(fd, f.seq, r));
    }
    default: {
      Status r{kBadRequest};
      return static_cast<void>(reply(fd, f.seq, r));
    }
  }
}

}  // namespace vlm::user

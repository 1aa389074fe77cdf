// The desktop server's frames as any local process might send them, served
// by the server itself for four connections (a frame's seq picks one): two
// of this process, two of other processes. Every request of the protocol
// reaches the server's own handler; a frame whose seq has its top bit set
// first makes its connection hang up and a new one take its place, and one
// whose next bit is set is served after its sender has hung up (as a
// process that sends a request and ends does), the connection replaced
// after it. Every
// message of the protocol is also decoded from every frame, and of the
// requests on other processes' windows from a sent message's payload.
// After each frame the server's tables must still be whole (every window
// once among its parent's children, every parent a window, no window its
// own ancestor, every icon of the notification area owned by a window, the
// clipboard's records agreeing with each other), and every frame it wrote
// must be one its clients can read.
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "DesktopServer.h"
#include "link/WindowRequests.h"

namespace wire = vlm::wire;

namespace vlm::user {

using namespace proto;

namespace {

// Small numbers stand for the handles the table hands out first, so that
// short inputs name the windows they made.
uint32_t handle(uint32_t h) { return h && h < 64 ? 0x00010010 + 2 * (h - 1) : h; }

void handles(WindowInfo& w) {
  w.hwnd = handle(w.hwnd);
  w.parent = handle(w.parent);
  w.owner = handle(w.owner);
}

// The window handles a request names, made from small numbers; requests
// that name no window stay as they came.
void handles(UpdateWindow& m) { handles(m.window); }
void handles(CreateWindow& m) { handles(m.window); }
void handles(DestroyWindow& m) { m.hwnd = handle(m.hwnd); }
void handles(ZOrder& m) {
  m.hwnd = handle(m.hwnd);
  if (m.after > 1) m.after = handle(m.after);
}
void handles(FindWindow& m) {
  m.parent = handle(m.parent);
  m.after = handle(m.after);
}
void handles(Relative& m) { m.hwnd = handle(m.hwnd); }
void handles(ListWindows& m) { m.root = handle(m.root); }
void handles(GetWindow& m) { m.hwnd = handle(m.hwnd); }
void handles(Post& m) { m.hwnd = handle(m.hwnd); }
void handles(Send& m) { m.hwnd = handle(m.hwnd); }
void handles(FindPeer& m) { m.hwnd = handle(m.hwnd); }
void handles(ChangeTrayIcon& m) { m.icon.hwnd = handle(m.icon.hwnd); }
void handles(ListTrayIcons& m) { m.owner = handle(m.owner); }
template <class M> void handles(M&) {}

constexpr int kClients = 4;

}  // namespace

class ServerFuzzHarness {
 public:
  ServerFuzzHarness() : server_(0, "/dev/null") {
    for (int i = 0; i < kClients; ++i) connect(i);
  }
  ~ServerFuzzHarness() {
    for (int i = 0; i < kClients; ++i) {
      server_.drop(server_fd_[i]);
      ::close(peer_[i]);
    }
  }

  void serve(Frame f) {
    int slot = static_cast<int>(f.seq & (kClients - 1));
    if (f.seq & 0x80000000u) hangUp(slot);
    bool leaving = f.seq & 0x40000000u;
    if (leaving) ::shutdown(peer_[slot], SHUT_WR);
    if (!f.oversized)
      wire::forOp(ServerRequests{}, f.op, [&]<class M>() {
        if (auto m = decode<M>(f)) {
          handles(*m);
          f.body = wire::encode(*m);
        }
      });
    server_.serveFrame(server_fd_[slot], f);
    check();
    if (leaving) hangUp(slot);
  }

 private:
  // Connections 0 and 1 are two threads of this process, 2 and 3 each of
  // a process of its own.
  uint32_t pidOf(int slot) const {
    uint32_t self = static_cast<uint32_t>(::getpid());
    return slot < 2 ? self : self + 1000 + static_cast<uint32_t>(slot);
  }
  void connect(int slot) {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds) != 0) __builtin_trap();
    server_fd_[slot] = fds[0];
    peer_[slot] = fds[1];
    read_[slot] = FrameBuffer();
    server_.adopt(fds[0], pidOf(slot));
  }
  // The client closes its end; the server finds it gone when it reads (or
  // has found it so already).
  void hangUp(int slot) {
    ::close(peer_[slot]);
    if (server_.clients_.count(server_fd_[slot])) server_.serveTurn(server_fd_[slot], true);
    if (server_.clients_.count(server_fd_[slot])) __builtin_trap();
    connect(slot);
  }
  void check() {
    if (!server_.windows_.consistent() || !server_.clipboard_.consistent()) __builtin_trap();
    for (const TrayIconInfo& icon : server_.tray_.list(0))
      if (!server_.windows_.get(icon.hwnd) || icon.tip.size() > kMaxTrayTip) __builtin_trap();
    // What the server wrote: whole frames of the protocol.
    for (int i = 0; i < kClients; ++i) {
      char buf[65536];
      ssize_t n;
      while ((n = ::recv(peer_[i], buf, sizeof buf, MSG_DONTWAIT)) > 0)
        read_[i].append(buf, static_cast<size_t>(n));
      while (auto f = read_[i].next()) {
        bool read = false;
        bool known = wire::forOp(AllMessages{}, f->op, [&]<class M>() { read = decode<M>(*f).has_value(); });
        if (!known || !read) __builtin_trap();
      }
    }
  }

  DesktopServer server_;
  int server_fd_[kClients] = {};
  int peer_[kClients] = {};
  FrameBuffer read_[kClients];
};

}  // namespace vlm::user

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vlm::user;
  ServerFuzzHarness harness;
  FrameBuffer buf;
  buf.append(reinterpret_cast<const char*>(data), size);
  for (int i = 0; i < 64; ++i) {
    auto f = buf.next();
    if (!f) break;
    wire::forEach(AllMessages{}, [&]<class M>() { (void)wire::decode<M>(f->body); });
    // A sent message's payload may be a request on windows of another
    // process: every such request is read from it too.
    if (auto send = decode<Send>(*f))
      wire::forEach(remote::AllMessages{}, [&]<class M>() { (void)wire::decode<M>(send->payload); });
    harness.serve(std::move(*f));
  }
  return 0;
}

// The desktop server's frames as any local process might send them: cut
// into frames, every message of the protocol decoded (and of the requests
// on other processes' windows, from sent messages), and the requests on
// windows and on the clipboard applied to a window table, a notification
// area and a clipboard as the server applies them, for four clients of four
// processes (a frame's seq picks the client). After each step the table
// must still be whole: every window once among its parent's children, every
// parent a window, no window its own ancestor; every icon of the
// notification area owned by a window of the table; and the clipboard's
// records agree.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Clipboard.h"
#include "link/Codec.h"
#include "link/WindowRequests.h"
#include "TrayTable.h"
#include "WindowTable.h"

using namespace vlm::user;
using namespace vlm::user::proto;
namespace wire = vlm::wire;

namespace {

// Small numbers stand for the handles the table hands out first, so that
// short inputs name the windows they made.
uint32_t handle(uint32_t h) { return h && h < 64 ? 0x00010010 + 2 * (h - 1) : h; }

void handles(WindowInfo& w) {
  w.hwnd = handle(w.hwnd);
  w.parent = handle(w.parent);
  w.owner = handle(w.owner);
}

// The requests on windows, applied as the server applies them; the others
// are only decoded.
struct Apply {
  WindowTable& table;
  TrayTable& tray;
  Clipboard& clipboard;
  int client;
  uint32_t pid;
  void keepOwners() {
    tray.keepOwners([&](uint32_t hwnd) { return table.get(hwnd) != nullptr; });
  }
  void operator()(Hello&) {  // the slot's client left; a new one comes
    table.removeClient(client);
    keepOwners();
    clipboard.clientLeft(client);
    clipboard.processLeft(pid);
  }
  void operator()(ReserveHandles& m) { table.reserve(client, m.count); }
  void operator()(CreateWindow& m) {
    handles(m.window);
    m.window.pid = pid;
    uint32_t made = 0;
    table.add(m.window, client, &made);
  }
  void operator()(proto::UpdateWindow& m) {
    handles(m.window);
    table.update(m.window, pid);
  }
  void operator()(proto::DestroyWindow& m) {
    table.remove(handle(m.hwnd), pid);
    keepOwners();
  }
  void operator()(ChangeTrayIcon& m) {
    m.icon.hwnd = handle(m.icon.hwnd);
    tray.change(m.action, m.icon, table.get(m.icon.hwnd), pid);
  }
  void operator()(ListTrayIcons& m) { tray.list(handle(m.owner)); }
  void operator()(ZOrder& m) { table.reorder(handle(m.hwnd), m.after > 1 ? handle(m.after) : m.after, pid); }
  void operator()(FindWindow& m) {
    m.parent = handle(m.parent);
    m.after = handle(m.after);
    table.find(m);
  }
  void operator()(Relative& m) { table.relative(handle(m.hwnd), m.cmd); }
  void operator()(proto::GetWindow& m) { table.get(handle(m.hwnd)); }
  void operator()(ListWindows& m) { table.list(handle(m.root), m.topOnly != 0); }
  void operator()(ClipOpen& m) { clipboard.open(client, handle(m.hwnd)); }
  void operator()(ClipClose&) { clipboard.close(client); }
  void operator()(ClipEmpty&) {
    uint32_t previous = 0;
    clipboard.empty(client, pid, &previous);
    clipboard.takeDroppedBlocks();
  }
  void operator()(ClipSet& m) {
    ClipSetReply r;
    clipboard.set(client, pid, m, &r);
    clipboard.takeDroppedBlocks();
  }
  void operator()(ClipGet& m) { clipboard.get(client, m); }
  void operator()(ClipState&) { clipboard.state(client); }
  void operator()(ClipRegister& m) {
    uint32_t format = 0;
    clipboard.registerFormat(m.name, &format);
  }
  void operator()(ClipFormatName& m) {
    std::string name;
    clipboard.formatName(m.format, &name);
  }
  template <class M> void operator()(M&) {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WindowTable table("/dev/null");
  TrayTable tray;
  Clipboard clipboard;
  FrameBuffer buf;
  buf.append(reinterpret_cast<const char*>(data), size);
  for (int i = 0; i < 64; ++i) {
    auto f = buf.next();
    if (!f) break;
    // Every message of the protocol is read from every frame, and the
    // requests of its op are applied (the seq picks one of four clients).
    int client = static_cast<int>(f->seq & 3);
    Apply apply{table, tray, clipboard, client, 100 + static_cast<uint32_t>(client)};
    wire::forEach(AllMessages{}, [&]<class M>() { (void)wire::decode<M>(f->body); });
    // A sent message's payload may be a request on windows of another
    // process: every such request is read from it too.
    if (auto send = decode<Send>(*f))
      wire::forEach(remote::AllMessages{}, [&]<class M>() { (void)wire::decode<M>(send->payload); });
    wire::forOp(ServerRequests{}, f->op, [&]<class M>() {
      if (auto m = decode<M>(*f)) apply(*m);
    });
    // The owner window destroyed: its promises go, as the server has it.
    if (clipboard.owner() && !table.get(clipboard.owner())) clipboard.ownerGone();
    if (!table.consistent() || !clipboard.consistent()) __builtin_trap();
    // Every icon of the notification area has its owner window.
    for (const TrayIconInfo& icon : tray.list(0))
      if (!table.get(icon.hwnd) || icon.tip.size() > kMaxTrayTip) __builtin_trap();
  }
  return 0;
}

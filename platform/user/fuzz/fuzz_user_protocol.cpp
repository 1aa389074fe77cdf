// The desktop server's frames as any local process might send them: cut
// into frames, every message type decoded, and the requests on windows
// applied to a window table as the server applies them, for four clients
// of four processes (a frame's seq picks the client). After each step the
// table must still be whole: every window once in the z-order, every parent
// a window, no window its own ancestor.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Codec.h"
#include "WindowTable.h"

using namespace vlm::user;
using namespace vlm::user::proto;

namespace {

template <class... M> void decodeAll(const Frame& f) {
  (static_cast<void>(decode<M>(f)), ...);
}

// Small numbers stand for the handles the table hands out first, so that
// short inputs name the windows they made.
uint32_t handle(uint32_t h) { return h && h < 64 ? 0x00010010 + 2 * (h - 1) : h; }

void handles(WindowInfo& w) {
  w.hwnd = handle(w.hwnd);
  w.parent = handle(w.parent);
  w.owner = handle(w.owner);
}

void apply(WindowTable& table, const Frame& f) {
  int client = static_cast<int>(f.seq & 3);
  uint32_t pid = 100 + static_cast<uint32_t>(client);
  switch (f.op) {
    case Op::Hello:  // the slot's client left; a new one comes
      table.removeClient(client);
      break;
    case Op::CreateWindow:
      if (auto m = decode<CreateWindow>(f)) {
        handles(m->window);
        m->window.pid = pid;
        uint32_t made = 0;
        table.add(m->window, client, &made);
      }
      break;
    case Op::UpdateWindow:
      if (auto m = decode<UpdateWindow>(f)) {
        handles(m->window);
        table.update(m->window, pid);
      }
      break;
    case Op::DestroyWindow:
      if (auto m = decode<DestroyWindow>(f)) table.remove(handle(m->hwnd), pid);
      break;
    case Op::ZOrder:
      if (auto m = decode<ZOrder>(f)) table.reorder(handle(m->hwnd), m->after > 1 ? handle(m->after) : m->after, pid);
      break;
    case Op::FindWindow:
      if (auto m = decode<FindWindow>(f)) {
        m->parent = handle(m->parent);
        m->after = handle(m->after);
        table.find(*m);
      }
      break;
    case Op::GetWindow:
      if (auto m = decode<GetWindow>(f)) table.get(handle(m->hwnd));
      break;
    case Op::ListWindows:
      table.list();
      break;
    default:
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WindowTable table("/dev/null");
  FrameBuffer buf;
  buf.append(reinterpret_cast<const char*>(data), size);
  for (int i = 0; i < 64; ++i) {
    auto f = buf.next();
    if (!f) break;
    decodeAll<Hello, HelloReply, CreateWindow, CreateWindowReply, UpdateWindow, DestroyWindow,
              FindWindow, FindWindowReply, ListWindows, ListWindowsReply, GetWindow,
              WindowInfoReply, Post, Send, SendReply, Deliver, Reply, TableSet, TableGet,
              TableGetReply, TableDel, Status, FindPeer, PeerReply, ZOrder>(*f);
    apply(table, *f);
    if (!table.consistent()) __builtin_trap();
  }
  return 0;
}

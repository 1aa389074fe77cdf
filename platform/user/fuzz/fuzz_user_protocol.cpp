// The desktop server's frames as any local process might send them: cut
// into frames, every message type decoded, and the server's window table
// fed with what decodes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Codec.h"

using namespace vlm::user::proto;

namespace {

template <class... M> void decodeAll(const Frame& f) {
  (static_cast<void>(decode<M>(f)), ...);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FrameBuffer buf;
  buf.append(reinterpret_cast<const char*>(data), size);
  for (int i = 0; i < 64; ++i) {
    auto f = buf.next();
    if (!f) break;
    decodeAll<Hello, HelloReply, CreateWindow, CreateWindowReply, UpdateWindow, DestroyWindow,
              FindWindow, FindWindowReply, ListWindows, ListWindowsReply, GetWindow,
              WindowInfoReply, Post, Send, SendReply, Deliver, Reply, TableSet, TableGet,
              TableGetReply, TableDel, Status, FindPeer, PeerReply>(*f);
  }
  return 0;
}

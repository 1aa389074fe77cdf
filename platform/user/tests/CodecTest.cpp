/*
 * Checks that messages survive the way to bytes and back, and that damaged input is refused.
 * Messages are encoded into frames, fed to a FrameBuffer as a stream would deliver them, taken out
 * with next() and decoded by type. Malformed bodies are made by altering a good frame or writing
 * the bytes by hand. The last test covers the stream itself: split frames, and one too large to
 * keep.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "link/Codec.h"

using namespace vlm::user::proto;

namespace {

// Takes the first frame out of the bytes. Without one it records a failure and returns an empty
// Frame, so the caller goes on instead of reading an empty optional.
Frame frameOf(const std::string& bytes) {
  FrameBuffer b;
  b.append(bytes.data(), bytes.size());
  auto f = b.next();
  EXPECT_TRUE(f);
  return f ? *f : Frame{};
}

TEST(Codec, MessagesRoundTripThroughFrames) {
  ListWindowsReply r;
  WindowInfo w;
  w.hwnd = 0x10010;
  w.parent = 3;
  w.className = "KVVLM_STARTUP_APP";
  // The explicit length keeps the NUL inside the title, which shows that strings travel by length
  // and not up to a terminator.
  w.title = std::string("t\0itle", 6);
  r.windows = {w, WindowInfo{}};
  Frame f = frameOf(encodeFrame(r, 42));
  EXPECT_EQ(f.seq, 42u);
  auto back = decode<ListWindowsReply>(f);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->windows.size(), 2u);
  EXPECT_EQ(back->windows[0].className, "KVVLM_STARTUP_APP");
  EXPECT_EQ(back->windows[0].title, w.title);
  EXPECT_EQ(back->windows[0].parent, 3u);

  Send s;
  s.lParam = -5;
  s.wParam = ~0ull;
  auto s2 = decode<Send>(frameOf(encodeFrame(s, 1)));
  ASSERT_TRUE(s2);
  EXPECT_EQ(s2->lParam, -5);
  EXPECT_EQ(s2->wParam, ~0ull);
}

TEST(Codec, BadBodiesAreRejected) {
  Hello h;
  h.program = "x";
  Frame f = frameOf(encodeFrame(h, 1));
  EXPECT_FALSE(decode<HelloReply>(f)) << "another op";
  Frame cut = f;
  cut.body.pop_back();
  EXPECT_FALSE(decode<Hello>(cut)) << "short body";
  Frame longer = f;
  longer.body.push_back('x');
  EXPECT_FALSE(decode<Hello>(longer)) << "trailing bytes";
  // A list that claims more items than its bytes can hold.
  Frame list;
  list.op = ListWindowsReply::op;
  // The count is stored low byte first, so this claims 0x7fffffff items with no bytes behind it.
  list.body = std::string("\xff\xff\xff\x7f", 4);
  EXPECT_FALSE(decode<ListWindowsReply>(list));
  // A string longer than the body.
  Frame str;
  str.op = TableGet::op;
  // Claims 16 bytes and brings 3. The literal is split because "abc" would otherwise be read as
  // more hex digits of the last escape.
  str.body = std::string("\x10\x00\x00\x00" "abc", 7);
  EXPECT_FALSE(decode<TableGet>(str));
}

// A list type that holds itself, as the automation layer's variants do.
struct Nested {
  std::vector<Nested> items;
  template <class V> void fields(V& v) { v(items); }
};

TEST(Codec, NestingHasALimit) {
  Nested n;
  Nested* at = &n;
  // Steps down one level each time, so the root and 31 more make 32 levels, and "at" ends on the
  // deepest. The two added below make 34, which is refused.
  for (int i = 0; i < 31; ++i) at = &at->items.emplace_back();
  EXPECT_TRUE(vlm::wire::decode<Nested>(vlm::wire::encode(n)));
  at->items.emplace_back().items.emplace_back();
  EXPECT_FALSE(vlm::wire::decode<Nested>(vlm::wire::encode(n)));
}

TEST(Codec, FramesArriveInPiecesAndOversizedOnesAreSkipped) {
  Status st{kNoWindow};
  std::string bytes = encodeFrame(st, 9) + encodeFrame(st, 10);
  FrameBuffer b;
  for (char c : bytes) b.append(&c, 1);
  auto a = b.next();
  auto c = b.next();
  ASSERT_TRUE(a && c);
  EXPECT_EQ(a->seq, 9u);
  EXPECT_EQ(c->seq, 10u);
  EXPECT_FALSE(b.next());

  // A frame one byte over the limit, arriving in pieces, then a good one:
  // the big one is told at once, never kept, and the stream goes on.
  FrameBuffer big;
  uint32_t len = kMaxFrame + 1;
  // Four bytes of length, filled in below, then op 9 and sequence number 7, low byte first. The
  // length counts only what follows these 10 bytes.
  std::string header("\0\0\0\0\x09\x00\x07\x00\x00\x00", 10);
  for (int i = 0; i < 4; ++i) header[i] = static_cast<char>((len >> (8 * i)) & 0xff);
  big.append(header.data(), header.size());
  auto over = big.next();
  ASSERT_TRUE(over);
  EXPECT_TRUE(over->oversized);
  EXPECT_EQ(over->seq, 7u);
  EXPECT_EQ(over->op, DestroyWindow::op);
  std::string chunk(1 << 20, 'x');
  for (uint32_t sent = 0; sent < len; sent += chunk.size()) {
    // The last piece is cut to what is left; a byte too many would be taken as the start of the
    // next frame.
    size_t n = std::min<size_t>(chunk.size(), len - sent);
    big.append(chunk.data(), n);
    EXPECT_FALSE(big.next());
  }
  std::string after = encodeFrame(st, 11);
  big.append(after.data(), after.size());
  auto next = big.next();
  ASSERT_TRUE(next);
  EXPECT_FALSE(next->oversized);
  EXPECT_EQ(next->seq, 11u);
  EXPECT_TRUE(fitsInFrame(encodeFrame(st, 1)));
}

}  // namespace

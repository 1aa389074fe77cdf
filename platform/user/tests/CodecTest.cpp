#include <gtest/gtest.h>

#include "Codec.h"

using namespace vlm::user::proto;

namespace {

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
  list.op = Op::ListWindowsReply;
  list.body = std::string("\xff\xff\xff\x7f", 4);
  EXPECT_FALSE(decode<ListWindowsReply>(list));
  // A string longer than the body.
  Frame str;
  str.op = Op::TableGet;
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
  for (int i = 0; i < 31; ++i) at = &at->items.emplace_back();
  EXPECT_TRUE(vlm::wire::decode<Nested>(vlm::wire::encode(n)));
  at->items.emplace_back().items.emplace_back();
  EXPECT_FALSE(vlm::wire::decode<Nested>(vlm::wire::encode(n)));
}

TEST(Codec, FramesArriveInPiecesAndOversizeBreaksTheStream) {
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

  FrameBuffer big;
  std::string header("\xff\xff\xff\xff\x01\x00\x00\x00\x00\x00", 10);
  big.append(header.data(), header.size());
  EXPECT_FALSE(big.next());
  EXPECT_TRUE(big.broken());
}

}  // namespace

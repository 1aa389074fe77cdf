// The animation control and its files: opening the installed animations, a
// missing or broken file failing the open, playing (the parent told of the
// start and the stop), the frames over the parent's background; the file
// reader's bounds.
#include <chrono>
#include <thread>

#include "AnimationFile.h"
#include "ComctlFixture.h"
#include "testsupport/tempdesktop.h"

namespace {

using vlm::comctl::Animation;
using vlm::comctl::readAnimation;
using vlm::comctl::writeAnimation;

std::string installed(const char* name) { return vlm::test::binDir() + "/" + name; }

class AnimateTest : public ComctlTest {
 protected:
  void SetUp() override {
    ComctlTest::SetUp();
    // The parent paints behind transparent animations in its own colour.
    auto base = handler();
    handler() = [base](HWND h, UINT m, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
      if (m == WM_CTLCOLORSTATIC) {
        SetBkColor(reinterpret_cast<HDC>(w), RGB(255, 255, 224));
        static HBRUSH back = CreateSolidBrush(RGB(255, 255, 224));
        return reinterpret_cast<LRESULT>(back);
      }
      return base(h, m, w, l);
    };
  }
  HWND animation(HWND parent, DWORD style, RECT r = {10, 10, 30, 30}) {
    return child(parent, "", r, 40, style, 0, ANIMATE_CLASS);
  }
  static BOOL open(HWND a, const std::string& path) {
    return static_cast<BOOL>(SendMessageA(a, ACM_OPEN, 0, reinterpret_cast<LPARAM>(path.c_str())));
  }
  // Pumps for a while, as a program's loop would.
  static void run(int ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
      pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
};

TEST_F(AnimateTest, TheInstalledAnimationsOpenAndTakeTheirSize) {
  HWND top = topWindow();
  for (const char* name : {"send.avi", "validate.avi"}) {
    HWND a = animation(top, 0);
    ASSERT_TRUE(open(a, installed(name))) << name;
    RECT r{};
    GetClientRect(a, &r);
    EXPECT_EQ(r.right, 80);
    EXPECT_EQ(r.bottom, 48);
    DestroyWindow(a);
  }
  // Centred, it keeps its own size.
  HWND centred = animation(top, ACS_CENTER, {10, 10, 210, 110});
  ASSERT_TRUE(open(centred, installed("send.avi")));
  RECT r{};
  GetClientRect(centred, &r);
  EXPECT_EQ(r.right, 200);
}

TEST_F(AnimateTest, AMissingOrBrokenFileFailsTheOpen) {
  HWND top = topWindow();
  HWND a = animation(top, ACS_AUTOPLAY);
  SetLastError(0);
  EXPECT_FALSE(open(a, dir_ + "/no such.avi"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  vlm::test::writeFile(dir_ + "/broken.avi", "RIFF\x10\0\0\0AVI LIST");
  EXPECT_FALSE(open(a, dir_ + "/broken.avi"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
  // Nothing plays, nothing was told; closing an empty control is no error.
  EXPECT_FALSE(SendMessageA(a, ACM_PLAY, static_cast<WPARAM>(-1), MAKELONG(0, -1)));
  EXPECT_TRUE(SendMessageA(a, ACM_OPEN, 0, 0));
  EXPECT_EQ(notes_.take(), "");
}

TEST_F(AnimateTest, PlayingTellsTheParentOfItsStartAndStop) {
  HWND top = topWindow();
  // Automatic play starts with the open and goes on until stopped.
  HWND a = animation(top, ACS_AUTOPLAY | ACS_TRANSPARENT);
  ASSERT_TRUE(open(a, installed("send.avi")));
  EXPECT_EQ(notes_.take(), "command:40:1");
  run(250);
  EXPECT_EQ(notes_.take(), "");
  EXPECT_TRUE(SendMessageA(a, ACM_STOP, 0, 0));
  EXPECT_EQ(notes_.take(), "command:40:2");
  // Played once through a few frames, it stops by itself.
  ASSERT_TRUE(SendMessageA(a, ACM_PLAY, 1, MAKELONG(0, 2)));
  EXPECT_EQ(notes_.take(), "command:40:1");
  run(600);
  EXPECT_EQ(notes_.take(), "command:40:2");
  // A range outside the frames is refused; closing stops a play.
  EXPECT_FALSE(SendMessageA(a, ACM_PLAY, 1, MAKELONG(5, 40)));
  ASSERT_TRUE(SendMessageA(a, ACM_PLAY, static_cast<WPARAM>(-1), MAKELONG(0, -1)));
  EXPECT_TRUE(SendMessageA(a, ACM_OPEN, 0, 0));
  EXPECT_EQ(notes_.take(), "command:40:1 command:40:2");
}

TEST_F(AnimateTest, EveryFrameOverTheParentsBackground) {
  // Each control shows one frame still (a play of one frame); the top row
  // is transparent, the others keep the animation's own background.
  HWND top = topWindow(RECT{0, 0, 6 * 80 + 20, 4 * 48 + 20});
  for (int i = 0; i < 24; ++i) {
    DWORD style = i < 6 ? ACS_TRANSPARENT : 0;
    HWND a = animation(top, style, {10 + (i % 6) * 80, 10 + (i / 6) * 48, 20 + (i % 6) * 80, 20 + (i / 6) * 48});
    ASSERT_TRUE(open(a, installed(i < 12 ? "send.avi" : "validate.avi")));
    ASSERT_TRUE(SendMessageA(a, ACM_PLAY, 1, MAKELONG(i % 12, i % 12)));
  }
  EXPECT_EQ(notes_.take(), "");  // a still frame is no play
  EXPECT_EQ(differencesFromGolden(top, "animation-frames.png"), 0);
}

Animation small(int frames = 2) {
  Animation a;
  a.width = 3;
  a.height = 2;
  a.bitCount = 8;
  a.microsecondsPerFrame = 50000;
  a.palette = {0xC0C0C0, 0x000000};
  for (int i = 0; i < frames; ++i) a.frames.push_back(std::vector<uint8_t>(8, static_cast<uint8_t>(i)));
  return a;
}

TEST(AnimationFileTest, WrittenFilesReadBack) {
  for (Animation a : {small(), small(5)}) {
    std::vector<uint8_t> bytes = writeAnimation(a);
    auto back = readAnimation(bytes.data(), bytes.size());
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, a);
  }
  Animation deep = small();
  deep.bitCount = 24;
  deep.palette.clear();
  deep.frames.assign(2, std::vector<uint8_t>(deep.stride() * 2, 0x7F));
  std::vector<uint8_t> bytes = writeAnimation(deep);
  auto back = readAnimation(bytes.data(), bytes.size());
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, deep);
}

TEST(AnimationFileTest, TheReaderRefusesWhatItCannotPlayOrWhatRunsPastItsBytes) {
  std::vector<uint8_t> good = writeAnimation(small());
  // The offsets of fields in the writer's layout: RIFF and hdrl headers,
  // avih, the strl header, strh, then strf's bitmap header.
  constexpr size_t kWidth = 12 + 12 + 8 + 56 + 12 + 8 + 56 + 8 + 4, kBits = kWidth + 10, kCompression = kWidth + 12;
  auto with = [&](size_t at, std::vector<uint8_t> bytes) {
    std::vector<uint8_t> f = good;
    std::copy(bytes.begin(), bytes.end(), f.begin() + static_cast<std::ptrdiff_t>(at));
    return f;
  };
  ASSERT_TRUE(readAnimation(good.data(), good.size()));
  ASSERT_EQ(good[kWidth], 3);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"cut short", std::vector<uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2))},
      {"a RIFF size past the end", with(4, {0xFF, 0xFF, 0xFF, 0x7F})},
      {"a chunk past its list", with(12 + 4, {0xFF, 0xFF, 0, 0})},
      {"not an AVI", with(8, {'W', 'A', 'V', 'E'})},
      {"compressed frames", with(kCompression, {1})},
      {"4-bit frames", with(kBits, {4})},
      {"too wide", with(kWidth, {0x00, 0x10})},
      {"no width", with(kWidth, {0})},
      {"no frames", writeAnimation(small(0))},
      {"empty", {}},
  };
  for (const Case& c : cases) EXPECT_FALSE(readAnimation(c.bytes.data(), c.bytes.size())) << c.what;
}

}  // namespace

// Fonts of the programs' windows: a copy of a window's font, and point fonts
// named by the programs' texts.
#include <stdlib.h>

#include <string>

#include "CoreTest.h"
#include "xebase/foundation/KvUtil.h"

namespace {

// The face and height of a font, "none" when it is not a live font.
std::string describe(HGDIOBJ font) {
  LOGFONTA lf{};
  if (GetObjectA(font, sizeof(lf), &lf) != sizeof(lf)) return "none";
  return std::string(lf.lfFaceName) + " " + std::to_string(lf.lfHeight);
}

class FontsTest : public LanguageLibraryTest {
 protected:
  FontsTest() : LanguageLibraryTest("flowcoretest_strings.so") {}
};

}  // namespace

TEST_F(FontsTest, CreateFontCopiesTheWindowsFont) {
  ::setenv("VELMORA_DESKTOP_IDLE_MS", "1000", 1);
  CWnd window;  // a button keeps the font it is given
  RECT rect = {0, 0, 100, 30};
  ASSERT_TRUE(window.CreateEx(0, "Button", "window", 0, rect, nullptr, 0));

  CFont copy;
  EXPECT_FALSE(createFont(&window, &copy));  // no font yet
  EXPECT_EQ(copy.GetSafeHandle(), nullptr);

  CFont stale;
  ASSERT_TRUE(stale.CreatePointFont(100, "Arial"));
  window.SetFont(&stale);
  stale.DeleteObject();
  EXPECT_FALSE(createFont(&window, &copy));  // a font that went away

  CFont own;
  ASSERT_TRUE(own.CreatePointFont(80, "MS Sans Serif"));
  window.SetFont(&own);
  ASSERT_TRUE(createFont(&window, &copy));
  EXPECT_NE(copy.GetSafeHandle(), own.GetSafeHandle());
  EXPECT_EQ(describe(copy.GetSafeHandle()), "MS Sans Serif -11");

  // A font that is made already stays as it is.
  HGDIOBJ made = copy.GetSafeHandle();
  CFont other;
  ASSERT_TRUE(other.CreatePointFont(120, "Arial"));
  window.SetFont(&other);
  EXPECT_TRUE(createFont(&window, &copy));
  EXPECT_EQ(copy.GetSafeHandle(), made);
  EXPECT_TRUE(createFont(nullptr, &other));  // made already: true at once
  window.DestroyWindow();
}

TEST_F(FontsTest, CreatePointFontReadsSizeAndFaceFromAText) {
  CDC memory;
  ASSERT_TRUE(memory.CreateCompatibleDC(nullptr));
  struct Case {
    UINT id;
    std::string font;
  } cases[] = {
      {11833, "MS Sans Serif -11"},          // 8 points: 80 tenths
      {20001, "Quoted \"inner\" Face -16"},  // first to last quote
      {20002, " -12"},                       // no quotes: no face
  };
  for (const Case& c : cases) {
    CFont font;
    EXPECT_TRUE(createPointFont(c.id, &font, &memory)) << c.id;
    EXPECT_EQ(describe(font.GetSafeHandle()), c.font) << c.id;
  }
  CFont missing;
  EXPECT_FALSE(createPointFont(29999, &missing, &memory));
  EXPECT_EQ(missing.GetSafeHandle(), nullptr);

  CFont made;
  ASSERT_TRUE(made.CreatePointFont(120, "Arial"));
  HGDIOBJ handle = made.GetSafeHandle();
  EXPECT_TRUE(createPointFont(11833, &made, nullptr));
  EXPECT_EQ(made.GetSafeHandle(), handle);
}

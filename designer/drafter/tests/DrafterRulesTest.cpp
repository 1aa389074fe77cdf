// The designer's small rules as tables: the splash switch of the command
// line, the text the window placement is kept as, and the canvas's
// background setting.
#include <gtest/gtest.h>

#include "CDrafterView.h"
#include "DrafterCommandLine.h"
#include "WindowPlacementText.h"

namespace {

// The return value is TRUE when the splash is to show, so finding the switch gives FALSE. The
// argument is also edited in place: "-sxC:\a.wf" loses three characters and leaves "C:\a.wf",
// while a line without a leading "-s" must come back unchanged.
TEST(DrafterCommandLine, OnlyALeadingLowerCaseSwitchIsTakenWithTheCharacterAfterIt) {
  struct Case {
    const char* line;
    BOOL splash;
    const char* rest;
  } cases[] = {
      {"", TRUE, ""},
      {"-s", FALSE, ""},
      {"-s ", FALSE, ""},
      {"-s C:\\flows\\a.wf", FALSE, "C:\\flows\\a.wf"},
      {"-sxC:\\a.wf", FALSE, "C:\\a.wf"},  // the third character goes, whatever it is
      {"-S C:\\a.wf", TRUE, "-S C:\\a.wf"},
      {"C:\\a.wf -s", TRUE, "C:\\a.wf -s"},
      {" -s C:\\a.wf", TRUE, " -s C:\\a.wf"},
      {"C:\\My Flows\\two words.wf", TRUE, "C:\\My Flows\\two words.wf"},
      {"::ODMA\\DEMO\\7", TRUE, "::ODMA\\DEMO\\7"},
  };
  for (const Case& c : cases) {
    CString line = c.line;
    EXPECT_EQ(c.splash, takeSplashSwitch(line)) << c.line;
    EXPECT_STREQ(c.rest, line) << c.line;
  }
}

// Quotes go only as a pair. A lone quote is both first and last character, so it must stay, while
// two quotes with nothing between them give an empty path.
TEST(DrafterCommandLine, APathInQuotesIsOpenedWithoutThem) {
  struct Case {
    const char* rest;
    const char* path;
  } cases[] = {
      {"\"C:\\My Flows\\a.wf\"", "C:\\My Flows\\a.wf"},
      {"C:\\a.wf", "C:\\a.wf"},
      {"\"C:\\a.wf", "\"C:\\a.wf"},
      {"\"", "\""},
      {"\"\"", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_STREQ(c.path, commandLinePath(c.rest)) << c.rest;
}

TEST(WindowPlacementText, TenNumbersWriteAndReadBack) {
  WINDOWPLACEMENT p{};
  p.length = sizeof p;
  p.flags = 0;
  p.showCmd = 3;
  p.ptMinPosition = {-1, -1};
  p.ptMaxPosition = {-4, -30};
  p.rcNormalPosition = {44, 55, 844, 655};
  // The text holds flags, showCmd, the minimized and maximized points as x,y, then the normal
  // rectangle as left, top, right, bottom. The length is not in it, so parsing has to set that
  // itself.
  CString text = formatPlacement(p);
  EXPECT_STREQ("0,3,-1,-1,-4,-30,44,55,844,655", text);
  WINDOWPLACEMENT back{};
  ASSERT_TRUE(parsePlacement(text, back));
  EXPECT_EQ(sizeof back, back.length);
  EXPECT_EQ(3u, back.showCmd);
  EXPECT_EQ(-30, back.ptMaxPosition.y);
  EXPECT_EQ(844, back.rcNormalPosition.right);
}

TEST(WindowPlacementText, AMalformedSettingLeavesThePlacementAlone) {
  const char* bad[] = {"", "1,2,3", "0,1,2,3,4,5,6,7,8", "0,1,2,3,4,5,6,7,8,9,10", "0,1,2,3,4,5,6,7,8,x",
                       "a,1,2,3,4,5,6,7,8,9", "0,1,2,3,4,5,6,7,8,9 "};
  for (const char* text : bad) {
    WINDOWPLACEMENT p{};
    // A marker value: "0,1,2,3,4,5,6,7,8,x" has a good showCmd of 1 before its bad tenth field, so
    // a parser storing fields as it reads them would fail here.
    p.showCmd = 7;
    EXPECT_FALSE(parsePlacement(text, p)) << text;
    EXPECT_EQ(7u, p.showCmd) << text;
  }
  WINDOWPLACEMENT p{};
  EXPECT_FALSE(parsePlacement(nullptr, p));
}

// The digits are the COLORREF's own number, with red in the low byte: "c0ffee" is red EE, green
// FF, blue C0, not the web order. Eight digits fill its 32 bits; a ninth is refused.
TEST(DrafterBackground, AHexadecimalSettingIsTheColourAndAnythingElseLeavesIt) {
  struct Case {
    const char* text;
    BOOL taken;
    COLORREF colour;
  } cases[] = {
      {"c0ffee", TRUE, 0xC0FFEE},
      {"FFFFFF", TRUE, 0xFFFFFF},
      {" 80", TRUE, 0x80},
      {"ffffffff", TRUE, 0xFFFFFFFF},
      {"", FALSE, 0x123456},
      {"green", FALSE, 0x123456},
      {"123456789", FALSE, 0x123456},
  };
  for (const Case& c : cases) {
    COLORREF colour = 0x123456;
    EXPECT_EQ(c.taken, CDrafterView::parseColour(c.text, colour)) << c.text;
    EXPECT_EQ(c.colour, colour) << c.text;
  }
}

}  // namespace

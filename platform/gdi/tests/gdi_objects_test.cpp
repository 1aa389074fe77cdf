// Fonts, stock objects and device contexts of the headless display.
#include <gtest/gtest.h>

#include <cstring>

#include "gdi/wingdi.h"
#include "kernel/winbase.h"
#include "kernel/winerror.h"

namespace {

LOGFONTA logFontOf(HGDIOBJ font) {
  LOGFONTA lf{};
  // A non-fatal check, since gtest's ASSERT macros cannot be used in a function that returns a
  // value; the structure starts zeroed in case nothing is read.
  EXPECT_EQ(GetObjectA(font, sizeof(lf), &lf), static_cast<int>(sizeof(lf)));
  return lf;
}

}  // namespace

TEST(GdiFonts, CreateGetDeleteAndAStaleHandle) {
  LOGFONTA lf{};
  lf.lfHeight = -13;
  lf.lfWeight = FW_BOLD;
  lf.lfItalic = 1;
  std::memset(lf.lfFaceName, 'x', sizeof(lf.lfFaceName));  // no terminator
  HFONT font = CreateFontIndirectA(&lf);
  ASSERT_NE(font, nullptr);
  // A null buffer asks for the size alone: five LONGs, eight BYTEs and 32 characters of face name
  // make 20 + 8 + 32 = 60.
  EXPECT_EQ(GetObjectA(font, 0, nullptr), 60);
  LOGFONTA back = logFontOf(font);
  EXPECT_EQ(back.lfHeight, -13);
  EXPECT_EQ(back.lfWeight, FW_BOLD);
  EXPECT_EQ(back.lfItalic, 1);
  EXPECT_EQ(std::strlen(back.lfFaceName), 31u);  // cut to fit its terminator

  // A short buffer takes the leading bytes only.
  LONG height = 0;
  // lfHeight is the first field, so four bytes hold just the height.
  EXPECT_EQ(GetObjectA(font, sizeof(height), &height), 4);
  EXPECT_EQ(height, -13);

  HFONT other = CreateFontA(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0,
                            "MS Sans Serif");
  ASSERT_NE(other, nullptr);
  EXPECT_NE(other, font);
  EXPECT_STREQ(logFontOf(other).lfFaceName, "MS Sans Serif");

  EXPECT_TRUE(DeleteObject(font));
  // A deleted handle answers 0 even to the size query that gave 60 above.
  EXPECT_EQ(GetObjectA(font, sizeof(back), &back), 0);
  EXPECT_EQ(GetObjectA(font, 0, nullptr), 0);
  EXPECT_FALSE(DeleteObject(font));
  EXPECT_TRUE(DeleteObject(other));
  EXPECT_FALSE(DeleteObject(nullptr));

  // Cleared first, so that the code read below has to come from this call.
  SetLastError(0);
  EXPECT_EQ(CreateFontIndirectA(nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(GdiFonts, StockFontsOutliveDeletion) {
  HGDIOBJ gui = GetStockObject(DEFAULT_GUI_FONT);
  ASSERT_NE(gui, nullptr);
  EXPECT_EQ(GetStockObject(DEFAULT_GUI_FONT), gui);
  EXPECT_NE(GetStockObject(SYSTEM_FONT), nullptr);
  EXPECT_EQ(GetStockObject(0), nullptr);
  // Deleting a stock font reports success yet leaves it usable, as the read through the same
  // handle shows.
  EXPECT_TRUE(DeleteObject(gui));
  EXPECT_EQ(logFontOf(gui).lfHeight, -11);
}

TEST(GdiDeviceContexts, CapabilitiesAndTheirEnd) {
  HDC screen = GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 96);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);
  HDC memory = CreateCompatibleDC(screen);
  ASSERT_NE(memory, nullptr);
  EXPECT_EQ(GetDeviceCaps(memory, LOGPIXELSY), 96);

  // Each kind ends its own way; a font is no device context and back.
  EXPECT_FALSE(DeleteDC(screen));
  // A refused call must leave its context alive: both are ended the right way further down, and
  // those calls have to succeed.
  EXPECT_FALSE(DeleteObject(memory));
  EXPECT_EQ(ReleaseDC(nullptr, memory), 0);
  EXPECT_EQ(GetObjectA(screen, 0, nullptr), 0);
  HGDIOBJ font = GetStockObject(SYSTEM_FONT);
  EXPECT_EQ(GetDeviceCaps(static_cast<HDC>(font), LOGPIXELSY), 0);
  EXPECT_EQ(CreateCompatibleDC(static_cast<HDC>(font)), nullptr);

  EXPECT_TRUE(DeleteDC(memory));
  EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 0);
  EXPECT_EQ(GetDeviceCaps(memory, LOGPIXELSY), 0);
  EXPECT_FALSE(DeleteDC(memory));
  EXPECT_NE(CreateCompatibleDC(nullptr), nullptr);
}

TEST(MulDiv, RoundsHalfAwayFromZeroAndRefusesOverflow) {
  // 80 * 96 / 720 is 10.67 and gives 11, 100 * 96 / 720 is 13.33 and gives 13, and halves go
  // outward, 2.5 to 3 and -2.5 to -3. The product may pass 32 bits as long as the quotient fits,
  // as in 0x7FFFFFFF * 2 / 2. A zero denominator or a quotient out of range gives -1: the lowest
  // int times -1 would be 2147483648, one too many.
  struct Case {
    int number, numerator, denominator, expected;
  } cases[] = {
      {80, 96, 720, 11},  // 8 points at 96 pixels per inch
      {100, 96, 720, 13}, {-80, 96, 720, -11}, {80, -96, 720, -11}, {80, 96, -720, -11},
      {5, 1, 2, 3},       {-5, 1, 2, -3},      {1, 1, 3, 0},        {7, 1, 0, -1},
      {0x7FFFFFFF, 2, 2, 0x7FFFFFFF},          {0x7FFFFFFF, 2, 1, -1},
      {-0x7FFFFFFF - 1, 1, 1, -0x7FFFFFFF - 1}, {-0x7FFFFFFF - 1, -1, 1, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.expected)
        << c.number << " * " << c.numerator << " / " << c.denominator;
}

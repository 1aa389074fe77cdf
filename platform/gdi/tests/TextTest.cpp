// Fonts realised from the shipped files: metrics, extents, TextOut and
// ExtTextOut, and DrawText's layout.
#include <gtest/gtest.h>

#include <string>

#include "TestCanvas.h"

using vlm::gdi::test::TestCanvas;

namespace {

SIZE extent(HDC dc, const std::string& s) {
  SIZE size{};
  EXPECT_TRUE(GetTextExtentPoint32A(dc, s.c_str(), int(s.size()), &size));
  return size;
}

// Columns holding a pixel that is not white, within [0, width).
std::pair<int, int> inkedColumns(const TestCanvas& c, int width, int height) {
  int first = -1, last = -1;
  for (int x = 0; x < width; ++x)
    for (int y = 0; y < height; ++y)
      if (c.at(x, y) != 0xFFFFFF) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  return {first, last};
}

class GdiText : public ::testing::Test {
 protected:
  void SetUp() override { SelectObject(canvas.dc(), GetStockObject(DEFAULT_GUI_FONT)); }
  TestCanvas canvas{400, 100};
  HDC dc() { return canvas.dc(); }
};

}  // namespace

TEST_F(GdiText, MetricsOfTheDialogFont) {
  TEXTMETRICA tm{};
  ASSERT_TRUE(GetTextMetricsA(dc(), &tm));
  // "MS Sans Serif" at 11 pixels to the em is Liberation Sans at that size.
  EXPECT_EQ(tm.tmHeight, 12);
  EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
  EXPECT_EQ(tm.tmInternalLeading, tm.tmHeight - 11);
  EXPECT_EQ(tm.tmAveCharWidth, 6);
  EXPECT_GT(tm.tmMaxCharWidth, tm.tmAveCharWidth);
  EXPECT_EQ(tm.tmWeight, FW_NORMAL);
  char face[LF_FACESIZE];
  EXPECT_EQ(GetTextFaceA(dc(), sizeof(face), face), 15);
  EXPECT_STREQ(face, "Liberation Sans");

  // The same font, bold, is wider; a fixed face has one width for all.
  HFONT bold = CreateFontA(-11, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "MS Sans Serif");
  HGDIOBJ old = SelectObject(dc(), bold);
  EXPECT_GT(extent(dc(), "Workflow").cx, 0);
  LONG boldWidth = extent(dc(), "Workflow").cx;
  SelectObject(dc(), old);
  EXPECT_GT(boldWidth, extent(dc(), "Workflow").cx);
  HFONT mono = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, FIXED_PITCH, "Courier New");
  SelectObject(dc(), mono);
  EXPECT_EQ(extent(dc(), "iiii").cx, extent(dc(), "WWWW").cx);
  GetTextFaceA(dc(), sizeof(face), face);
  EXPECT_STREQ(face, "Liberation Mono");
  SelectObject(dc(), old);
  DeleteObject(bold);
  DeleteObject(mono);
}

TEST_F(GdiText, ExtentsAddUpCharacterByCharacter) {
  SIZE av = extent(dc(), "AV"), a = extent(dc(), "A"), v = extent(dc(), "V");
  EXPECT_EQ(av.cx, a.cx + v.cx);  // no kerning
  EXPECT_EQ(av.cy, 12);
  EXPECT_EQ(extent(dc(), "").cx, 0);
  // UTF-8, and a byte that is no UTF-8 read as Latin-1.
  EXPECT_EQ(extent(dc(), "caf\xC3\xA9").cx, extent(dc(), "caf\xE9").cx);
  // In MM_LOENGLISH an inch-high font measures in hundredths of an inch.
  SaveDC(dc());
  SetMapMode(dc(), MM_LOENGLISH);
  HFONT inch = CreateFontA(-100, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  SelectObject(dc(), inch);
  TEXTMETRICA tm{};
  GetTextMetricsA(dc(), &tm);
  EXPECT_EQ(tm.tmHeight, 111);  // 107 pixels: a cell is about 1.12 em
  EXPECT_EQ(tm.tmInternalLeading + 100, tm.tmHeight);
  // DT_CALCRECT grows the rectangle down the page: to smaller y.
  RECT r = {0, 0, 2000, 0};
  EXPECT_EQ(DrawTextA(dc(), "x", 1, &r, DT_CALCRECT | DT_SINGLELINE), 111);
  EXPECT_EQ(r.bottom, -111);
  EXPECT_EQ(r.right, extent(dc(), "x").cx);
  RestoreDC(dc(), -1);
  DeleteObject(inch);
}

TEST_F(GdiText, OpaqueAndClippedOutput) {
  SetBkColor(dc(), RGB(255, 255, 0));
  TextOutA(dc(), 10, 10, "Il", 2);
  // The cell behind the text takes the background colour.
  SIZE s = extent(dc(), "Il");
  EXPECT_EQ(canvas.at(10 + s.cx - 1, 10), 0xFFFF00u);
  EXPECT_EQ(canvas.at(10 + s.cx, 10), 0xFFFFFFu);
  EXPECT_EQ(canvas.at(9, 10), 0xFFFFFFu);

  RECT box = {100, 10, 110, 40};
  SetBkColor(dc(), RGB(0, 255, 0));
  ExtTextOutA(dc(), 100, 10, ETO_OPAQUE | ETO_CLIPPED, &box, "Wide text", 9, nullptr);
  EXPECT_EQ(canvas.at(105, 39), 0x00FF00u);
  auto [first, last] = inkedColumns(canvas, 400, 100);
  (void)first;
  EXPECT_EQ(last, 109);  // nothing past the rectangle
}

TEST_F(GdiText, DrawTextMeasuresLinesAndWords) {
  SIZE one = extent(dc(), "one two");
  RECT r = {0, 0, one.cx, 0};
  int height = DrawTextA(dc(), "one two three four", -1, &r, DT_CALCRECT | DT_WORDBREAK);
  EXPECT_EQ(height, 3 * 12);  // "one two", "three", "four"
  EXPECT_EQ(r.bottom, 3 * 12);
  EXPECT_EQ(r.right, one.cx);

  // A word wider than the rectangle widens it; a narrower text shrinks it.
  r = {0, 0, 10, 0};
  DrawTextA(dc(), "Workflow", -1, &r, DT_CALCRECT | DT_WORDBREAK);
  EXPECT_EQ(r.right, extent(dc(), "Workflow").cx);
  r = {5, 7, 300, 0};
  EXPECT_EQ(DrawTextA(dc(), "a\r\nb\nc", -1, &r, DT_CALCRECT), 3 * 12);
  EXPECT_EQ(r.right, 5 + extent(dc(), "a").cx);
  EXPECT_EQ(r.bottom, 7 + 3 * 12);
  r = {0, 0, 300, 0};
  EXPECT_EQ(DrawTextA(dc(), "a\nb", -1, &r, DT_CALCRECT | DT_SINGLELINE), 12);

  // Tabs go to the next multiple of eight average widths; '&' marks go.
  TEXTMETRICA tm{};
  GetTextMetricsA(dc(), &tm);
  r = {0, 0, 300, 0};
  DrawTextA(dc(), "a\tb", -1, &r, DT_CALCRECT | DT_EXPANDTABS | DT_SINGLELINE);
  EXPECT_EQ(r.right, 8 * tm.tmAveCharWidth + extent(dc(), "b").cx);
  r = {0, 0, 300, 0};
  DrawTextA(dc(), "&File && Edit", -1, &r, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(r.right, extent(dc(), "File & Edit").cx);
  r = {0, 0, 300, 0};
  DrawTextA(dc(), "&File", -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_EQ(r.right, extent(dc(), "&File").cx);
}

TEST_F(GdiText, DrawTextPlacesAndCutsLines) {
  SIZE w = extent(dc(), "Right");
  RECT r = {0, 0, 200, 40};
  SetBkMode(dc(), TRANSPARENT);
  int answer = DrawTextA(dc(), "Right", -1, &r, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
  EXPECT_EQ(answer, (40 - 12) / 2 + 12);
  auto [first, last] = inkedColumns(canvas, 400, 100);
  EXPECT_GE(first, 200 - w.cx);
  EXPECT_LE(last, 199);
  EXPECT_GE(last, 195);

  // The end ellipsis keeps a cut line inside the rectangle.
  TestCanvas narrow(200, 20);
  SelectObject(narrow.dc(), GetStockObject(DEFAULT_GUI_FONT));
  RECT cut = {0, 0, 60, 20};
  DrawTextA(narrow.dc(), "A rather long line of text", -1, &cut, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOCLIP);
  auto [f, l] = inkedColumns(narrow, 200, 20);
  EXPECT_EQ(f, 0);
  EXPECT_LT(l, 60);
  EXPECT_GT(l, 40);

  // An underlined mnemonic lies under its character.
  TestCanvas mark(60, 20);
  SelectObject(mark.dc(), GetStockObject(DEFAULT_GUI_FONT));
  RECT m = {0, 0, 60, 20};
  DrawTextA(mark.dc(), "&a", -1, &m, DT_SINGLELINE);
  TestCanvas plain(60, 20);
  SelectObject(plain.dc(), GetStockObject(DEFAULT_GUI_FONT));
  DrawTextA(plain.dc(), "a", -1, &m, DT_SINGLELINE | DT_NOPREFIX);
  bool differs = false;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 60; ++x) differs = differs || mark.at(x, y) != plain.at(x, y);
  EXPECT_TRUE(differs);
}

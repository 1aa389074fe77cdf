// Objects in the handle table: fonts, pens, brushes and bitmaps, what
// GetObject answers for each, stock objects, selection and deletion.
#include <gtest/gtest.h>

#include <cstring>

#include "gdi/wingdi.h"
#include "kernel/winbase.h"
#include "kernel/winerror.h"

namespace {

// Uses EXPECT because gtest's ASSERT macros need a function that returns void. If GetObjectA
// fails, the caller gets what is left in lf, which starts out zeroed.
LOGFONTA logFontOf(HGDIOBJ font) {
  LOGFONTA lf{};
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
  // A null buffer asks for the size needed: five LONGs (20), eight single bytes (8) and the
  // 32-byte face name make 60.
  EXPECT_EQ(GetObjectA(font, 0, nullptr), 60);
  EXPECT_EQ(GetObjectType(font), static_cast<DWORD>(OBJ_FONT));
  LOGFONTA back = logFontOf(font);
  EXPECT_EQ(back.lfHeight, -13);
  EXPECT_EQ(back.lfWeight, FW_BOLD);
  EXPECT_EQ(std::strlen(back.lfFaceName), 31u);  // cut to fit its terminator

  // A short buffer takes the leading bytes only.
  LONG height = 0;
  // lfHeight is the first field, so four bytes hold exactly the height.
  EXPECT_EQ(GetObjectA(font, sizeof(height), &height), 4);
  EXPECT_EQ(height, -13);

  EXPECT_TRUE(DeleteObject(font));
  // After deletion the handle must be refused by each call that takes it, not answer with old
  // data.
  EXPECT_EQ(GetObjectA(font, sizeof(back), &back), 0);
  EXPECT_EQ(GetObjectType(font), 0u);
  EXPECT_FALSE(DeleteObject(font));
  EXPECT_FALSE(DeleteObject(nullptr));

  // Cleared first so that the error read below can only come from the failed creation.
  SetLastError(0);
  EXPECT_EQ(CreateFontIndirectA(nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(GdiObjects, EachKindDescribesItself) {
  HPEN pen = CreatePen(PS_DASH, 3, RGB(1, 2, 3));
  LOGPEN lp{};
  ASSERT_EQ(GetObjectA(pen, sizeof(lp), &lp), static_cast<int>(sizeof(lp)));
  EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_DASH));
  // LOGPEN keeps the width in a POINT, of which only x counts.
  EXPECT_EQ(lp.lopnWidth.x, 3);
  EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));
  EXPECT_EQ(GetObjectType(pen), static_cast<DWORD>(OBJ_PEN));

  HBRUSH brush = CreateSolidBrush(RGB(9, 8, 7));
  LOGBRUSH lb{};
  ASSERT_EQ(GetObjectA(brush, sizeof(lb), &lb), static_cast<int>(sizeof(lb)));
  EXPECT_EQ(lb.lbStyle, static_cast<UINT>(BS_SOLID));
  EXPECT_EQ(lb.lbColor, RGB(9, 8, 7));

  HDC screen = CreateCompatibleDC(nullptr);
  HBITMAP colour = CreateCompatibleBitmap(GetStockObject(WHITE_BRUSH) ? screen : nullptr, 10, 7);
  // A memory context starts with a monochrome bitmap: what is compatible
  // with it is monochrome too.
  BITMAP bm{};
  ASSERT_EQ(GetObjectA(colour, sizeof(bm), &bm), static_cast<int>(sizeof(bm)));
  EXPECT_EQ(bm.bmWidth, 10);
  EXPECT_EQ(bm.bmHeight, 7);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  EXPECT_EQ(bm.bmPlanes, 1);
  // 10 pixels at 1 bit take 10 bits, rounded up to 16 bits, or 2 bytes.
  EXPECT_EQ(bm.bmWidthBytes, 2);  // rows padded to a WORD

  BITMAPINFO bi{};
  // 5 pixels wide, 24 bits each; the negative height makes the first row in memory the top one.
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 5, -3, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(section, nullptr);
  ASSERT_NE(bits, nullptr);
  DIBSECTION ds{};
  ASSERT_EQ(GetObjectA(section, sizeof(ds), &ds), static_cast<int>(sizeof(ds)));
  EXPECT_EQ(ds.dsBm.bmBits, bits);
  // 5 pixels of 3 bytes make 15, rounded up to a multiple of 4.
  EXPECT_EQ(ds.dsBm.bmWidthBytes, 16);  // DWORD rows
  EXPECT_EQ(ds.dsBmih.biHeight, -3);
  // A section answers by buffer size: with room for a DIBSECTION it gives the whole structure,
  // with room for a BITMAP only that part.
  EXPECT_EQ(GetObjectA(section, sizeof(bm), &bm), static_cast<int>(sizeof(bm)));

  HRGN region = CreateRectRgn(0, 0, 1, 1);
  EXPECT_EQ(GetObjectType(region), static_cast<DWORD>(OBJ_REGION));
  // GetObject has no description for regions, so even the question for a size gets 0.
  EXPECT_EQ(GetObjectA(region, 0, nullptr), 0);
  EXPECT_EQ(GetObjectType(screen), static_cast<DWORD>(OBJ_MEMDC));

  // None of these was selected into a context, so each can be deleted. Deleting the section also
  // frees the memory behind bits.
  for (HGDIOBJ o : {HGDIOBJ(pen), HGDIOBJ(brush), HGDIOBJ(colour), HGDIOBJ(section), HGDIOBJ(region)})
    EXPECT_TRUE(DeleteObject(o));
  EXPECT_FALSE(DeleteObject(screen));  // contexts go with DeleteDC
  EXPECT_TRUE(DeleteDC(screen));
}

TEST(GdiObjects, StockObjectsOutliveDeletion) {
  HGDIOBJ gui = GetStockObject(DEFAULT_GUI_FONT);
  ASSERT_NE(gui, nullptr);
  EXPECT_EQ(GetStockObject(DEFAULT_GUI_FONT), gui);
  // Deleting a stock object reports success but does nothing: the font still describes itself on
  // the next line.
  EXPECT_TRUE(DeleteObject(gui));
  EXPECT_EQ(logFontOf(gui).lfHeight, -11);
  for (int i : {WHITE_BRUSH, BLACK_BRUSH, NULL_BRUSH, BLACK_PEN, NULL_PEN, SYSTEM_FONT, ANSI_FIXED_FONT})
    EXPECT_NE(GetStockObject(i), nullptr) << i;
  // 9 is a gap in the numbering of stock objects, 99 lies past its end.
  EXPECT_EQ(GetStockObject(9), nullptr);
  EXPECT_EQ(GetStockObject(99), nullptr);
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(192, 192, 192));
  EXPECT_NE(GetSysColorBrush(COLOR_WINDOW), nullptr);
}

TEST(GdiObjects, SelectionIsSharedState) {
  HDC dc = CreateCompatibleDC(nullptr);
  ASSERT_NE(dc, nullptr);
  // A new context holds the stock pen, brush and font.
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), GetStockObject(SYSTEM_FONT));

  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  // SelectObject returns the object of the same kind that it replaced, which is how callers put
  // the old one back.
  EXPECT_EQ(SelectObject(dc, pen), GetStockObject(BLACK_PEN));
  EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_PEN)), pen);

  // A bitmap sits in one context at a time and is not deleted while there.
  HBITMAP bitmap = CreateBitmap(4, 4, 1, 32, nullptr);
  HDC other = CreateCompatibleDC(nullptr);
  // first is the bitmap the context was created with. Selecting it again below is what releases
  // the other bitmap.
  HGDIOBJ first = SelectObject(dc, bitmap);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(SelectObject(other, bitmap), nullptr);
  // The refused deletion must leave the bitmap intact, as it is selected again afterwards.
  EXPECT_FALSE(DeleteObject(bitmap));
  EXPECT_EQ(SelectObject(dc, first), bitmap);
  EXPECT_NE(SelectObject(other, bitmap), nullptr);
  EXPECT_TRUE(DeleteDC(other));  // lets go of it
  EXPECT_TRUE(DeleteObject(bitmap));

  // A deleted pen still selected keeps drawing until replaced.
  HBITMAP canvas = CreateBitmap(4, 4, 1, 32, nullptr);
  // The pixel test needs a colour bitmap, as the context's initial one is monochrome.
  SelectObject(dc, canvas);
  HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  SelectObject(dc, red);
  EXPECT_TRUE(DeleteObject(red));
  MoveToEx(dc, 0, 1, nullptr);
  // LineTo leaves out its end point, so x runs from 0 to 3 and (2, 1) is on the line.
  LineTo(dc, 4, 1);
  EXPECT_EQ(GetPixel(dc, 2, 1), RGB(255, 0, 0));
  EXPECT_EQ(SelectObject(dc, red), nullptr);  // the handle itself is gone
  EXPECT_EQ(SelectObject(dc, nullptr), nullptr);
  // The context goes first: canvas is still selected in it, and could not be deleted until then.
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_TRUE(DeleteObject(canvas));
}

TEST(GdiRects, Arithmetic) {
  RECT a, b = {0, 0, 10, 10}, c = {5, 5, 20, 8}, out;
  // The larger left and top and the smaller right and bottom: (5, 5, 10, 8).
  EXPECT_TRUE(IntersectRect(&out, &b, &c));
  // The cast allows taking the address of a temporary, which lives until the end of the whole
  // expression.
  EXPECT_TRUE(EqualRect(&out, &(const RECT&)RECT{5, 5, 10, 8}));
  EXPECT_TRUE(UnionRect(&out, &b, &c));
  EXPECT_EQ(out.right, 20);
  SetRect(&a, 0, 0, 10, 10);
  RECT cut = {0, 0, 4, 10};
  // The cut spans the full height, so what remains is still a rectangle, starting at x = 4.
  // SubtractRect cannot take out a part that would leave another shape.
  EXPECT_TRUE(SubtractRect(&out, &a, &cut));
  EXPECT_EQ(out.left, 4);
  // Negative amounts shrink on both sides: 0 + 2 and 10 - 2 across, 0 + 3 and 10 - 3 down.
  InflateRect(&a, -2, -3);
  EXPECT_TRUE(EqualRect(&a, &(const RECT&)RECT{2, 3, 8, 7}));
  OffsetRect(&a, 1, 1);
  // After the offset a is (3, 4, 9, 8); its left and top edges count as inside.
  EXPECT_TRUE(PtInRect(&a, {3, 4}));
  EXPECT_FALSE(PtInRect(&a, {9, 4}));  // right edge outside
  RECT disjoint = {50, 50, 60, 60};
  // Without overlap the result is still written, as an empty rectangle, replacing what
  // SubtractRect left in out.
  EXPECT_FALSE(IntersectRect(&out, &b, &disjoint));
  EXPECT_TRUE(IsRectEmpty(&out));
}

// The drawing side of the class library: points, sizes and rectangles,
// device contexts and their wrappers, and the contexts of a window.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "afx/afx.h"
#include "testsupport/tempdesktop.h"

// Compares the geometry classes, the GDI wrappers and the window contexts with fixed numbers,
// handles and pixels. The geometry test needs no device, and the two after it draw or measure on a
// memory context without a window. Only the last one sets up a desktop, because it needs a window
// whose contexts it can take and give back. Objects selected into a context are replaced by the
// old ones before the test ends, since GDI does not delete a bitmap that is still selected.
TEST(AfxGeometry, PointsSizesAndRectangles) {
  CPoint p(3, 4);
  CSize s(10, 20);
  EXPECT_EQ(p + s, CPoint(13, 24));
  EXPECT_EQ(CPoint(13, 24) - p, CSize(10, 20));
  EXPECT_EQ(-p, CPoint(-3, -4));
  p += CSize(1, 1);
  EXPECT_EQ(p, CPoint(4, 5));

  CRect r(p, s);
  EXPECT_EQ(r, CRect(4, 5, 14, 25));
  EXPECT_EQ(r.Width(), 10);
  EXPECT_EQ(r.Height(), 20);
  EXPECT_EQ(r.Size(), s);
  EXPECT_EQ(r.TopLeft(), CPoint(4, 5));
  EXPECT_EQ(r.BottomRight(), CPoint(14, 25));
  EXPECT_EQ(r.CenterPoint(), CPoint(9, 15));
  EXPECT_TRUE(r.PtInRect(CPoint(4, 5)));
  EXPECT_FALSE(r.PtInRect(CPoint(14, 5)));
  r.DeflateRect(1, 2);
  EXPECT_EQ(r, CRect(5, 7, 13, 23));
  r.InflateRect(1, 2, 3, 4);
  EXPECT_EQ(r, CRect(4, 5, 16, 27));
  EXPECT_EQ(r + CPoint(1, 1), CRect(5, 6, 17, 28));
  EXPECT_EQ((r & CRect(0, 0, 10, 10)), CRect(4, 5, 10, 10));
  EXPECT_EQ((r | CRect(0, 0, 1, 1)), CRect(0, 0, 16, 27));
  EXPECT_TRUE((r & CRect(100, 100, 110, 110)).IsRectEmpty());
  CRect flipped(10, -5, 0, -20);
  flipped.NormalizeRect();
  EXPECT_EQ(flipped, CRect(0, -20, 10, -5));
  r.TopLeft() = CPoint(0, 0);
  EXPECT_EQ(r.left, 0);
  const RECT* raw = r;
  EXPECT_EQ(raw->right, 16);
}

TEST(AfxDC, WrappersOfSelectedObjects) {
  CDC dc;
  ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
  // The context is attached to this object, so the lookup returns the object itself and not a
  // temporary wrapper.
  EXPECT_EQ(CDC::FromHandle(dc.GetSafeHdc()), &dc);
  CBitmap bitmap;
  // A new memory context holds only a 1 by 1 monochrome bitmap, so the pixel checks need this one
  // selected.
  ASSERT_TRUE(bitmap.CreateBitmap(20, 10, 1, 32, nullptr));
  CBitmap* oldBitmap = dc.SelectObject(&bitmap);
  ASSERT_NE(oldBitmap, nullptr);
  EXPECT_EQ(dc.GetCurrentBitmap(), &bitmap);

  CPen red(PS_SOLID, 1, RGB(255, 0, 0));
  CPen* stock = dc.SelectObject(&red);
  ASSERT_NE(stock, nullptr);  // a temporary around the stock pen
  EXPECT_EQ(stock->GetSafeHandle(), GetStockObject(BLACK_PEN));
  // SelectObject returns what was selected before; for the red pen that is its own wrapper.
  EXPECT_EQ(dc.SelectObject(stock), &red);
  {
    CPen* again = CPen::FromHandle(static_cast<HPEN>(GetStockObject(BLACK_PEN)));
    EXPECT_EQ(again, stock);  // the same temporary
  }
  HGDIOBJ held = red.GetSafeHandle();
  CGdiObject* brush = dc.SelectStockObject(NULL_BRUSH);
  ASSERT_NE(brush, nullptr);
  EXPECT_TRUE(brush->IsKindOf(RUNTIME_CLASS(CBrush)));
  EXPECT_EQ(GetObjectType(held), static_cast<DWORD>(OBJ_PEN));

  // Drawing through the wrapper lands in the bitmap.
  dc.FillSolidRect(CRect(0, 0, 20, 10), RGB(0, 0, 255));
  EXPECT_EQ(dc.GetBkColor(), RGB(255, 255, 255));  // left as it was
  // The first colour goes along the top and left, the second along the right and bottom. The
  // corners (4, 0) and (0, 4) belong to the second, and the inside stays blue.
  dc.Draw3dRect(CRect(0, 0, 5, 5), RGB(255, 255, 255), RGB(0, 0, 0));
  EXPECT_EQ(dc.GetPixel(0, 0), RGB(255, 255, 255));
  EXPECT_EQ(dc.GetPixel(4, 0), RGB(0, 0, 0));
  EXPECT_EQ(dc.GetPixel(0, 4), RGB(0, 0, 0));
  EXPECT_EQ(dc.GetPixel(2, 2), RGB(0, 0, 255));
  CRgn region;
  ASSERT_TRUE(region.CreateRectRgn(10, 0, 20, 10));
  // Selecting a region sets the clip and returns its complexity, here a single rectangle, instead
  // of an old object.
  EXPECT_EQ(dc.SelectObject(&region), SIMPLEREGION);
  CBrush white(RGB(255, 255, 255));
  dc.FillRect(CRect(0, 0, 20, 10), &white);
  EXPECT_EQ(dc.GetPixel(2, 2), CLR_INVALID);  // outside the clip
  // Takes the clip away, so that pixels outside the region can be read again.
  dc.SelectClipRgn(nullptr);
  EXPECT_EQ(dc.GetPixel(2, 2), RGB(0, 0, 255));  // not filled
  EXPECT_EQ(dc.GetPixel(12, 2), RGB(255, 255, 255));
  dc.SelectObject(oldBitmap);
}

TEST(AfxDC, SizesAndFontsInMappingModes) {
  CDC dc;
  ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
  CSize himetric(2540, 2540);  // an inch
  dc.HIMETRICtoDP(&himetric);
  EXPECT_EQ(himetric, CSize(96, 96));
  dc.DPtoHIMETRIC(&himetric);
  EXPECT_EQ(himetric, CSize(2540, 2540));
  // A unit is 0.01 inch with y pointing up: at 96 pixels to the inch, 96 pixels are 100 units and
  // 48 are 50.
  dc.SetMapMode(MM_LOENGLISH);
  CSize pixels(96, 48);
  dc.DPtoLP(&pixels);
  EXPECT_EQ(pixels, CSize(100, 50));  // sizes keep their sign
  CRect r(0, 0, 96, 96);
  // A rectangle is converted as two points, unlike a size, so its bottom edge turns negative.
  dc.DPtoLP(r);
  EXPECT_EQ(r, CRect(0, 0, 100, -100));
  // Ten points on a context whose y axis is in hundredths of an inch:
  // 13 pixels, 14 logical units.
  CFont font;
  // The height is in tenths of a point: 10 * 96 / 72 is 13 pixels, and 13 * 100 / 96 rounds to 14
  // units. The minus sign asks for character height.
  ASSERT_TRUE(font.CreatePointFont(100, "MS Sans Serif", &dc));
  LOGFONTA lf{};
  font.GetLogFont(&lf);
  EXPECT_EQ(lf.lfHeight, -14);
  CFont* old = dc.SelectObject(&font);
  TEXTMETRIC tm{};
  ASSERT_TRUE(dc.GetTextMetrics(&tm));
  EXPECT_EQ(dc.GetTextExtent(CString("")).cx, 0);
  EXPECT_GT(dc.GetTextExtent(CString("Route")).cx, 0);
  dc.SelectObject(old);
}

TEST(AfxDC, ContextsOfAWindow) {
  ::setenv("VELMORA_DESKTOP_IDLE_MS", "1000", 1);
  vlm::test::TempDesktop desktop;
  CWnd window;
  ASSERT_TRUE(window.CreateEx(0, "Button", "frame", BS_GROUPBOX, CRect(0, 0, 120, 80), nullptr, 0));
  // Declared outside the blocks so that the handle can be examined after each context object has
  // given it back.
  HDC client = nullptr;
  {
    CClientDC dc(&window);
    client = dc.GetSafeHdc();
    ASSERT_NE(client, nullptr);
    RECT box{};
    EXPECT_NE(dc.GetClipBox(&box), ERROR);
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 96);
    // Released against the wrong window, the call fails and leaves the context for CClientDC's
    // destructor.
    EXPECT_EQ(ReleaseDC(nullptr, client), 0);  // not the screen's
  }
  EXPECT_EQ(GetObjectType(client), 0u);  // given back
  // The paint context covers what was invalidated: here the client area.
  InvalidateRect(window, nullptr, TRUE);
  RECT clientArea{};
  GetClientRect(window, &clientArea);
  {
    // The constructor begins painting and the destructor ends it, so the handle is valid only
    // inside this block.
    CPaintDC paint(&window);
    ASSERT_NE(paint.GetSafeHdc(), nullptr);
    EXPECT_EQ(paint.m_ps.hdc, paint.GetSafeHdc());
    EXPECT_EQ(paint.m_ps.rcPaint.right, clientArea.right);
    client = paint.GetSafeHdc();
  }
  EXPECT_EQ(GetObjectType(client), 0u);
  // A handle of no window must give null, not the screen's context that a null handle would give.
  EXPECT_EQ(GetDC(reinterpret_cast<HWND>(uintptr_t(0x7FFFFF00))), nullptr);
  EXPECT_TRUE(window.DestroyWindow());
}

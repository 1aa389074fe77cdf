// Mapping modes and the one rounding rule of every conversion, saving and
// restoring a context.
#include <gtest/gtest.h>

#include "TestCanvas.h"

using vlm::gdi::test::TestCanvas;

TEST(GdiMapping, LoEnglishAt96Dpi) {
  TestCanvas canvas(100, 100);
  HDC dc = canvas.dc();
  ASSERT_EQ(SetMapMode(dc, MM_LOENGLISH), MM_TEXT);
  SIZE we{}, ve{};
  GetWindowExtEx(dc, &we);
  GetViewportExtEx(dc, &ve);
  EXPECT_EQ(we.cx, 100);
  EXPECT_EQ(ve.cx, 96);
  EXPECT_EQ(ve.cy, -96);  // y up
  // Logical to device: exact value rounded half away from zero.
  struct Case {
    POINT logical, device;
  } cases[] = {{{100, -100}, {96, 96}},  {{1, -1}, {1, 1}},     {{50, 0}, {48, 0}},
               {{13, -13}, {12, 12}},    {{-13, 13}, {-12, -12}}, {{25, -25}, {24, 24}}};
  for (const Case& c : cases) {
    POINT p = c.logical;
    LPtoDP(dc, &p, 1);
    EXPECT_EQ(p.x, c.device.x) << c.logical.x;
    EXPECT_EQ(p.y, c.device.y) << c.logical.y;
  }
  // Every pixel survives the trip to logical units and back.
  for (LONG px = -500; px <= 500; ++px) {
    POINT p = {px, px};
    DPtoLP(dc, &p, 1);
    POINT logical = p;
    LPtoDP(dc, &p, 1);
    ASSERT_EQ(p.x, px) << "via " << logical.x;
    ASSERT_EQ(p.y, px) << "via " << logical.y;
  }
  // A logical position read back from its pixel moves to the pixel's own
  // logical value: what a saved position becomes.
  struct Trip {
    LONG in, out;
  } trips[] = {{0, 0}, {1, 1}, {12, 13}, {13, 13}, {37, 38}, {51, 51}, {-12, -13}, {-37, -38}, {1000, 1000}};
  for (const Trip& t : trips) {
    POINT p = {t.in, -t.in};
    LPtoDP(dc, &p, 1);
    DPtoLP(dc, &p, 1);
    EXPECT_EQ(p.x, t.out) << t.in;
    EXPECT_EQ(p.y, -t.out) << t.in;
  }
}

TEST(GdiMapping, AnisotropicOriginsAndExtents) {
  TestCanvas canvas(10, 10);
  HDC dc = canvas.dc();
  SetMapMode(dc, MM_ANISOTROPIC);
  EXPECT_TRUE(SetWindowExtEx(dc, 3000, 3000, nullptr));
  EXPECT_TRUE(SetViewportExtEx(dc, 300, -150, nullptr));
  SetWindowOrgEx(dc, 1000, 0, nullptr);
  SetViewportOrgEx(dc, 5, 200, nullptr);
  POINT p[2] = {{1000, 0}, {1015, 3000}};
  LPtoDP(dc, p, 2);
  EXPECT_EQ(p[0].x, 5);
  EXPECT_EQ(p[0].y, 200);
  EXPECT_EQ(p[1].x, 7);  // 1.5 rounds away from zero
  EXPECT_EQ(p[1].y, 50);
  EXPECT_FALSE(SetWindowExtEx(dc, 0, 10, nullptr));
  OffsetViewportOrgEx(dc, 1, 1, nullptr);
  POINT org{};
  GetViewportOrgEx(dc, &org);
  EXPECT_EQ(org.x, 6);
  // Fixed modes ignore new extents.
  SetMapMode(dc, MM_TEXT);
  EXPECT_TRUE(SetWindowExtEx(dc, 50, 50, nullptr));
  SIZE e{};
  GetWindowExtEx(dc, &e);
  EXPECT_EQ(e.cx, 1);
}

TEST(GdiMapping, SaveAndRestoreTheWholeState) {
  TestCanvas canvas(20, 20);
  HDC dc = canvas.dc();
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 255, 0));
  int first = SaveDC(dc);
  EXPECT_EQ(first, 1);
  SelectObject(dc, pen);
  SetMapMode(dc, MM_LOENGLISH);
  SetTextColor(dc, RGB(1, 1, 1));
  IntersectClipRect(dc, 0, 0, 10, -10);
  EXPECT_EQ(SaveDC(dc), 2);
  SetROP2(dc, R2_NOT);
  EXPECT_TRUE(RestoreDC(dc, -1));  // the latest
  EXPECT_EQ(GetROP2(dc), R2_COPYPEN);
  EXPECT_EQ(GetMapMode(dc), MM_LOENGLISH);
  EXPECT_TRUE(RestoreDC(dc, first));
  EXPECT_EQ(GetMapMode(dc), MM_TEXT);
  EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
  RECT clip{};
  EXPECT_EQ(GetClipBox(dc, &clip), SIMPLEREGION);
  EXPECT_EQ(clip.right, 20);
  EXPECT_FALSE(RestoreDC(dc, 1));  // used up
  EXPECT_FALSE(RestoreDC(dc, 0));
  DeleteObject(pen);
}

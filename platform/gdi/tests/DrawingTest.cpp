// Pixels of lines, shapes, raster operations, regions and clipping, and
// the display contexts the window layer lends over an image.
#include <gtest/gtest.h>

#include "TestCanvas.h"

using vlm::gdi::test::TestCanvas;

namespace {

// Small in-memory canvases are drawn on with the public GDI calls, then single pixels or a whole
// sketch are compared with values worked out by hand. The tests share no state: each makes its own
// canvas and objects, and selects something else before deleting a pen or brush that a context
// holds. The last one does without TestCanvas and lends contexts over an image, or over nothing,
// to see where drawing lands and who may close them.
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;

// The image's pixels as text, '#' where they differ from white.
std::string sketch(const TestCanvas& c, int w, int h) {
  std::string out;
  for (int y = 0; y < h; ++y) {
    // Any colour but white counts as '#', so colours need their own checks through at().
    for (int x = 0; x < w; ++x) out += c.at(x, y) == kWhite ? '.' : '#';
    out += '\n';
  }
  return out;
}

}  // namespace

// The first line covers x 0 to 3 and leaves (4, 0) to the second, which covers y 0 to 2; (4, 3)
// becomes the current position yet stays white.
TEST(GdiDrawing, LinesStopShortOfTheirEnd) {
  TestCanvas c(6, 4);
  MoveToEx(c.dc(), 0, 0, nullptr);
  LineTo(c.dc(), 4, 0);
  LineTo(c.dc(), 4, 3);
  POINT pos{};
  GetCurrentPositionEx(c.dc(), &pos);
  EXPECT_EQ(pos.x, 4);
  EXPECT_EQ(pos.y, 3);
  EXPECT_EQ(sketch(c, 6, 4),
            "#####.\n"
            "....#.\n"
            "....#.\n"
            "......\n");
}

TEST(GdiDrawing, RectangleLeavesItsRightAndBottomEdgesOut) {
  TestCanvas c(6, 5);
  Rectangle(c.dc(), 0, 0, 5, 4);  // the white stock brush inside
  EXPECT_EQ(sketch(c, 6, 5),
            "#####.\n"
            "#...#.\n"
            "#...#.\n"
            "#####.\n"
            "......\n");
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  HGDIOBJ old = SelectObject(c.dc(), red);
  Rectangle(c.dc(), 0, 0, 5, 4);
  EXPECT_EQ(c.at(0, 0), kBlack);
  EXPECT_EQ(c.at(2, 2), 0xFF0000u);
  EXPECT_EQ(c.at(4, 3), kBlack);
  // Without a pen the shape is a pixel smaller each way.
  TestCanvas bare(6, 5);
  // The red brush makes the bare shape visible, since sketch would not show the default white one.
  SelectObject(bare.dc(), red);
  SelectObject(bare.dc(), GetStockObject(NULL_PEN));
  Rectangle(bare.dc(), 0, 0, 5, 4);
  EXPECT_EQ(sketch(bare, 6, 5),
            "####..\n"
            "####..\n"
            "####..\n"
            "......\n"
            "......\n");
  SelectObject(c.dc(), old);
  // This handle came from c, but it goes into both contexts so that neither holds red when it is
  // deleted.
  SelectObject(bare.dc(), old);
  DeleteObject(red);
}

TEST(GdiDrawing, NotAndXorTwiceLeaveNoTrace) {
  TestCanvas c(40, 30);
  RECT area = {0, 0, 40, 30};
  HBRUSH mixed = CreateSolidBrush(RGB(12, 200, 99));
  FillRect(c.dc(), &area, mixed);
  RECT half = {0, 0, 20, 30};
  // COLOR_HIGHLIGHT + 1 stands for a system colour in place of a brush, here pixel 0x000080, so
  // the outlines cross two different backgrounds.
  FillRect(c.dc(), &half, reinterpret_cast<HBRUSH>(COLOR_HIGHLIGHT + 1));
  std::vector<uint32_t> before;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) before.push_back(c.at(x, y));

  HPEN pen = CreatePen(PS_DOT, 1, RGB(255, 0, 255));
  SelectObject(c.dc(), pen);
  SelectObject(c.dc(), GetStockObject(NULL_BRUSH));
  for (int rop : {R2_NOT, R2_XORPEN}) {
    SetROP2(c.dc(), rop);
    for (int pass = 0; pass < 2; ++pass) {
      Rectangle(c.dc(), 3, 3, 35, 25);
      MoveToEx(c.dc(), 0, 29, nullptr);
      LineTo(c.dc(), 39, 0);
      RECT focus = {5, 5, 30, 20};
      DrawFocusRect(c.dc(), &focus);
      if (pass == 0) {
        // (3, 3) is the outline's top-left corner, over 0x000080: NOT gives 0xFFFF7F and XOR with
        // the magenta pen gives 0xFF007F. Without this check, drawing nothing at all would pass
        // too.
        EXPECT_EQ(c.at(3, 3), rop == R2_NOT ? 0xFFFFFF - 0x000080u : (0x000080u ^ 0xFF00FFu));
      }
    }
    // Rows of 40 were pushed in order, so pixel (x, y) is entry y * 40 + x. The canvas must be
    // back as it was before the next mode starts.
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) ASSERT_EQ(c.at(x, y), before[size_t(y * 40 + x)]) << rop << " at " << x << "," << y;
  }
  SelectObject(c.dc(), GetStockObject(BLACK_PEN));
  DeleteObject(pen);
  DeleteObject(mixed);
}

// Edge pixels are marked where x + y is even: (4, 0) is, (5, 0) is not, (5, 1) is, so the dots run
// on round the corner.
TEST(GdiDrawing, FocusRectangleIsDotted) {
  TestCanvas c(6, 4);
  RECT r = {0, 0, 6, 4};
  DrawFocusRect(c.dc(), &r);
  EXPECT_EQ(sketch(c, 6, 4),
            "#.#.#.\n"
            ".....#\n"
            "#.....\n"
            ".#.#.#\n");
}

TEST(GdiDrawing, PenStylesAndGaps) {
  TestCanvas c(30, 2);
  HPEN dot = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
  SelectObject(c.dc(), dot);
  SetBkColor(c.dc(), RGB(255, 0, 0));
  MoveToEx(c.dc(), 0, 0, nullptr);
  LineTo(c.dc(), 12, 0);
  // Opaque gaps take the background colour, transparent ones leave it.
  EXPECT_EQ(c.at(0, 0), kBlack);
  EXPECT_EQ(c.at(3, 0), 0xFF0000u);
  SetBkMode(c.dc(), TRANSPARENT);
  MoveToEx(c.dc(), 0, 1, nullptr);
  LineTo(c.dc(), 12, 1);
  EXPECT_EQ(c.at(2, 1), kBlack);
  EXPECT_EQ(c.at(3, 1), kWhite);
  // A styled pen wider than a pixel draws solid.
  HPEN wide = CreatePen(PS_DASH, 3, RGB(0, 0, 255));
  SelectObject(c.dc(), wide);
  MoveToEx(c.dc(), 14, 1, nullptr);
  LineTo(c.dc(), 29, 1);
  // The mode is still TRANSPARENT, so a gap in the dashes would show as white. The end columns 14
  // and 29 are not checked.
  for (int x = 15; x < 29; ++x) EXPECT_EQ(c.at(x, 1), 0x0000FFu) << x;
  SelectObject(c.dc(), GetStockObject(BLACK_PEN));
  DeleteObject(dot);
  DeleteObject(wide);
}

TEST(GdiDrawing, EdgesInTheSystemColours) {
  TestCanvas c(6, 6);
  RECT r = {0, 0, 6, 6};
  DrawEdge(c.dc(), &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  EXPECT_EQ(r.left, 2);
  EXPECT_EQ(r.right, 4);
  EXPECT_EQ(c.at(0, 0), 0x808080u);  // outer top-left: shadow
  EXPECT_EQ(c.at(5, 5), 0xFFFFFFu);  // outer bottom-right: highlight
  EXPECT_EQ(c.at(0, 5), 0xFFFFFFu);  // the far corners go with the bottom and right
  EXPECT_EQ(c.at(1, 1), 0x000000u);  // inner top-left: dark shadow
  EXPECT_EQ(c.at(4, 4), 0xDFDFDFu);  // inner bottom-right: light
  RECT frame = {1, 1, 5, 5};
  FrameRect(c.dc(), &frame, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  // The frame covers the border of columns and rows 1 to 4, so (4, 4) turns from light to black,
  // while (2, 2) lies inside it.
  EXPECT_EQ(c.at(4, 4), kBlack);
  EXPECT_EQ(c.at(2, 2), kWhite);
}

TEST(GdiRegions, PolygonsCombinationsAndClips) {
  POINT triangle[] = {{0, 0}, {10, 0}, {0, 10}};
  HRGN tri = CreatePolygonRgn(triangle, 3, ALTERNATE);
  EXPECT_TRUE(PtInRegion(tri, 1, 1));
  EXPECT_FALSE(PtInRegion(tri, 8, 8));
  RECT box{};
  EXPECT_EQ(GetRgnBox(tri, &box), COMPLEXREGION);
  EXPECT_EQ(box.left, 0);
  // Pixels whose centres lie inside: the last column and row are out.
  EXPECT_EQ(box.right, 9);
  // Pixel (9, 0) has its centre at (9.5, 0.5), on the slanted side, and is left out; (8, 0) is in,
  // which makes the exclusive right edge 9, and the bottom likewise.
  EXPECT_EQ(box.bottom, 9);

  // The middle of a five-pointed star is inside twice: ALTERNATE leaves a
  // hole there that WINDING fills.
  POINT star[] = {{30, 0}, {60, 80}, {0, 30}, {70, 30}, {10, 80}};
  HRGN alternate = CreatePolygonRgn(star, 5, ALTERNATE);
  HRGN winding = CreatePolygonRgn(star, 5, WINDING);
  EXPECT_FALSE(PtInRegion(alternate, 35, 40));
  EXPECT_TRUE(PtInRegion(winding, 35, 40));
  EXPECT_TRUE(PtInRegion(alternate, 30, 10));
  EXPECT_TRUE(PtInRegion(winding, 30, 10));

  HRGN a = CreateRectRgn(0, 0, 10, 10), b = CreateRectRgn(5, 5, 15, 15), out = CreateRectRgn(0, 0, 0, 0);
  // Here in must lie in the result and out must not. Regions a and b overlap from 5 to 10, so (6,
  // 6) is kept by RGN_AND and dropped by RGN_XOR and RGN_DIFF.
  struct Case {
    int mode, kind;
    POINT in, out;
  } cases[] = {{RGN_AND, SIMPLEREGION, {6, 6}, {2, 2}},
               {RGN_OR, COMPLEXREGION, {12, 12}, {12, 2}},
               {RGN_XOR, COMPLEXREGION, {2, 2}, {6, 6}},
               {RGN_DIFF, COMPLEXREGION, {2, 2}, {6, 6}},
               {RGN_COPY, SIMPLEREGION, {9, 9}, {10, 10}}};
  for (const Case& k : cases) {
    EXPECT_EQ(CombineRgn(out, a, b, k.mode), k.kind) << k.mode;
    EXPECT_TRUE(PtInRegion(out, k.in.x, k.in.y)) << k.mode;
    EXPECT_FALSE(PtInRegion(out, k.out.x, k.out.y)) << k.mode;
  }
  EXPECT_EQ(CombineRgn(out, a, nullptr, RGN_AND), ERROR);

  // Drawing stays inside the clip.
  TestCanvas c(20, 20);
  EXPECT_EQ(SelectClipRgn(c.dc(), tri), COMPLEXREGION);
  // Pixel (1, 1) lies in the triangle, so only this exclusion can keep it white.
  EXPECT_EQ(ExcludeClipRect(c.dc(), 0, 0, 2, 2), COMPLEXREGION);
  RECT all = {0, 0, 20, 20};
  FillRect(c.dc(), &all, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(c.at(3, 3), kBlack);
  EXPECT_EQ(c.at(1, 1), kWhite);
  EXPECT_EQ(c.at(9, 9), kWhite);
  EXPECT_TRUE(PtVisible(c.dc(), 3, 3));
  EXPECT_FALSE(PtVisible(c.dc(), 15, 15));
  EXPECT_EQ(SelectClipRgn(c.dc(), nullptr), SIMPLEREGION);
  for (HRGN r : {tri, alternate, winding, a, b, out}) DeleteObject(r);
}

TEST(GdiDisplayContexts, DrawOnlyWhereTheyAreLent) {
  auto image = vlm::gdi::Image::create(30, 20);
  vlm::gdi::DeviceTarget target;
  target.image = image;
  target.origin = {10, 5};
  // Parts are in device units from the origin, with right and bottom exclusive: image (22, 8) is
  // device (12, 3), one row below the second part.
  target.visible = {{0, 0, 10, 10}, {12, 0, 20, 3}};
  int owner = 0, stranger = 0;
  target.owner = &owner;
  HDC dc = vlm::gdi::openDeviceContext(target);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(vlm::gdi::deviceContextOwner(dc), &owner);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
  RECT all = {-10, -5, 30, 30};
  FillRect(dc, &all, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(image->pixel(10, 5), kBlack);   // device (0, 0)
  EXPECT_EQ(image->pixel(19, 14), kBlack);  // device (9, 9)
  EXPECT_EQ(image->pixel(20, 5), kWhite);   // device (10, 0): a gap between the parts
  EXPECT_EQ(image->pixel(22, 7), kBlack);   // device (12, 2)
  EXPECT_EQ(image->pixel(22, 8), kWhite);
  EXPECT_EQ(image->pixel(9, 5), kWhite);    // left of the origin
  RECT clip{};
  EXPECT_EQ(GetClipBox(dc, &clip), COMPLEXREGION);
  EXPECT_EQ(clip.right, 20);
  EXPECT_FALSE(DeleteDC(dc));  // given back, not deleted
  // A close with the wrong owner fails and leaves the context open, as the next close shows; the
  // one after that fails because the context is already closed.
  EXPECT_FALSE(vlm::gdi::closeDeviceContext(dc, &stranger));
  EXPECT_TRUE(vlm::gdi::closeDeviceContext(dc, &owner));
  EXPECT_FALSE(vlm::gdi::closeDeviceContext(dc, &owner));

  // A context lent over nothing keeps its state and draws nowhere.
  vlm::gdi::DeviceTarget nowhere;
  HDC blind = vlm::gdi::openDeviceContext(nowhere);
  EXPECT_TRUE(FillRect(blind, &all, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
  EXPECT_EQ(SetTextColor(blind, RGB(1, 2, 3)), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(blind, 0, 0), CLR_INVALID);
  EXPECT_TRUE(vlm::gdi::closeDeviceContext(blind, nullptr));
}

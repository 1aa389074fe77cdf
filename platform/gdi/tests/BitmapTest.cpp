// Bitmaps and DIBs: making them from DIBs and reading them back, blits
// with raster operations, stretching and mirroring, monochrome bitmaps and
// DIB sections.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "TestCanvas.h"
#include "kernel/winbase.h"

using vlm::gdi::test::TestCanvas;

namespace {

// A DIB header followed by room for a colour table.
struct Dib {
  BITMAPINFOHEADER header;
  RGBQUAD colours[256];
};

Dib header(LONG w, LONG h, WORD bits, DWORD compression = BI_RGB) {
  Dib d{};
  d.header = {sizeof(BITMAPINFOHEADER), w, h, 1, bits, compression, 0, 0, 0, 0, 0};
  return d;
}

const BITMAPINFO* info(const Dib& d) { return reinterpret_cast<const BITMAPINFO*>(&d); }

// A memory context holding a new colour bitmap of w x h, white.
struct MemoryCanvas {
  MemoryCanvas(int w, int h) {
    HDC screen = CreateCompatibleDC(nullptr);
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateBitmap(w, h, 1, 32, nullptr);
    old = SelectObject(dc, bitmap);
    DeleteDC(screen);
  }
  ~MemoryCanvas() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old;
};

}  // namespace

TEST(GdiBitmaps, DibsInAndOutAtEveryDepth) {
  // 3 x 2, bottom-up, 24 bits: the bottom row blue, green, red.
  std::vector<uint8_t> bits = {0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0,          // bottom
                               0, 0, 0, 0xFF, 0xFF, 0xFF, 0x80, 0x80, 0x80, 0, 0, 0};  // top
  Dib d = header(3, 2, 24);
  HDC fresh = CreateCompatibleDC(nullptr);
  HBITMAP bm = CreateDIBitmap(fresh, &d.header, CBM_INIT, bits.data(), info(d), DIB_RGB_COLORS);
  ASSERT_NE(bm, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bm);
  // A memory context starts monochrome, so this bitmap is black and white.
  EXPECT_EQ(GetPixel(dc, 0, 1), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 1, 0), RGB(255, 255, 255));
  SelectObject(dc, old);
  DeleteObject(bm);
  DeleteDC(fresh);

  TestCanvas screen(4, 4);
  bm = CreateDIBitmap(screen.dc(), &d.header, CBM_INIT, bits.data(), info(d), DIB_RGB_COLORS);
  old = SelectObject(dc, bm);
  EXPECT_EQ(GetPixel(dc, 0, 1), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc, 2, 1), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 2, 0), RGB(128, 128, 128));
  SelectObject(dc, old);

  // The header alone, then the rows back at each depth.
  Dib q{};
  q.header.biSize = sizeof(BITMAPINFOHEADER);
  ASSERT_NE(GetDIBits(dc, bm, 0, 2, nullptr, reinterpret_cast<BITMAPINFO*>(&q), DIB_RGB_COLORS), 0);
  EXPECT_EQ(q.header.biWidth, 3);
  EXPECT_EQ(q.header.biHeight, 2);
  EXPECT_EQ(q.header.biBitCount, 32);
  EXPECT_EQ(q.header.biSizeImage, 24u);
  for (WORD depth : {WORD(1), WORD(4), WORD(8), WORD(24), WORD(32)}) {
    Dib out = header(3, 2, depth);
    std::vector<uint8_t> rows(16 * 2);
    ASSERT_EQ(GetDIBits(dc, bm, 0, 2, rows.data(), reinterpret_cast<BITMAPINFO*>(&out), DIB_RGB_COLORS), 2) << depth;
    // Back through a DIB of that depth, the colours the depth keeps.
    TestCanvas back(3, 2);
    ASSERT_EQ(StretchDIBits(back.dc(), 0, 0, 3, 2, 0, 0, 3, 2, rows.data(), info(out), DIB_RGB_COLORS, SRCCOPY), 2);
    if (depth >= 4) {
      EXPECT_EQ(back.at(0, 1), 0x0000FFu) << depth;
      EXPECT_EQ(back.at(2, 1), 0xFF0000u) << depth;
      EXPECT_EQ(back.at(0, 0), 0x000000u) << depth;
      EXPECT_EQ(back.at(1, 0), 0xFFFFFFu) << depth;
    }
    if (depth >= 24) {
      EXPECT_EQ(back.at(2, 0), 0x808080u);
    }
  }
  DeleteObject(bm);
  DeleteDC(dc);
}

TEST(GdiBitmaps, StretchDibitsMirrorsOnANegativeHeight) {
  // 1 x 2 top-down: red over blue.
  uint32_t bits[2] = {0xFF0000, 0x0000FF};
  Dib d = header(1, -2, 32);
  TestCanvas c(4, 4);
  EXPECT_EQ(StretchDIBits(c.dc(), 0, 0, 1, 2, 0, 0, 1, 2, bits, info(d), DIB_RGB_COLORS, SRCCOPY), 2);
  EXPECT_EQ(c.at(0, 0), 0xFF0000u);
  EXPECT_EQ(c.at(0, 1), 0x0000FFu);
  StretchDIBits(c.dc(), 1, 2, 1, -2, 0, 0, 1, 2, bits, info(d), DIB_RGB_COLORS, SRCCOPY);
  EXPECT_EQ(c.at(1, 0), 0x0000FFu);
  EXPECT_EQ(c.at(1, 1), 0xFF0000u);
  // With y up (a printer's MM_LOENGLISH) width by minus height is upright.
  SetMapMode(c.dc(), MM_LOENGLISH);
  StretchDIBits(c.dc(), 3, 0, 1, -4, 0, 0, 1, 2, bits, info(d), DIB_RGB_COLORS, SRCCOPY);
  EXPECT_EQ(c.at(3, 0), 0xFF0000u);  // logical 3 is device 3 (2.88)
  EXPECT_EQ(c.at(3, 3), 0x0000FFu);

  // RLE8: a run of two of colour 1, then one literal-run row.
  Dib rle = header(3, 2, 8, BI_RLE8);
  rle.header.biClrUsed = 2;
  rle.colours[0] = {0, 0, 0, 0};
  rle.colours[1] = {0, 0xFF, 0, 0};
  uint8_t packed[] = {2, 1, 0, 0, 0, 3, 1, 0, 1, 0, 0, 1};
  rle.header.biSizeImage = sizeof(packed);
  TestCanvas r(3, 2);
  EXPECT_EQ(StretchDIBits(r.dc(), 0, 0, 3, 2, 0, 0, 3, 2, packed, info(rle), DIB_RGB_COLORS, SRCCOPY), 2);
  EXPECT_EQ(r.at(0, 1), 0x00FF00u);
  EXPECT_EQ(r.at(2, 1), 0x000000u);  // left unwritten: colour 0
  EXPECT_EQ(r.at(1, 0), 0x000000u);
  EXPECT_EQ(r.at(2, 0), 0x00FF00u);
}

// Part of a DIB: ySrc counts from the top row of a top-down DIB (negative
// height) and from the bottom row of a bottom-up one.
TEST(GdiBitmaps, StretchDibitsTakesPartOfATopDownOrBottomUpDib) {
  // 1 x 4, rows in memory order: red, green, blue, white.
  uint32_t bits[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
  struct Case {
    LONG height;
    int ySrc, rows;
    std::vector<uint32_t> shown;  // top first
  };
  for (const Case& c : {Case{-4, 1, 2, {0x00FF00, 0x0000FF}}, Case{-4, 2, 1, {0x0000FF}}, Case{-4, 3, 1, {0xFFFFFF}},
                        Case{4, 1, 2, {0x0000FF, 0x00FF00}}, Case{4, 0, 1, {0xFF0000}}, Case{4, 3, 1, {0xFFFFFF}}}) {
    Dib d = header(1, c.height, 32);
    TestCanvas canvas(1, 4);
    EXPECT_EQ(StretchDIBits(canvas.dc(), 0, 0, 1, c.rows, 0, c.ySrc, 1, c.rows, bits, info(d), DIB_RGB_COLORS, SRCCOPY),
              4);
    for (int y = 0; y < c.rows; ++y)
      EXPECT_EQ(canvas.at(0, y), c.shown[size_t(y)]) << "height " << c.height << ", ySrc " << c.ySrc << ", row " << y;
  }
}

TEST(GdiBitmaps, BlitsAndTheirRasterOperations) {
  MemoryCanvas src(2, 2);
  SetPixel(src.dc, 0, 0, RGB(255, 0, 0));
  SetPixel(src.dc, 1, 1, RGB(0, 0, 255));
  TestCanvas c(8, 8);
  RECT all = {0, 0, 8, 8};
  HBRUSH grey = CreateSolidBrush(RGB(100, 150, 200));
  FillRect(c.dc(), &all, grey);

  ASSERT_TRUE(BitBlt(c.dc(), 0, 0, 2, 2, src.dc, 0, 0, SRCCOPY));
  EXPECT_EQ(c.at(0, 0), 0xFF0000u);
  EXPECT_EQ(c.at(1, 0), 0xFFFFFFu);
  // SRCINVERT twice puts everything back; DSTINVERT twice too.
  BitBlt(c.dc(), 2, 2, 2, 2, src.dc, 0, 0, SRCINVERT);
  EXPECT_EQ(c.at(2, 2), (0x6496C8u ^ 0xFF0000u));
  BitBlt(c.dc(), 2, 2, 2, 2, src.dc, 0, 0, SRCINVERT);
  EXPECT_EQ(c.at(2, 2), 0x6496C8u);
  PatBlt(c.dc(), 4, 4, 1, 1, DSTINVERT);
  EXPECT_EQ(c.at(4, 4), 0xFFFFFFu - 0x6496C8u);
  PatBlt(c.dc(), 4, 4, 1, 1, DSTINVERT);
  EXPECT_EQ(c.at(4, 4), 0x6496C8u);
  // The pattern is the selected brush; BLACKNESS needs nothing.
  SelectObject(c.dc(), GetStockObject(BLACK_BRUSH));
  PatBlt(c.dc(), 5, 5, 1, 1, PATCOPY);
  EXPECT_EQ(c.at(5, 5), 0u);
  SelectObject(c.dc(), GetStockObject(WHITE_BRUSH));
  PatBlt(c.dc(), 6, 6, 1, 1, BLACKNESS);
  EXPECT_EQ(c.at(6, 6), 0u);
  EXPECT_FALSE(PatBlt(c.dc(), 0, 0, 1, 1, SRCCOPY));  // reads a source it has not

  // Stretching doubles each pixel; a negative width mirrors.
  StretchBlt(c.dc(), 4, 0, 4, 4, src.dc, 0, 0, 2, 2, SRCCOPY);
  EXPECT_EQ(c.at(4, 0), 0xFF0000u);
  EXPECT_EQ(c.at(5, 1), 0xFF0000u);
  EXPECT_EQ(c.at(7, 3), 0x0000FFu);
  StretchBlt(c.dc(), 2, 6, -2, 2, src.dc, 0, 0, 2, 2, SRCCOPY);
  EXPECT_EQ(c.at(1, 6), 0xFF0000u);
  EXPECT_EQ(c.at(0, 7), 0x0000FFu);
  DeleteObject(grey);
}

TEST(GdiBitmaps, MonochromeMeetsColour) {
  // A monochrome bitmap: rows of WORDs, a set bit is white.
  WORD rows[2] = {0x0080, 0x0040};  // (0,0) white, (1,1) white
  HBITMAP mono = CreateBitmap(2, 2, 1, 1, rows);
  HDC monoDc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(monoDc, mono);
  TestCanvas c(4, 2);
  SetTextColor(c.dc(), RGB(255, 0, 0));
  SetBkColor(c.dc(), RGB(0, 0, 255));
  BitBlt(c.dc(), 0, 0, 2, 2, monoDc, 0, 0, SRCCOPY);
  EXPECT_EQ(c.at(0, 0), 0x0000FFu);  // white: the background colour
  EXPECT_EQ(c.at(1, 0), 0xFF0000u);  // black: the text colour
  // Colour to monochrome: the source's background colour becomes white.
  SetPixel(c.dc(), 3, 0, RGB(0, 255, 0));
  SetBkColor(c.dc(), RGB(0, 255, 0));
  BitBlt(monoDc, 0, 0, 2, 2, c.dc(), 2, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(monoDc, 1, 0), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(monoDc, 0, 0), RGB(0, 0, 0));
  EXPECT_EQ(GetDeviceCaps(monoDc, BITSPIXEL), 1);
  SelectObject(monoDc, old);
  DeleteObject(mono);
  DeleteDC(monoDc);
}

TEST(GdiBitmaps, DibSectionsShareTheirBits) {
  Dib d = header(2, 2, 32);  // bottom-up
  void* raw = nullptr;
  HBITMAP section = CreateDIBSection(nullptr, info(d), DIB_RGB_COLORS, &raw, nullptr, 0);
  ASSERT_NE(section, nullptr);
  auto* bits = static_cast<uint32_t*>(raw);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, section);
  bits[0] = 0x123456;  // bottom-left, written by the program
  EXPECT_EQ(GetPixel(dc, 0, 1), RGB(0x12, 0x34, 0x56));
  SetPixel(dc, 1, 0, RGB(1, 2, 3));  // top-right, drawn
  EXPECT_EQ(bits[3] & 0xFFFFFF, 0x010203u);
  // The 8-bit form keeps its own palette.
  Dib p = header(4, 1, 8);
  p.header.biClrUsed = 2;
  p.colours[1] = {0, 0, 0xFF, 0};
  void* raw8 = nullptr;
  HBITMAP indexed = CreateDIBSection(nullptr, info(p), DIB_RGB_COLORS, &raw8, nullptr, 0);
  SelectObject(dc, indexed);
  static_cast<uint8_t*>(raw8)[2] = 1;
  EXPECT_EQ(GetPixel(dc, 2, 0), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0, 0, 0));
  SelectObject(dc, old);
  DeleteObject(section);
  DeleteObject(indexed);
  DeleteDC(dc);
}

TEST(GdiBitmaps, ReadingTheSelectedBitmapThroughATemporaryOne) {
  // Take a context's bitmap out by selecting a small one in, read its size
  // and depth, put it back: the way a picture is copied as a DIB.
  TestCanvas screen(2, 2);
  HBITMAP picture = CreateCompatibleBitmap(screen.dc(), 30, 20);
  HDC mem = CreateCompatibleDC(screen.dc());
  HGDIOBJ original = SelectObject(mem, picture);
  HBITMAP temporary = CreateCompatibleBitmap(screen.dc(), 10, 10);
  auto taken = static_cast<HBITMAP>(SelectObject(mem, temporary));
  EXPECT_EQ(taken, picture);
  BITMAP bm{};
  GetObjectA(taken, sizeof(bm), &bm);
  EXPECT_EQ(bm.bmWidth, 30);
  EXPECT_EQ(bm.bmBitsPixel * bm.bmPlanes, 32);
  EXPECT_EQ(SelectObject(mem, taken), temporary);
  EXPECT_TRUE(DeleteObject(temporary));
  SelectObject(mem, original);
  DeleteObject(picture);
  DeleteDC(mem);
}

// A bitmap wider or taller than an image can be (Cairo's 32767 pixels,
// though within the pixel count a DIB may have) is refused, not made over
// a surface that does not exist.
TEST(GdiBitmaps, ABitmapLargerThanAnImageCanBeIsRefused) {
  const int over = vlm::gdi::Image::kMaxSide + 1;
  EXPECT_EQ(vlm::gdi::Image::create(over, 1), nullptr);
  EXPECT_EQ(vlm::gdi::Image::create(1, over), nullptr);
  auto image = vlm::gdi::Image::create(2, 2);
  ASSERT_TRUE(image);
  EXPECT_FALSE(image->resize(over, 2));
  EXPECT_EQ(image->width(), 2) << "kept as it was";
  TestCanvas screen(4, 4);
  Dib d = header(over, 1, 32);
  std::vector<uint32_t> row(size_t(over), 0xFF0000);
  for (auto make : std::vector<std::function<HBITMAP()>>{
           [&] { return CreateBitmap(over, 1, 1, 32, nullptr); },
           [&] { return CreateCompatibleBitmap(screen.dc(), 1, over); },
           [&] { return CreateDIBitmap(screen.dc(), &d.header, CBM_INIT, row.data(), info(d), DIB_RGB_COLORS); },
           [&] { return CreateDIBSection(screen.dc(), info(d), DIB_RGB_COLORS, nullptr, nullptr, 0); }}) {
    SetLastError(0);
    EXPECT_EQ(make(), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_ENOUGH_MEMORY));
  }
  // What fits is made.
  HBITMAP fits = CreateBitmap(vlm::gdi::Image::kMaxSide, 1, 1, 32, nullptr);
  EXPECT_NE(fits, nullptr);
  DeleteObject(fits);
}

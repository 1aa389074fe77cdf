// The PDF printer: pages at 300 pixels to the inch written into a file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "gdi/wingdi.h"
#include "testsupport/tempdesktop.h"

TEST(GdiPrinter, PagesBecomeAPdfFile) {
  vlm::test::TempDirectory dir;
  std::string path = dir.path() + "/out.pdf";
  HDC dc = CreateDCA("WINSPOOL", "Velmora PDF", nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 300);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 2550);  // letter, 8.5 inches
  EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
  EXPECT_EQ(StartPage(dc), SP_ERROR);  // no document yet
  DOCINFOA doc = {sizeof(DOCINFOA), "test", path.c_str(), nullptr, 0};
  ASSERT_GT(StartDocA(dc, &doc), 0);
  for (int page = 0; page < 2; ++page) {
    ASSERT_GT(StartPage(dc), 0);
    SetMapMode(dc, MM_LOENGLISH);
    Rectangle(dc, 100, -100, 750, -1000);
    TextOutA(dc, 120, -120, "Printed", 7);
    ASSERT_GT(EndPage(dc), 0);
  }
  ASSERT_GT(EndDoc(dc), 0);
  EXPECT_TRUE(DeleteDC(dc));
  std::string pdf = vlm::test::readFile(path);
  ASSERT_GT(pdf.size(), 100u);
  EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
  size_t pages = 0;
  for (size_t at = pdf.find("/Type /Page "); at != std::string::npos; at = pdf.find("/Type /Page ", at + 1)) ++pages;
  EXPECT_EQ(pages, 2u);

  HDC info = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  EXPECT_EQ(GetDeviceCaps(info, LOGPIXELSX), 96);
  EXPECT_EQ(StartDocA(info, &doc), SP_ERROR);
  DeleteDC(info);
}

// A printer whose output is a directory writes each document as a new file
// there named after it, never over a file that is there.
TEST(GdiPrinter, ADirectoryTakesEachDocumentAsANewFile) {
  vlm::test::TempDirectory dir;
  vlm::test::writeFile(dir.path() + "/Report.pdf", "kept");
  std::string output = dir.path() + "/";
  HDC dc = CreateDCA("PDF", "PDF Printer", output.c_str(), nullptr);
  ASSERT_NE(dc, nullptr);
  for (const char* name : std::initializer_list<const char*>{"Report", "Report", "a/b: c?", nullptr}) {
    DOCINFOA doc = {sizeof(DOCINFOA), name, nullptr, nullptr, 0};
    ASSERT_GT(StartDocA(dc, &doc), 0);
    ASSERT_GT(StartPage(dc), 0);
    ASSERT_GT(EndPage(dc), 0);
    ASSERT_GT(EndDoc(dc), 0);
  }
  DeleteDC(dc);
  EXPECT_EQ(vlm::test::readFile(dir.path() + "/Report.pdf"), "kept");
  for (const char* made : {"Report (2).pdf", "Report (3).pdf", "a_b_ c_.pdf", "Document.pdf"})
    EXPECT_EQ(vlm::test::readFile(dir.path() + "/" + made).substr(0, 5), "%PDF-") << made;

  // A directory that is not there yet is made, with the ones above it.
  std::string fresh = dir.path() + "/prints/new/";
  dc = CreateDCA("PDF", "PDF Printer", fresh.c_str(), nullptr);
  DOCINFOA doc = {sizeof(DOCINFOA), "Fresh", nullptr, nullptr, 0};
  ASSERT_GT(StartDocA(dc, &doc), 0);
  ASSERT_GT(StartPage(dc), 0);
  ASSERT_GT(EndPage(dc), 0);
  ASSERT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
  EXPECT_EQ(vlm::test::readFile(fresh + "Fresh.pdf").substr(0, 5), "%PDF-");
}

namespace {

// One page's drawing in device pixels: a frame, text, a coloured ellipse,
// a diagonal line and a mark in the far corner, far apart from each other.
void drawPage(HDC dc, int page) {
  HFONT font = CreateFontA(-60, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  HGDIOBJ oldFont = SelectObject(dc, font);
  Rectangle(dc, 150 + page * 40, 150, 900, 700);
  TextOutA(dc, 200, 300 + page * 100, page == 0 ? "First page" : "Second page", page == 0 ? 10 : 11);
  HBRUSH blue = CreateSolidBrush(RGB(20, 60, 200));
  HGDIOBJ oldBrush = SelectObject(dc, blue);
  Ellipse(dc, 1200, 1500 + page * 200, 1900, 1900 + page * 200);
  SelectObject(dc, oldBrush);
  MoveToEx(dc, 100, 2200, nullptr);
  LineTo(dc, 2400 - page * 300, 3000);
  if (page == 1) TextOutA(dc, 2200, 3150, "2", 1);
  SelectObject(dc, oldFont);
  DeleteObject(blue);
  DeleteObject(font);
}

// The pixels (0xRRGGBB) of a binary PPM.
std::vector<uint32_t> ppmPixels(const std::string& ppm, int& width, int& height) {
  std::vector<uint32_t> pixels;
  int maxValue = 0, used = 0;
  if (std::sscanf(ppm.c_str(), "P6 %d %d %d%n", &width, &height, &maxValue, &used) != 3 || maxValue != 255)
    return pixels;
  const unsigned char* at = reinterpret_cast<const unsigned char*>(ppm.data()) + used + 1;
  if (ppm.size() < size_t(used) + 1 + size_t(width) * size_t(height) * 3) return pixels;
  for (int i = 0; i < width * height; ++i, at += 3) pixels.push_back(uint32_t(at[0]) << 16 | at[1] << 8 | at[2]);
  return pixels;
}

}  // namespace

// What each page of the PDF shows (rendered at the printer's resolution) is
// what was drawn on it, in its place, and nothing of the page before.
TEST(GdiPrinter, EachPageShowsWhatWasDrawnOnItAndNothingOfThePageBefore) {
  if (::access("/usr/bin/pdftoppm", X_OK) != 0) GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
  vlm::test::TempDirectory dir;
  std::string path = dir.path() + "/pages.pdf";
  HDC printer = CreateDCA("PDF", "PDF Printer", nullptr, nullptr);
  ASSERT_NE(printer, nullptr);
  const int width = GetDeviceCaps(printer, HORZRES), height = GetDeviceCaps(printer, VERTRES);
  DOCINFOA doc = {sizeof(DOCINFOA), "pages", path.c_str(), nullptr, 0};
  ASSERT_GT(StartDocA(printer, &doc), 0);
  for (int page = 0; page < 2; ++page) {
    ASSERT_GT(StartPage(printer), 0);
    drawPage(printer, page);
    ASSERT_GT(EndPage(printer), 0);
  }
  ASSERT_GT(EndDoc(printer), 0);

  for (int page = 0; page < 2; ++page) {
    SCOPED_TRACE(page + 1);
    // The same drawing on a white bitmap of the page's size.
    HDC memory = CreateCompatibleDC(printer);
    HBITMAP bitmap = CreateCompatibleBitmap(printer, width, height);
    HGDIOBJ old = SelectObject(memory, bitmap);
    PatBlt(memory, 0, 0, width, height, WHITENESS);
    drawPage(memory, page);
    SelectObject(memory, old);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<uint32_t> drawn(size_t(width) * size_t(height));
    ASSERT_EQ(GetDIBits(memory, bitmap, 0, height, drawn.data(), &info, DIB_RGB_COLORS), height);
    DeleteObject(bitmap);
    DeleteDC(memory);

    std::string out = dir.path() + "/page";
    auto shown = vlm::test::runProgram({"/usr/bin/pdftoppm", "-r", "300", "-f", std::to_string(page + 1), "-l",
                                        std::to_string(page + 1), "-singlefile", path, out},
                                       std::chrono::seconds(60));
    ASSERT_EQ(shown.exitCode, 0) << shown.output;
    int w = 0, h = 0;
    std::vector<uint32_t> pixels = ppmPixels(vlm::test::readFile(out + ".ppm"), w, h);
    ASSERT_EQ(w, width);
    ASSERT_EQ(h, height);
    // A PDF viewer resamples pictures, so single pixels may blur or move
    // by one: the page is compared in squares of 25 pixels (6 points), where
    // ink lost, added or misplaced shows.
    constexpr int kSquare = 25;
    size_t inked = 0;
    int worst = 0;
    for (int top = 0; top + kSquare <= height; top += kSquare) {
      for (int left = 0; left + kSquare <= width; left += kSquare) {
        int sums[2][3] = {};
        for (int y = top; y < top + kSquare; ++y) {
          for (int x = left; x < left + kSquare; ++x) {
            size_t i = size_t(y) * size_t(width) + size_t(x);
            inked += (drawn[i] & 0xFFFFFF) != 0xFFFFFF;
            for (int c = 0; c < 3; ++c) {
              sums[0][c] += (pixels[i] >> (8 * c)) & 0xFF;
              sums[1][c] += (drawn[i] >> (8 * c)) & 0xFF;
            }
          }
        }
        for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(sums[0][c] - sums[1][c]) / (kSquare * kSquare));
      }
    }
    EXPECT_GT(inked, 100000u);
    EXPECT_LE(worst, 24);
  }
  DeleteDC(printer);
}

// The PDF printer: pages at 300 pixels to the inch written into a file.
#include <gtest/gtest.h>

#include <string>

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

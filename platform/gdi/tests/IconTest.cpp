// Icons, cursors and bitmaps from a language library and from files, and
// icons drawn through their masks.
#include <gtest/gtest.h>

#include <fstream>

#include "TestCanvas.h"
#include "gdi/icons.h"
#include "kernel/winbase.h"
#include "resources/dib.h"
#include "testsupport/resourcebytes.h"
#include "testsupport/tempdesktop.h"

using vlm::gdi::test::TestCanvas;

namespace {

// Each test gets its own load of the picture library and gives it back afterwards. The handles the
// tests take from it are valid only between SetUp and TearDown.
class GdiIcons : public ::testing::Test {
 protected:
  void SetUp() override {
    library = LoadLibraryA((vlm::test::binDir() + "/gditestpictures.so").c_str());
    // A fatal failure here makes gtest skip the test body. Without it a null library would reach
    // LoadIconA and LoadCursorA, which take a null instance to mean the standard icons and
    // cursors.
    ASSERT_NE(library, nullptr);
  }
  void TearDown() override { FreeLibrary(library); }
  HINSTANCE library = nullptr;
};

}  // namespace

TEST_F(GdiIcons, AnIconDrawnThroughItsMask) {
  HICON icon = LoadIconA(library, MAKEINTRESOURCE(100));
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(LoadIconA(library, MAKEINTRESOURCE(100)), icon);  // shared
  TestCanvas c(40, 40);
  RECT all = {0, 0, 40, 40};
  HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
  // Green is neither the frame's red nor the middle's blue, so green after a draw means the
  // background was left alone.
  FillRect(c.dc(), &all, green);
  // Loaded at 32 x 32 from an 8 x 8 picture: each pixel is 4 x 4.
  ASSERT_TRUE(DrawIcon(c.dc(), 4, 4, icon));
  // With the icon at (4, 4), canvas (5, 5) is icon pixel (1, 1), in picture pixel (0, 0). In the
  // same way (8, 8) falls in picture pixel (1, 1) and (20, 20) in (4, 4). The icon covers 4 to 35,
  // so (36, 36) is the first pixel beyond it.
  EXPECT_EQ(c.at(5, 5), 0x00FF00u);    // see-through border
  EXPECT_EQ(c.at(8, 8), 0xFF0000u);    // red frame
  EXPECT_EQ(c.at(20, 20), 0x0000FFu);  // blue middle
  EXPECT_EQ(c.at(36, 36), 0x00FF00u);
  // At 16 x 16, and the mask alone.
  FillRect(c.dc(), &all, green);
  // Each picture pixel is now 2 x 2, so (2, 2) is the frame at picture pixel (1, 1), and x = 17
  // lies just past the right edge.
  DrawIconEx(c.dc(), 0, 0, icon, 16, 16, 0, nullptr, DI_NORMAL);
  EXPECT_EQ(c.at(2, 2), 0xFF0000u);
  EXPECT_EQ(c.at(17, 2), 0x00FF00u);
  // The mask is combined with the canvas by AND, not copied: a see-through pixel keeps the green,
  // where a copy would leave white, and an opaque one turns black.
  DrawIconEx(c.dc(), 20, 0, icon, 16, 16, 0, nullptr, DI_MASK);
  EXPECT_EQ(c.at(20, 0), 0x00FF00u);
  EXPECT_EQ(c.at(26, 6), 0x000000u);

  ICONINFO info{};
  // GetIconInfo hands out new bitmaps that belong to the caller, hence the two DeleteObject calls
  // below.
  ASSERT_TRUE(GetIconInfo(icon, &info));
  BITMAP bm{};
  GetObjectA(info.hbmColor, sizeof(bm), &bm);
  EXPECT_EQ(bm.bmWidth, 32);
  // CreateIconIndirect copies the bitmaps, so destroying the copy leaves those in info still to be
  // deleted.
  HICON copy = CreateIconIndirect(&info);
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(DestroyIcon(copy));
  // The first call used up the handle, so a second one must fail.
  EXPECT_FALSE(DestroyIcon(copy));
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  EXPECT_EQ(LoadIconA(library, MAKEINTRESOURCE(999)), nullptr);
  DeleteObject(green);
}

TEST_F(GdiIcons, CursorsAndBitmapsOfTheLibrary) {
  HCURSOR cursor = LoadCursorA(library, MAKEINTRESOURCE(101));
  ASSERT_NE(cursor, nullptr);
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(cursor, &info));
  EXPECT_FALSE(info.fIcon);
  // The two hotspot coordinates differ, so swapped axes would show.
  EXPECT_EQ(info.xHotspot, 2u);
  EXPECT_EQ(info.yHotspot, 3u);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  // The same cursor made from the bytes of its image.
  std::vector<uint8_t> group = vlm::test::resourceBytes(library, MAKEINTRESOURCE(101), RT_GROUP_CURSOR);
  // The group only lists the images; the id in its entry names the RT_CURSOR resource that holds
  // the actual bytes.
  auto entries = vlm::res::decodeGroupCursor(group.data(), group.size());
  ASSERT_TRUE(entries && entries->size() == 1);
  std::vector<uint8_t> image = vlm::test::resourceBytes(library, MAKEINTRESOURCE((*entries)[0].id), RT_CURSOR);
  // FALSE says the bytes are a cursor. Such data starts with the hotspot, ahead of the bitmap, so
  // hotY can be 3 without the group being passed.
  HCURSOR made = CreateIconFromResourceEx(image.data(), DWORD(image.size()), FALSE, 0x30000, 0, 0, 0);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(vlm::gdi::iconImage(made), vlm::gdi::iconImage(cursor));
  EXPECT_EQ(vlm::gdi::iconImage(made)->hotY, 3);
  EXPECT_TRUE(DestroyCursor(made));

  HBITMAP bitmap = LoadBitmapA(library, MAKEINTRESOURCE(102));
  ASSERT_NE(bitmap, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  // GetPixel answers a COLORREF with red in the low byte, so RGB() is used here, unlike the
  // 0xRRGGBB values of TestCanvas::at.
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc, 2, 0), RGB(0, 255, 0));
  EXPECT_EQ(GetPixel(dc, 2, 1), RGB(0, 0, 255));
  // The bitmap has to leave the context first, since DeleteObject refuses one that is still
  // selected.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  // Id 100 exists in the library, but as an icon: the lookup goes by type as well as id.
  EXPECT_EQ(LoadBitmapA(library, MAKEINTRESOURCE(100)), nullptr);
}

// A two-colour bitmap is monochrome only when its colours are black and
// white; a blit into colour then paints the destination's text and
// background colours. A coloured pair keeps its colours, however it is
// stretched into a colour bitmap made like the window's.
TEST_F(GdiIcons, TwoColourBitmapsBlittedIntoColour) {
  // For each bitmap: the depth it must load at, and the colours its dark and light pixels must
  // have after the blit.
  struct {
    int id;
    int bitsPixel;
    COLORREF dark, light;
  } const cases[] = {
      {103, 1, RGB(0, 0, 128), RGB(255, 255, 0)},  // text and background colours
      {104, 32, RGB(0xC0, 0, 0), RGB(255, 255, 255)},
  };
  TestCanvas screen(8, 8);
  for (const auto& c : cases) {
    HBITMAP picture = LoadBitmapA(library, MAKEINTRESOURCE(c.id));
    ASSERT_NE(picture, nullptr) << c.id;
    BITMAP bm{};
    GetObjectA(picture, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, c.bitsPixel) << c.id;
    HDC from = CreateCompatibleDC(screen.dc());
    HGDIOBJ oldFrom = SelectObject(from, picture);
    // Made from the screen's context, not from a new memory context, whose initial bitmap is
    // monochrome and would make this one monochrome too.
    HBITMAP square = CreateCompatibleBitmap(screen.dc(), 4, 4);
    HDC to = CreateCompatibleDC(screen.dc());
    HGDIOBJ oldTo = SelectObject(to, square);
    // These are the colours expected of bitmap 103, whose 0 bits take the text colour and 1 bits
    // the background colour. On bitmap 104 they must have no effect.
    SetTextColor(to, RGB(0, 0, 128));
    SetBkColor(to, RGB(255, 255, 0));
    for (bool stretched : {false, true}) {
      if (stretched) EXPECT_TRUE(StretchBlt(to, 0, 0, 4, 4, from, 0, 0, 2, 2, SRCCOPY));
      else EXPECT_TRUE(BitBlt(to, 0, 0, 2, 2, from, 0, 0, SRCCOPY));
      EXPECT_EQ(GetPixel(to, 0, 0), c.dark) << c.id << " stretched " << stretched;
      // The picture is a 2 x 2 checkerboard with dark at (0, 0) and (1, 1). Unstretched, (1, 1) is
      // dark; doubled to 4 x 4, (1, 2) comes from picture pixel (0, 1), which is light, and (3, 0)
      // from (1, 0), also light.
      EXPECT_EQ(GetPixel(to, 1, stretched ? 2 : 1), stretched ? c.light : c.dark) << c.id << " stretched " << stretched;
      EXPECT_EQ(GetPixel(to, stretched ? 3 : 1, 0), c.light) << c.id << " stretched " << stretched;
    }
    SelectObject(to, oldTo);
    SelectObject(from, oldFrom);
    DeleteDC(to);
    DeleteDC(from);
    DeleteObject(square);
    DeleteObject(picture);
  }
}

TEST(GdiStandardIcons, EveryStandardIconAndCursor) {
  for (LPCSTR id : {IDI_APPLICATION, IDI_HAND, IDI_QUESTION, IDI_EXCLAMATION, IDI_ASTERISK, IDI_WINLOGO}) {
    HICON icon = LoadIconA(nullptr, id);
    ASSERT_NE(icon, nullptr);
    TestCanvas c(32, 32);
    DrawIcon(c.dc(), 0, 0, icon);
    int inked = 0;
    // Counts the pixels of the 32 x 32 canvas that are no longer white; more than 100 of 1024
    // shows that a real picture was drawn.
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) inked += c.at(x, y) != 0xFFFFFF;
    // The ids are small integers stored in a pointer. Streamed as LPCSTR they would be read as
    // text, so they are cast to a number.
    EXPECT_GT(inked, 100) << uintptr_t(id);
    EXPECT_EQ(c.at(0, 0), 0xFFFFFFu) << uintptr_t(id);  // corners see through
  }
  for (LPCSTR id : {IDC_ARROW, IDC_IBEAM, IDC_WAIT, IDC_CROSS, IDC_SIZEALL, IDC_NO})
    EXPECT_NE(LoadCursorA(nullptr, id), nullptr) << uintptr_t(id);
  EXPECT_NE(LoadCursorA(nullptr, IDC_WAIT), LoadCursorA(nullptr, IDC_ARROW));
  // The size cursors show the arrow, under handles of their own.
  EXPECT_NE(LoadCursorA(nullptr, IDC_SIZEWE), LoadCursorA(nullptr, IDC_ARROW));
  EXPECT_EQ(vlm::gdi::iconImage(LoadCursorA(nullptr, IDC_SIZEWE)), vlm::gdi::iconImage(LoadCursorA(nullptr, IDC_ARROW)));
  // With a null instance only the standard ids are found, and 1 is not among them.
  EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCE(1)), nullptr);
}

TEST(GdiImages, BitmapFilesByPath) {
  vlm::test::TempDirectory dir;
  vlm::res::DibImage image;
  image.width = 3;
  image.height = 2;
  // Rows run from the top, 0xRRGGBB: index 0 is the red at (0, 0), index 5 the grey at (2, 1).
  image.pixels = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0, 0x808080};
  // RLE8 stores palette indexes in runs, with the bottom row first, so loading must unpack, look
  // up colours and put the rows in order.
  std::vector<uint8_t> file = vlm::res::encodeBitmapFile(image, {8, vlm::res::kBiRle8, false, {}});
  std::string path = dir.path() + "/picture.bmp";
  // The temporary stream closes at the end of the statement, so the file is complete before
  // LoadImageA opens it.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
  auto bitmap = static_cast<HBITMAP>(LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
  ASSERT_NE(bitmap, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 2, 1), RGB(128, 128, 128));
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  // The text begins with the right "BM" signature, so the loader has to check more than that to
  // refuse it.
  std::ofstream(dir.path() + "/broken.bmp") << "BM not a bitmap";
  EXPECT_EQ(LoadImageA(nullptr, (dir.path() + "/broken.bmp").c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
}

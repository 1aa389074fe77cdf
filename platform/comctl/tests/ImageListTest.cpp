// Image lists: bitmaps and icons in and out, counts that grow and shrink,
// drawing through the mask (transparent, on the list's background, the
// mask alone, blended as selected), and handles refused once destroyed.
#include <gtest/gtest.h>

#include <vector>

#include "comctl/commctrl.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255);
constexpr COLORREF kKey = RGB(255, 0, 255), kPaper = RGB(200, 200, 200);

// A 32-bit memory canvas.
struct Canvas {
  Canvas(int w, int h) : dc(CreateCompatibleDC(nullptr)), bm(CreateBitmap(w, h, 1, 32, nullptr)) {
    old = SelectObject(dc, bm);
    HBRUSH b = CreateSolidBrush(kPaper);
    RECT r{0, 0, w, h};
    FillRect(dc, &r, b);
    DeleteObject(b);
  }
  ~Canvas() {
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bm);
  }
  COLORREF at(int x, int y) const { return GetPixel(dc, x, y); }
  HDC dc;
  HBITMAP bm;
  HGDIOBJ old;
};

// Draws into a new 32-bit bitmap and hands it over.
template <class Draw>
HBITMAP bitmap(int w, int h, Draw draw) {
  HBITMAP bm = CreateBitmap(w, h, 1, 32, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bm);
  draw(dc);
  SelectObject(dc, old);
  DeleteDC(dc);
  return bm;
}

void fill(HDC dc, RECT r, COLORREF colour) {
  HBRUSH b = CreateSolidBrush(colour);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

// A strip of 4x4 images, each of one colour with its top-left pixel the key
// colour.
HBITMAP strip(const std::vector<COLORREF>& colours) {
  return bitmap(4 * static_cast<int>(colours.size()), 4, [&](HDC dc) {
    for (int i = 0; i < static_cast<int>(colours.size()); ++i) {
      fill(dc, RECT{4 * i, 0, 4 * i + 4, 4}, colours[static_cast<size_t>(i)]);
      SetPixel(dc, 4 * i, 0, kKey);
    }
  });
}

// A 4x4 icon of one colour whose right column is transparent.
HICON icon(COLORREF colour) {
  HBITMAP img = bitmap(4, 4, [&](HDC dc) {
    fill(dc, RECT{0, 0, 3, 4}, colour);
    fill(dc, RECT{3, 0, 4, 4}, RGB(0, 0, 0));
  });
  const uint8_t bits[8] = {0x10, 0, 0x10, 0, 0x10, 0, 0x10, 0};  // bit 3 of each row: transparent
  HBITMAP mask = CreateBitmap(4, 4, 1, 1, bits);
  ICONINFO ii{TRUE, 0, 0, mask, img};
  HICON h = CreateIconIndirect(&ii);
  DeleteObject(mask);
  DeleteObject(img);
  return h;
}

TEST(ImageListTest, ImagesGoInComeOutAndCount) {
  HIMAGELIST il = ImageList_Create(4, 4, ILC_COLOR32 | ILC_MASK, 1, 2);
  ASSERT_NE(il, nullptr);
  EXPECT_EQ(ImageList_GetImageCount(il), 0);
  HBITMAP three = strip({kRed, kGreen, kBlue});
  EXPECT_EQ(ImageList_Add(il, three, nullptr), 0);  // three images at once
  EXPECT_EQ(ImageList_AddMasked(il, three, kKey), 3);
  EXPECT_EQ(ImageList_GetImageCount(il), 6);
  HICON yellow = icon(RGB(255, 255, 0));
  EXPECT_EQ(ImageList_AddIcon(il, yellow), 6);
  EXPECT_EQ(ImageList_ReplaceIcon(il, 1, yellow), 1);
  EXPECT_EQ(ImageList_ReplaceIcon(il, 9, yellow), -1);
  int cx = 0, cy = 0;
  EXPECT_TRUE(ImageList_GetIconSize(il, &cx, &cy));
  EXPECT_EQ(cx, 4);
  EXPECT_EQ(cy, 4);

  // Removing image 0 moves the others down: the replaced yellow is first.
  Canvas c(8, 4);
  EXPECT_TRUE(ImageList_Remove(il, 0));
  EXPECT_EQ(ImageList_GetImageCount(il), 6);
  ImageList_Draw(il, 0, c.dc, 0, 0, ILD_TRANSPARENT);
  EXPECT_EQ(c.at(1, 1), RGB(255, 255, 0));
  EXPECT_EQ(c.at(3, 1), kPaper);  // the icon's transparent column
  EXPECT_FALSE(ImageList_Remove(il, 6));
  EXPECT_TRUE(ImageList_SetImageCount(il, 2));
  EXPECT_EQ(ImageList_GetImageCount(il), 2);
  EXPECT_TRUE(ImageList_RemoveAll(il));
  EXPECT_EQ(ImageList_GetImageCount(il), 0);
  // A new size empties the list.
  ImageList_Add(il, three, nullptr);
  EXPECT_TRUE(ImageList_SetIconSize(il, 8, 8));
  EXPECT_EQ(ImageList_GetImageCount(il), 0);

  // A bitmap narrower than one image adds nothing.
  HBITMAP thin = CreateBitmap(3, 8, 1, 32, nullptr);
  EXPECT_EQ(ImageList_Add(il, thin, nullptr), -1);
  EXPECT_TRUE(ImageList_Destroy(il));
  DeleteObject(thin);
  DeleteObject(three);
  DestroyIcon(yellow);
}

TEST(ImageListTest, DrawingThroughTheMask) {
  HIMAGELIST il = ImageList_Create(4, 4, ILC_COLOR32 | ILC_MASK, 4, 4);
  HBITMAP two = strip({kRed, kBlue});
  ASSERT_EQ(ImageList_AddMasked(il, two, kKey), 0);
  struct Case {
    const char* what;
    COLORREF listBk;
    UINT style;
    COLORREF keyPixel, imagePixel;
  };
  COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  COLORREF blended = RGB((255 * 50 + GetRValue(highlight) * 50 + 50) / 100,
                         (0 * 50 + GetGValue(highlight) * 50 + 50) / 100,
                         (0 * 50 + GetBValue(highlight) * 50 + 50) / 100);
  const Case cases[] = {
      {"transparent without a background", CLR_NONE, ILD_NORMAL, kPaper, kRed},
      {"on the list's background", kGreen, ILD_NORMAL, kGreen, kRed},
      {"transparent whatever the background", kGreen, ILD_TRANSPARENT, kPaper, kRed},
      {"the mask alone", CLR_NONE, ILD_MASK, RGB(255, 255, 255), RGB(0, 0, 0)},
      {"selected: blended with the highlight", CLR_NONE, ILD_SELECTED, kPaper, blended},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Canvas c(4, 4);
    ImageList_SetBkColor(il, k.listBk);
    EXPECT_TRUE(ImageList_Draw(il, 0, c.dc, 0, 0, k.style));
    EXPECT_EQ(c.at(0, 0), k.keyPixel);
    EXPECT_EQ(c.at(2, 2), k.imagePixel);
  }
  // Part of an image, at a place.
  Canvas c(8, 8);
  EXPECT_TRUE(ImageList_DrawEx(il, 1, c.dc, 4, 4, 2, 2, CLR_NONE, CLR_NONE, ILD_NORMAL));
  EXPECT_EQ(c.at(5, 5), kBlue);
  EXPECT_EQ(c.at(6, 6), kPaper);
  EXPECT_EQ(c.at(4, 4), kPaper);  // the key colour's pixel
  EXPECT_FALSE(ImageList_Draw(il, 2, c.dc, 0, 0, ILD_NORMAL));

  // Without a mask an image is drawn whole.
  HIMAGELIST plain = ImageList_Create(4, 4, ILC_COLOR32, 1, 1);
  ASSERT_EQ(ImageList_AddMasked(plain, two, kKey), 0);
  Canvas p(4, 4);
  ImageList_Draw(plain, 0, p.dc, 0, 0, ILD_TRANSPARENT);
  EXPECT_EQ(p.at(0, 0), kKey);
  EXPECT_EQ(p.at(2, 2), kRed);
  IMAGEINFO info{};
  EXPECT_TRUE(ImageList_GetImageInfo(plain, 0, &info));
  EXPECT_NE(info.hbmImage, nullptr);
  EXPECT_EQ(info.hbmMask, nullptr);
  EXPECT_EQ(info.rcImage.right, 4);
  ImageList_Destroy(plain);
  ImageList_Destroy(il);
  DeleteObject(two);
}

TEST(ImageListTest, HandlesAreRefusedOnceDestroyed) {
  HIMAGELIST il = ImageList_Create(16, 16, ILC_MASK, 1, 1);
  ASSERT_TRUE(ImageList_Destroy(il));
  EXPECT_FALSE(ImageList_Destroy(il));
  EXPECT_EQ(ImageList_GetImageCount(il), 0);
  HBITMAP bm = CreateBitmap(16, 16, 1, 32, nullptr);
  EXPECT_EQ(ImageList_Add(il, bm, nullptr), -1);
  // A new list never takes the old handle.
  HIMAGELIST next = ImageList_Create(16, 16, ILC_MASK, 1, 1);
  EXPECT_NE(next, il);
  EXPECT_EQ(ImageList_Add(next, bm, nullptr), 0);
  EXPECT_EQ(ImageList_Create(0, 16, 0, 1, 1), nullptr);
  EXPECT_EQ(ImageList_GetImageCount(reinterpret_cast<HIMAGELIST>(0x1234)), 0);
  ImageList_Destroy(next);
  DeleteObject(bm);
}

}  // namespace

// Image lists: images of one size, each kept as a bitmap of its own with
// its mask (a monochrome bitmap, white where what lies under the image
// shows through), so drawing one image reads only that image and taking
// one out moves no pixels. Drawing through the mask is the AND of the mask
// and the XOR of the image, which keeps an icon's own inverting pixels.
// The grow count says how many places the list takes each time it is full.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "HandleTable.h"
#include "comctl/commctrl.h"
#include "kernel/winbase.h"

namespace vlm::comctl {

namespace {

constexpr DWORD kDestAndNotSource = 0x00220326;  // DSna: black where the source is white

// Plain handles with no destructor: copying a Slot or growing the vector frees nothing, and
// removeAt deletes the bitmaps.
struct Slot {
  HBITMAP image = nullptr;
  HBITMAP mask = nullptr;
};

// The class does no locking of its own, and its images share two drawing contexts, so the
// ImageList_ functions hold callMutex while they use it.
class ImageList {
 public:
  ImageList(int cx, int cy, UINT flags, int initial, int grow)
      : cx_(cx), cy_(cy), masked_((flags & ILC_MASK) != 0), grow_(std::max(grow, 1)) {
    slots_.reserve(static_cast<size_t>(std::max(initial, 1)));
  }
  ~ImageList() {
    removeAll();
    if (imageDc_) DeleteDC(imageDc_);
    if (maskDc_) DeleteDC(maskDc_);
  }

  int cx() const { return cx_; }
  int cy() const { return cy_; }
  int count() const { return static_cast<int>(slots_.size()); }
  bool valid(int i) const { return i >= 0 && i < count(); }
  COLORREF bk = CLR_NONE;

  // Stops early when an image bitmap cannot be made; ImageList_SetImageCount compares the count to
  // find out. Added images have no pixels set.
  void setCount(int n) {
    while (count() > n) removeAt(count() - 1);
    while (count() < n) {
      Slot s = newSlot();
      if (!s.image) return;
      slots_.push_back(s);
    }
  }

  // A blank place at the end (or at i for a replacement), its index.
  int place(int i) {
    // An index that is not valid, such as -1, asks for a new place at the end.
    if (valid(i)) return i;
    Slot s = newSlot();
    if (!s.image) return -1;
    // With 4 places and a grow count of 4, the fifth image makes room for 8.
    if (slots_.size() == slots_.capacity()) slots_.reserve(slots_.size() + static_cast<size_t>(grow_));
    slots_.push_back(s);
    return count() - 1;
  }

  // Image i from part `k` of the bitmaps (k * cx from their left).
  bool copyIn(int i, HBITMAP image, HBITMAP mask, int k) {
    HDC src = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(src, image);
    bool ok = old != nullptr;
    if (ok) {
      // With images 16 wide, part 2 is read from x 32.
      withImage(i, [&](HDC dc) { BitBlt(dc, 0, 0, cx_, cy_, src, k * cx_, 0, SRCCOPY); });
      SelectObject(src, old);
    }
    if (ok && masked_) {
      if (mask && (old = SelectObject(src, mask)) != nullptr) {
        withMask(i, [&](HDC dc) { BitBlt(dc, 0, 0, cx_, cy_, src, k * cx_, 0, SRCCOPY); });
        SelectObject(src, old);
        blackenUnderMask(i);
      } else {
        // A black mask makes the whole image opaque. Its colours stay untouched, which
        // ImageList_AddMasked counts on to find its key colour afterwards.
        withMask(i, [&](HDC dc) { PatBlt(dc, 0, 0, cx_, cy_, BLACKNESS); });
      }
    }
    DeleteDC(src);
    return ok;
  }

  // The mask where the image has the colour `key`, which turns black.
  void maskColour(int i, COLORREF key) {
    if (!masked_) return;
    // CreateBitmap wants rows of whole 16-bit words, with the leftmost pixel in a byte's highest
    // bit: a width of 20 takes 4 bytes a row, and x 10 is bit 0x20 of byte 1. Set bits are white,
    // the part that shows through.
    std::vector<uint8_t> bits(static_cast<size_t>((cx_ + 15) / 16 * 2) * static_cast<size_t>(cy_), 0);
    size_t stride = static_cast<size_t>((cx_ + 15) / 16 * 2);
    withImage(i, [&](HDC dc) {
      for (int y = 0; y < cy_; ++y)
        for (int x = 0; x < cx_; ++x)
          if (GetPixel(dc, x, y) == key) bits[stride * static_cast<size_t>(y) + static_cast<size_t>(x / 8)] |= 0x80 >> (x % 8);
    });
    HBITMAP m = CreateBitmap(cx_, cy_, 1, 1, bits.data());
    HDC src = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(src, m);
    withMask(i, [&](HDC dc) { BitBlt(dc, 0, 0, cx_, cy_, src, 0, 0, SRCCOPY); });
    SelectObject(src, old);
    DeleteDC(src);
    DeleteObject(m);
    blackenUnderMask(i);
  }

  void iconIn(int i, HICON icon) {
    // Image and mask are drawn apart and blackenUnderMask is left out, since it would wipe the
    // pixels that are set under a white mask and invert what lies below.
    if (masked_) {
      withImage(i, [&](HDC dc) {
        PatBlt(dc, 0, 0, cx_, cy_, BLACKNESS);
        DrawIconEx(dc, 0, 0, icon, cx_, cy_, 0, nullptr, DI_IMAGE);
      });
      withMask(i, [&](HDC dc) {
        PatBlt(dc, 0, 0, cx_, cy_, WHITENESS);
        DrawIconEx(dc, 0, 0, icon, cx_, cy_, 0, nullptr, DI_MASK);
      });
      return;
    }
    // Without a mask the icon is laid over the background colour once; a later change of bk does
    // not reach it.
    withImage(i, [&](HDC dc) {
      RECT r{0, 0, cx_, cy_};
      HBRUSH b = CreateSolidBrush(bk == CLR_NONE ? RGB(0, 0, 0) : bk);
      FillRect(dc, &r, b);
      DeleteObject(b);
      DrawIconEx(dc, 0, 0, icon, cx_, cy_, 0, nullptr, DI_NORMAL);
    });
  }

  // The images after i move down by one. i must be valid.
  void removeAt(int i) {
    Slot s = slots_[static_cast<size_t>(i)];
    slots_.erase(slots_.begin() + i);
    if (s.image) DeleteObject(s.image);
    if (s.mask) DeleteObject(s.mask);
  }
  void removeAll() {
    while (count() > 0) removeAt(count() - 1);
  }
  void resize(int cx, int cy) {
    // The bitmaps have the old size, so none can stay.
    removeAll();
    cx_ = cx;
    cy_ = cy;
  }

  const Slot& slot(int i) const { return slots_[static_cast<size_t>(i)]; }

  void draw(int i, HDC dst, int x, int y, int w, int h, COLORREF rgbBk, COLORREF rgbFg, UINT style);

 private:
  Slot newSlot() const {
    Slot s;
    s.image = CreateBitmap(cx_, cy_, 1, 32, nullptr);
    if (masked_) s.mask = CreateBitmap(cx_, cy_, 1, 1, nullptr);
    return s;
  }
  HDC imageDc() {
    if (!imageDc_) imageDc_ = CreateCompatibleDC(nullptr);
    return imageDc_;
  }
  HDC maskDc() {
    if (!maskDc_) maskDc_ = CreateCompatibleDC(nullptr);
    return maskDc_;
  }
  // Runs `f` with image i's bitmap (or mask) selected into a context.
  template <class F>
  void withImage(int i, F f) {
    // A bitmap can be in only one context at a time and cannot be deleted while selected, so the
    // old one goes back after f. If the selection fails, f does not run.
    HGDIOBJ old = SelectObject(imageDc(), slot(i).image);
    if (!old) return;
    f(imageDc_);
    SelectObject(imageDc_, old);
  }
  template <class F>
  void withMask(int i, F f) {
    // Lists without masks end here, so callers need not ask first.
    if (!slot(i).mask) return;
    HGDIOBJ old = SelectObject(maskDc(), slot(i).mask);
    if (!old) return;
    f(maskDc_);
    SelectObject(maskDc_, old);
  }
  // Black image pixels where the mask is white, so the XOR of drawing
  // leaves what lies under them.
  void blackenUnderMask(int i) {
    // Needs the image and the mask selected at once, hence two contexts. White mask bits arrive as
    // FFFFFF and clear the pixel; black ones arrive as 0 and leave it.
    withMask(i, [&](HDC m) { withImage(i, [&](HDC dc) { BitBlt(dc, 0, 0, cx_, cy_, m, 0, 0, kDestAndNotSource); }); });
  }

  int cx_, cy_;
  bool masked_;
  int grow_;
  std::vector<Slot> slots_;
  HDC imageDc_ = nullptr;
  HDC maskDc_ = nullptr;
};

// The pixels of a bitmap selected into `dc`, as 32-bit values, top row
// first.
std::vector<uint32_t> pixelsOf(HDC dc, int w, int h) {
  std::vector<uint32_t> px(static_cast<size_t>(w) * static_cast<size_t>(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) px[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = GetPixel(dc, x, y);
  return px;
}

COLORREF blend(COLORREF a, COLORREF b, int percentOfB) {
  auto mix = [&](int shift) {
    // The 50 rounds to the nearest: 0 and 255 at 50 percent give 12800 / 100 = 128.
    int ca = (a >> shift) & 255, cb = (b >> shift) & 255;
    return static_cast<COLORREF>((ca * (100 - percentOfB) + cb * percentOfB + 50) / 100) << shift;
  };
  return mix(0) | mix(8) | mix(16);
}

void ImageList::draw(int i, HDC dst, int x, int y, int w, int h, COLORREF rgbBk, COLORREF rgbFg, UINT style) {
  // A size of 0 or less means the whole, and a larger one is cut, not stretched: in a list 16
  // wide, 0 and 40 both give 16, and 10 draws the left 10.
  w = std::min(w > 0 ? w : cx_, cx_);
  h = std::min(h > 0 ? h : cy_, cy_);
  // A monochrome bitmap copied to a colour context takes its text colour for 0 bits and its
  // background colour for 1 bits, so the mask needs black and white here. Both ways out put the
  // caller's colours back.
  COLORREF oldText = SetTextColor(dst, RGB(0, 0, 0));
  COLORREF oldBk = SetBkColor(dst, RGB(255, 255, 255));
  if (style & ILD_MASK) {
    if (masked_) withMask(i, [&](HDC m) { BitBlt(dst, x, y, w, h, m, 0, 0, SRCCOPY); });
    else PatBlt(dst, x, y, w, h, BLACKNESS);
    SetTextColor(dst, oldText);
    SetBkColor(dst, oldBk);
    return;
  }
  // CLR_DEFAULT stands for the list's own colour; if that is CLR_NONE, a masked list draws
  // transparently even without ILD_TRANSPARENT.
  COLORREF background = rgbBk == CLR_DEFAULT ? bk : rgbBk;
  bool transparent = masked_ && ((style & ILD_TRANSPARENT) || background == CLR_NONE);
  int percent = (style & ILD_BLEND50) ? 50 : (style & ILD_BLEND25) ? 25 : 0;
  COLORREF fg = rgbFg == CLR_DEFAULT ? GetSysColor(COLOR_HIGHLIGHT) : rgbFg;
  if (fg == CLR_NONE) percent = 0;

  // The image as drawn: blended with the highlight where it is not
  // transparent, in a bitmap of its own.
  HBITMAP blended = nullptr;
  HDC blendDc = nullptr;
  HGDIOBJ blendOld = nullptr;
  HDC source = nullptr;
  if (percent) {
    // Blending works on a copy, so the stored image stays as it is.
    blended = CreateBitmap(cx_, cy_, 1, 32, nullptr);
    blendDc = CreateCompatibleDC(nullptr);
    blendOld = SelectObject(blendDc, blended);
    std::vector<uint32_t> mask;
    if (masked_) withMask(i, [&](HDC m) { mask = pixelsOf(m, cx_, cy_); });
    withImage(i, [&](HDC img) { BitBlt(blendDc, 0, 0, cx_, cy_, img, 0, 0, SRCCOPY); });
    for (int yy = 0; yy < cy_; ++yy)
      for (int xx = 0; xx < cx_; ++xx) {
        size_t k = static_cast<size_t>(yy) * static_cast<size_t>(cx_) + static_cast<size_t>(xx);
        // Transparent pixels must stay as they are, or the XOR would tint what lies under them. An
        // unmasked list has an empty vector and blends every pixel.
        if (!mask.empty() && mask[k] != RGB(0, 0, 0)) continue;
        SetPixel(blendDc, xx, yy, blend(GetPixel(blendDc, xx, yy), fg, percent));
      }
    source = blendDc;
  }
  auto drawImage = [&](DWORD rop) {
    if (source) BitBlt(dst, x, y, w, h, source, 0, 0, rop);
    else withImage(i, [&](HDC img) { BitBlt(dst, x, y, w, h, img, 0, 0, rop); });
  };
  if (!masked_) {
    drawImage(SRCCOPY);
  } else {
    if (!transparent) {
      RECT r{x, y, x + w, y + h};
      HBRUSH b = CreateSolidBrush(background);
      FillRect(dst, &r, b);
      DeleteObject(b);
    }
    // Where the mask is white, the AND keeps the target and the XOR with black changes nothing;
    // where it is black, the AND clears the target and the XOR puts the image in. In the other
    // order the AND would wipe the image again.
    withMask(i, [&](HDC m) { BitBlt(dst, x, y, w, h, m, 0, 0, SRCAND); });
    drawImage(SRCINVERT);
  }
  if (blendDc) {
    SelectObject(blendDc, blendOld);
    DeleteDC(blendDc);
    DeleteObject(blended);
  }
  SetTextColor(dst, oldText);
  SetBkColor(dst, oldBk);
}

HandleTable<ImageList>& lists() {
  static HandleTable<ImageList> table;
  return table;
}
// Recursive because ImageList_AddMasked calls ImageList_Add with the lock held. One mutex serves
// all lists; the table's own guards just its map.
std::recursive_mutex& callMutex() {
  static std::recursive_mutex m;
  return m;
}

// The shared pointer keeps the list alive while the caller holds it; a null or stale handle gives
// null.
std::shared_ptr<ImageList> listOf(HIMAGELIST himl) { return lists().get(reinterpret_cast<uintptr_t>(himl)); }

int bitmapWidth(HBITMAP bm) {
  BITMAP info{};
  return GetObjectA(bm, sizeof info, &info) ? info.bmWidth : 0;
}

}  // namespace

}  // namespace vlm::comctl

using vlm::comctl::callMutex;
using vlm::comctl::listOf;
using Lock = std::lock_guard<std::recursive_mutex>;

HIMAGELIST WINAPI ImageList_Create(int cx, int cy, UINT flags, int cInitial, int cGrow) {
  // ImageList_Add divides by the width, so 0 must not get in.
  if (cx < 1 || cy < 1) return nullptr;
  Lock lock(callMutex());
  auto list = std::make_shared<vlm::comctl::ImageList>(cx, cy, flags, cInitial, cGrow);
  return reinterpret_cast<HIMAGELIST>(vlm::comctl::lists().add(std::move(list)));
}

BOOL WINAPI ImageList_Destroy(HIMAGELIST himl) {
  Lock lock(callMutex());
  return vlm::comctl::lists().remove(reinterpret_cast<uintptr_t>(himl)) ? TRUE : FALSE;
}

int WINAPI ImageList_GetImageCount(HIMAGELIST himl) {
  Lock lock(callMutex());
  auto list = listOf(himl);
  return list ? list->count() : 0;
}

BOOL WINAPI ImageList_SetImageCount(HIMAGELIST himl, UINT uNewCount) {
  Lock lock(callMutex());
  auto list = listOf(himl);
  if (!list || uNewCount > 0x7FFFFFFF) return FALSE;
  list->setCount(static_cast<int>(uNewCount));
  return list->count() == static_cast<int>(uNewCount);
}

int WINAPI ImageList_Add(HIMAGELIST himl, HBITMAP hbmImage, HBITMAP hbmMask) {
  Lock lock(callMutex());
  auto list = listOf(himl);
  if (!list) return -1;
  // A strip 70 wide with images of 16 gives 4, and the last 6 pixels are left out. A handle that
  // is no bitmap has width 0 and fails below.
  int n = vlm::comctl::bitmapWidth(hbmImage) / list->cx();
  if (n < 1) return -1;
  int first = list->count();
  for (int k = 0; k < n; ++k) {
    int i = list->place(-1);
    if (i < 0 || !list->copyIn(i, hbmImage, hbmMask, k)) {
      // All or nothing: the images added so far are taken off again.
      list->setCount(first);
      return -1;
    }
  }
  return first;
}

int WINAPI ImageList_AddMasked(HIMAGELIST himl, HBITMAP hbmImage, COLORREF crMask) {
  Lock lock(callMutex());
  int first = ImageList_Add(himl, hbmImage, nullptr);
  if (first < 0) return -1;
  auto list = listOf(himl);
  // Still under the same lock, so the images from `first` on are just the ones added above.
  for (int i = first; i < list->count(); ++i) list->maskColour(i, crMask);
  return first;
}

BOOL WINAPI ImageList_Replace(HIMAGELIST himl, int i, HBITMAP hbmImage, HBITMAP hbmMask) {
  Lock lock(callMutex());
  auto list = listOf(himl);
  if (!list || !list->valid(i)) return FALSE;
  return list->copyIn(i, hbmImage, hbmMask, 0) ? TRUE : FALSE;
}

int WINAPI ImageList_ReplaceIcon(HIMAGELIST himl, int i, HICON hicon) {
  Lock lock(callMutex());
  auto list = listOf(himl);
  ICONINFO ii{};
  // GetIconInfo serves to check the icon before a place is taken. The bitmaps it makes belong to
  // its caller, so both are deleted at once.
  if (!list || (i != -1 && !list->valid(i)) || !GetIconInfo(hicon, &ii)) return -1;
  if (ii.hbmColor) DeleteObject(ii.hbmColor);
  if (ii.hbmMask) DeleteObject(ii.hbmMask);
  int at = list->place(i);
  if (at < 0) return -1;
  list->iconIn(at, hicon);
  return at;
}

BOOL WINAPI ImageList_Remove(HIMAGELIST himl, int i) {
  Lock lock(callMutex());
  auto list = listOf(himl);
  if (!list) return FALSE;
  if (i == -1) {
    list->removeAll();
    return TRUE;
  }
  if (!list->valid(i)) return FALSE;
  list->removeAt(i);
  return TRUE;
}

BOOL WINAPI ImageList_DrawEx(HIMAGELIST himl, int i, HDC hdcDst, int x, int y, int dx, int dy, COLORREF rgbBk,
                             COLORREF rgbFg, UINT fStyle) {
  Lock lock(callMutex());
  auto list = listOf(himl);
  if (!list || !list->valid(i) || !hdcDst) return FALSE;
  list->draw(i, hdcDst, x, y, dx, dy, rgbBk, rgbFg, fStyle);
  return TRUE;
}

BOOL WINAPI ImageList_Draw(HIMAGELIST himl, int i, HDC hdcDst, int x, int y, UINT fStyle) {
  // Zero sizes mean the whole image, and the default colours are the list's background and the
  // system highlight.
  return ImageList_DrawEx(himl, i, hdcDst, x, y, 0, 0, CLR_DEFAULT, CLR_DEFAULT, fStyle);
}

BOOL WINAPI ImageList_GetIconSize(HIMAGELIST himl, int* cx, int* cy) {
  Lock lock(callMutex());
  auto list = listOf(himl);
  if (!list || !cx || !cy) return FALSE;
  *cx = list->cx();
  *cy = list->cy();
  return TRUE;
}

BOOL WINAPI ImageList_SetIconSize(HIMAGELIST himl, int cx, int cy) {
  Lock lock(callMutex());
  auto list = listOf(himl);
  if (!list || cx < 1 || cy < 1) return FALSE;
  // Drops all images, even when the size does not change.
  list->resize(cx, cy);
  return TRUE;
}

COLORREF WINAPI ImageList_SetBkColor(HIMAGELIST himl, COLORREF clrBk) {
  Lock lock(callMutex());
  auto list = listOf(himl);
  if (!list) return CLR_NONE;
  COLORREF old = list->bk;
  list->bk = clrBk;
  return old;
}

COLORREF WINAPI ImageList_GetBkColor(HIMAGELIST himl) {
  Lock lock(callMutex());
  auto list = listOf(himl);
  return list ? list->bk : CLR_NONE;
}

BOOL WINAPI ImageList_GetImageInfo(HIMAGELIST himl, int i, IMAGEINFO* pImageInfo) {
  Lock lock(callMutex());
  auto list = listOf(himl);
  if (!list || !list->valid(i) || !pImageInfo) return FALSE;
  std::memset(pImageInfo, 0, sizeof *pImageInfo);
  // These are the list's own bitmaps, which the caller must not delete; the mask is null in a list
  // without masks. Each image has its own bitmap, so its rectangle starts at 0, 0.
  pImageInfo->hbmImage = list->slot(i).image;
  pImageInfo->hbmMask = list->slot(i).mask;
  pImageInfo->rcImage = RECT{0, 0, list->cx(), list->cy()};
  return TRUE;
}

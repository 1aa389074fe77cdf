// Icon and cursor objects: made from an image, copied, scaled, taken apart
// into bitmaps and put together from them, destroyed.
#include "gdi/icons.h"

#include <algorithm>

#include "Blit.h"
#include "IconObjects.h"
#include "ImageImpl.h"
#include "kernel/winbase.h"
#include "kernel/winerror.h"

namespace vlm::gdi {

HICON addIcon(std::shared_ptr<Icon> icon) { return static_cast<HICON>(ObjectTable::add(std::move(icon))); }

// The size comes from the colour image alone. The mask is taken as it is and must hold one value
// per colour pixel, row by row, because scaledIcon and GetIconInfo read both arrays with the same
// index.
std::shared_ptr<Icon> iconFromImage(const res::IconImage& image, bool isIcon) {
  auto icon = std::make_shared<Icon>();
  icon->width = image.colour.width;
  icon->height = image.colour.height;
  icon->colour = image.colour.pixels;
  icon->hasAlpha = image.colour.hasAlpha;
  icon->mask = image.mask;
  icon->isIcon = isIcon;
  icon->hotX = image.hotX;
  icon->hotY = image.hotY;
  return icon;
}

// cx and cy must be above zero, since both are divisors; fitted replaces other values before it
// calls this. Starting from a copy carries over isIcon and hasAlpha.
std::shared_ptr<Icon> scaledIcon(const Icon& icon, int cx, int cy) {
  auto out = std::make_shared<Icon>(icon);
  out->width = cx, out->height = cy;
  out->colour.assign(size_t(cx) * size_t(cy), 0);
  out->mask.assign(size_t(cx) * size_t(cy), 1);
  for (int y = 0; y < cy; ++y)
    for (int x = 0; x < cx; ++x) {
      // Integer division rounds down to the source pixel. From 32 wide to 16, column 5 reads
      // column 10; from 16 to 32, columns 6 and 7 both read column 3.
      size_t from = size_t(y * icon.height / cy) * size_t(icon.width) + size_t(x * icon.width / cx);
      out->colour[size_t(y) * size_t(cx) + size_t(x)] = icon.colour[from];
      out->mask[size_t(y) * size_t(cx) + size_t(x)] = icon.mask[from];
    }
  // The hot spot moves by the same ratio: 10 in a 32-wide image becomes 5 at 16 wide.
  out->hotX = icon.hotX * cx / std::max(icon.width, 1);
  out->hotY = icon.hotY * cy / std::max(icon.height, 1);
  // The source may be an icon that DestroyIcon leaves alone; the scaled one is a separate object
  // and must be destroyable.
  out->shared = false;
  return out;
}

// Null passes through, so loaders can chain this onto a load that failed. When the size already
// fits, the same object comes back, not a copy, and later changes to it reach the other holders
// too.
std::shared_ptr<Icon> fitted(std::shared_ptr<Icon> icon, int cx, int cy) {
  if (!icon) return icon;
  int width = cx > 0 ? cx : icon->width;
  int height = cy > 0 ? cy : icon->height;
  if (icon->width == width && icon->height == height) return icon;
  return scaledIcon(*icon, width, height);
}

// mono only sets the depth recorded in bitsPixel; nothing here reduces the image to two colours.
// Returns null when no image can be made.
HBITMAP bitmapFromDib(const res::DibImage& dib, bool mono) {
  auto b = std::make_shared<Bitmap>();
  b->image = imageOf(dib);
  if (!b->image) return nullptr;
  b->bitsPixel = mono ? 1 : 32;
  return static_cast<HBITMAP>(ObjectTable::add(b));
}

// The reverse of iconFromImage, except that isIcon is not carried over. The pixels are copies, so
// changing the result leaves the icon as it was.
std::optional<res::IconImage> iconImage(HICON handle) {
  auto icon = ObjectTable::get<Icon>(handle);
  if (!icon) return std::nullopt;
  res::IconImage image;
  image.colour.width = icon->width;
  image.colour.height = icon->height;
  image.colour.pixels = icon->colour;
  image.colour.hasAlpha = icon->hasAlpha;
  image.mask = icon->mask;
  image.hotX = icon->hotX;
  image.hotY = icon->hotY;
  return image;
}

}  // namespace vlm::gdi

using namespace vlm::gdi;
namespace res = vlm::res;

HICON WINAPI CreateIconFromResourceEx(LPBYTE presbits, DWORD dwResSize, BOOL fIcon, DWORD, int cxDesired,
                                      int cyDesired, UINT) {
  // Null bits and bits that do not decode end in the same ERROR_INVALID_DATA. fIcon must match the
  // data, as it picks the decoder.
  auto image = !presbits ? std::nullopt
               : fIcon   ? res::decodeIconImage(presbits, dwResSize)
                         : res::decodeCursorImage(presbits, dwResSize);
  if (!image) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  return addIcon(fitted(iconFromImage(*image, fIcon), cxDesired, cyDesired));
}

HICON WINAPI CopyIcon(HICON hIcon) {
  auto icon = ObjectTable::get<Icon>(hIcon);
  if (!icon) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  auto copy = std::make_shared<Icon>(*icon);
  // A copy of a shared icon belongs to the caller, so DestroyIcon has to remove it and not skip
  // it.
  copy->shared = false;
  return addIcon(copy);
}

BOOL WINAPI DestroyIcon(HICON hIcon) {
  auto icon = ObjectTable::get<Icon>(hIcon);
  if (!icon) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // A shared icon's handle stays in the loader's cache and is given out again, so the call reports
  // success and keeps the object.
  if (icon->shared) return TRUE;
  return ObjectTable::remove(hIcon, [](const GdiObject& o) { return dynamic_cast<const Icon*>(&o) != nullptr; });
}

// Cursors are Icon objects as well, told apart only by isIcon, so one routine serves both.
BOOL WINAPI DestroyCursor(HCURSOR hCursor) { return DestroyIcon(hCursor); }

HICON WINAPI CreateIconIndirect(PICONINFO info) {
  if (!info) return nullptr;
  auto mask = ObjectTable::get<Bitmap>(info->hbmMask);
  auto colour = ObjectTable::get<Bitmap>(info->hbmColor);
  if (!mask) return nullptr;
  // The loop below reads only the image, so a bitmap that has a dib is brought up to date from it
  // first.
  if (mask->dib) mask->loadFromDib();
  if (colour && colour->dib) colour->loadFromDib();
  auto icon = std::make_shared<Icon>();
  icon->isIcon = info->fIcon;
  icon->hotX = int(info->xHotspot), icon->hotY = int(info->yHotspot);
  // Without a colour bitmap the mask holds the AND mask over the XOR one.
  icon->width = mask->image->width();
  // A 32 by 64 mask without a colour bitmap makes a 32 by 32 icon: its pixel (5, 3) takes the mask
  // from row 3 and the colour from row 35. A colour bitmap smaller than the mask gives 0 outside
  // its edges.
  icon->height = colour ? mask->image->height() : mask->image->height() / 2;
  for (int y = 0; y < icon->height; ++y)
    for (int x = 0; x < icon->width; ++x) {
      icon->mask.push_back(mask->image->pixel(x, y) ? 1 : 0);
      uint32_t c = colour ? colour->image->pixel(x, y) : mask->image->pixel(x, y + icon->height);
      icon->colour.push_back(c);
    }
  return addIcon(icon);
}

// Makes two new bitmaps on each call, which the caller has to delete. The colour bitmap is made
// even for an icon that was put together from a mask alone.
BOOL WINAPI GetIconInfo(HICON hIcon, PICONINFO info) {
  auto icon = ObjectTable::get<Icon>(hIcon);
  if (!icon || !info) return FALSE;
  res::DibImage mask, colour;
  mask.width = colour.width = icon->width;
  mask.height = colour.height = icon->height;
  for (size_t i = 0; i < icon->colour.size(); ++i) {
    // Mask 1 becomes white and 0 black, which CreateIconIndirect turns back into 1 and 0.
    mask.pixels.push_back(icon->mask[i] ? 0xFFFFFF : 0);
    colour.pixels.push_back(icon->colour[i] & 0xFFFFFF);
  }
  info->fIcon = icon->isIcon;
  // An icon reports its centre, (16, 16) for 32 by 32, whatever hot spot it stores; a cursor
  // reports its own.
  info->xHotspot = DWORD(icon->isIcon ? icon->width / 2 : icon->hotX);
  info->yHotspot = DWORD(icon->isIcon ? icon->height / 2 : icon->hotY);
  info->hbmMask = bitmapFromDib(mask, true);
  info->hbmColor = bitmapFromDib(colour, false);
  return TRUE;
}

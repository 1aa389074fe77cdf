// Icons, cursors and bitmaps from resources and files, and drawing icons
// through their masks.
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <tuple>

#include "Blit.h"
#include "IconLoader.h"
#include "ImageImpl.h"
#include "Inks.h"
#include "kernel/winbase.h"
#include "kernel/winerror.h"
#include "resources/winresrc.h"

namespace vlm::gdi {

namespace {

constexpr int kIconSize = 32;
// The largest image file read.
constexpr DWORD kMaxFileBytes = 64u << 20;

HICON addIcon(std::shared_ptr<Icon> icon) { return static_cast<HICON>(ObjectTable::add(std::move(icon))); }

std::vector<uint8_t> resourceBytes(HINSTANCE module, LPCSTR name, LPCSTR type) {
  HRSRC found = FindResourceA(module, name, type);
  if (!found) return {};
  auto p = static_cast<const uint8_t*>(LockResource(LoadResource(module, found)));
  return p ? std::vector<uint8_t>(p, p + SizeofResource(module, found)) : std::vector<uint8_t>();
}

std::vector<uint8_t> fileBytes(LPCSTR path) {
  HANDLE f = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return {};
  std::vector<uint8_t> out;
  uint8_t buffer[65536];
  DWORD got = 0;
  while (ReadFile(f, buffer, sizeof(buffer), &got, nullptr) && got > 0) {
    if (out.size() + got > kMaxFileBytes) {
      out.clear();
      break;
    }
    out.insert(out.end(), buffer, buffer + got);
  }
  CloseHandle(f);
  return out;
}

// Of several images, the one nearest the wanted size, then the deepest.
template <class Entry, class Size>
int bestEntry(const std::vector<Entry>& entries, int cx, int cy, Size size) {
  int best = -1;
  long bestScore = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    auto [w, h] = size(entries[i]);
    long score = std::labs(long(w) - cx) + std::labs(long(h) - cy);
    score = score * 64 - entries[i].bitCount;
    if (best < 0 || score < bestScore) best = int(i), bestScore = score;
  }
  return best;
}

std::shared_ptr<Icon> fitted(std::shared_ptr<Icon> icon, int cx, int cy) {
  if (!icon || cx <= 0 || cy <= 0 || (icon->width == cx && icon->height == cy)) return icon;
  return scaledIcon(*icon, cx, cy);
}

std::shared_ptr<Icon> iconResource(HINSTANCE module, LPCSTR name, bool isIcon, int cx, int cy) {
  std::vector<uint8_t> group = resourceBytes(module, name, isIcon ? RT_GROUP_ICON : RT_GROUP_CURSOR);
  if (group.empty()) return nullptr;
  uint16_t id = 0;
  if (isIcon) {
    auto entries = res::decodeGroupIcon(group.data(), group.size());
    if (!entries || entries->empty()) return nullptr;
    int i = bestEntry(*entries, cx, cy, [](const res::GroupIconEntry& e) {
      return std::pair<int, int>(e.width ? e.width : 256, e.height ? e.height : 256);
    });
    id = (*entries)[size_t(i)].id;
  } else {
    auto entries = res::decodeGroupCursor(group.data(), group.size());
    if (!entries || entries->empty()) return nullptr;
    int i = bestEntry(*entries, cx, cy,
                      [](const res::GroupCursorEntry& e) { return std::pair<int, int>(e.width, e.height / 2); });
    id = (*entries)[size_t(i)].id;
  }
  std::vector<uint8_t> bytes = resourceBytes(module, MAKEINTRESOURCE(id), isIcon ? RT_ICON : RT_CURSOR);
  auto image = isIcon ? res::decodeIconImage(bytes.data(), bytes.size())
                      : res::decodeCursorImage(bytes.data(), bytes.size());
  if (!image) return nullptr;
  return fitted(iconFromImage(*image, isIcon), cx, cy);
}

std::shared_ptr<Icon> iconFile(LPCSTR path, bool isIcon, int cx, int cy) {
  std::vector<uint8_t> data = fileBytes(path);
  std::optional<res::IconImage> image;
  if (isIcon) {
    auto images = res::parseIconFile(data.data(), data.size());
    if (!images || images->empty()) return nullptr;
    std::vector<res::GroupIconEntry> entries;
    for (auto& i : *images) entries.push_back(i.entry);
    int best = bestEntry(entries, cx, cy, [](const res::GroupIconEntry& e) {
      return std::pair<int, int>(e.width ? e.width : 256, e.height ? e.height : 256);
    });
    auto& chosen = (*images)[size_t(best)].image;
    image = res::decodeIconImage(chosen.data(), chosen.size());
  } else {
    auto images = res::parseCursorFile(data.data(), data.size());
    if (!images || images->empty()) return nullptr;
    auto& chosen = images->front().image;
    image = res::decodeCursorImage(chosen.data(), chosen.size());
  }
  if (!image) return nullptr;
  return fitted(iconFromImage(*image, isIcon), cx, cy);
}

HBITMAP bitmapFromDib(const res::DibImage& dib, bool mono) {
  auto b = std::make_shared<Bitmap>();
  b->image = imageOf(dib);
  b->bitsPixel = mono ? 1 : 32;
  return static_cast<HBITMAP>(ObjectTable::add(b));
}

// Icons of a module are loaded once per size and shared.
HICON sharedIcon(HINSTANCE module, LPCSTR name, bool isIcon, int cx, int cy) {
  static std::mutex mu;
  static auto* cache = new std::map<std::tuple<HINSTANCE, std::string, bool, int, int>, HICON>;
  std::string key = IS_INTRESOURCE(name) ? "#" + std::to_string(uintptr_t(name)) : std::string(name);
  std::lock_guard lock(mu);
  auto k = std::make_tuple(module, key, isIcon, cx, cy);
  if (auto it = cache->find(k); it != cache->end() && ObjectTable::get<Icon>(it->second)) return it->second;
  std::shared_ptr<Icon> icon;
  if (!module && IS_INTRESOURCE(name)) {
    int id = int(uintptr_t(name));
    icon = isIcon ? standardIcon(id) : standardCursor(id);
    icon = fitted(icon, cx, cy);
  } else {
    icon = iconResource(module, name, isIcon, cx, cy);
  }
  if (!icon) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  icon->shared = true;
  HICON h = addIcon(icon);
  (*cache)[k] = h;
  return h;
}

}  // namespace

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

std::shared_ptr<Icon> scaledIcon(const Icon& icon, int cx, int cy) {
  auto out = std::make_shared<Icon>(icon);
  out->width = cx, out->height = cy;
  out->colour.assign(size_t(cx) * size_t(cy), 0);
  out->mask.assign(size_t(cx) * size_t(cy), 1);
  for (int y = 0; y < cy; ++y)
    for (int x = 0; x < cx; ++x) {
      size_t from = size_t(y * icon.height / cy) * size_t(icon.width) + size_t(x * icon.width / cx);
      out->colour[size_t(y) * size_t(cx) + size_t(x)] = icon.colour[from];
      out->mask[size_t(y) * size_t(cx) + size_t(x)] = icon.mask[from];
    }
  out->hotX = icon.hotX * cx / std::max(icon.width, 1);
  out->hotY = icon.hotY * cy / std::max(icon.height, 1);
  out->shared = false;
  return out;
}

}  // namespace vlm::gdi

using namespace vlm::gdi;
namespace res = vlm::res;

HICON WINAPI LoadIconA(HINSTANCE hInstance, LPCSTR lpIconName) {
  return sharedIcon(hInstance, lpIconName, true, kIconSize, kIconSize);
}

HCURSOR WINAPI LoadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName) {
  return sharedIcon(hInstance, lpCursorName, false, 0, 0);
}

HBITMAP WINAPI LoadBitmapA(HINSTANCE hInstance, LPCSTR lpBitmapName) {
  if (!hInstance) return nullptr;  // no system bitmaps
  std::vector<uint8_t> bytes = resourceBytes(hInstance, lpBitmapName, RT_BITMAP);
  auto layout = res::decodeDibLayout(bytes.data(), bytes.size());
  auto dib = res::decodePackedDib(bytes.data(), bytes.size());
  if (!dib || !layout) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  return bitmapFromDib(*dib, layout->header.bitCount == 1);
}

HANDLE WINAPI LoadImageA(HINSTANCE hInst, LPCSTR name, UINT type, int cx, int cy, UINT fuLoad) {
  if (!name) return nullptr;
  if (type == IMAGE_BITMAP) {
    if (!(fuLoad & LR_LOADFROMFILE)) return LoadBitmapA(hInst, name);
    std::vector<uint8_t> data = fileBytes(name);
    auto dib = res::decodeBitmapFile(data.data(), data.size());
    return dib ? bitmapFromDib(*dib, false) : nullptr;
  }
  if (type != IMAGE_ICON && type != IMAGE_CURSOR) return nullptr;
  bool isIcon = type == IMAGE_ICON;
  if ((fuLoad & LR_DEFAULTSIZE) && cx == 0) cx = kIconSize;
  if ((fuLoad & LR_DEFAULTSIZE) && cy == 0) cy = kIconSize;
  if (fuLoad & LR_LOADFROMFILE) {
    auto icon = iconFile(name, isIcon, cx ? cx : kIconSize, cy ? cy : kIconSize);
    return icon ? addIcon(fitted(icon, cx, cy)) : nullptr;
  }
  if (fuLoad & LR_SHARED) return sharedIcon(hInst, name, isIcon, cx, cy);
  std::shared_ptr<Icon> icon;
  if (!hInst && IS_INTRESOURCE(name)) icon = isIcon ? standardIcon(int(uintptr_t(name))) : standardCursor(int(uintptr_t(name)));
  else icon = iconResource(hInst, name, isIcon, cx ? cx : kIconSize, cy ? cy : kIconSize);
  if (!icon) return nullptr;
  auto own = std::make_shared<Icon>(*fitted(icon, cx, cy));
  own->shared = false;
  return addIcon(own);
}

BOOL WINAPI DrawIconEx(HDC hdc, int xLeft, int yTop, HICON hIcon, int cxWidth, int cyWidth, UINT, HBRUSH brush,
                       UINT diFlags) {
  auto dc = dcOf(hdc);
  auto icon = ObjectTable::get<Icon>(hIcon);
  if (!dc || !icon) return FALSE;
  int cx = cxWidth ? cxWidth : diFlags & DI_DEFAULTSIZE ? kIconSize : icon->width;
  int cy = cyWidth ? cyWidth : diFlags & DI_DEFAULTSIZE ? kIconSize : icon->height;
  const Mapping& m = dc->state.map;
  POINT d0 = m.toDevice({xLeft, yTop});
  POINT d1 = {d0.x + m.widthToDevice(cx), d0.y + m.heightToDevice(cy)};
  if (brush) {
    RECT r = {xLeft, yTop, xLeft + cx, yTop + cy};
    FillRect(hdc, &r, brush);
  }
  SourcePixels mask, colour;
  mask.width = colour.width = icon->width;
  mask.height = colour.height = icon->height;
  for (size_t i = 0; i < icon->colour.size(); ++i) {
    mask.pixels.push_back(icon->mask[i] ? 0xFFFFFF : 0);
    colour.pixels.push_back(icon->colour[i] & 0xFFFFFF);
  }
  Drawing d(*dc);
  POINT s0 = {0, 0}, s1 = {icon->width, icon->height};
  if (icon->hasAlpha && (diFlags & DI_NORMAL) == DI_NORMAL) {
    // Colours laid over what is there by their alpha.
    const Canvas& c = d.canvas();
    if (c.empty()) return TRUE;
    Rgn area(normalized({d0.x, d0.y, d1.x, d1.y}));
    area.intersect(c.allowed);
    for (const RECT& r : area.rects())
      for (LONG y = r.top; y < r.bottom; ++y)
        for (LONG x = r.left; x < r.right; ++x) {
          size_t sx = size_t((x - d0.x) * icon->width / std::max<LONG>(1, d1.x - d0.x));
          size_t sy = size_t((y - d0.y) * icon->height / std::max<LONG>(1, d1.y - d0.y));
          uint32_t s = icon->colour[sy * size_t(icon->width) + sx];
          uint32_t a = s >> 24, dst = c.row(y)[x], out = 0;
          for (int shift = 0; shift < 24; shift += 8) {
            uint32_t sc = (s >> shift) & 255, dcv = (dst >> shift) & 255;
            out |= ((sc * a + dcv * (255 - a) + 127) / 255) << shift;
          }
          c.row(y)[x] = out;
        }
    return TRUE;
  }
  if (diFlags & DI_MASK) stretchPixels(d.canvas(), d0, d1, &mask, s0, s1, SRCAND, 0);
  if (diFlags & DI_IMAGE) stretchPixels(d.canvas(), d0, d1, &colour, s0, s1, diFlags & DI_MASK ? SRCINVERT : SRCCOPY, 0);
  return TRUE;
}

BOOL WINAPI DrawIcon(HDC hDC, int X, int Y, HICON hIcon) { return DrawIconEx(hDC, X, Y, hIcon, 0, 0, 0, nullptr, DI_NORMAL); }

BOOL WINAPI DestroyIcon(HICON hIcon) {
  auto icon = ObjectTable::get<Icon>(hIcon);
  if (!icon) return FALSE;
  if (icon->shared) return TRUE;
  return ObjectTable::remove(hIcon, [](const GdiObject& o) { return dynamic_cast<const Icon*>(&o) != nullptr; });
}

BOOL WINAPI DestroyCursor(HCURSOR hCursor) { return DestroyIcon(hCursor); }

HICON WINAPI CreateIconIndirect(PICONINFO info) {
  if (!info) return nullptr;
  auto mask = ObjectTable::get<Bitmap>(info->hbmMask);
  auto colour = ObjectTable::get<Bitmap>(info->hbmColor);
  if (!mask) return nullptr;
  if (mask->dib) mask->loadFromDib();
  if (colour && colour->dib) colour->loadFromDib();
  auto icon = std::make_shared<Icon>();
  icon->isIcon = info->fIcon;
  icon->hotX = int(info->xHotspot), icon->hotY = int(info->yHotspot);
  // Without a colour bitmap the mask holds the AND mask over the XOR one.
  icon->width = mask->image->width();
  icon->height = colour ? mask->image->height() : mask->image->height() / 2;
  for (int y = 0; y < icon->height; ++y)
    for (int x = 0; x < icon->width; ++x) {
      icon->mask.push_back(mask->image->pixel(x, y) ? 1 : 0);
      uint32_t c = colour ? colour->image->pixel(x, y) : mask->image->pixel(x, y + icon->height);
      icon->colour.push_back(c);
    }
  return addIcon(icon);
}

BOOL WINAPI GetIconInfo(HICON hIcon, PICONINFO info) {
  auto icon = ObjectTable::get<Icon>(hIcon);
  if (!icon || !info) return FALSE;
  res::DibImage mask, colour;
  mask.width = colour.width = icon->width;
  mask.height = colour.height = icon->height;
  for (size_t i = 0; i < icon->colour.size(); ++i) {
    mask.pixels.push_back(icon->mask[i] ? 0xFFFFFF : 0);
    colour.pixels.push_back(icon->colour[i] & 0xFFFFFF);
  }
  info->fIcon = icon->isIcon;
  info->xHotspot = DWORD(icon->isIcon ? icon->width / 2 : icon->hotX);
  info->yHotspot = DWORD(icon->isIcon ? icon->height / 2 : icon->hotY);
  info->hbmMask = bitmapFromDib(mask, true);
  info->hbmColor = bitmapFromDib(colour, false);
  return TRUE;
}

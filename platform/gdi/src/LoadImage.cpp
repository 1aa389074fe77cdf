// Icons, cursors and bitmaps from resource modules and files. A null module
// names the system's own icons and cursors: the resources of a library
// beside this one (a library linked into programs carries no resource table
// of its own).
#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <string>
#include <tuple>

#include "IconObjects.h"
#include "kernel/winbase.h"
#include "kernel/winerror.h"
#include "resources/companion.h"
#include "resources/winresrc.h"

namespace vlm::gdi {

namespace {

// The largest image file read.
constexpr DWORD kMaxFileBytes = 64u << 20;

void anchor() {}

HMODULE systemLibrary() {
  return res::companionLibrary(reinterpret_cast<const void*>(&anchor), "vlmgdiicons.so");
}

// The standard cursors without a picture of their own (the size and move
// cursors, ...) show the arrow. Each keeps a handle of its own, so a display
// with shapes of its own can tell them apart.
LPCSTR systemPicture(LPCSTR name, bool isIcon) {
  uintptr_t id = uintptr_t(name);
  bool arrow = !isIcon && IS_INTRESOURCE(name) && (id == 32516 || (id >= 32642 && id <= 32651));
  return arrow ? IDC_ARROW : name;
}

std::vector<uint8_t> resourceBytes(HINSTANCE module, LPCSTR name, LPCSTR type) {
  HRSRC found = FindResourceA(module, name, type);
  if (!found) return {};
  auto p = static_cast<const uint8_t*>(LockResource(LoadResource(module, found)));
  return p ? std::vector<uint8_t>(p, p + SizeofResource(module, found)) : std::vector<uint8_t>();
}

// Others may be writing the file (a document being saved): it is read as it
// stands. Nothing, with the reason as the last error, when it cannot be
// opened, is empty or is larger than any picture read here.
std::vector<uint8_t> fileBytes(LPCSTR path) {
  HANDLE f = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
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
  if (out.empty()) SetLastError(ERROR_INVALID_DATA);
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

std::pair<int, int> iconEntrySize(const res::GroupIconEntry& e) {
  return {e.width ? e.width : 256, e.height ? e.height : 256};
}

int bestIconEntry(const std::vector<res::GroupIconEntry>& entries, int cx, int cy) {
  return bestEntry(entries, cx, cy, iconEntrySize);
}

// The image of the module's group nearest cx by cy, at its own size.
std::shared_ptr<Icon> iconResource(HINSTANCE module, LPCSTR name, bool isIcon, int cx, int cy) {
  std::vector<uint8_t> group = resourceBytes(module, name, isIcon ? RT_GROUP_ICON : RT_GROUP_CURSOR);
  if (group.empty()) return nullptr;
  uint16_t id = 0;
  if (isIcon) {
    auto entries = res::decodeGroupIcon(group.data(), group.size());
    if (!entries || entries->empty()) return nullptr;
    id = (*entries)[size_t(bestIconEntry(*entries, cx, cy))].id;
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
  return image ? iconFromImage(*image, isIcon) : nullptr;
}

// The image of an .ico file nearest cx by cy, or a .cur file's first one.
std::optional<res::IconImage> fileImage(const std::vector<uint8_t>& data, bool isIcon, int cx, int cy) {
  if (isIcon) {
    auto images = res::parseIconFile(data.data(), data.size());
    if (!images || images->empty()) return std::nullopt;
    std::vector<res::GroupIconEntry> entries;
    for (auto& i : *images) entries.push_back(i.entry);
    auto& chosen = (*images)[size_t(bestIconEntry(entries, cx, cy))].image;
    return res::decodeIconImage(chosen.data(), chosen.size());
  }
  auto images = res::parseCursorFile(data.data(), data.size());
  if (!images || images->empty()) return std::nullopt;
  auto& chosen = images->front().image;
  return res::decodeCursorImage(chosen.data(), chosen.size());
}

std::shared_ptr<Icon> iconFile(LPCSTR path, bool isIcon, int cx, int cy) {
  std::vector<uint8_t> data = fileBytes(path);
  if (data.empty()) return nullptr;
  auto image = fileImage(data, isIcon, cx, cy);
  if (!image) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  return iconFromImage(*image, isIcon);
}

// A module's icon or cursor at cx by cy (0: the image's own size); the
// system's for a null module.
std::shared_ptr<Icon> loadIcon(HINSTANCE module, LPCSTR name, bool isIcon, int cx, int cy) {
  if (!module) name = systemPicture(name, isIcon);
  auto icon = iconResource(module ? module : systemLibrary(), name, isIcon, cx ? cx : kIconSize,
                           cy ? cy : kIconSize);
  if (!icon) SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return fitted(icon, cx, cy);
}

// Icons of a module are loaded once per size and shared; destroying one
// leaves it.
HICON sharedIcon(HINSTANCE module, LPCSTR name, bool isIcon, int cx, int cy) {
  static std::mutex mu;
  static auto* cache = new std::map<std::tuple<HINSTANCE, std::string, bool, int, int>, HICON>;
  std::string key = IS_INTRESOURCE(name) ? "#" + std::to_string(uintptr_t(name)) : std::string(name);
  std::lock_guard lock(mu);
  auto k = std::make_tuple(module, key, isIcon, cx, cy);
  if (auto it = cache->find(k); it != cache->end() && ObjectTable::get<Icon>(it->second)) return it->second;
  std::shared_ptr<Icon> icon = loadIcon(module, name, isIcon, cx, cy);
  if (!icon) return nullptr;
  icon->shared = true;
  HICON h = addIcon(icon);
  (*cache)[k] = h;
  return h;
}

}  // namespace

}  // namespace vlm::gdi

using namespace vlm::gdi;
namespace res = vlm::res;

HICON WINAPI LoadIconA(HINSTANCE hInstance, LPCSTR lpIconName) {
  return static_cast<HICON>(LoadImageA(hInstance, lpIconName, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
}

HCURSOR WINAPI LoadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName) {
  // At the cursor's own size, so its hot spot stays where it was drawn.
  return static_cast<HCURSOR>(LoadImageA(hInstance, lpCursorName, IMAGE_CURSOR, 0, 0, LR_SHARED));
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
  // A two-colour picture is a monochrome bitmap only when its colours are
  // black and white: a blit into colour turns those into the destination's
  // text and background colours. Any other pair keeps its colours.
  bool blackAndWhite = layout->header.bitCount == 1 &&
                       std::all_of(layout->palette.begin(), layout->palette.end(), [](uint32_t c) {
                         return (c & 0xFFFFFF) == 0 || (c & 0xFFFFFF) == 0xFFFFFF;
                       });
  return bitmapFromDib(*dib, blackAndWhite);
}

HANDLE WINAPI LoadImageA(HINSTANCE hInst, LPCSTR name, UINT type, int cx, int cy, UINT fuLoad) {
  if (!name || (type != IMAGE_BITMAP && type != IMAGE_ICON && type != IMAGE_CURSOR)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  bool fromFile = (fuLoad & LR_LOADFROMFILE) && !IS_INTRESOURCE(name);
  if (type == IMAGE_BITMAP) {
    if (!fromFile) return LoadBitmapA(hInst, name);
    std::vector<uint8_t> data = fileBytes(name);
    if (data.empty()) return nullptr;
    auto dib = res::decodeBitmapFile(data.data(), data.size());
    if (!dib) SetLastError(ERROR_INVALID_DATA);
    return dib ? bitmapFromDib(*dib, false) : nullptr;
  }
  bool isIcon = type == IMAGE_ICON;
  if ((fuLoad & LR_DEFAULTSIZE) && cx == 0) cx = kIconSize;
  if ((fuLoad & LR_DEFAULTSIZE) && cy == 0) cy = kIconSize;
  if (fromFile) {
    auto icon = fitted(iconFile(name, isIcon, cx ? cx : kIconSize, cy ? cy : kIconSize), cx, cy);
    return icon ? addIcon(icon) : nullptr;
  }
  if (fuLoad & LR_SHARED) return sharedIcon(hInst, name, isIcon, cx, cy);
  auto icon = loadIcon(hInst, name, isIcon, cx, cy);
  return icon ? addIcon(icon) : nullptr;
}

int WINAPI LookupIconIdFromDirectoryEx(LPBYTE presbits, BOOL fIcon, int cxDesired, int cyDesired, UINT) {
  if (!fIcon || !presbits) return 0;
  // The directory's own length is in its count: six bytes of head and 14
  // an entry.
  WORD count = WORD(presbits[4] | presbits[5] << 8);
  auto entries = res::decodeGroupIcon(presbits, 6 + size_t(count) * 14);
  if (!entries || entries->empty()) return 0;
  return (*entries)[size_t(bestIconEntry(*entries, cxDesired ? cxDesired : kIconSize,
                                         cyDesired ? cyDesired : kIconSize))]
      .id;
}

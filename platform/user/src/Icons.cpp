// Icon objects of the process: loaded from a module's icon resources, from
// an .ico file, or made from one image's bytes.
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "kernel/winbase.h"
#include "kernel/winerror.h"
#include "resources/companion.h"
#include "resources/pictures.h"
#include "resources/winresrc.h"
#include "user/icons.h"

#ifndef ERROR_RESOURCE_NAME_NOT_FOUND
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814L
#endif

namespace {

constexpr int kDefaultSize = 32;
constexpr DWORD kLargestIconFile = 1 << 20;

struct Icon {
  vlm::user::IconImage image;
  bool shared = false;
};

// The mutex guards the other three fields. Handles in sharedByName stay valid keys of icons
// because DestroyIcon leaves shared entries in place.
struct IconTable {
  std::mutex mutex;
  std::map<uintptr_t, Icon> icons;
  std::map<std::pair<uintptr_t, std::string>, uintptr_t> sharedByName;
  uintptr_t next = 0x4000;
};

// Allocated once and never deleted, so icon calls made during static destruction still find a live
// table.
IconTable& table() {
  static IconTable* t = new IconTable;
  return *t;
}

// Takes the table's mutex itself, so a caller must not hold it. Handles rise by 4 from 0x4004 and
// are not reused after DestroyIcon.
HICON addIcon(vlm::user::IconImage image, bool shared) {
  IconTable& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  t.next += 4;
  t.icons[t.next] = Icon{std::move(image), shared};
  return reinterpret_cast<HICON>(t.next);
}

// Bytes in one row, padded to a multiple of four: 33 pixels at 1 bit give (33 + 31) / 32 * 4 = 8.
size_t rowBytes(int width, int bits) { return (size_t(width) * size_t(bits) + 31) / 32 * 4; }

// One icon image as the RT_ICON layout stores it, checked against its size.
bool decodeImage(const BYTE* bits, DWORD size, vlm::user::IconImage& image) {
  auto header = vlm::res::decodeBitmapInfoHeader(bits, size);
  if (!header || header->size < 40 || header->size > size || header->planes != 1) return false;
  int width = header->width;
  // The stored height counts the colour rows and the mask rows together, so 64 means an icon 32
  // high. An odd value is refused below.
  int height = header->height / 2;
  uint16_t depth = header->bitCount;
  if (width <= 0 || width > 256 || height <= 0 || height > 256 || header->height % 2 != 0 ||
      (depth != 1 && depth != 4 && depth != 8 && depth != 24 && depth != 32) ||
      header->compression != 0)
    return false;
  // With clrUsed 0, depths up to 8 have a full palette (4 bits give 16 colours) while 24 and 32
  // have none.
  size_t colours = header->clrUsed ? header->clrUsed : depth <= 8 ? size_t(1) << depth : 0;
  if (colours > 256) return false;
  // Header, palette, colour rows, then 1-bit mask rows. A 32 by 32 icon at 4 bits with a 40-byte
  // header needs 40 + 64 + 512 + 128 = 744 bytes. Fewer are refused, and extra ones are not
  // copied.
  size_t needed = header->size + colours * 4 + rowBytes(width, depth) * size_t(height) +
                  rowBytes(width, 1) * size_t(height);
  if (needed > size) return false;
  image.width = width;
  image.height = height;
  image.bits.assign(bits, bits + needed);
  return true;
}

// Index of the entry whose width and height differ least in sum from the wanted size, or -1 only
// for an empty list. For 40 by 40, entries of 32 and 48 both score 16; the one with more bits per
// pixel wins, and at equal depth the earlier stays.
int nearestEntry(const std::vector<vlm::res::GroupIconEntry>& entries, int cx, int cy) {
  int best = -1;
  long bestDistance = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    // The directory holds each side in one byte, so 256 is written as 0.
    int w = entries[i].width ? entries[i].width : 256;
    int h = entries[i].height ? entries[i].height : 256;
    long distance = std::labs(long(w - cx)) + std::labs(long(h - cy));
    if (best < 0 || distance < bestDistance ||
        (distance == bestDistance && entries[i].bitCount > entries[size_t(best)].bitCount)) {
      best = int(i);
      bestDistance = distance;
    }
  }
  return best;
}

// The system's icons are the resources of a library beside this one.
HMODULE systemModule() {
  return vlm::res::companionLibrary(reinterpret_cast<const void*>(&LoadImageA), "vlmusericons.so");
}

// The bytes belong to the loaded module and are not copied here; decodeImage makes the copy that
// an icon keeps.
bool resourceBytes(HMODULE module, LPCSTR name, LPCSTR type, const BYTE*& bytes, DWORD& size) {
  HRSRC found = FindResourceA(module, name, type);
  if (!found) return false;
  HGLOBAL loaded = LoadResource(module, found);
  bytes = static_cast<const BYTE*>(LockResource(loaded));
  size = SizeofResource(module, found);
  return bytes != nullptr;
}

// Works in two steps: the group resource lists the sizes on offer, and the id of the nearest entry
// then names the RT_ICON resource that holds the image itself.
bool loadFromModule(HMODULE module, LPCSTR name, int cx, int cy, vlm::user::IconImage& image) {
  const BYTE* group = nullptr;
  DWORD groupSize = 0;
  if (!resourceBytes(module, name, RT_GROUP_ICON, group, groupSize)) return false;
  auto entries = vlm::res::decodeGroupIcon(group, groupSize);
  int chosen = entries ? nearestEntry(*entries, cx, cy) : -1;
  if (chosen < 0) return false;
  const BYTE* bits = nullptr;
  DWORD size = 0;
  if (!resourceBytes(module, MAKEINTRESOURCE((*entries)[size_t(chosen)].id), RT_ICON, bits, size))
    return false;
  return decodeImage(bits, size, image);
}

bool loadFromFile(LPCSTR path, int cx, int cy, vlm::user::IconImage& image) {
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD length = GetFileSize(file, nullptr);
  // An oversized file leaves the vector empty, which fails the read below. So does a failed
  // GetFileSize, whose 0xFFFFFFFF is above the limit.
  std::vector<BYTE> bytes(length <= kLargestIconFile ? length : 0);
  DWORD got = 0;
  bool read = !bytes.empty() && ReadFile(file, bytes.data(), length, &got, nullptr) && got == length;
  CloseHandle(file);
  if (!read) return false;
  auto images = vlm::res::parseIconFile(bytes.data(), bytes.size());
  if (!images || images->empty()) return false;
  std::vector<vlm::res::GroupIconEntry> entries;
  for (const auto& i : *images) entries.push_back(i.entry);
  // The list is known not to be empty here, so nearestEntry cannot answer -1.
  const auto& chosen = (*images)[size_t(nearestEntry(entries, cx, cy))];
  return decodeImage(chosen.image.data(), DWORD(chosen.image.size()), image);
}

// An integer resource name is a small number in the pointer and must not be read as a string.
// Number 5 becomes "#5", the same key as the string "#5".
std::string nameKey(LPCSTR name) {
  return IS_INTRESOURCE(name) ? "#" + std::to_string(reinterpret_cast<uintptr_t>(name)) : std::string(name);
}

}  // namespace

namespace vlm::user {

// Copies the image out under the lock, so the caller's copy outlives a DestroyIcon on another
// thread.
bool iconImage(HICON icon, IconImage& image) {
  IconTable& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto found = t.icons.find(reinterpret_cast<uintptr_t>(icon));
  if (found == t.icons.end()) return false;
  image = found->second.image;
  return true;
}

}  // namespace vlm::user

extern "C" {

// Loads an icon from a file, the given module or, for a null hInst, the system's icon library.
// Shared module icons are looked up by module and name first, and only a miss decodes the resource
// again.
HANDLE WINAPI LoadImageA(HINSTANCE hInst, LPCSTR name, UINT type, int cx, int cy, UINT fuLoad) {
  if (type != IMAGE_ICON || !name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Each side left at 0 gets its own default: 32 with LR_DEFAULTSIZE, otherwise 16.
  if (cx == 0) cx = (fuLoad & LR_DEFAULTSIZE) ? kDefaultSize : 16;
  if (cy == 0) cy = (fuLoad & LR_DEFAULTSIZE) ? kDefaultSize : 16;
  bool fromFile = (fuLoad & LR_LOADFROMFILE) && !IS_INTRESOURCE(name);
  HMODULE module = fromFile ? nullptr : hInst ? hInst : systemModule();
  bool shared = (fuLoad & LR_SHARED) != 0;
  // The size is not part of the key, so a later shared request for another size gets the icon that
  // was loaded first.
  std::pair<uintptr_t, std::string> key(reinterpret_cast<uintptr_t>(module), nameKey(name));
  // The lock ends with this block because addIcon below takes the same mutex, which is not
  // recursive.
  if (shared && !fromFile) {
    IconTable& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto found = t.sharedByName.find(key);
    if (found != t.sharedByName.end()) return reinterpret_cast<HANDLE>(found->second);
  }
  vlm::user::IconImage image;
  bool loaded = fromFile ? loadFromFile(name, cx, cy, image) : loadFromModule(module, name, cx, cy, image);
  if (!loaded) {
    SetLastError(fromFile ? ERROR_FILE_NOT_FOUND : ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  // LR_SHARED has no effect on an icon from a file: it gets a new handle on each load and
  // DestroyIcon really removes it.
  HICON icon = addIcon(std::move(image), shared && !fromFile);
  if (shared && !fromFile) {
    IconTable& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    t.sharedByName[key] = reinterpret_cast<uintptr_t>(icon);
  }
  return icon;
}

HICON WINAPI LoadIconA(HINSTANCE hInstance, LPCSTR lpIconName) {
  return static_cast<HICON>(
      LoadImageA(hInstance, lpIconName, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
}

// The desired size is ignored; the icon keeps the dimensions in its own header.
HICON WINAPI CreateIconFromResourceEx(LPBYTE presbits, DWORD dwResSize, BOOL fIcon, DWORD /*dwVer*/,
                                      int /*cxDesired*/, int /*cyDesired*/, UINT /*Flags*/) {
  vlm::user::IconImage image;
  if (!fIcon || !presbits || !decodeImage(presbits, dwResSize, image)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return addIcon(std::move(image), false);
}

// Answers the resource id of the nearest image, to be loaded by the caller, or 0 when there is
// none. A desired side of 0 counts as 16.
int WINAPI LookupIconIdFromDirectoryEx(LPBYTE presbits, BOOL fIcon, int cxDesired, int cyDesired,
                                       UINT /*Flags*/) {
  if (!fIcon || !presbits) return 0;
  // The directory's own length is in its count; six bytes of head and 14 per entry.
  WORD count = WORD(presbits[4] | presbits[5] << 8);
  auto entries = vlm::res::decodeGroupIcon(presbits, 6 + size_t(count) * 14);
  int chosen = entries ? nearestEntry(*entries, cxDesired ? cxDesired : 16, cyDesired ? cyDesired : 16) : -1;
  return chosen < 0 ? 0 : (*entries)[size_t(chosen)].id;
}

// The copy is never shared, even when its source is, so DestroyIcon frees it.
HICON WINAPI CopyIcon(HICON hIcon) {
  vlm::user::IconImage image;
  if (!vlm::user::iconImage(hIcon, image)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return addIcon(std::move(image), false);
}

BOOL WINAPI DestroyIcon(HICON hIcon) {
  IconTable& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto found = t.icons.find(reinterpret_cast<uintptr_t>(hIcon));
  if (found == t.icons.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Destroying a shared icon succeeds but keeps it, since other callers of LoadImageA may hold the
  // same handle.
  if (!found->second.shared) t.icons.erase(found);
  return TRUE;
}

}  // extern "C"

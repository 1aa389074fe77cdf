// Media and their blocks: releasing what a STGMEDIUM holds, and global
// blocks to and from bytes.
#include <cstring>

#include "DataObjects.h"

namespace vlm::ole {

// Returns a movable block that the caller owns. For empty input it skips the lock and copy, as
// there is nothing to write; a failed allocation comes back as null.
HGLOBAL globalOf(const std::string& bytes) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, bytes.size());
  if (!h || bytes.empty()) return h;
  std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
  GlobalUnlock(h);
  return h;
}

std::string bytesOf(HGLOBAL block) {
  SIZE_T size = GlobalSize(block);
  const void* p = size ? GlobalLock(block) : nullptr;
  if (!p) return {};
  std::string bytes(static_cast<const char*>(p), size);
  GlobalUnlock(block);
  return bytes;
}

bus::WireFormat wireFormat(const FORMATETC& f) {
  return bus::WireFormat{f.cfFormat, f.dwAspect, f.lindex, f.tymed};
}

// The wire form has no target device, so that pointer comes back null.
FORMATETC formatOf(const bus::WireFormat& w) {
  return FORMATETC{w.format, nullptr, w.aspect, w.index, w.media};
}

}  // namespace vlm::ole

// Without pUnkForRelease, tymed decides how the content is freed. The final reset zeroes tymed and
// the pointers, so releasing the same struct again frees nothing.
extern "C" void ReleaseStgMedium(LPSTGMEDIUM pmedium) {
  if (!pmedium) return;
  if (pmedium->pUnkForRelease) {
    // Its owner frees what it holds.
    pmedium->pUnkForRelease->Release();
  } else {
    switch (pmedium->tymed) {
      case TYMED_HGLOBAL: GlobalFree(pmedium->hGlobal); break;
      case TYMED_FILE: CoTaskMemFree(pmedium->lpszFileName); break;
      case TYMED_ISTREAM:
        if (pmedium->pstm) pmedium->pstm->Release();
        break;
      default: break;
    }
  }
  *pmedium = STGMEDIUM{};
}

/*
 * Packs paths into one movable global block, a DROPFILES header followed by null-terminated
 * strings and a closing empty one, and unpacks such a block, giving nothing unless its list is
 * complete.
 */
#include "user/dropfiles.h"

#include <cstring>

#include "link/Errors.h"

namespace vlm::user {

HGLOBAL makeDropFiles(const std::vector<std::string>& files, POINT pt, bool nonClient) {
  if (files.empty() || files.size() > kMaxDropFiles) return fail<HGLOBAL>(nullptr, ERROR_INVALID_PARAMETER);
  // The extra byte is for the closing empty string: "a" and "bc" need the header plus 1 + 2 + 3
  // bytes.
  size_t size = sizeof(DROPFILES) + 1;
  for (const auto& f : files) {
    // An empty path would end the list early, and an embedded null would cut a path short.
    if (f.empty() || f.size() >= MAX_PATH || f.find('\0') != std::string::npos)
      return fail<HGLOBAL>(nullptr, ERROR_INVALID_PARAMETER);
    size += f.size() + 1;
  }
  // Zeroed memory supplies the final null, which the copy loop never writes.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE, size);
  if (!block) return nullptr;
  auto* p = static_cast<char*>(GlobalLock(block));
  DROPFILES header{sizeof(DROPFILES), pt, nonClient ? TRUE : FALSE, FALSE};
  std::memcpy(p, &header, sizeof header);
  char* at = p + sizeof header;
  for (const auto& f : files) {
    std::memcpy(at, f.c_str(), f.size() + 1);
    at += f.size() + 1;
  }
  GlobalUnlock(block);
  return block;
}

std::optional<DroppedFiles> readDropFiles(HGLOBAL block) {
  SIZE_T size = GlobalSize(block);
  if (size < sizeof(DROPFILES)) return std::nullopt;
  const char* p = static_cast<const char*>(GlobalLock(block));
  if (!p) return std::nullopt;
  DROPFILES header;
  std::memcpy(&header, p, sizeof header);
  std::optional<DroppedFiles> out;
  if (!header.fWide && header.pFiles >= sizeof header && header.pFiles < size) {
    DroppedFiles d;
    d.pt = header.pt;
    d.nonClient = header.fNC != FALSE;
    size_t at = header.pFiles;
    // With kMaxDropFiles paths read, the loop still runs once more to find the empty one; a
    // further path there leaves this false and the whole list is refused.
    bool ended = false;
    // Every path must end within the block, and the list with an empty one.
    while (at < size && d.files.size() <= kMaxDropFiles) {
      size_t len = strnlen(p + at, size - at);
      if (at + len >= size) break;
      if (len == 0) {
        ended = true;
        break;
      }
      d.files.emplace_back(p + at, len);
      at += len + 1;
    }
    if (ended) out = std::move(d);
  }
  GlobalUnlock(block);
  return out;
}

}  // namespace vlm::user

/*
 * Converts menu trees to and from the binary menu template, a flat list of items written depth
 * first. No counts are stored: a popup's children follow it directly, and a flag on the last item
 * closes each list.
 */
#include "resources/menutemplate.h"

#include "Bytes.h"
#include "resources/styles.h"

namespace vlm::res {

namespace {

// Bounds the recursion of readItems, so deeply nested input fails instead of exhausting the stack.
constexpr int kMaxDepth = 32;

void writeItems(ByteWriter& w, const std::vector<MenuItem>& items) {
  for (size_t i = 0; i < items.size(); ++i) {
    const MenuItem& item = items[i];
    // Popup and end bits come from the item's place in the tree, so any the caller left in flags
    // are dropped.
    uint16_t flags = uint16_t(item.flags & ~(MF_POPUP | MF_END));
    if (item.popup) flags |= MF_POPUP;
    if (i + 1 == items.size()) flags |= MF_END;
    w.u16(flags);
    // A popup has no id in the template; reader and writer must both leave it out.
    if (!item.popup) w.u16(item.id);
    w.sz(item.text);
    if (item.popup) writeItems(w, item.children);
  }
}

bool readItems(ByteReader& r, std::vector<MenuItem>& items, int depth) {
  if (depth > kMaxDepth) return false;
  for (;;) {
    MenuItem item;
    uint16_t flags = r.u16();
    item.popup = flags & MF_POPUP;
    item.flags = uint16_t(flags & ~(MF_POPUP | MF_END));
    if (!item.popup) item.id = r.u16();
    item.text = r.sz();
    if (!r.ok()) return false;
    if (item.popup && !readItems(r, item.children, depth + 1)) return false;
    items.push_back(std::move(item));
    if (flags & MF_END) return true;
  }
}

}  // namespace

bool MenuItem::isSeparator() const {
  return !popup && ((flags & MF_SEPARATOR) || (flags == 0 && id == 0 && text.empty()));
}

std::vector<uint8_t> encodeMenu(const std::vector<MenuItem>& items) {
  ByteWriter w;
  w.u16(0);  // version
  w.u16(0);  // header size
  writeItems(w, items);
  return w.take();
}

std::optional<std::vector<MenuItem>> decodeMenu(const void* data, size_t size) {
  ByteReader r(data, size);
  uint16_t version = r.u16();
  uint16_t headerSize = r.u16();
  if (!r.ok() || version != 0) return std::nullopt;
  r.skip(headerSize);
  std::vector<MenuItem> items;
  // An empty menu is just the header. It is handled here because readItems needs at least one
  // item.
  if (r.remaining() == 0 && r.ok()) return items;
  if (!readItems(r, items, 0)) return std::nullopt;
  return items;
}

}  // namespace vlm::res

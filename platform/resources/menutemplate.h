// Menu templates as stored in resource modules (the standard form: a header
// of two zero WORDs, then the items; MF_END marks the last item of a level).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vlm::res {

struct MenuItem {
  // MF_GRAYED, MF_CHECKED, ... as stored, without MF_POPUP and MF_END, which
  // the encoder derives from `popup` and the item's place.
  uint16_t flags = 0;
  uint16_t id = 0;  // not stored for pop-ups
  std::u16string text;
  bool popup = false;
  std::vector<MenuItem> children;  // a pop-up's items (never empty)

  // A separator is stored as an item with no flags, id 0 and no text.
  bool isSeparator() const;
  bool operator==(const MenuItem&) const = default;
};

std::vector<uint8_t> encodeMenu(const std::vector<MenuItem>& items);

// Nothing when the data is cut short, malformed or nested too deeply.
std::optional<std::vector<MenuItem>> decodeMenu(const void* data, size_t size);

}  // namespace vlm::res

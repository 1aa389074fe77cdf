// Keys by name and by character, on the US keyboard: the test driver names
// keys and types characters, the X11 display turns key symbols into keys.
#pragma once

#include <cstdint>
#include <string_view>

#include "user/winuser.h"

namespace vlm::user {

// "TAB", "RETURN", "F4", "A", "7", "SHIFT", ... (ASCII case ignored); 0 for
// a name that is no key.
UINT vkOfName(std::string_view name);
// The key that types a character, and whether Shift is held for it;
// VK_PACKET for a character no key of the keyboard types.
UINT vkOfChar(unsigned char c, bool* shift);
// The character a key types with Shift or Ctrl held; 0 when none.
uint8_t charOfKey(UINT vk, bool shift, bool ctrl);

}  // namespace vlm::user

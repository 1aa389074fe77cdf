// What an icon handle holds, for the code that draws icons and for tests.
#pragma once

#include <cstdint>
#include <vector>

#include "user/winuser.h"

namespace vlm::user {

struct IconImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> bits;  // the RT_ICON layout
};

// False for a handle that is not a live icon.
bool iconImage(HICON icon, IconImage& image);

}  // namespace vlm::user

// The numbers of the resource types the compiler writes (the RT_* values).
#pragma once

#include <cstdint>

namespace vlm::rc {

enum : uint16_t {
  kCursorType = 1,
  kBitmapType = 2,
  kIconType = 3,
  kMenuType = 4,
  kDialogType = 5,
  kStringType = 6,
  kAcceleratorType = 9,
  kRcDataType = 10,
  kGroupCursorType = 12,
  kGroupIconType = 14,
  kVersionType = 16,
};

}  // namespace vlm::rc

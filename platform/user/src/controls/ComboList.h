// What a combo box's drop-down list tells its combo: WM_COMMAND with one of
// these codes and the list as lParam (the list's other notifications come
// the same way, as LBN_* codes).
#pragma once

#include "user/winuser.h"

namespace vlm::user {

constexpr int kComboListPicked = 0x0100;     // a release on an item picked it
constexpr int kComboListCancelled = 0x0101;  // closed without a pick

}  // namespace vlm::user

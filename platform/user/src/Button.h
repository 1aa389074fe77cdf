// The "Button" window class: push buttons, check boxes, radio buttons and
// group boxes.
#pragma once

#include "user/winuser.h"

namespace vlm::user {

// The class as registered in every process.
WNDCLASSEXA buttonClass();

}  // namespace vlm::user

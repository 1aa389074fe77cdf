// One event of the mouse or the keyboard, as the display reads it from the
// X server or the test driver injects it: both take this same path into a
// thread's input queue, where it becomes window messages when it is taken.
#pragma once

#include <cstdint>

namespace vlm::user {

struct InputEvent {
  enum Kind : uint8_t {
    kMove = 1,      // the pointer moved to (x, y)
    kPress = 2,     // a button went down at (x, y)
    kRelease = 3,   // a button went up at (x, y)
    kKeyDown = 4,   // key `vk` went down, typing `ch` (0: nothing)
    kKeyUp = 5,
    kActivate = 6,  // the display gave window `hwnd` the focus (button 1: took it from `hwnd`)
    kClose = 7,     // the display asks window `hwnd` to close
    kFocus = 8,     // the test driver puts the focus on window `hwnd`, as a click would
  };
  enum Button : uint8_t { kLeft = 0, kRight = 1, kMiddle = 2 };

  uint8_t kind = 0;
  uint8_t button = kLeft;
  // Mouse events: the point on the screen, and the top-level window the
  // display saw it in (0: whichever of the thread's windows is there).
  int32_t x = 0, y = 0;
  uint32_t hwnd = 0;
  uint32_t vk = 0;
  uint32_t ch = 0;
  template <class V> void fields(V& v) { v(kind, button, x, y, hwnd, vk, ch); }
};

}  // namespace vlm::user

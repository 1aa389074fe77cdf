// A control's state behind the window's first extra bytes, kept alive while
// a call of its window procedure runs, even when the window is destroyed
// inside it (a parent that destroys the control when it is told of a
// change): WM_NCDESTROY lets go of it and the last call running deletes it.
// The state has `int calls` and `bool gone`; code that sends a notification
// checks `gone` after it before touching the window again.
#pragma once

#include "user/winuser.h"

namespace vlm::comctl {

template <class State>
class HeldControl {
 public:
  explicit HeldControl(HWND hwnd) : s_(reinterpret_cast<State*>(GetWindowLongPtrA(hwnd, 0))) {
    if (s_) ++s_->calls;
  }
  ~HeldControl() {
    if (s_ && --s_->calls == 0 && s_->gone) delete s_;
  }
  HeldControl(const HeldControl&) = delete;
  HeldControl& operator=(const HeldControl&) = delete;
  State* get() const { return s_; }

  // WM_NCCREATE: the window gets its state.
  static void attach(HWND hwnd, State* s) { SetWindowLongPtrA(hwnd, 0, reinterpret_cast<LONG_PTR>(s)); }
  // WM_NCDESTROY: the window lets go of it.
  void detach(HWND hwnd) {
    SetWindowLongPtrA(hwnd, 0, 0);
    if (s_) s_->gone = true;
  }

 private:
  State* s_;
};

}  // namespace vlm::comctl

// What the controls share, those of the window layer and those of the
// libraries that bring more (the common controls).
#pragma once

#include "user/winuser.h"

namespace vlm::user {

// The brush a control paints its background with, and the colours set in
// `dc`: its parent's answer to WM_CTLCOLOR* (msg), else the default one.
HBRUSH controlBrush(HWND ctl, UINT msg, HDC dc);
// The font a control draws with: the one WM_SETFONT gave it, else the
// system's.
HGDIOBJ controlFont(HGDIOBJ given);

// A control's state behind its window's first extra bytes, kept alive while
// a call of its window procedure runs, even when the window is destroyed
// inside it (a parent that destroys the control when told of a change):
// WM_NCDESTROY lets go of it and the last call running deletes it. The
// state has `int calls` and `bool gone`.
template <class State>
class HeldState {
 public:
  explicit HeldState(HWND hwnd) : s_(reinterpret_cast<State*>(GetWindowLongPtrA(hwnd, 0))) {
    if (s_) ++s_->calls;
  }
  ~HeldState() {
    if (s_ && --s_->calls == 0 && s_->gone) delete s_;
  }
  HeldState(const HeldState&) = delete;
  HeldState& operator=(const HeldState&) = delete;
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

}  // namespace vlm::user

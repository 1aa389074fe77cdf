// Which messages a GetMessage or PeekMessage takes: of a window (and its
// descendants) or of the thread alone, in a range of numbers.
#pragma once

#include "user/winuser.h"

namespace vlm::user {

struct MessageFilter {
  HWND hwnd = nullptr;  // null: any; (HWND)-1: thread messages only; else the
                        // window's and its descendants'
  UINT min = 0, max = 0;
  bool accepts(const MSG& m) const;
  bool acceptsMessage(UINT message) const;
};

}  // namespace vlm::user

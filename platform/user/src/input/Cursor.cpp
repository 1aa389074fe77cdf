// The pointer: where it is (as this process last saw it, or put it), the
// cursor shown over this process's windows, the double-click time.
#include <algorithm>
#include <atomic>
#include <mutex>

#include "display/Display.h"
#include "input/Input.h"
#include "link/Errors.h"

namespace vlm::user {

namespace {

std::mutex mu;
POINT position{0, 0};
HCURSOR shown = nullptr;
// The cursor shows while this is 0 or more: from the start value, one ShowCursor(FALSE) makes it
// -1 and hides it, and one ShowCursor(TRUE) brings it back.
int showCount = 0;
RECT clip{};
bool clipped = false;
std::atomic<UINT> doubleClickMs{500};

}  // namespace

POINT cursorPosition() {
  std::lock_guard lock(mu);
  return position;
}

void setCursorPosition(POINT p) {
  std::lock_guard lock(mu);
  if (clipped) {
    // The right and bottom edges lie outside the clip: left 0 and right 100 let x reach 99. The
    // inner max keeps the upper bound from falling below the lower one for an empty rectangle,
    // which std::clamp does not allow.
    p.x = std::clamp(p.x, clip.left, std::max(clip.left, clip.right - 1));
    p.y = std::clamp(p.y, clip.top, std::max(clip.top, clip.bottom - 1));
  }
  position = p;
}

}  // namespace vlm::user

using namespace vlm::user;

HCURSOR WINAPI SetCursor(HCURSOR hCursor) {
  HCURSOR old;
  {
    std::lock_guard lock(mu);
    old = shown;
    shown = hCursor;
  }
  // While the count is negative the display gets null, but the handle stays in `shown`, where
  // ShowCursor finds it later.
  if (old != hCursor) Display::current().setCursor(showCount >= 0 ? hCursor : nullptr);
  return old;
}

HCURSOR WINAPI GetCursor(void) {
  std::lock_guard lock(mu);
  return shown;
}

int WINAPI ShowCursor(BOOL bShow) {
  int count = bShow ? ++showCount : --showCount;
  Display::current().setCursor(count >= 0 ? GetCursor() : nullptr);
  return count;
}

BOOL WINAPI GetCursorPos(LPPOINT lpPoint) {
  if (!lpPoint) return fail(FALSE, ERROR_INVALID_PARAMETER);
  *lpPoint = cursorPosition();
  return TRUE;
}

BOOL WINAPI SetCursorPos(int X, int Y) {
  setCursorPosition(POINT{X, Y});
  // The position is read back because the clip may have moved the point.
  Display::current().warpPointer(cursorPosition());
  return TRUE;
}

BOOL WINAPI ClipCursor(const RECT* lpRect) {
  std::lock_guard lock(mu);
  clipped = lpRect != nullptr;
  if (lpRect) clip = *lpRect;
  return TRUE;
}

BOOL WINAPI GetClipCursor(LPRECT lpRect) {
  if (!lpRect) return FALSE;
  std::lock_guard lock(mu);
  *lpRect = clipped ? clip : RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  return TRUE;
}

UINT WINAPI GetDoubleClickTime(void) { return doubleClickMs; }

BOOL WINAPI SetDoubleClickTime(UINT uInterval) {
  // Zero restores the default of 500 ms.
  doubleClickMs = uInterval ? uInterval : 500;
  return TRUE;
}

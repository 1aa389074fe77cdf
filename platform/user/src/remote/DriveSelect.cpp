// The test driver's select: the entry of a list or combo box picked with
// the mouse, as a user picks it (see user/vlmdrive.h).
#include "kernel/asciicase.h"
#include "link/Errors.h"
#include "link/WindowRequests.h"
#include "user/vlmdrive.h"
#include "windows/Window.h"

namespace vlm::user::drive {

bool select(HWND hwnd, const std::string& text, int index, unsigned modifiers, int timeoutMs) {
  if (text.empty() && index < 0) return fail(false, ERROR_INVALID_PARAMETER);
  char cls[32] = "";
  if (!GetClassNameA(hwnd, cls, sizeof cls)) return false;
  bool combo = equalsNoCase(cls, "ComboBox");
  if (!combo && !equalsNoCase(cls, "ListBox")) return fail(false, ERROR_INVALID_PARAMETER);
  // A combo box's entries are picked from its dropped list.
  bool dropped = false;
  if (combo && !SendMessageA(hwnd, CB_GETDROPPEDSTATE, 0, 0)) {
    if (!click(hwnd, std::nullopt, Button::Left, 0, 1, timeoutMs)) return false;
    dropped = true;
    // A window of this thread takes the click when the thread next takes
    // its messages: now, so the list is where it drops.
    if (GetWindowThreadProcessId(hwnd, nullptr) == GetCurrentThreadId()) {
      MSG m;
      while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
      }
    }
  }
  remote::Item req;
  req.hwnd = handleOf(hwnd);
  req.index = index;
  req.text = text;
  auto r = askWindow(hwnd, req, timeoutMs);
  if (!r || r->status != remote::kOk) {
    if (dropped) click(hwnd, std::nullopt, Button::Left, 0, 1, timeoutMs);  // closes it
    return r ? fail(false, ERROR_INVALID_PARAMETER) : false;
  }
  POINT at{(r->rect.left + r->rect.right) / 2, (r->rect.top + r->rect.bottom) / 2};
  return click(hwndOf(r->list), at, Button::Left, modifiers, 1, timeoutMs);
}

}  // namespace vlm::user::drive

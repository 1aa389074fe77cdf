// The active window of a thread and the foreground window of the desktop.
#include <cstdlib>
#include <string>

#include "LocalWindows.h"
#include "ProcessInfo.h"
#include "user/vlmtable.h"
#include "user/winuser.h"

using namespace vlm::user;

namespace {

thread_local uint32_t activeWindow = 0;
constexpr char kForegroundKey[] = "user.foreground";

// The top-level window a window belongs to.
HWND topLevelOf(HWND hwnd) {
  // The bound ends the climb even if the parents formed a loop; a child without a parent gives
  // null.
  for (int depth = 0; hwnd && depth < 256; ++depth) {
    if (!(GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_CHILD)) return hwnd;
    hwnd = GetParent(hwnd);
  }
  return hwnd;
}

}  // namespace

namespace vlm::user {

// Called when a window is shown or destroyed.
void noteShown(HWND hwnd, int cmdShow) {
  // These commands leave the active window as it is, and so does showing a child window.
  if (cmdShow == SW_HIDE || cmdShow == SW_SHOWNA || cmdShow == SW_SHOWNOACTIVATE ||
      cmdShow == SW_SHOWMINNOACTIVE || cmdShow == SW_MINIMIZE)
    return;
  if (!(GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_CHILD)) SetActiveWindow(hwnd);
}

void noteDestroyed(HWND hwnd) {
  if (activeWindow == handleOf(hwnd)) activeWindow = 0;
}

}  // namespace vlm::user

HWND WINAPI GetActiveWindow(void) {
  // The window may have gone since it became active, so a stale handle is cleared before it is
  // returned.
  if (activeWindow && !LocalWindows::get(activeWindow)) activeWindow = 0;
  return hwndOf(activeWindow);
}

HWND WINAPI SetActiveWindow(HWND hWnd) {
  auto w = LocalWindows::get(hWnd);
  // A thread can activate only its own windows. Null means a refusal here, but also that no window
  // was active before.
  if (!w || w->threadId != currentThreadId()) return nullptr;
  HWND previous = GetActiveWindow();
  activeWindow = handleOf(topLevelOf(hWnd));
  return previous;
}

BOOL WINAPI IsIconic(HWND hWnd) {
  return (GetWindowLongPtrA(hWnd, GWL_STYLE) & WS_MINIMIZE) != 0;
}

HWND WINAPI GetForegroundWindow(void) {
  auto v = tableGet(kForegroundKey);
  if (!v) return nullptr;
  HWND h = hwndOf(static_cast<uint32_t>(std::strtoul(v->c_str(), nullptr, 10)));
  // The table entry can outlive its window, so the handle is checked before it is returned.
  return IsWindow(h) ? h : nullptr;
}

BOOL WINAPI SetForegroundWindow(HWND hWnd) {
  HWND top = topLevelOf(hWnd);
  if (!top || !IsWindow(top)) return FALSE;
  // Changes nothing for another thread's window, which can still become the foreground window
  // through the table entry below.
  SetActiveWindow(top);
  if (LocalWindows::get(top)) BringWindowToTop(top);
  return tableSet(kForegroundKey, std::to_string(handleOf(top))) ? TRUE : FALSE;
}

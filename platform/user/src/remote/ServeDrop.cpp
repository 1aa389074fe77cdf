// A shell drop of files raised on a window (the test driver's, as a file
// manager's drop would come), served by the window's thread
// (ServeRequests.h).
#include "link/ProcessInfo.h"
#include "remote/ServeRequests.h"
#include "user/dropfiles.h"
#include "windows/Window.h"

namespace vlm::user {

using namespace remote;

std::optional<Result> serve(DropFiles& m, Deferral&) {
  WindowPtr w = WindowTree::get(m.hwnd);
  if (!w || w->threadId != currentThreadId() || w->destroyed) return Result{kNoWindow, 0};
  HWND hwnd = hwndOf(m.hwnd);
  POINT pt{m.x, m.y};
  if (m.centre) {
    RECT c;
    GetClientRect(hwnd, &c);
    pt = POINT{c.right / 2, c.bottom / 2};
  }
  ClientToScreen(hwnd, &pt);
  // The deepest visible window at the point, then up to one that takes files.
  HWND at = hwnd;
  for (int depth = 0; depth < 256; ++depth) {
    POINT local = pt;
    ScreenToClient(at, &local);
    HWND below = ChildWindowFromPointEx(at, local, CWP_SKIPINVISIBLE);
    if (!below || below == at) break;
    at = below;
  }
  for (; at; at = GetParent(at))
    if (GetWindowLongA(at, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) break;
  if (!at) return Result{kRefused, 0};
  POINT local = pt;
  ScreenToClient(at, &local);
  RECT client;
  GetClientRect(at, &client);
  HGLOBAL drop = makeDropFiles(m.files, local, !PtInRect(&client, local));
  if (!drop) return Result{kRefused, 0};
  if (!PostMessageA(at, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0)) {
    GlobalFree(drop);
    return Result{kRefused, 0};
  }
  return Result{kOk, static_cast<int64_t>(handleOf(at))};
}

}  // namespace vlm::user

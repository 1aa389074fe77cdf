// Rectangles and coordinates of windows: GetWindowRect, GetClientRect and
// the mappings between client areas and the screen. A window of this
// process answers from its tree; a top-level window of another process from
// the desktop server's record, a child of another process from its thread.
#include <optional>

#include "link/WindowRequests.h"
#include "link/Errors.h"
#include "windows/Geometry.h"
#include "windows/RemoteWindow.h"

using namespace vlm::user;

namespace {

RECT rectOf(const remote::Rect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

// The screen rectangles of a window of another process.
std::optional<remote::GeometryReply> foreignGeometry(HWND hwnd) {
  auto r = askWindow(hwnd, remote::Geometry{handleOf(hwnd)});
  if (!r || r->status != remote::kOk) return fail<std::optional<remote::GeometryReply>>(std::nullopt, ERROR_INVALID_WINDOW_HANDLE);
  return r;
}

// The client area's top-left corner on the screen, of any window; the
// screen's origin for a null window.
std::optional<POINT> clientOrigin(HWND hwnd) {
  if (!hwnd) return POINT{0, 0};
  if (WindowPtr w = WindowTree::get(hwnd)) return clientScreenOrigin(*w);
  auto g = foreignGeometry(hwnd);
  if (!g) return std::nullopt;
  return POINT{g->client.left, g->client.top};
}

}  // namespace

BOOL WINAPI GetWindowRect(HWND hWnd, LPRECT lpRect) {
  if (!lpRect) return fail(FALSE, ERROR_INVALID_PARAMETER);
  if (WindowPtr w = WindowTree::get(hWnd)) {
    *lpRect = windowRectOnScreen(*w);
    return TRUE;
  }
  auto i = remoteWindowInfo(hWnd);
  if (!i) return FALSE;
  if (!(i->style & WS_CHILD)) {
    *lpRect = RECT{i->left, i->top, i->right, i->bottom};
    return TRUE;
  }
  auto g = foreignGeometry(hWnd);
  if (!g) return FALSE;
  *lpRect = rectOf(g->window);
  return TRUE;
}

BOOL WINAPI GetClientRect(HWND hWnd, LPRECT lpRect) {
  if (!lpRect) return fail(FALSE, ERROR_INVALID_PARAMETER);
  if (WindowPtr w = WindowTree::get(hWnd)) {
    *lpRect = clientArea(*w);
    return TRUE;
  }
  auto g = foreignGeometry(hWnd);
  if (!g) return FALSE;
  *lpRect = RECT{0, 0, g->client.right - g->client.left, g->client.bottom - g->client.top};
  return TRUE;
}

BOOL WINAPI ClientToScreen(HWND hWnd, LPPOINT lpPoint) {
  auto o = clientOrigin(hWnd);
  if (!o || !lpPoint) return FALSE;
  lpPoint->x += o->x;
  lpPoint->y += o->y;
  return TRUE;
}

BOOL WINAPI ScreenToClient(HWND hWnd, LPPOINT lpPoint) {
  auto o = clientOrigin(hWnd);
  if (!o || !lpPoint) return FALSE;
  lpPoint->x -= o->x;
  lpPoint->y -= o->y;
  return TRUE;
}

int WINAPI MapWindowPoints(HWND hWndFrom, HWND hWndTo, LPPOINT lpPoints, UINT cPoints) {
  auto from = clientOrigin(hWndFrom);
  auto to = clientOrigin(hWndTo);
  if (!from || !to) return 0;
  int dx = from->x - to->x, dy = from->y - to->y;
  for (UINT i = 0; lpPoints && i < cPoints; ++i) {
    lpPoints[i].x += dx;
    lpPoints[i].y += dy;
  }
  SetLastError(ERROR_SUCCESS);
  return MAKELONG(static_cast<WORD>(static_cast<SHORT>(dx)), static_cast<WORD>(static_cast<SHORT>(dy)));
}

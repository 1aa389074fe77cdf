// Scrolling a window's client area: its pixels move in its top-level
// image, the part uncovered is invalidated, its update region moves with
// the pixels, and its children move along when the whole area scrolls.
#include "paint/Paint.h"
#include "link/Errors.h"
#include "windows/Geometry.h"

using namespace vlm::user;
namespace gdi = vlm::gdi;

int WINAPI ScrollWindowEx(HWND hWnd, int dx, int dy, const RECT* prcScroll, const RECT* prcClip,
                          HRGN hrgnUpdate, LPRECT prcUpdate, UINT flags) {
  WindowPtr w = WindowTree::own(hWnd);
  if (!w) return fail(ERROR, ERROR_INVALID_WINDOW_HANDLE);
  RECT area = prcScroll ? gdi::normalized(*prcScroll) : clientArea(*w);
  if (prcClip) IntersectRect(&area, &area, prcClip);
  RECT client = clientArea(*w);
  IntersectRect(&area, &area, &client);
  gdi::Rgn scrolled(area);
  gdi::Rgn moved = scrolled;
  moved.translate(dx, dy);
  moved.intersect(scrolled);
  // The pixels: what stays in the area moves by (dx, dy).
  if (!moved.empty() && (dx || dy)) {
    HDC dc = GetDC(hWnd);
    RECT to = moved.box();
    BitBlt(dc, to.left, to.top, to.right - to.left, to.bottom - to.top, dc, to.left - dx, to.top - dy, SRCCOPY);
    ReleaseDC(hWnd, dc);
  }
  gdi::Rgn uncovered = scrolled;
  uncovered.subtract(moved);
  {
    // What was waiting to be painted moves with the pixels.
    std::lock_guard lock(WindowTree::lock());
    gdi::Rgn inArea = w->update;
    inArea.intersect(scrolled);
    w->update.subtract(scrolled);
    inArea.translate(dx, dy);
    inArea.intersect(scrolled);
    w->update.unite(inArea);
  }
  if ((flags & SW_SCROLLCHILDREN) || !prcScroll) {
    for (auto& c : WindowTree::children(*w)) {
      RECT r = c->rect;
      SetWindowPos(c->hwnd(), nullptr, r.left + dx, r.top + dy, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
      invalidateWhole(c);
    }
  }
  if (flags & SW_INVALIDATE) invalidate(w, uncovered, (flags & SW_ERASE) != 0, false);
  if (hrgnUpdate) gdi::setRegionOfHandle(hrgnUpdate, uncovered);
  if (prcUpdate) *prcUpdate = uncovered.box();
  return uncovered.kind();
}

BOOL WINAPI ScrollWindow(HWND hWnd, int XAmount, int YAmount, const RECT* lpRect, const RECT* lpClipRect) {
  return ScrollWindowEx(hWnd, XAmount, YAmount, lpRect, lpClipRect, nullptr, nullptr,
                        SW_INVALIDATE | SW_ERASE | (lpRect ? 0 : SW_SCROLLCHILDREN)) != ERROR;
}

// Device contexts of windows: the drawing library lends a context over the
// window's top-level image, its origin where the window (or its client
// area) lies in that image, clipped to the part of the window that is
// visible (and, for BeginPaint, to the update region). A window whose
// top-level window was never shown has no image: its contexts draw nowhere
// but keep their state and answer the device's metrics.
#include <map>
#include <mutex>

#include "display/Display.h"
#include "gdi/devicetarget.h"
#include "link/ProcessInfo.h"
#include "paint/Paint.h"
#include "link/Errors.h"
#include "windows/Geometry.h"

namespace vlm::user {

gdi::Rgn visibleRegion(const Window& w, bool client) {
  // Start with the window (or its client area) in its own coordinates.
  RECT own = client ? w.client : RECT{0, 0, w.width(), w.height()};
  gdi::Rgn region(own);
  if (!(w.style & WS_VISIBLE) && WindowTree::parentOf(w)) return gdi::Rgn();
  // Its children when it clips them (a client context only).
  if (client && (w.style & WS_CLIPCHILDREN)) {
    for (auto& c : WindowTree::children(w))
      if (c->style & WS_VISIBLE) region.subtract(gdi::Rgn(offsetRect(c->rect, w.client.left, w.client.top)));
  }
  // Up the tree: each ancestor's client area bounds what is seen of the
  // window, and siblings above a window that clips its siblings cover it.
  POINT at{0, 0};  // the current window's origin in `w`'s coordinates
  const Window* cur = &w;
  for (int depth = 0; depth < 4096; ++depth) {
    WindowPtr p = WindowTree::parentOf(*cur);
    if (!p) break;
    if (!(p->style & WS_VISIBLE) && WindowTree::parentOf(*p)) return gdi::Rgn();
    // The parent's client origin in `w`'s coordinates.
    POINT parentClient{at.x - cur->rect.left, at.y - cur->rect.top};
    RECT pc = clientArea(*p);
    region.intersect(gdi::Rgn(offsetRect(pc, parentClient.x, parentClient.y)));
    if (cur->style & WS_CLIPSIBLINGS) {
      for (auto& s : WindowTree::children(*p)) {
        if (s->handle == cur->handle) break;  // the rest lie below
        if (s->style & WS_VISIBLE)
          region.subtract(gdi::Rgn(offsetRect(s->rect, parentClient.x, parentClient.y)));
      }
    }
    at = POINT{parentClient.x - p->client.left, parentClient.y - p->client.top};
    cur = p.get();
  }
  if (client) region.translate(-w.client.left, -w.client.top);
  return region;
}

namespace {

// The part of a top-level image each lent context may have drawn on: shown
// by the display once the context goes back.
struct Lent {
  uint32_t top;
  gdi::Rgn area;  // in the top-level window's coordinates
};
std::mutex lentMu;
std::map<HDC, Lent>& lent() {
  static auto* m = new std::map<HDC, Lent>;
  return *m;
}

HDC windowContext(const WindowPtr& w, bool client, const gdi::Rgn* clip) {
  gdi::DeviceTarget target;
  target.owner = w->hwnd();
  WindowPtr top = WindowTree::topLevelOf(w);
  if (top && top->top) target.image = top->top->image;
  POINT o = originInTopLevel(*w);
  if (client) o = POINT{o.x + w->client.left, o.y + w->client.top};
  target.origin = o;
  gdi::Rgn visible = visibleRegion(*w, client);
  if (clip) visible.intersect(*clip);
  target.visible = visible.rects();
  bool drawable = target.image != nullptr;
  HDC dc = gdi::openDeviceContext(std::move(target));
  if (dc && drawable) {
    visible.translate(o.x, o.y);
    std::lock_guard lock(lentMu);
    lent()[dc] = Lent{top->handle, std::move(visible)};
  }
  return dc;
}

// What a context drew is to be shown: the display takes the drawn part of
// the top-level image when the thread next waits.
void noteDrawn(HDC dc) {
  Lent l;
  {
    std::lock_guard lock(lentMu);
    auto it = lent().find(dc);
    if (it == lent().end()) return;
    l = std::move(it->second);
    lent().erase(it);
  }
  if (!Display::current().onScreen()) return;  // nothing to show: the image is all
  WindowPtr top = WindowTree::get(l.top);
  if (!top || !top->top) return;
  std::lock_guard lock(WindowTree::lock());
  top->top->dirty.unite(l.area);
}

}  // namespace

}  // namespace vlm::user

using namespace vlm::user;
namespace gdi = vlm::gdi;

HDC WINAPI GetDC(HWND hWnd) {
  if (!hWnd) return gdi::openDeviceContext(gdi::DeviceTarget{});
  WindowPtr w = WindowTree::get(hWnd);
  if (!w) return fail<HDC>(nullptr, ERROR_INVALID_WINDOW_HANDLE);
  return windowContext(w, true, nullptr);
}

HDC WINAPI GetWindowDC(HWND hWnd) {
  if (!hWnd) return GetDC(nullptr);
  WindowPtr w = WindowTree::get(hWnd);
  if (!w) return fail<HDC>(nullptr, ERROR_INVALID_WINDOW_HANDLE);
  return windowContext(w, false, nullptr);
}

int WINAPI ReleaseDC(HWND hWnd, HDC hDC) {
  if (!gdi::closeDeviceContext(hDC, hWnd)) return 0;
  noteDrawn(hDC);
  return 1;
}

HDC WINAPI BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint) {
  if (!lpPaint) return fail<HDC>(nullptr, ERROR_INVALID_PARAMETER);
  WindowPtr w = WindowTree::own(hWnd);
  if (!w) return fail<HDC>(nullptr, ERROR_INVALID_WINDOW_HANDLE);
  HideCaret(hWnd);
  if (w->frameDirty) {
    w->frameDirty = false;
    callWindowProc(w, WM_NCPAINT, 1, 0);
  }
  gdi::Rgn area = w->update;
  area.intersect(gdi::Rgn(clientArea(*w)));
  bool erase = w->erase;
  validate(*w, nullptr);
  HDC dc = windowContext(w, true, &area);
  *lpPaint = {};
  lpPaint->hdc = dc;
  lpPaint->rcPaint = area.box();
  lpPaint->fErase = TRUE;
  if (erase && callWindowProc(w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0)) lpPaint->fErase = FALSE;
  if (!erase) lpPaint->fErase = FALSE;
  return dc;
}

BOOL WINAPI EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint) {
  if (!lpPaint) return FALSE;
  BOOL done = ReleaseDC(hWnd, lpPaint->hdc) == 1;
  ShowCaret(hWnd);
  return done;
}

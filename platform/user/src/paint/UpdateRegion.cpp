// Update regions: invalidating and validating, WM_PAINT as the queue makes
// it, and the calls that paint at once.
#include <set>

#include "link/ProcessInfo.h"
#include "paint/Paint.h"
#include "queue/ThreadQueue.h"
#include "link/Errors.h"
#include "windows/Geometry.h"

namespace vlm::user {

namespace {

// Windows of the process with something to paint (under the tree's lock).
std::set<uint32_t>& pending() {
  static auto* p = new std::set<uint32_t>;
  return *p;
}

// A window with an empty update region still has work when its frame is dirty or an internal paint
// was asked for.
bool hasWork(const Window& w) { return !w.update.empty() || w.internalPaint || w.frameDirty; }

void notePending(Window& w) {
  std::lock_guard lock(WindowTree::lock());
  if (hasWork(w)) {
    // The insertion succeeds only for a window that was not pending yet, so repeated invalidation
    // wakes another thread once; the calling thread needs no wake.
    if (pending().insert(w.handle).second && w.threadId != currentThreadId())
      if (auto q = ThreadQueue::find(w.threadId)) q->wake();
  } else {
    pending().erase(w.handle);
  }
}

// Whether the window and its ancestors below the top-level window are
// visible: painted when the top-level window has an image.
bool visibleBelowTop(const Window& w) {
  // The parent is looked up before the style is tested, so the topmost window gives true even when
  // hidden, while a hidden window below it gives false. The depth limit ends the walk with false.
  const Window* at = &w;
  for (int depth = 0; at && depth < 4096; ++depth) {
    WindowPtr p = WindowTree::parentOf(*at);
    if (!p) return true;
    if (!(at->style & WS_VISIBLE)) return false;
    at = p.get();
  }
  return false;
}

// Whether a window of `candidates` other than `w` lies above `w`.
bool ancestorPending(const Window& w, const std::set<uint32_t>& candidates) {
  for (WindowPtr p = WindowTree::parentOf(w); p; p = WindowTree::parentOf(*p))
    if (candidates.count(p->handle)) return true;
  return false;
}

}  // namespace

bool visibleInTopLevel(const Window& w) {
  if (!visibleBelowTop(w)) return false;
  WindowPtr self = WindowTree::get(w.handle);
  WindowPtr top = self ? WindowTree::topLevelOf(self) : nullptr;
  return top && (top->style & WS_VISIBLE);
}

// `area` is in the client coordinates of `w`. It is clipped for the window's own update region,
// but children get their part of the unclipped area. The erase flag adds up: a later call without
// it does not cancel an earlier request.
void invalidate(const WindowPtr& w, const gdi::Rgn& area, bool erase, bool children) {
  gdi::Rgn inside = area;
  inside.intersect(gdi::Rgn(clientArea(*w)));
  {
    std::lock_guard lock(WindowTree::lock());
    if (!inside.empty()) {
      w->update.unite(inside);
      w->erase = w->erase || erase;
    }
  }
  notePending(*w);
  if (!children) return;
  for (auto& c : WindowTree::children(*w)) {
    if (!(c->style & WS_VISIBLE)) continue;
    gdi::Rgn part = area;
    part.intersect(gdi::Rgn(c->rect));
    if (part.empty()) continue;
    // In the child's own coordinates: its frame when the part touches it.
    part.translate(-c->rect.left, -c->rect.top);
    gdi::Rgn frame = part;
    frame.subtract(gdi::Rgn(c->client));
    // Set before the recursion, whose notePending reads it: a part that touches nothing but the
    // frame adds nothing to the update region, yet still makes the child pending.
    if (!frame.empty()) c->frameDirty = true;
    // For a child at (10, 20) whose client area starts at (2, 2) inside it, the parent's point
    // (15, 25) has become (5, 5) and now becomes (3, 3).
    part.translate(-c->client.left, -c->client.top);
    invalidate(c, part, erase, true);
  }
}

void invalidateWhole(const WindowPtr& w) {
  // Marked first so that the window becomes pending even when its client area is empty.
  w->frameDirty = true;
  invalidate(w, gdi::Rgn(clientArea(*w)), true, true);
}

// Works like invalidate with erasing on, but leaves out the direct child with the handle `except`,
// and so that child's descendants.
void exposeArea(const Window& w, const RECT& area, uint32_t except) {
  WindowPtr self = WindowTree::get(w.handle);
  if (!self) return;
  gdi::Rgn inside(area);
  inside.intersect(gdi::Rgn(clientArea(*self)));
  {
    std::lock_guard lock(WindowTree::lock());
    if (!inside.empty()) {
      self->update.unite(inside);
      self->erase = true;
    }
  }
  notePending(*self);
  for (auto& c : WindowTree::children(*self)) {
    if (c->handle == except || !(c->style & WS_VISIBLE)) continue;
    gdi::Rgn part(area);
    part.intersect(gdi::Rgn(c->rect));
    if (part.empty()) continue;
    part.translate(-c->rect.left, -c->rect.top);
    gdi::Rgn frame = part;
    frame.subtract(gdi::Rgn(c->client));
    if (!frame.empty()) c->frameDirty = true;
    part.translate(-c->client.left, -c->client.top);
    invalidate(c, part, true, true);
  }
}

// Without an area the whole update region goes. The erase and internal paint flags fall only once
// nothing is left: validating the left half keeps the erase request for the right half. A dirty
// frame is not touched and keeps the window pending.
void validate(Window& w, const gdi::Rgn* area) {
  {
    std::lock_guard lock(WindowTree::lock());
    if (area)
      w.update.subtract(*area);
    else
      w.update = gdi::Rgn();
    if (w.update.empty()) {
      w.erase = false;
      w.internalPaint = false;
    }
  }
  notePending(w);
}

void windowGone(const Window& w) {
  std::lock_guard lock(WindowTree::lock());
  pending().erase(w.handle);
}

// Takes nothing off the pending set: WM_PAINT is made anew on each call while the window still has
// work. Hidden windows are passed over but stay pending for when they are shown.
bool takePaint(MSG* out, const std::function<bool(const MSG&)>& accept) {
  DWORD me = currentThreadId();
  std::vector<WindowPtr> mine;
  std::set<uint32_t> candidates;
  {
    std::lock_guard lock(WindowTree::lock());
    for (uint32_t h : pending()) {
      WindowPtr w = WindowTree::get(h);
      if (!w || w->threadId != me || !visibleInTopLevel(*w)) continue;
      mine.push_back(w);
      candidates.insert(h);
    }
    // Parents first: a window whose ancestor paints too waits for it.
    for (const WindowPtr& w : mine) {
      if (ancestorPending(*w, candidates)) continue;
      MSG m{};
      m.hwnd = w->hwnd();
      m.message = WM_PAINT;
      if (!accept(m)) continue;
      *out = m;
      return true;
    }
  }
  return false;
}

// Calls the window procedure directly, parent before children, so that children draw over what the
// parent painted. A hidden top-level window is painted too, since visibleBelowTop does not test
// it. `destroyed` is checked at each step because a procedure called earlier may destroy windows.
void paintNow(const WindowPtr& w, bool children) {
  if (w->destroyed || !visibleBelowTop(*w)) return;
  if (hasWork(*w)) callWindowProc(w, WM_PAINT, 0, 0);
  if (!children) return;
  for (auto& c : WindowTree::children(*w)) paintNow(c, true);
}

}  // namespace vlm::user

using namespace vlm::user;
namespace gdi = vlm::gdi;

namespace {

gdi::Rgn areaOf(const WindowPtr& w, const RECT* r) {
  return gdi::Rgn(r ? gdi::normalized(*r) : clientArea(*w));
}

}  // namespace

BOOL WINAPI RedrawWindow(HWND hWnd, const RECT* lprcUpdate, HRGN hrgnUpdate, UINT flags) {
  WindowPtr w = WindowTree::get(hWnd);
  if (!w) return fail(FALSE, ERROR_INVALID_WINDOW_HANDLE);
  gdi::Rgn area = areaOf(w, lprcUpdate);
  if (hrgnUpdate && !gdi::regionOfHandle(hrgnUpdate, &area)) return fail(FALSE, ERROR_INVALID_HANDLE);
  // Children are included when asked, or when the window does not clip them.
  bool children = (flags & RDW_ALLCHILDREN) ||
                  (!(flags & RDW_NOCHILDREN) && !(w->style & WS_CLIPCHILDREN));
  if (flags & RDW_INVALIDATE) {
    if (flags & RDW_FRAME) w->frameDirty = true;
    invalidate(w, area, (flags & RDW_ERASE) != 0, children);
    if (flags & RDW_INTERNALPAINT) w->internalPaint = true;
  } else if (flags & RDW_VALIDATE) {
    // Null stands for the whole update region here, not for the client area that `area` holds by
    // default.
    validate(*w, lprcUpdate || hrgnUpdate ? &area : nullptr);
    if (flags & RDW_NOFRAME) w->frameDirty = false;
    if (flags & RDW_NOINTERNALPAINT) w->internalPaint = false;
  }
  // Another thread's window is not painted here; its work stays pending for its own thread.
  if ((flags & RDW_UPDATENOW) && w->threadId == currentThreadId()) paintNow(w, children);
  return TRUE;
}

BOOL WINAPI InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase) {
  return RedrawWindow(hWnd, lpRect, nullptr, RDW_INVALIDATE | (bErase ? RDW_ERASE : 0));
}

BOOL WINAPI InvalidateRgn(HWND hWnd, HRGN hRgn, BOOL bErase) {
  return RedrawWindow(hWnd, nullptr, hRgn, RDW_INVALIDATE | (bErase ? RDW_ERASE : 0));
}

BOOL WINAPI ValidateRect(HWND hWnd, const RECT* lpRect) {
  return RedrawWindow(hWnd, lpRect, nullptr, RDW_VALIDATE);
}

BOOL WINAPI ValidateRgn(HWND hWnd, HRGN hRgn) {
  return RedrawWindow(hWnd, nullptr, hRgn, RDW_VALIDATE);
}

BOOL WINAPI UpdateWindow(HWND hWnd) {
  // With neither RDW_INVALIDATE nor RDW_VALIDATE the update region is left as it is, and windows
  // without work get no WM_PAINT.
  return RedrawWindow(hWnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

BOOL WINAPI GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL bErase) {
  WindowPtr w = WindowTree::get(hWnd);
  if (!w) return fail(FALSE, ERROR_INVALID_WINDOW_HANDLE);
  RECT box = w->update.box();
  if (lpRect) *lpRect = box;
  bool any = !w->update.empty();
  if (any && bErase && w->erase && w->threadId == currentThreadId()) {
    HDC dc = GetDC(hWnd);
    // The erase request stays when the procedure returns 0.
    if (callWindowProc(w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0)) w->erase = false;
    ReleaseDC(hWnd, dc);
  }
  return any ? TRUE : FALSE;
}

int WINAPI GetUpdateRgn(HWND hWnd, HRGN hRgn, BOOL bErase) {
  WindowPtr w = WindowTree::get(hWnd);
  if (!w) return fail(ERROR, ERROR_INVALID_WINDOW_HANDLE);
  // Copied before GetUpdateRect runs the window's erase handler, which may change the update
  // region.
  if (!gdi::setRegionOfHandle(hRgn, w->update)) return ERROR;
  GetUpdateRect(hWnd, nullptr, bErase);
  return w->update.kind();
}

BOOL WINAPI LockWindowUpdate(HWND) { return TRUE; }

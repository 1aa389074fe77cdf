// Focus, activation, capture and the foreground window.
#include <cstdlib>
#include <string>

#include "display/Display.h"
#include "input/Focus.h"
#include "input/ThreadState.h"
#include "link/ProcessInfo.h"
#include "link/WindowRequests.h"
#include "user/vlmtable.h"
#include "link/Errors.h"
#include "windows/Hooks.h"
#include "windows/Publish.h"

namespace vlm::user {

ThreadState& threadState() {
  // Each thread gets its own copy at its first call, so the focus code reads and writes it without
  // a lock.
  static thread_local ThreadState s;
  return s;
}

namespace {

constexpr char kForegroundKey[] = "user.foreground";
// Focus changes nested inside kill-focus and set-focus handlers: deeper
// than this, a handler that moves the focus on and on is stopped.
constexpr int kMaxFocusDepth = 16;

// Null for a window that is gone, destroyed or of another thread, so callers need to test only the
// result.
WindowPtr liveOwn(uint32_t handle) {
  WindowPtr w = WindowTree::get(handle);
  return w && !w->destroyed && w->threadId == currentThreadId() ? w : nullptr;
}

// The window to activate when the active one goes: its owner, when that is
// a visible, enabled window of the thread.
HWND successorOf(const Window& w) {
  WindowPtr owner = liveOwn(w.owner);
  if (owner && !owner->destroying && (owner->style & WS_VISIBLE) && !(owner->style & WS_DISABLED))
    return owner->hwnd();
  return nullptr;
}

void setCapture(uint32_t to) {
  ThreadState& s = threadState();
  uint32_t old = s.capture;
  if (old == to) return;
  // Stored before the old window is told, so a WM_CAPTURECHANGED handler that asks for the capture
  // already sees the new state.
  s.capture = to;
  if (WindowPtr w = liveOwn(old)) callWindowProc(w, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwndOf(to)));
}

}  // namespace

void windowGoing(const Window& w) {
  ThreadState& s = threadState();
  if (s.capture && isSelfOrDescendant(w.handle, s.capture)) setCapture(0);
  if (s.focus && isSelfOrDescendant(w.handle, s.focus)) {
    WindowPtr parent = WindowTree::parentOf(w);
    // A parent that is itself being destroyed is passed over, and the thread is then left without
    // a focus.
    SetFocus(parent && !parent->destroying ? parent->hwnd() : nullptr);
  }
  if (s.active == w.handle) {
    HWND next = successorOf(w);
    // With a successor, SetActiveWindow sends the usual deactivation and activation messages;
    // without one the active window is just cleared and nothing is sent.
    if (next)
      SetActiveWindow(next);
    else
      s.active = 0;
  }
}

void windowHidden(const Window& w) {
  // For a window already being destroyed, nothing is moved from here; windowGoing is the step made
  // for destruction.
  if (!w.destroying) windowGoing(w);
}

WindowPtr enabledPopupOf(const Window& top) {
  for (const WindowPtr& w : WindowTree::ofThread(currentThreadId()))
    if (w->owner == top.handle && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED)) return w;
  return nullptr;
}

void activateByInput(HWND top, bool click) {
  WindowPtr w = liveOwn(handleOf(top));
  if (!w || w->isChild()) return;
  if (w->style & WS_DISABLED) {
    // The disabled window is swapped for its dialog, and the hook and activation below then
    // concern the dialog alone.
    w = enabledPopupOf(*w);
    if (!w) return;
    top = w->hwnd();
  }
  if (threadState().active != w->handle) {
    CBTACTIVATESTRUCT cbt{click, GetActiveWindow()};
    // A hook that returns nonzero refuses the activation, and the foreground entry then stays as
    // it was too.
    if (callHooks(WH_CBT, HCBT_ACTIVATE, reinterpret_cast<WPARAM>(top), reinterpret_cast<LPARAM>(&cbt))) return;
    SetActiveWindow(top);
    if (click) tableSet(kForegroundKey, std::to_string(w->handle));
  }
}

void deactivateByInput(HWND from) {
  ThreadState& s = threadState();
  // A late notice about a window that has since lost the activation must not deactivate its
  // successor.
  if (from && s.active != handleOf(from)) return;
  WindowPtr old = liveOwn(s.active);
  if (!old) return;
  // Cleared before the messages go out, so handlers find no active window. The focus is dropped
  // last, after both messages.
  s.active = 0;
  callWindowProc(old, WM_NCACTIVATE, FALSE, 0);
  callWindowProc(old, WM_ACTIVATE, WA_INACTIVE, 0);
  if (s.focus) SetFocus(nullptr);
}

}  // namespace vlm::user

using namespace vlm::user;

HWND WINAPI GetFocus(void) {
  ThreadState& s = threadState();
  // A handle whose window has died is forgotten here, at the time of asking, so callers do not get
  // a stale one.
  if (s.focus && !liveOwn(s.focus)) s.focus = 0;
  return hwndOf(s.focus);
}

HWND WINAPI SetFocus(HWND hWnd) {
  ThreadState& s = threadState();
  WindowPtr w;
  if (hWnd) {
    w = WindowTree::get(hWnd);
    if (!w) return fail<HWND>(nullptr, ERROR_INVALID_WINDOW_HANDLE);
    if (w->threadId != currentThreadId()) return fail<HWND>(nullptr, ERROR_ACCESS_DENIED);
  }
  HWND old = GetFocus();
  // Setting the focus where it already is calls no hook and sends no messages.
  if (old == hWnd) return old;
  // Sixteen changes may be under way at once; a seventeenth nested inside them returns null and
  // changes nothing. Every return after the increment below must take the depth down again, or the
  // thread would in time be refused all focus changes.
  if (s.focusDepth >= kMaxFocusDepth) return nullptr;
  if (callHooks(WH_CBT, HCBT_SETFOCUS, reinterpret_cast<WPARAM>(hWnd), reinterpret_cast<LPARAM>(old)))
    return nullptr;
  ++s.focusDepth;
  // The focus goes inside the active window: a window of another top-level
  // window activates that one first.
  if (w) {
    WindowPtr top = WindowTree::topLevelOf(w);
    if (top && s.active != top->handle && top->parent != proto::kMessageOnlyParent)
      SetActiveWindow(top->hwnd());
    // Activation runs window procedures, which may move the focus, so the old value is read again.
    // If one of them already put it on hWnd, the work is done.
    old = GetFocus();
    if (old == hWnd) {
      --s.focusDepth;
      return old;
    }
  }
  // While the old window is told, nothing has the focus; a kill-focus
  // handler that puts the focus somewhere itself (a check that gives it
  // back, a message box) has the last word.
  unsigned change = ++s.focusChanges;
  s.focus = 0;
  if (WindowPtr o = liveOwn(handleOf(old)))
    callWindowProc(o, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hWnd), 0);
  if (s.focusChanges == change && w && !w->destroyed) {
    // Set before WM_SETFOCUS, so GetFocus inside the handler gives this window.
    s.focus = w->handle;
    callWindowProc(w, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  }
  --s.focusDepth;
  return old;
}

HWND WINAPI GetActiveWindow(void) {
  ThreadState& s = threadState();
  if (s.active && !liveOwn(s.active)) s.active = 0;
  return hwndOf(s.active);
}

HWND WINAPI SetActiveWindow(HWND hWnd) {
  ThreadState& s = threadState();
  WindowPtr w = WindowTree::get(hWnd);
  if (hWnd && !w) return fail<HWND>(nullptr, ERROR_INVALID_WINDOW_HANDLE);
  if (w && w->threadId != currentThreadId()) return fail<HWND>(nullptr, ERROR_ACCESS_DENIED);
  // A child window stands for its top-level window, which is the one activated.
  if (w) w = WindowTree::topLevelOf(w);
  HWND previous = GetActiveWindow();
  if ((w ? w->hwnd() : nullptr) == previous) return previous;
  // Activation moves the counter as well, so a SetFocus waiting on its kill-focus handler learns
  // that it has been overtaken.
  ++s.focusChanges;
  if (WindowPtr old = liveOwn(handleOf(previous))) {
    s.active = 0;
    callWindowProc(old, WM_NCACTIVATE, FALSE, 0);
    callWindowProc(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(w ? w->hwnd() : nullptr));
    // Checked after the messages: a handler may already have moved the focus out of the old
    // window, and then it is left there.
    if (s.focus && isSelfOrDescendant(old->handle, s.focus)) SetFocus(nullptr);
  }
  // The deactivation handlers may have destroyed the window that was to become active; the old one
  // is then already inactive.
  if (!w || w->destroyed) return previous;
  s.active = w->handle;
  callWindowProc(w, WM_NCACTIVATE, TRUE, 0);
  // The high word of wParam is 1 when the window being activated is minimized.
  callWindowProc(w, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, (w->style & WS_MINIMIZE) ? 1 : 0),
                 reinterpret_cast<LPARAM>(previous));
  // The display is told last, and only if the window outlived its own activation messages and is
  // visible.
  if (!w->destroyed && (w->style & WS_VISIBLE)) Display::current().focus(*w);
  return previous;
}

HWND WINAPI GetCapture(void) {
  ThreadState& s = threadState();
  if (s.capture && !liveOwn(s.capture)) s.capture = 0;
  return hwndOf(s.capture);
}

HWND WINAPI SetCapture(HWND hWnd) {
  HWND old = GetCapture();
  WindowPtr w = liveOwn(handleOf(hWnd));
  // A window of another thread fails like an invalid handle, and the present capture stays.
  if (!w) return fail<HWND>(nullptr, ERROR_INVALID_WINDOW_HANDLE);
  setCapture(w->handle);
  return old;
}

BOOL WINAPI ReleaseCapture(void) {
  setCapture(0);
  return TRUE;
}

HWND WINAPI GetForegroundWindow(void) {
  auto v = tableGet(kForegroundKey);
  if (!v) return nullptr;
  // The table holds the handle as decimal text. An entry whose window no longer exists reads as no
  // foreground window, but is not removed.
  HWND h = hwndOf(static_cast<uint32_t>(std::strtoul(v->c_str(), nullptr, 10)));
  return IsWindow(h) ? h : nullptr;
}

BOOL WINAPI SetForegroundWindow(HWND hWnd) {
  HWND top = GetAncestor(hWnd, GA_ROOT);
  if (!top || !IsWindow(top)) return FALSE;
  // The window's own thread activates it.
  if (WindowPtr w = liveOwn(handleOf(top)))
    SetWindowPos(top, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  else
    askWindow(top, remote::Activate{handleOf(top)});
  // Written whichever thread owns the window; the result tells whether the table took the entry.
  return tableSet(kForegroundKey, std::to_string(handleOf(top))) ? TRUE : FALSE;
}

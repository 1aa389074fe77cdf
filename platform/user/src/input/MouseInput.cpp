// Mouse input becomes window messages: the window under the pointer (or
// the capture) gets the message, with the key flags of the moment; a press
// activates its top-level window, sets the cursor, tells the parents and
// becomes a double click where the class asks for them.
#include <cstdlib>

#include "input/Focus.h"
#include "input/Input.h"
#include "input/ThreadState.h"
#include "link/ProcessInfo.h"
#include "windows/Geometry.h"
#include "windows/WindowClasses.h"

namespace vlm::user {

namespace {

struct Hit {
  WindowPtr window;
  LRESULT code = HTNOWHERE;
};

// The deepest window under the point below `w`: each window's hit test
// says whether the point is in its client area (then its visible, enabled
// children are looked at, topmost first) or in its frame; a window that
// answers HTTRANSPARENT lets the point through to what lies below it.
Hit hitTest(const WindowPtr& w, POINT screen) {
  LRESULT code = SendMessageA(w->hwnd(), WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
  if (w->destroyed || code == HTTRANSPARENT || code == HTNOWHERE) return Hit{};
  if (code == HTCLIENT) {
    POINT c = clientScreenOrigin(*w);
    POINT local{screen.x - c.x, screen.y - c.y};
    for (auto& child : WindowTree::children(*w)) {
      if (!(child->style & WS_VISIBLE) || !inside(child->rect, local)) continue;
      if (child->style & WS_DISABLED) break;  // a disabled child's input goes to its parent
      Hit below = hitTest(child, screen);
      if (below.window) return below;
    }
  }
  return Hit{w, code};
}

// The thread's top-level window the pointer is over: the one the display
// saw it in, else the first visible one that holds the point.
WindowPtr topLevelAt(const InputEvent& e) {
  if (e.hwnd) {
    WindowPtr w = WindowTree::get(e.hwnd);
    return w && w->threadId == currentThreadId() && !w->destroyed ? WindowTree::topLevelOf(w) : nullptr;
  }
  POINT p{e.x, e.y};
  for (const WindowPtr& w : WindowTree::ofThread(currentThreadId()))
    if (!w->isChild() && (w->style & WS_VISIBLE) && w->parent != proto::kMessageOnlyParent &&
        inside(windowRectOnScreen(*w), p))
      return w;
  return nullptr;
}

BYTE& async(UINT vk) { return threadState().async[vk & 0xFF]; }

WPARAM keyFlags() {
  WPARAM f = 0;
  if (async(VK_LBUTTON) & 0x80) f |= MK_LBUTTON;
  if (async(VK_RBUTTON) & 0x80) f |= MK_RBUTTON;
  if (async(VK_MBUTTON) & 0x80) f |= MK_MBUTTON;
  if (async(VK_SHIFT) & 0x80) f |= MK_SHIFT;
  if (async(VK_CONTROL) & 0x80) f |= MK_CONTROL;
  return f;
}

UINT buttonVk(uint8_t button) {
  return button == InputEvent::kRight ? VK_RBUTTON : button == InputEvent::kMiddle ? VK_MBUTTON : VK_LBUTTON;
}

// The client message for a button event (down, up, double click).
UINT clientMessage(uint8_t button, int what) {
  static const UINT table[3][3] = {{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK},
                                   {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK},
                                   {WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK}};
  return table[button % 3][what];
}

// The same message of the non-client area.
UINT nonClientMessage(UINT clientMsg) { return clientMsg - WM_MOUSEMOVE + WM_NCMOUSEMOVE; }

bool isDoubleClick(const Window& w, bool client, UINT down, POINT p, DWORD time) {
  if (client && !(w.cls->info.style & CS_DBLCLKS)) return false;
  const ThreadState::Press& last = threadState().lastPress;
  return last.hwnd == w.handle && last.button == down && time - last.time <= GetDoubleClickTime() &&
         std::abs(p.x - last.at.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
         std::abs(p.y - last.at.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
}

void tellParentsOfPress(const WindowPtr& w, UINT msg, POINT screen) {
  if (!w->isChild() || (w->exStyle & WS_EX_NOPARENTNOTIFY)) return;
  for (WindowPtr p = WindowTree::parentOf(*w); p; p = WindowTree::parentOf(*p)) {
    POINT c = clientScreenOrigin(*p);
    SendMessageA(p->hwnd(), WM_PARENTNOTIFY, msg, MAKELPARAM(screen.x - c.x, screen.y - c.y));
    if (!p->isChild() || (p->exStyle & WS_EX_NOPARENTNOTIFY)) break;
  }
}

MSG makeMessage(const WindowPtr& w, UINT msg, WPARAM wParam, LPARAM lParam, POINT screen, DWORD time) {
  MSG m{};
  m.hwnd = w->hwnd();
  m.message = msg;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = time;
  m.pt = screen;
  return m;
}

}  // namespace

void mouseMessages(const InputEvent& e, std::vector<MSG>& out) {
  POINT p{e.x, e.y};
  setCursorPosition(p);
  DWORD time = tickCount();
  ThreadState& s = threadState();
  UINT vk = buttonVk(e.button);
  if (e.kind == InputEvent::kPress) async(vk) |= 0x80;
  if (e.kind == InputEvent::kRelease) async(vk) &= ~0x80;

  Hit hit;
  if (WindowPtr captured = WindowTree::get(s.capture); captured && !captured->destroyed) {
    hit = Hit{captured, HTCLIENT};
  } else {
    WindowPtr top = topLevelAt(e);
    if (!top) return;
    if (top->style & WS_DISABLED) {
      // A window disabled for a modal dialog: a press brings the dialog up.
      if (e.kind == InputEvent::kPress)
        if (WindowPtr popup = enabledPopupOf(*top)) activateByInput(popup->hwnd(), true);
      return;
    }
    hit = hitTest(top, p);
    if (!hit.window) return;
  }
  WindowPtr w = hit.window;
  bool client = hit.code == HTCLIENT;
  UINT what = e.kind == InputEvent::kMove ? WM_MOUSEMOVE : clientMessage(e.button, e.kind == InputEvent::kPress ? 0 : 1);
  if (!s.capture && e.kind != InputEvent::kRelease)
    SendMessageA(w->hwnd(), WM_SETCURSOR, reinterpret_cast<WPARAM>(w->hwnd()), MAKELPARAM(hit.code, what));
  if (w->destroyed) return;

  if (e.kind == InputEvent::kPress) {
    WindowPtr top = WindowTree::topLevelOf(w);
    if (top && s.active != top->handle) {
      LRESULT how = SendMessageA(w->hwnd(), WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top->hwnd()),
                                 MAKELPARAM(hit.code, what));
      if (how == MA_ACTIVATE || how == MA_ACTIVATEANDEAT) activateByInput(top->hwnd(), true);
      if (how == MA_ACTIVATEANDEAT || how == MA_NOACTIVATEANDEAT) return;
      if (w->destroyed) return;
    }
    if (isDoubleClick(*w, client, what, p, time)) {
      what = clientMessage(e.button, 2);
      s.lastPress = ThreadState::Press{};
    } else {
      s.lastPress = ThreadState::Press{w->handle, what, p, time};
    }
    if (client) tellParentsOfPress(w, what == clientMessage(e.button, 2) ? clientMessage(e.button, 0) : what, p);
    if (w->destroyed) return;
  }
  if (client) {
    POINT c = clientScreenOrigin(*w);
    out.push_back(makeMessage(w, what, keyFlags(), MAKELPARAM(p.x - c.x, p.y - c.y), p, time));
  } else {
    out.push_back(makeMessage(w, nonClientMessage(what), static_cast<WPARAM>(hit.code), MAKELPARAM(p.x, p.y), p, time));
  }
}

}  // namespace vlm::user

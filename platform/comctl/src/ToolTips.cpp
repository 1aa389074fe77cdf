// The tooltip control ("tooltips_class32"): a pop-up tip window, bordered,
// in the info colours, that shows the text of the tool under the pointer.
// It learns where the pointer is from TTM_RELAYEVENT, or, for tools of
// TTF_SUBCLASS, from the tool's window itself, whose procedure it wraps
// while the tool is there. A tip shows after the initial delay (the reshow
// delay when another tip was just shown), below the pointer (or centred
// under the tool with TTF_CENTERTIP), and goes after the auto-pop delay,
// at a button press (then not again until the pointer leaves the tool) or
// when the pointer leaves the tool, which a timer watches. Texts are the
// tool's own, a string of a module, or asked of the tool's window
// (TTN_GETDISPINFOA) each time the tip shows; TTN_SHOW and TTN_POP tell
// the tool's window.
#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "ControlClasses.h"
#include "ControlSupport.h"
#include "resources/winresrc.h"

namespace vlm::comctl {

namespace {

// Follows the pointer over a set of tools and drives one tip window from it. Relayed mouse
// messages go through relay to pointerOn, which changes the current tool and starts the show
// timer; show then fetches the text, sizes and places the window and starts the pop timer, and pop
// hides it again. The watch timer runs while a tool is current and notices a pointer that went
// away unseen. The messages and timers work on one Tips per window, whose current and shown are
// indexes into tools and have to be kept in step with that vector.
constexpr UINT_PTR kShowTimer = 1, kPopTimer = 2, kWatchTimer = 3;
constexpr UINT kWatchMs = 100;
constexpr int kPadX = 3, kPadY = 1;
constexpr int kBelowPointer = 20;  // a tip's top under the pointer's hot spot
constexpr int kTextBuffer = 80;     // what TTN_GETDISPINFOA and TTM_GETTEXTA hold

// One registered tool, with its strings copied out of the caller's TOOLINFOA. The text has three
// exclusive sources: callback set, stringId not zero, or else the text member.
struct Tool {
  UINT flags = 0;
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  RECT rect{};
  HINSTANCE hinst = nullptr;
  std::string text;
  bool callback = false;
  UINT stringId = 0;  // a string of hinst
  LPARAM lParam = 0;
};

struct Tips {
  HWND hwnd = nullptr;
  std::vector<Tool> tools;
  bool active = true;
  int delays[4] = {-1, -1, -1, -1};  // by TTDT_*; -1: from the double-click time
  int current = -1;  // the tool under the pointer
  // Either -1 or the same as current, since pointerOn pops the tip before it changes current.
  int shown = -1;    // the tool whose tip shows
  // Keeps show from bringing the tip back; pointerOn clears it when the current tool changes.
  bool pressed = false;  // a button went down on the current tool
  DWORD lastShown = 0;   // when a tip was last seen
  HFONT font = nullptr;
  int maxWidth = -1;
  std::string tip;
  int calls = 0;  // see user/controlsupport.h
  // Read after notifications: the tool's window may destroy the tip while it handles one, and then
  // the state must not be worked on further.
  bool gone = false;
};

// A delay that was not set follows the double-click time. With 500 ms the initial delay is 500,
// the auto-pop delay 5000 and the reshow delay 100.
int delayOf(const Tips& t, int which) {
  if (t.delays[which] >= 0) return t.delays[which];
  int base = static_cast<int>(GetDoubleClickTime());
  switch (which) {
    case TTDT_AUTOPOP: return base * 10;
    case TTDT_RESHOW: return base / 5;
    default: return base;
  }
}

// The window a tool covers, and whether a client point of a window is on
// the tool.
HWND toolWindow(const Tool& tool) { return (tool.flags & TTF_IDISHWND) ? reinterpret_cast<HWND>(tool.id) : tool.hwnd; }
bool onTool(const Tool& tool, HWND hwnd, POINT p) {
  if (tool.flags & TTF_IDISHWND) return reinterpret_cast<HWND>(tool.id) == hwnd;
  return tool.hwnd == hwnd && PtInRect(&tool.rect, p);
}

// A tool is identified by window and id together. Adding does not look for duplicates, so with two
// equal tools the first one added is found.
int findTool(const Tips& t, HWND hwnd, UINT_PTR id) {
  for (size_t i = 0; i < t.tools.size(); ++i)
    if (t.tools[i].hwnd == hwnd && t.tools[i].id == id) return static_cast<int>(i);
  return -1;
}

// Where tools overlap, the one added first wins.
int toolAt(const Tips& t, HWND hwnd, POINT p) {
  for (size_t i = 0; i < t.tools.size(); ++i)
    if (onTool(t.tools[i], hwnd, p)) return static_cast<int>(i);
  return -1;
}

// Accepts the shorter, older TOOLINFOA, which ends before lParam; store and fetch therefore
// compare cbSize again before they touch that field.
bool infoValid(const TOOLINFOA* ti) { return ti && ti->cbSize >= TTTOOLINFOA_V1_SIZE; }

void store(Tool& tool, const TOOLINFOA& ti) {
  tool.flags = ti.uFlags;
  tool.hwnd = ti.hwnd;
  tool.id = ti.uId;
  tool.rect = ti.rect;
  tool.hinst = ti.hinst;
  tool.lParam = ti.cbSize >= sizeof(TOOLINFOA) ? ti.lParam : 0;
  // The callback mark is a special pointer value and no address, so it is tested before the
  // pointer is looked at as a string.
  tool.callback = ti.lpszText == LPSTR_TEXTCALLBACKA;
  tool.stringId = 0;
  tool.text.clear();
  if (tool.callback || !ti.lpszText) return;
  // A pointer value that fits in 16 bits is a resource id: MAKEINTRESOURCE(100) gives stringId
  // 100, to be loaded from hinst when the tip shows.
  if (IS_INTRESOURCE(ti.lpszText)) tool.stringId = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(ti.lpszText));
  else tool.text = ti.lpszText;
}

void fetch(const Tool& tool, TOOLINFOA& ti) {
  ti.uFlags = tool.flags;
  ti.hwnd = tool.hwnd;
  ti.uId = tool.id;
  ti.rect = tool.rect;
  ti.hinst = tool.hinst;
  if (ti.cbSize >= sizeof(TOOLINFOA)) ti.lParam = tool.lParam;
}

// ---- wrapping the tools' windows (TTF_SUBCLASS) ----

struct Wrapped {
  WNDPROC original = nullptr;
  // Holds a tip once for each of its tools on the window, so that removing one tool leaves the
  // wrapping in place for the others.
  std::vector<HWND> tips;
};

// Guards the map of wrapped windows. The mutex is not recursive, so no message may be sent to a
// tip while it is held.
std::mutex& wrapMutex() {
  static std::mutex m;
  return m;
}
std::map<HWND, Wrapped>& wrapped() {
  static std::map<HWND, Wrapped> w;
  return w;
}

LRESULT CALLBACK relayingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  WNDPROC original = nullptr;
  std::vector<HWND> tips;
  {
    // Copies what is needed and lets go of the lock before sending. A tip handling the event may
    // notify a window that removes a tool, which comes back to unwrap and takes the same lock.
    std::lock_guard lock(wrapMutex());
    auto it = wrapped().find(hwnd);
    if (it == wrapped().end()) return DefWindowProcA(hwnd, msg, wParam, lParam);
    original = it->second.original;
    tips = it->second.tips;
    // The last message a window gets. The entry must go now, or a later window with the same
    // handle would be taken for one already wrapped.
    if (msg == WM_NCDESTROY) wrapped().erase(it);
  }
  if ((msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) || msg == WM_NCMOUSEMOVE) {
    MSG m{hwnd, msg, wParam, lParam, GetMessageTime(), {}};
    GetCursorPos(&m.pt);
    // The tips see the event before the window does, so a button press has hidden the tip by the
    // time the window acts on it.
    for (HWND tip : tips) SendMessageA(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
  }
  return CallWindowProcA(original, hwnd, msg, wParam, lParam);
}

void wrap(HWND window, HWND tip) {
  if (!IsWindow(window)) return;
  std::lock_guard lock(wrapMutex());
  Wrapped& w = wrapped()[window];
  // Only the first wrapping replaces the procedure. Doing it again would store relayingProc as its
  // own original, and passing a message on would never end.
  if (!w.original)
    w.original = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(relayingProc)));
  w.tips.push_back(tip);
}

// Lets go of one wrapping by the tip; the window's own procedure comes back
// when no tip wraps it and nobody wrapped it since.
void unwrap(HWND window, HWND tip) {
  std::lock_guard lock(wrapMutex());
  auto it = wrapped().find(window);
  if (it == wrapped().end()) return;
  auto& tips = it->second.tips;
  auto at = std::find(tips.begin(), tips.end(), tip);
  if (at != tips.end()) tips.erase(at);
  if (!tips.empty()) return;
  // If somebody else wrapped the window later, their procedure still calls relayingProc. The entry
  // then stays with an empty list, so that messages can still reach the original, and a later wrap
  // finds it and uses it again.
  if (IsWindow(window) &&
      GetWindowLongPtrA(window, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(relayingProc)) {
    SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(it->second.original));
    wrapped().erase(it);
  }
}

// ---- the tip ----

// A text without its '&' prefixes ("&&" is one '&').
std::string withoutPrefixes(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // Skips the '&' and takes the next character as it is: "&Open" gives "Open" and "A && B" gives
    // "A & B". A lone '&' at the end is dropped.
    if (s[i] == '&' && i + 1 < s.size()) ++i;
    else if (s[i] == '&') continue;
    out += s[i];
  }
  return out;
}

std::string loadString(HINSTANCE module, UINT id) {
  // Starts empty, so a string that cannot be loaded gives an empty text, for which show displays
  // no tip. Longer strings are cut to 1023 characters.
  char buf[1024] = "";
  LoadStringA(module, id, buf, sizeof buf);
  return buf;
}

// The tool's text now: its own, a string of its module, or its window's
// answer.
std::string textOf(Tips& t, int i) {
  // A copy, because the window asked below may add or remove tools while it answers, which would
  // leave a reference into the vector dangling.
  Tool tool = t.tools[static_cast<size_t>(i)];
  if (tool.stringId) return loadString(tool.hinst, tool.stringId);
  if (!tool.callback) return tool.text;
  NMTTDISPINFOA di{};
  // The window may write into szText, point lpszText at a string of its own, or put a resource id
  // there with hinst. If it does nothing, the empty szText is the answer.
  di.lpszText = di.szText;
  di.hinst = tool.hinst;
  di.uFlags = tool.flags;
  di.lParam = tool.lParam;
  notifyWindow(tool.hwnd, t.hwnd, tool.id, TTN_GETDISPINFOA, &di.hdr);
  if (t.gone) return "";
  // A window that fills all of szText may leave no room for the zero, so one is forced before the
  // buffer is read as a string.
  di.szText[sizeof di.szText - 1] = '\0';
  if (!di.lpszText || di.lpszText == LPSTR_TEXTCALLBACKA) return "";
  if (IS_INTRESOURCE(di.lpszText))
    return loadString(di.hinst, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(di.lpszText)));
  return di.lpszText;
}

// Shared by tipSize and paint, so that the text is measured the way it is drawn. DT_NOPREFIX is
// right for both styles, since show has already removed the prefixes where they are to go.
UINT textFormat(const Tips& t) { return DT_NOPREFIX | (t.maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE); }

SIZE tipSize(Tips& t) {
  RECT r{0, 0, t.maxWidth > 0 ? t.maxWidth : 0, 0};
  HDC dc = GetDC(t.hwnd);
  HGDIOBJ old = SelectObject(dc, vlm::user::controlFont(t.font));
  // DT_CALCRECT draws nothing and only fits r to the text: a single line widens it, and with a
  // maximum width the lines are broken and it grows downward.
  DrawTextA(dc, t.tip.c_str(), static_cast<int>(t.tip.size()), &r, textFormat(t) | DT_CALCRECT);
  SelectObject(dc, old);
  ReleaseDC(t.hwnd, dc);
  // From text to window size: a text of 60 by 13 needs a client area of 66 by 15, and the window's
  // border is added to that.
  RECT frame{0, 0, r.right + 2 * kPadX, r.bottom + 2 * kPadY};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongA(t.hwnd, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongA(t.hwnd, GWL_EXSTYLE)));
  return SIZE{frame.right - frame.left, frame.bottom - frame.top};
}

POINT tipPlace(const Tool& tool, SIZE size) {
  POINT at{};
  if (tool.flags & TTF_CENTERTIP) {
    RECT r = tool.rect;
    if (tool.flags & TTF_IDISHWND) GetClientRect(toolWindow(tool), &r);
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    MapWindowPoints(toolWindow(tool), nullptr, corners, 2);
    // Centres the tip on the tool's screen rectangle, with its top at the tool's bottom edge. For
    // a tool from x 100 to 180 and a tip 40 wide, (100 + 180 - 40) / 2 gives 120.
    at = POINT{(corners[0].x + corners[1].x - size.cx) / 2, corners[1].y};
  } else {
    GetCursorPos(&at);
    at.y += kBelowPointer;
  }
  int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  // Keeps the tip on the screen. The inner max stops the upper limit from falling below 0 for a
  // tip larger than the screen, as std::clamp needs its limits in order; such a tip starts at 0.
  at.x = std::clamp(static_cast<int>(at.x), 0, std::max(0, sw - static_cast<int>(size.cx)));
  at.y = std::clamp(static_cast<int>(at.y), 0, std::max(0, sh - static_cast<int>(size.cy)));
  return at;
}

// Hides the tip and cancels one still waiting to show. The current tool stays as it is, so after
// an auto-pop the tip does not return while the pointer moves about on the same tool.
void pop(Tips& t) {
  KillTimer(t.hwnd, kPopTimer);
  KillTimer(t.hwnd, kShowTimer);
  if (t.shown < 0) return;
  Tool tool = t.tools[static_cast<size_t>(t.shown)];
  // The state is settled before the window is told, so a message sent back from TTN_POP finds no
  // tip showing. The tool was copied above for the same reason.
  t.shown = -1;
  t.lastShown = GetTickCount();
  ShowWindow(t.hwnd, SW_HIDE);
  NMHDR h{};
  notifyWindow(tool.hwnd, t.hwnd, tool.id, TTN_POP, &h);
}

// Whether tips may show now: always with TTS_ALWAYSTIP, else while the
// tool's window belongs to the thread's active window.
bool mayShow(const Tips& t, const Tool& tool) {
  if (!t.active) return false;
  if (GetWindowLongA(t.hwnd, GWL_STYLE) & TTS_ALWAYSTIP) return true;
  HWND active = GetActiveWindow();
  HWND root = GetAncestor(toolWindow(tool), GA_ROOT);
  // A tool in a window owned by the active one counts as well, for instance one in a floating
  // palette.
  return active && (active == root || GetWindow(root, GW_OWNER) == active);
}

// Shows the current tool's tip, or renews it when it is already up: TTM_UPDATE and
// TTM_UPDATETIPTEXTA call this too, which fetches the text again and restarts the auto-pop time.
void show(Tips& t) {
  KillTimer(t.hwnd, kShowTimer);
  int i = t.current;
  if (i < 0 || t.pressed || !mayShow(t, t.tools[static_cast<size_t>(i)])) return;
  std::string text = textOf(t, i);
  // Asking for the text may have destroyed the tip, removed tools or moved the pointer to another
  // one; the text is then no longer wanted.
  if (t.gone || i >= static_cast<int>(t.tools.size()) || t.current != i) return;
  if (!(GetWindowLongA(t.hwnd, GWL_STYLE) & TTS_NOPREFIX)) text = withoutPrefixes(text);
  if (text.empty()) return;
  t.tip = text;
  t.shown = i;
  Tool tool = t.tools[static_cast<size_t>(i)];
  SIZE size = tipSize(t);
  NMHDR h{};
  // A nonzero answer means the tool's window has placed the tip itself, so only the size is
  // applied below.
  bool placed = notifyWindow(tool.hwnd, t.hwnd, tool.id, TTN_SHOW, &h) != 0;
  if (t.gone || t.shown != i) return;
  UINT flags = SWP_NOACTIVATE | SWP_SHOWWINDOW;
  POINT at = tipPlace(tool, size);
  if (placed) flags |= SWP_NOMOVE;
  SetWindowPos(t.hwnd, HWND_TOPMOST, at.x, at.y, size.cx, size.cy, flags);
  InvalidateRect(t.hwnd, nullptr, TRUE);
  SetTimer(t.hwnd, kPopTimer, static_cast<UINT>(delayOf(t, TTDT_AUTOPOP)), nullptr);
}

// The pointer is now over tool i (-1: none).
void pointerOn(Tips& t, int i) {
  if (i == t.current) return;
  // Has to be worked out before pop, which clears shown and stamps lastShown. The unsigned
  // subtraction stays right when the tick count wraps round.
  bool wasShowing = t.shown >= 0 || GetTickCount() - t.lastShown < static_cast<DWORD>(delayOf(t, TTDT_INITIAL));
  pop(t);
  if (t.gone) return;
  t.current = i;
  t.pressed = false;
  KillTimer(t.hwnd, kWatchTimer);
  if (i < 0) return;
  SetTimer(t.hwnd, kWatchTimer, kWatchMs, nullptr);
  // From one tool to the next the shorter reshow delay applies. A delay of 0 becomes 1, and the
  // tip still comes by way of WM_TIMER.
  SetTimer(t.hwnd, kShowTimer, static_cast<UINT>(std::max(1, delayOf(t, wasShowing ? TTDT_RESHOW : TTDT_INITIAL))), nullptr);
}

void relay(Tips& t, const MSG* m) {
  if (!m) return;
  switch (m->message) {
    case WM_MOUSEMOVE: {
      // The coordinates are signed: with the mouse captured, a point left of or above the window
      // is negative.
      POINT p{static_cast<short>(LOWORD(m->lParam)), static_cast<short>(HIWORD(m->lParam))};
      pointerOn(t, toolAt(t, m->hwnd, p));
      return;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
      // pop also stops the show timer, so a press during the initial delay keeps the tip from
      // appearing at all.
      pop(t);
      t.pressed = true;
      return;
    default: return;
  }
}

// The pointer may have left the tool without a move the control saw.
void watch(Tips& t) {
  if (t.current < 0) {
    KillTimer(t.hwnd, kWatchTimer);
    return;
  }
  const Tool& tool = t.tools[static_cast<size_t>(t.current)];
  POINT screen{};
  GetCursorPos(&screen);
  HWND under = WindowFromPoint(screen);
  POINT p = screen;
  ScreenToClient(tool.hwnd, &p);
  // For a tool that is a whole window, its child windows count as part of it; for a rectangle, the
  // tool's window itself must be under the pointer.
  bool still = (tool.flags & TTF_IDISHWND) ? under == toolWindow(tool) || IsChild(toolWindow(tool), under)
                                            : (under == tool.hwnd && PtInRect(&tool.rect, p));
  // A pointer on the tip itself has not left the tool, or a tip that covers its tool would go at
  // once.
  if (!still && under != t.hwnd) pointerOn(t, -1);
}

void paint(Tips& t) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(t.hwnd, &ps);
  RECT c{};
  GetClientRect(t.hwnd, &c);
  FillRect(dc, &c, GetSysColorBrush(COLOR_INFOBK));
  HGDIOBJ old = SelectObject(dc, vlm::user::controlFont(t.font));
  SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
  SetBkMode(dc, TRANSPARENT);
  RECT text{kPadX, kPadY, c.right - kPadX, c.bottom - kPadY};
  DrawTextA(dc, t.tip.c_str(), static_cast<int>(t.tip.size()), &text, textFormat(t));
  SelectObject(dc, old);
  EndPaint(t.hwnd, &ps);
}

// ---- messages ----

void removeTool(Tips& t, int i) {
  // Must come first: pop reads the shown tool from the vector to send it TTN_POP.
  if (i == t.shown) pop(t);
  if (t.gone) return;
  const Tool& tool = t.tools[static_cast<size_t>(i)];
  if (tool.flags & TTF_SUBCLASS) unwrap(toolWindow(tool), t.hwnd);
  t.tools.erase(t.tools.begin() + i);
  // Both indexes follow the erased element: with tool 1 removed, a current of 3 becomes 2, and a
  // current of 1 becomes -1. The watch timer then stops itself in watch.
  for (int* k : {&t.current, &t.shown}) {
    if (*k == i) *k = -1;
    else if (*k > i) --*k;
  }
}

LRESULT tipMessage(Tips& t, UINT msg, WPARAM wParam, LPARAM lParam, bool* handled) {
  *handled = true;
  // The messages of a tool carry a TOOLINFOA naming it.
  auto* ti = reinterpret_cast<TOOLINFOA*>(lParam);
  bool namesTool = msg == TTM_DELTOOLA || msg == TTM_NEWTOOLRECTA || msg == TTM_GETTOOLINFOA ||
                   msg == TTM_SETTOOLINFOA || msg == TTM_GETTEXTA || msg == TTM_UPDATETIPTEXTA;
  int found = namesTool && infoValid(ti) ? findTool(t, ti->hwnd, ti->uId) : -1;
  switch (msg) {
    case TTM_ACTIVATE:
      t.active = wParam != 0;
      if (!t.active) pop(t);
      return 0;
    case TTM_SETDELAYTIME: {
      int ms = static_cast<short>(LOWORD(lParam));
      if (wParam == TTDT_AUTOMATIC) {
        if (ms < 0) {
          std::fill(std::begin(t.delays), std::end(t.delays), -1);
        } else {
          t.delays[TTDT_INITIAL] = ms;
          // The same proportions as in delayOf: 500 sets 500, 5000 and 100. A negative time goes
          // back to the double-click time.
          t.delays[TTDT_AUTOPOP] = ms * 10;
          t.delays[TTDT_RESHOW] = ms / 5;
        }
      } else if (wParam <= TTDT_INITIAL) {
        t.delays[wParam] = ms < 0 ? -1 : ms;
      }
      return 0;
    }
    case TTM_GETDELAYTIME: return wParam <= TTDT_INITIAL ? delayOf(t, static_cast<int>(wParam)) : 0;
    case TTM_ADDTOOLA: {
      if (!infoValid(ti)) return FALSE;
      Tool tool;
      store(tool, *ti);
      t.tools.push_back(tool);
      if (tool.flags & TTF_SUBCLASS) wrap(toolWindow(tool), t.hwnd);
      return TRUE;
    }
    case TTM_DELTOOLA:
      if (found >= 0) removeTool(t, found);
      return 0;
    case TTM_NEWTOOLRECTA:
      if (found >= 0) t.tools[static_cast<size_t>(found)].rect = ti->rect;
      return 0;
    case TTM_RELAYEVENT: relay(t, reinterpret_cast<const MSG*>(lParam)); return 0;
    case TTM_GETTOOLINFOA:
      if (found < 0) return FALSE;
      fetch(t.tools[static_cast<size_t>(found)], *ti);
      return TRUE;
    case TTM_SETTOOLINFOA: {
      if (found < 0) return 0;
      Tool& tool = t.tools[static_cast<size_t>(found)];
      // The old flag and window are kept before store overwrites them, since unwrap must be given
      // the window that was wrapped, which may not be the new one.
      bool wrappedBefore = tool.flags & TTF_SUBCLASS;
      HWND before = toolWindow(tool);
      store(tool, *ti);
      if (wrappedBefore) unwrap(before, t.hwnd);
      if (tool.flags & TTF_SUBCLASS) wrap(toolWindow(tool), t.hwnd);
      return 0;
    }
    case TTM_HITTESTA: {
      auto* hit = reinterpret_cast<TTHITTESTINFOA*>(lParam);
      if (!hit) return FALSE;
      int i = toolAt(t, hit->hwnd, hit->pt);
      if (i < 0) return FALSE;
      // fetch reads cbSize to decide whether lParam may be written, so a caller who left it unset
      // is taken to have the full structure.
      if (hit->ti.cbSize < TTTOOLINFOA_V1_SIZE) hit->ti.cbSize = sizeof(TOOLINFOA);
      fetch(t.tools[static_cast<size_t>(i)], hit->ti);
      return TRUE;
    }
    case TTM_GETTEXTA:
      // The text into the caller's lpszText, which holds 80 bytes.
      if (found < 0 || !ti->lpszText) return 0;
      copyText(textOf(t, found), ti->lpszText, kTextBuffer);
      return 0;
    case TTM_UPDATETIPTEXTA:
      if (found < 0) return 0;
      {
        Tool& tool = t.tools[static_cast<size_t>(found)];
        tool.hinst = ti->hinst;
        // The same three sources of text as in store, but the tool's flags, rectangle and lParam
        // are left alone.
        tool.callback = ti->lpszText == LPSTR_TEXTCALLBACKA;
        tool.stringId = !tool.callback && ti->lpszText && IS_INTRESOURCE(ti->lpszText)
                            ? static_cast<UINT>(reinterpret_cast<ULONG_PTR>(ti->lpszText))
                            : 0;
        tool.text = !tool.callback && !tool.stringId && ti->lpszText ? ti->lpszText : "";
      }
      if (found == t.shown) show(t);
      return 0;
    case TTM_GETTOOLCOUNT: return static_cast<LRESULT>(t.tools.size());
    case TTM_ENUMTOOLSA: {
      size_t i = wParam;
      if (!infoValid(ti) || i >= t.tools.size()) return FALSE;
      fetch(t.tools[i], *ti);
      return TRUE;
    }
    case TTM_GETCURRENTTOOLA:
      if (t.shown < 0) return FALSE;
      // With no valid structure the message still answers whether a tip is showing.
      if (infoValid(ti)) fetch(t.tools[static_cast<size_t>(t.shown)], *ti);
      return TRUE;
    case TTM_SETMAXTIPWIDTH: {
      int old = t.maxWidth;
      t.maxWidth = static_cast<int>(lParam);
      return old;
    }
    case TTM_GETMAXTIPWIDTH: return t.maxWidth;
    case TTM_POP: pop(t); return 0;
    case TTM_UPDATE:
      if (t.shown >= 0) show(t);
      return 0;
    default: *handled = false; return 0;
  }
}

LRESULT CALLBACK toolTipsProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  vlm::user::HeldState<Tips> held(hwnd);
  Tips* t = held.get();
  if (msg == WM_NCCREATE) {
    auto* s = new Tips;
    s->hwnd = hwnd;
    vlm::user::HeldState<Tips>::attach(hwnd, s);
    // Always a bordered pop-up tool window on top, never a child.
    SetWindowLongA(hwnd, GWL_STYLE, (GetWindowLongA(hwnd, GWL_STYLE) & ~WS_CHILD) | WS_POPUP | WS_BORDER);
    SetWindowLongA(hwnd, GWL_EXSTYLE, GetWindowLongA(hwnd, GWL_EXSTYLE) | WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
  if (!t) return DefWindowProcA(hwnd, msg, wParam, lParam);
  if (msg >= TTM_ACTIVATE && msg <= TTM_UPDATE) {
    // The messages of tools (and TTM_RELAYEVENT) point to the sender's data.
    bool pointer = msg != TTM_ACTIVATE && msg != TTM_SETDELAYTIME && msg != TTM_GETDELAYTIME && msg != TTM_GETTOOLCOUNT &&
                   msg != TTM_SETMAXTIPWIDTH && msg != TTM_GETMAXTIPWIDTH && msg != TTM_POP && msg != TTM_UPDATE;
    // A pointer from another process means nothing in this one's address space, so such a message
    // is answered with 0 before anything reads through it.
    if (pointer && fromAnotherProcess()) return 0;
    bool handled = false;
    LRESULT r = tipMessage(*t, msg, wParam, lParam, &handled);
    if (handled) return r;
  }
  switch (msg) {
    case WM_DESTROY:
      // The wrapped windows may outlive the tip and would otherwise go on relaying to its handle.
      for (const Tool& tool : t->tools)
        if (tool.flags & TTF_SUBCLASS) unwrap(toolWindow(tool), hwnd);
      return 0;
    case WM_NCDESTROY:
      held.detach(hwnd);
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_PAINT: paint(*t); return 0;
    // paint fills the whole client area, so erasing first would only add flicker.
    case WM_ERASEBKGND: return 1;
    case WM_SETFONT:
      t->font = reinterpret_cast<HFONT>(wParam);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(t->font);
    case WM_TIMER:
      if (wParam == kShowTimer) show(*t);
      else if (wParam == kPopTimer) pop(*t);
      else if (wParam == kWatchTimer) watch(*t);
      return 0;
    case WM_NCHITTEST:
      if (t->shown >= 0 && (t->tools[static_cast<size_t>(t->shown)].flags & TTF_TRANSPARENT)) return HTTRANSPARENT;
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    // A click on the tip must not take the activation away from the window in use.
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: pop(*t); return 0;
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

// CS_SAVEBITS lets the system put back the screen under a hidden tip, mostly without the windows
// below having to paint again.
WNDCLASSEXA toolTipsClass() {
  return describeControl(TOOLTIPS_CLASSA, toolTipsProc, static_cast<int>(sizeof(LONG_PTR)), CS_SAVEBITS);
}

}  // namespace vlm::comctl

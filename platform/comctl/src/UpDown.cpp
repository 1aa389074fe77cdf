// The up-down control: two arrow buttons that step a position within a
// range, with a buddy window (an edit) that shows it. A press steps at once
// (the click a dialog relies on: a program that takes the press first and
// then calls the default procedure finds the new position and text there),
// and again every so often while it is held, by the increments of the
// acceleration table. With UDS_ARROWKEYS the buddy is subclassed for the Up
// and Down keys.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "ControlClasses.h"
#include "ControlSupport.h"
#include "user/controlsupport.h"

namespace vlm::comctl {

namespace {

constexpr UINT_PTR kRepeatTimer = 1;
// The long first wait keeps a short click to a single step. Held for a second, the arrow steps at
// once, after about 500 ms, and then every 100 ms.
constexpr UINT kFirstRepeatMs = 500;
constexpr UINT kRepeatMs = 100;

// The pressed arrow. In a horizontal control kUp is the right half and kDown the left one.
enum Part { kNone = 0, kUp = 1, kDown = 2 };

struct UpDownState {
  int calls = 0;
  // Looked at after each call that may run the program's code, since that code can destroy the
  // control.
  bool gone = false;
  // The default range is reversed: with lower 100 and upper 0 the up arrow moves toward 0, so it
  // lowers the number. Code that compares with the range must order the two ends first.
  int lower = 100, upper = 0, pos = 0;
  int base = 10;
  HWND buddy = nullptr;
  // Pairs of seconds held and increment: steps of 1 at first, of 5 from 2 seconds on, of 20 from 5
  // seconds on.
  std::vector<UDACCEL> accel = {{0, 1}, {2, 5}, {5, 20}};
  Part pressed = kNone;
  DWORD pressedAt = 0;
};

using Held = vlm::user::HeldState<UpDownState>;

DWORD styleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)); }

// ---- the buddy's text ----

std::string formatPosition(int pos, int base, bool thousands) {
  char text[24];
  if (base == 16) {
    // A negative position appears as its 32-bit pattern: -1 becomes 0xFFFFFFFF.
    std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(pos));
    return text;
  }
  // Widened before the sign is turned, because the lowest int has no positive counterpart in an
  // int. The sign is added afterwards, so it does not disturb the grouping.
  std::snprintf(text, sizeof text, "%lld", pos < 0 ? -static_cast<long long>(pos) : static_cast<long long>(pos));
  std::string out = pos < 0 ? "-" : "";
  size_t n = std::strlen(text);
  for (size_t i = 0; i < n; ++i) {
    // A comma goes in wherever the digits left are a multiple of three: 1234567 has 6 left at i =
    // 1 and 3 left at i = 4, giving 1,234,567.
    if (thousands && i > 0 && (n - i) % 3 == 0) out += ',';
    out += text[i];
  }
  return out;
}

// The number in a buddy's text (blanks around it and thousands separators
// allowed); false when there is none.
bool parsePosition(const std::string& text, int base, int* out) {
  std::string clean;
  for (char c : text)
    if (c != ',' && c != ' ' && c != '\t') clean += c;
  if (clean.empty()) return false;
  const char* start = clean.c_str();
  char* end = nullptr;
  long v = std::strtol(start, &end, base == 16 ? 16 : 10);
  // The whole text must be a number that fits an int, so "12a" fails although strtol reads 12 from
  // it. *out is left alone on failure.
  if (*end || end == start || v < INT32_MIN || v > INT32_MAX) return false;
  *out = static_cast<int>(v);
  return true;
}

bool inRange(const UpDownState& s, int v) { return v >= std::min(s.lower, s.upper) && v <= std::max(s.lower, s.upper); }

bool setsBuddyText(HWND hwnd, const UpDownState& s) {
  // The buddy is a separate window that may be destroyed before the control, hence IsWindow on
  // each use.
  return s.buddy && IsWindow(s.buddy) && (styleOf(hwnd) & UDS_SETBUDDYINT);
}

// Takes the position from the buddy's text; false when it holds no number
// in range (the position stays).
bool readBuddy(HWND hwnd, UpDownState& s) {
  // Without a buddy text to read, the stored position is the valid one, so this counts as success.
  if (!setsBuddyText(hwnd, s)) return true;
  char text[64] = "";
  GetWindowTextA(s.buddy, text, sizeof text);
  int v = 0;
  if (!parsePosition(text, s.base, &v) || !inRange(s, v)) return false;
  s.pos = v;
  return true;
}

void writeBuddy(HWND hwnd, const UpDownState& s) {
  if (!setsBuddyText(hwnd, s)) return;
  std::string text = formatPosition(s.pos, s.base, !(styleOf(hwnd) & UDS_NOTHOUSANDS));
  SetWindowTextA(s.buddy, text.c_str());
}

// ---- the buddy's Up and Down keys ----

struct Subclassed {
  // Null once the control has let go of the buddy but the procedure had to stay in the chain.
  HWND upDown;
  WNDPROC previous;
};

// Guards the map, since buddies and controls may belong to different threads. It is not recursive,
// so code holding it must not call anything that comes back for it.
std::mutex subclassMutex;
std::map<HWND, Subclassed>& subclassed() {
  static std::map<HWND, Subclassed> m;
  return m;
}

LRESULT CALLBACK buddyProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Subclassed sub{};
  {
    std::lock_guard lock(subclassMutex);
    auto it = subclassed().find(hwnd);
    if (it == subclassed().end()) return DefWindowProcA(hwnd, msg, wParam, lParam);
    // Copied so that the forwarding below runs without the lock; the called procedures may lead
    // back here or into releaseBuddy.
    sub = it->second;
    // The last message a window gets. The entry goes, so that a later window with the same handle
    // value does not inherit it, while the copy still passes this message on.
    if (msg == WM_NCDESTROY) subclassed().erase(it);
  }
  // The key is consumed, so the edit does not move its caret as well. Once upDown is null or
  // destroyed, keys reach the previous procedure again.
  if (msg == WM_KEYDOWN && (wParam == VK_UP || wParam == VK_DOWN) && IsWindow(sub.upDown)) {
    SendMessageA(sub.upDown, WM_KEYDOWN, wParam, lParam);
    return 0;
  }
  if (msg == WM_KEYUP && (wParam == VK_UP || wParam == VK_DOWN) && IsWindow(sub.upDown)) {
    SendMessageA(sub.upDown, WM_KEYUP, wParam, lParam);
    return 0;
  }
  return CallWindowProcA(sub.previous, hwnd, msg, wParam, lParam);
}

void subclassBuddy(HWND upDown, HWND buddy) {
  std::lock_guard lock(subclassMutex);
  // The buddy already has our procedure, so only the target changes. Subclassing it again could
  // record buddyProc as its own predecessor and make it call itself without end.
  if (subclassed().count(buddy)) {
    subclassed()[buddy].upDown = upDown;
    return;
  }
  auto previous = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(buddy, GWLP_WNDPROC));
  if (!previous) return;
  // Recorded before the procedure is installed, so buddyProc finds an entry from its first message
  // on.
  subclassed()[buddy] = Subclassed{upDown, previous};
  SetWindowLongPtrA(buddy, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&buddyProc));
}

void releaseBuddy(HWND upDown, HWND buddy) {
  std::lock_guard lock(subclassMutex);
  auto it = subclassed().find(buddy);
  // Another up-down control may have taken over this buddy, and its entry must stay.
  if (it == subclassed().end() || it->second.upDown != upDown) return;
  // Only when nobody subclassed it after us: otherwise our procedure stays
  // in the chain and passes everything on.
  if (IsWindow(buddy) && GetWindowLongPtrA(buddy, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&buddyProc)) {
    SetWindowLongPtrA(buddy, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(it->second.previous));
    subclassed().erase(it);
  } else {
    it->second.upDown = nullptr;
  }
}

// ---- the buddy ----

// Beside the buddy, as tall as it, taking its width from the buddy's
// (UDS_ALIGNRIGHT, UDS_ALIGNLEFT).
void alignWithBuddy(HWND hwnd, HWND buddy) {
  DWORD style = styleOf(hwnd);
  if (!(style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT))) return;
  HWND parent = GetParent(hwnd);
  RECT b{}, me{};
  GetWindowRect(buddy, &b);
  GetWindowRect(hwnd, &me);
  // GetWindowRect gives screen coordinates while MoveWindow wants the parent's, so both corners
  // are converted.
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&b), 2);
  int width = me.right - me.left, height = b.bottom - b.top;
  if (style & UDS_ALIGNRIGHT) {
    // A buddy from 10 to 110 and a control 16 wide end as 10 to 94 and 94 to 110. With
    // UDS_ALIGNLEFT the control takes 10 to 26 and the buddy the rest.
    MoveWindow(buddy, b.left, b.top, b.right - b.left - width, height, TRUE);
    MoveWindow(hwnd, b.right - width, b.top, width, height, TRUE);
  } else {
    MoveWindow(buddy, b.left + width, b.top, b.right - b.left - width, height, TRUE);
    MoveWindow(hwnd, b.left, b.top, width, height, TRUE);
  }
}

HWND setBuddy(HWND hwnd, UpDownState& s, HWND buddy) {
  HWND old = s.buddy;
  // The old buddy gets its procedure back before the new one is taken, which also holds when both
  // are the same window.
  if (old) releaseBuddy(hwnd, old);
  s.buddy = IsWindow(buddy) ? buddy : nullptr;
  if (s.buddy) {
    alignWithBuddy(hwnd, s.buddy);
    if (styleOf(hwnd) & UDS_ARROWKEYS) subclassBuddy(hwnd, s.buddy);
  }
  return old;
}

// ---- stepping ----

int increment(const UpDownState& s) {
  // Steps by key have no pressed arrow and so no holding time: they move by 1.
  if (s.pressed == kNone || s.accel.empty()) return 1;
  // The unsigned difference stays right when the tick count wraps round to 0.
  DWORD held = (GetTickCount() - s.pressedAt) / 1000;
  UINT inc = s.accel.front().nInc;
  // The last entry whose time has been reached wins, so the table is expected in ascending order
  // of seconds. With the default table, 3 seconds give 5 and 6 seconds give 20.
  for (const UDACCEL& a : s.accel)
    if (held >= a.nSec) inc = a.nInc;
  return static_cast<int>(inc);
}

void tellScroll(HWND hwnd, int code, int pos) {
  UINT msg = (styleOf(hwnd) & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL;
  // The message has only 16 bits for the position, so 70000 arrives as 4464. UDM_GETPOS32 gives
  // the full value.
  if (HWND parent = GetParent(hwnd))
    SendMessageA(parent, msg, MAKEWPARAM(code, static_cast<WORD>(pos)), reinterpret_cast<LPARAM>(hwnd));
}

// One step toward the upper end (up) or the lower end.
void step(HWND hwnd, bool up) {
  Held held(hwnd);
  UpDownState* s = held.get();
  if (!s) return;
  // Starts from what the user has typed. If that is no number in range, the step starts from the
  // last position.
  readBuddy(hwnd, *s);
  int magnitude = increment(*s);
  // Up always heads for `upper`: from 0 to 10 it adds, and in the reversed default range it
  // subtracts, with down doing the opposite.
  int delta = (up == (s->upper >= s->lower)) ? magnitude : -magnitude;
  NMUPDOWN nm{};
  nm.iPos = s->pos;
  nm.iDelta = delta;
  // A non-zero answer cancels the step. The parent may also alter iDelta, so the sum below uses
  // the value in nm and reads the range and position only now.
  if (notifyParent(hwnd, UDN_DELTAPOS, &nm.hdr) || s->gone) return;
  int lo = std::min(s->lower, s->upper), hi = std::max(s->lower, s->upper);
  long long next = static_cast<long long>(s->pos) + nm.iDelta;
  // In a range of 0 to 10, a step of 1 from 10 gives 11: with UDS_WRAP that becomes 0, without it
  // 10. Wrapping lands on the far end itself, however large the overshoot.
  if (next < lo || next > hi) {
    if (styleOf(hwnd) & UDS_WRAP)
      next = next > hi ? lo : hi;
    else
      next = std::clamp<long long>(next, lo, hi);
  }
  s->pos = static_cast<int>(next);
  writeBuddy(hwnd, *s);
  // Setting the text can run the program's handlers for the edit, which may destroy the control.
  if (s->gone) return;
  tellScroll(hwnd, SB_THUMBPOSITION, s->pos);
}

// ---- mouse and painting ----

void halves(HWND hwnd, RECT* up, RECT* down) {
  RECT c{};
  GetClientRect(hwnd, &c);
  *up = *down = c;
  if (styleOf(hwnd) & UDS_HORZ) {
    int mid = (c.left + c.right) / 2;
    down->right = mid;  // left: toward the lower end
    up->left = mid;
  } else {
    // PtInRect leaves out the bottom and right edges, so a point exactly on the middle line
    // belongs to one half only.
    int mid = (c.top + c.bottom) / 2;
    up->bottom = mid;
    down->top = mid;
  }
}

Part partAt(HWND hwnd, POINT p) {
  RECT up, down;
  halves(hwnd, &up, &down);
  if (PtInRect(&up, p)) return kUp;
  if (PtInRect(&down, p)) return kDown;
  return kNone;
}

void paint(HWND hwnd, const UpDownState& s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT up, down;
  halves(hwnd, &up, &down);
  bool horizontal = styleOf(hwnd) & UDS_HORZ;
  UINT inactive = IsWindowEnabled(hwnd) ? 0 : DFCS_INACTIVE;
  DrawFrameControl(dc, &up, DFC_SCROLL,
                   (horizontal ? DFCS_SCROLLRIGHT : DFCS_SCROLLUP) | inactive | (s.pressed == kUp ? DFCS_PUSHED : 0));
  DrawFrameControl(dc, &down, DFC_SCROLL,
                   (horizontal ? DFCS_SCROLLLEFT : DFCS_SCROLLDOWN) | inactive | (s.pressed == kDown ? DFCS_PUSHED : 0));
  EndPaint(hwnd, &ps);
}

void release(HWND hwnd, UpDownState& s) {
  if (s.pressed == kNone) return;
  // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED and so comes back here. The
  // second call then returns at once, and SB_ENDSCROLL is sent only once.
  s.pressed = kNone;
  KillTimer(hwnd, kRepeatTimer);
  InvalidateRect(hwnd, nullptr, TRUE);
  if (GetCapture() == hwnd) ReleaseCapture();
  tellScroll(hwnd, SB_ENDSCROLL, s.pos);
}


// Messages whose parameters point to the sender's data.
bool carriesPointer(UINT msg) {
  switch (msg) {
    case UDM_GETRANGE32:
    case UDM_GETPOS32:
    case UDM_SETACCEL:
    case UDM_GETACCEL:
      return true;
    default: return false;
  }
}

LRESULT CALLBACK upDownProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // A pointer from another process is an address in that process and means nothing here, so these
  // messages are answered with 0 before it is read.
  if (carriesPointer(msg) && fromAnotherProcess()) return 0;
  if (msg == WM_NCCREATE) {
    Held::attach(hwnd, new UpDownState);
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
  Held held(hwnd);
  UpDownState* s = held.get();
  // Some messages arrive before WM_NCCREATE, when there is no state yet, and they get the default
  // treatment.
  if (!s) return DefWindowProcA(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_CREATE:
      if (styleOf(hwnd) & UDS_AUTOBUDDY) setBuddy(hwnd, *s, GetWindow(hwnd, GW_HWNDPREV));
      return 0;
    case WM_DESTROY:
      // The buddy may outlive the control, so it must stop forwarding its keys now.
      if (s->buddy) releaseBuddy(hwnd, s->buddy);
      s->buddy = nullptr;
      return 0;
    case WM_NCDESTROY: held.detach(hwnd); return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_PAINT: paint(hwnd, *s); return 0;
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    // Without this a dialog would use the arrow keys to move between its controls.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
    // The second of two quick clicks arrives as a double click, and treating it as a press keeps
    // it from being lost.
    case WM_LBUTTONDBLCLK: {
      Part part = partAt(hwnd, pointOf(lParam));
      if (part == kNone || !IsWindowEnabled(hwnd)) return 0;
      // The buddy keeps (or takes) the focus, as a user typing there expects.
      if (s->buddy && GetFocus() != s->buddy) SetFocus(s->buddy);
      if (s->gone) return 0;
      SetCapture(hwnd);
      s->pressed = part;
      // Set before step, because increment works out the holding time from it.
      s->pressedAt = GetTickCount();
      InvalidateRect(hwnd, nullptr, TRUE);
      step(hwnd, part == kUp);
      // The step ran the parent's code, which may have taken the capture and so ended the press. A
      // timer started then would have nothing to repeat.
      if (!s->gone && s->pressed != kNone) SetTimer(hwnd, kRepeatTimer, kFirstRepeatMs, nullptr);
      return 0;
    }
    case WM_TIMER:
      if (wParam != kRepeatTimer || s->pressed == kNone) return 0;
      // The same timer id replaces the first long interval with the short one.
      SetTimer(hwnd, kRepeatTimer, kRepeatMs, nullptr);
      {
        POINT p{};
        GetCursorPos(&p);
        ScreenToClient(hwnd, &p);
        // Off the pressed arrow nothing steps, but the timer runs on, so stepping resumes when the
        // pointer returns.
        if (partAt(hwnd, p) == s->pressed) step(hwnd, s->pressed == kUp);
      }
      return 0;
    case WM_LBUTTONUP: release(hwnd, *s); return 0;
    case WM_CAPTURECHANGED:
      if (reinterpret_cast<HWND>(lParam) != hwnd) release(hwnd, *s);
      return 0;
    case WM_KEYDOWN:
      if ((styleOf(hwnd) & UDS_ARROWKEYS) && (wParam == VK_UP || wParam == VK_DOWN)) {
        step(hwnd, wParam == VK_UP);
        return 0;
      }
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_KEYUP:
      if ((styleOf(hwnd) & UDS_ARROWKEYS) && (wParam == VK_UP || wParam == VK_DOWN)) {
        tellScroll(hwnd, SB_ENDSCROLL, s->pos);
        return 0;
      }
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    case UDM_SETRANGE:
      s->upper = static_cast<short>(LOWORD(lParam));
      // Both halves are signed 16-bit values, so 0xFFFF means -1. The position is not adjusted to
      // the new range here.
      s->lower = static_cast<short>(HIWORD(lParam));
      return 0;
    case UDM_GETRANGE: return MAKELONG(static_cast<WORD>(s->upper), static_cast<WORD>(s->lower));
    case UDM_SETRANGE32:
      s->lower = static_cast<int>(wParam);
      s->upper = static_cast<int>(lParam);
      return 0;
    case UDM_GETRANGE32:
      if (wParam) *reinterpret_cast<int*>(wParam) = s->lower;
      if (lParam) *reinterpret_cast<int*>(lParam) = s->upper;
      return 0;
    case UDM_SETPOS:
    case UDM_SETPOS32: {
      int old = s->pos;
      int v = msg == UDM_SETPOS ? static_cast<short>(LOWORD(lParam)) : static_cast<int>(lParam);
      // std::clamp needs its limits in order, which a reversed range would not give.
      s->pos = std::clamp(v, std::min(s->lower, s->upper), std::max(s->lower, s->upper));
      writeBuddy(hwnd, *s);
      return msg == UDM_SETPOS ? static_cast<WORD>(old) : old;
    }
    case UDM_GETPOS: {
      bool ok = readBuddy(hwnd, *s);
      // The high word is 1 when the buddy's text held no valid number, and the low word is then
      // the last position.
      return MAKELONG(static_cast<WORD>(s->pos), ok ? 0 : 1);
    }
    case UDM_GETPOS32: {
      bool ok = readBuddy(hwnd, *s);
      if (lParam) *reinterpret_cast<BOOL*>(lParam) = ok ? FALSE : TRUE;
      return s->pos;
    }
    case UDM_SETBUDDY: return reinterpret_cast<LRESULT>(setBuddy(hwnd, *s, reinterpret_cast<HWND>(wParam)));
    case UDM_GETBUDDY: return reinterpret_cast<LRESULT>(s->buddy);
    case UDM_SETACCEL: {
      auto* a = reinterpret_cast<const UDACCEL*>(lParam);
      // An empty table is refused, so the one in use stays.
      if (!a || wParam == 0) return FALSE;
      s->accel.assign(a, a + wParam);
      return TRUE;
    }
    case UDM_GETACCEL: {
      auto* a = reinterpret_cast<UDACCEL*>(lParam);
      size_t n = std::min(static_cast<size_t>(wParam), s->accel.size());
      if (a) std::copy_n(s->accel.begin(), n, a);
      // The full count is returned even if fewer entries were copied, so a caller can ask with 0
      // first and then provide enough room.
      return static_cast<LRESULT>(s->accel.size());
    }
    case UDM_SETBASE: {
      if (wParam != 10 && wParam != 16) return 0;
      int old = s->base;
      s->base = static_cast<int>(wParam);
      // The text is rewritten at once, because readBuddy now parses it in the new base.
      writeBuddy(hwnd, *s);
      return old;
    }
    case UDM_GETBASE: return s->base;
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

WNDCLASSEXA upDownClass() {
  // CS_DBLCLKS is what makes WM_LBUTTONDBLCLK arrive. The redraw flags repaint the whole control
  // on a change of size, as both halves then move.
  return describeControl(UPDOWN_CLASSA, upDownProc, static_cast<int>(sizeof(LONG_PTR)), CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW);
}

}  // namespace vlm::comctl

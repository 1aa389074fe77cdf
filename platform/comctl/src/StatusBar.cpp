// The status bar: panes side by side along the bottom (or top) of its
// parent, each a text in a thin frame, or one pane across in simple mode;
// a size grip at the right end with SBARS_SIZEGRIP. It places itself when
// made and whenever its parent passes it WM_SIZE (unless CCS_NOPARENTALIGN
// or CCS_NORESIZE say otherwise).
#include <algorithm>
#include <string>
#include <vector>

#include "ControlClasses.h"
#include "ControlSupport.h"
#include "user/controlsupport.h"

namespace vlm::comctl {

namespace {

// Runs a window class whose state is created at WM_NCCREATE, looked up again for each later
// message and detached at WM_NCDESTROY. Messages that set text, parts or colour only change that
// state and invalidate the window. No pane rectangle is stored: painting and SB_GETRECT both work
// it out from the client size and the parts' right ends. Placement is separate, and runs at
// creation, on WM_SIZE and on a font change.
constexpr int kMaxParts = 256;
constexpr int kVerticalBorder = 2;  // above and below the panes
constexpr int kGap = 2;             // between panes
constexpr int kTextInset = 3;       // from a pane's frame to its text
constexpr int kGripWidth = 14;

struct Pane {
  std::string text;
  UINT flags = 0;  // SBT_*
};

struct StatusState {
  int calls = 0;
  bool gone = false;
  // A negative end means as far right as the bar allows. This list and panes must keep the same
  // length, because paneRect indexes it by pane number.
  std::vector<int> rights = {-1};  // the parts' right ends
  std::vector<Pane> panes = {Pane{}};
  bool simple = false;
  Pane simplePane;
  HFONT font = nullptr;
  int minHeight = 0;
  COLORREF back = CLR_DEFAULT;
  bool placing = false;  // its own move comes back as WM_SIZE
};

using Held = vlm::user::HeldState<StatusState>;

DWORD styleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)); }

int barHeight(HWND hwnd, const StatusState& s) {
  // With the minimum height unset, a font 13 pixels high gives 13 + 2 * (2 + 1 + 1) + 1 = 22.
  return std::max(s.minHeight, fontMetrics(hwnd, s.font).tmHeight + 2 * (kVerticalBorder + 1 + 1) + 1);
}

// Along the parent's bottom (or top), across its width.
void place(HWND hwnd, const StatusState& s) {
  DWORD style = styleOf(hwnd);
  HWND parent = GetParent(hwnd);
  if (!parent || (style & CCS_NOPARENTALIGN)) return;
  RECT pc{}, me{};
  GetClientRect(parent, &pc);
  GetWindowRect(hwnd, &me);
  // CCS_NORESIZE keeps only the present height; position and width still follow the parent.
  int h = (style & CCS_NORESIZE) ? me.bottom - me.top : barHeight(hwnd, s);
  // CCS_BOTTOM is a two-bit mask that contains the CCS_TOP bit, so testing that bit alone would
  // take a bottom bar for a top one.
  bool top = (style & CCS_BOTTOM) == CCS_TOP;
  SetWindowPos(hwnd, nullptr, 0, top ? 0 : pc.bottom - h, pc.right, h, SWP_NOZORDER | SWP_NOACTIVATE);
}

bool hasGrip(HWND hwnd) {
  if (!(styleOf(hwnd) & SBARS_SIZEGRIP)) return false;
  HWND parent = GetParent(hwnd);
  // A maximized parent can't be dragged larger, so the grip goes and the panes get its width back.
  return parent && !IsZoomed(parent);
}

// A pane's rectangle (its frame), in client coordinates; the simple pane
// is SB_SIMPLEID.
RECT paneRect(HWND hwnd, const StatusState& s, int part) {
  RECT c{};
  GetClientRect(hwnd, &c);
  int right = c.right - (hasGrip(hwnd) ? kGripWidth : 0);
  RECT r{0, c.top + kVerticalBorder, 0, c.bottom - kVerticalBorder + 1};
  // Must come before the indexing below: SB_SIMPLEID is no position in rights.
  if (s.simple || part == SB_SIMPLEID) {
    r.right = right;
    return r;
  }
  // With right ends {100, 200, -1} in a bar 300 wide without a grip, the panes span 0 to 100, 102
  // to 200 and 202 to 300.
  r.left = part == 0 ? 0 : std::min(right, s.rights[part - 1] < 0 ? right : s.rights[part - 1]) + kGap;
  r.right = s.rights[part] < 0 ? right : std::min(right, s.rights[part]);
  // A pane starting beyond its end becomes empty, not inverted, and paint skips it. This happens
  // to a pane that follows one with a negative end.
  if (r.left > r.right) r.left = r.right;
  return r;
}

// The text of a pane: up to a tab at the left, the next piece centred, the
// rest at the right.
void drawPaneText(HDC dc, const std::string& text, RECT r) {
  InflateRect(&r, -kTextInset, 0);
  static const UINT kAlign[] = {DT_LEFT, DT_CENTER, DT_RIGHT};
  size_t start = 0;
  // The start may equal the size when the text ends in a tab; substr then gives an empty piece.
  // The third piece doesn't look for tabs and takes all that is left.
  for (int piece = 0; piece < 3 && start <= text.size(); ++piece) {
    size_t tab = piece < 2 ? text.find('\t', start) : std::string::npos;
    std::string part = text.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
    DrawTextA(dc, part.c_str(), -1, &r, kAlign[piece] | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
}

void drawPane(HWND hwnd, HDC dc, const Pane& p, RECT r) {
  // Without BF_ADJUST, DrawEdge leaves r as it is, so the text inset counts from the outside of
  // the frame.
  if (!(p.flags & SBT_NOBORDERS)) DrawEdge(dc, &r, (p.flags & SBT_POPOUT) ? BDR_RAISEDINNER : BDR_SUNKENOUTER, BF_RECT);
  if (p.flags & SBT_OWNERDRAW) {
    DRAWITEMSTRUCT d{};
    d.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
    d.hwndItem = hwnd;
    d.hDC = dc;
    d.rcItem = r;
    InflateRect(&d.rcItem, -1, -1);
    d.itemData = reinterpret_cast<ULONG_PTR>(p.text.c_str());
    if (HWND parent = GetParent(hwnd)) SendMessageA(parent, WM_DRAWITEM, d.CtlID, reinterpret_cast<LPARAM>(&d));
    return;
  }
  drawPaneText(dc, p.text, r);
}

void paint(HWND hwnd, StatusState& s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT c{};
  GetClientRect(hwnd, &c);
  HBRUSH back = s.back == CLR_DEFAULT ? GetSysColorBrush(COLOR_BTNFACE) : CreateSolidBrush(s.back);
  FillRect(dc, &c, back);
  // Only the brush created here is deleted; the system colour brush belongs to the system.
  if (s.back != CLR_DEFAULT) DeleteObject(back);
  HGDIOBJ oldFont = SelectObject(dc, vlm::user::controlFont(s.font));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  if (s.simple) {
    drawPane(hwnd, dc, s.simplePane, paneRect(hwnd, s, SB_SIMPLEID));
  } else {
    // An owner-drawn pane sends WM_DRAWITEM, so the parent's code runs inside this loop and may
    // destroy the bar; hence the test of gone before each pane.
    for (size_t i = 0; i < s.panes.size() && !s.gone; ++i) {
      RECT r = paneRect(hwnd, s, static_cast<int>(i));
      if (r.right > r.left) drawPane(hwnd, dc, s.panes[i], r);
    }
  }
  if (hasGrip(hwnd)) {
    RECT grip{c.right - kGripWidth, c.top, c.right, c.bottom};
    DrawFrameControl(dc, &grip, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
  }
  SelectObject(dc, oldFont);
  EndPaint(hwnd, &ps);
}

Pane* paneOf(StatusState& s, WPARAM wParam) {
  // The low byte is the part and the next byte its SBT_* flags: 0x0201 means pane 1 with
  // SBT_POPOUT.
  int part = LOBYTE(LOWORD(wParam));
  if (part == SB_SIMPLEID) return &s.simplePane;
  return part < static_cast<int>(s.panes.size()) ? &s.panes[part] : nullptr;
}

// The low word of the result is the length, the high word the flags. The buffer must have room for
// the text and its terminating zero; SB_GETTEXTLENGTHA gives the length beforehand.
LRESULT getText(StatusState& s, WPARAM wParam, char* out, bool lengthOnly) {
  Pane* p = paneOf(s, wParam);
  if (!p) return 0;
  if (out && !lengthOnly) {
    p->text.copy(out, p->text.size());
    out[p->text.size()] = '\0';
  }
  return MAKELONG(static_cast<WORD>(p->text.size()), static_cast<WORD>(p->flags));
}

// Messages whose parameters point to the sender's data.
bool carriesPointer(UINT msg) {
  switch (msg) {
    case SB_SETTEXTA:
    case SB_GETTEXTA:
    case SB_SETPARTS:
    case SB_GETPARTS:
    case SB_GETBORDERS:
    case SB_GETRECT:
      return true;
    default: return false;
  }
}

LRESULT CALLBACK statusProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // A pointer from another process has no meaning in this address space, so such messages are
  // answered with 0 before any state is touched.
  if (carriesPointer(msg) && fromAnotherProcess()) return 0;
  if (msg == WM_NCCREATE) {
    Held::attach(hwnd, new StatusState);
    auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
    // Reads the state back from the extra bytes, so attach has to come first.
    if (cs->lpszName) reinterpret_cast<StatusState*>(GetWindowLongPtrA(hwnd, 0))->panes[0].text = cs->lpszName;
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
  Held held(hwnd);
  StatusState* s = held.get();
  // Messages that arrive before WM_NCCREATE, such as WM_GETMINMAXINFO, find no state.
  if (!s) return DefWindowProcA(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_NCDESTROY: held.detach(hwnd); return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_CREATE: place(hwnd, *s); return 0;
    // The parent passes its own WM_SIZE on: the bar takes its place again.
    case WM_SIZE:
      // SetWindowPos in place sends WM_SIZE before it returns; the flag stops that nested message
      // from placing the bar again.
      if (!s->placing) {
        s->placing = true;
        place(hwnd, *s);
        s->placing = false;
      }
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_PAINT: paint(hwnd, *s); return 0;
    // paint fills the whole client area itself, so erasing first would only flicker.
    case WM_ERASEBKGND: return 1;
    case WM_SETFONT:
      s->font = reinterpret_cast<HFONT>(wParam);
      // The height depends on the font.
      place(hwnd, *s);
      if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    // The window's text is the first pane's.
    case WM_SETTEXT:
      s->panes[0].text = lParam ? reinterpret_cast<const char*>(lParam) : "";
      InvalidateRect(hwnd, nullptr, TRUE);
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    case SB_SETTEXTA: {
      Pane* p = paneOf(*s, wParam);
      if (!p) return FALSE;
      p->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
      p->flags = static_cast<UINT>(wParam) & 0xFF00;
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
    case SB_GETTEXTA: return getText(*s, wParam, reinterpret_cast<char*>(lParam), false);
    case SB_GETTEXTLENGTHA: return getText(*s, wParam, nullptr, true);
    case SB_SETPARTS: {
      auto* rights = reinterpret_cast<const int*>(lParam);
      // Refusing zero parts keeps at least one pane, which WM_SETTEXT relies on when it writes to
      // panes[0].
      if (!rights || wParam == 0 || wParam > kMaxParts) return FALSE;
      s->rights.assign(rights, rights + wParam);
      // Panes that remain keep their text and flags; added ones start blank.
      s->panes.resize(wParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
    case SB_GETPARTS: {
      auto* out = reinterpret_cast<int*>(lParam);
      // Copies no more ends than the caller asked for, yet the answer is the full count, even with
      // a null pointer.
      if (out) std::copy_n(s->rights.begin(), std::min(static_cast<size_t>(wParam), s->rights.size()), out);
      return static_cast<LRESULT>(s->rights.size());
    }
    case SB_GETBORDERS: {
      auto* out = reinterpret_cast<int*>(lParam);
      if (!out) return FALSE;
      out[0] = 0;
      out[1] = kVerticalBorder;
      out[2] = kGap;
      return TRUE;
    }
    case SB_SETMINHEIGHT:
      // Takes effect at the next placement, for instance when the parent passes on WM_SIZE.
      s->minHeight = static_cast<int>(wParam);
      return 0;
    case SB_SIMPLE:
      if (s->simple != (wParam != 0)) {
        s->simple = wParam != 0;
        InvalidateRect(hwnd, nullptr, TRUE);
      }
      return 0;
    case SB_ISSIMPLE: return s->simple;
    case SB_GETRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      // In simple mode the part number is ignored and the single pane's rectangle is given.
      if (!r || (!s->simple && wParam >= s->panes.size())) return FALSE;
      *r = paneRect(hwnd, *s, s->simple ? SB_SIMPLEID : static_cast<int>(wParam));
      return TRUE;
    }
    case SB_SETBKCOLOR: {
      COLORREF old = s->back;
      s->back = static_cast<COLORREF>(lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return static_cast<LRESULT>(old);
    }
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

WNDCLASSEXA statusBarClass() {
  // The extra bytes hold the state pointer. Redrawing on either size change is needed because the
  // pane that reaches the right end and the grip move with the width.
  return describeControl(STATUSCLASSNAMEA, statusProc, static_cast<int>(sizeof(LONG_PTR)), CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW);
}

}  // namespace vlm::comctl

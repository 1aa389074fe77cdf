// The toolbar: buttons with pictures from bitmap strips and separators, in
// one row (or more with TBSTYLE_WRAPABLE and TBSTATE_WRAP), raised buttons
// that sink while held or checked, greyed pictures for disabled ones. The
// owner hears of presses (TBN_BEGINDRAG, TBN_ENDDRAG), clicks (WM_COMMAND)
// and of the button under the mouse (TBN_HOTITEMCHANGE); the mouse's leaving
// is noticed on a timer while a button is hot.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "ControlClasses.h"
#include "ControlSupport.h"
#include "resources/winresrc.h"
#include "user/controlsupport.h"

namespace vlm::comctl {

namespace {

// Keeps a list of buttons with their rectangles and turns window messages into changes of it.
// Changes that affect sizes or positions go through layout, which computes the rectangles that hit
// testing, painting and the tooltips' tools then rely on. The mouse path runs from press over
// WM_MOUSEMOVE to letGo, with held naming the button in between, while setHot follows the pointer
// when nothing is held. One ToolbarState per window holds all this; held and hot are indexes and
// are reset when buttons are inserted or deleted.
constexpr int kBorder = 2;          // above the buttons, below the divider
constexpr int kSeparatorWidth = 8;  // a separator with no width of its own
constexpr UINT_PTR kLeaveTimer = 1;
constexpr UINT kLeaveCheckMs = 100;

struct Button {
  TBBUTTON info{};
  RECT rect{};  // client coordinates; empty for a hidden button
};

// A bitmap strip and the first image index it holds.
struct Strip {
  HBITMAP bitmap = nullptr;
  HINSTANCE module = nullptr;  // with `id`, where it was loaded from
  UINT_PTR id = 0;
  int first = 0;
  int count = 0;
  bool owned = false;  // loaded here, deleted here
};

struct ToolbarState {
  int calls = 0;
  bool gone = false;
  std::vector<Button> buttons;
  std::vector<Strip> strips;
  int images = 0;
  SIZE bitmapSize{16, 15};
  SIZE buttonSize{24, 22};
  // The size of the caller's TBBUTTON, set by TB_BUTTONSTRUCTSIZE. It is the step from one element
  // to the next in the arrays passed in, so it has to be right before buttons are added.
  UINT structSize = sizeof(TBBUTTON);
  HWND owner = nullptr;
  HWND tooltips = nullptr;
  bool ownTooltips = false;       // made here (TBSTYLE_TOOLTIPS), destroyed here
  // Kept apart from the buttons, whose ids may have changed or gone by the time the old tools are
  // removed.
  std::vector<int> tools;         // the command ids the tooltips know
  std::vector<std::string> strings;
  int indent = 0;
  int rows = 1;
  int held = -1;      // the button pressed with the mouse
  int hot = -1;       // the button under the mouse
  // Set while place moves the window, so that the WM_SIZE this causes does not start another
  // place.
  bool placing = false;
};

using Held = vlm::user::HeldState<ToolbarState>;

DWORD styleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)); }
bool isSeparator(const TBBUTTON& b) { return b.fsStyle & TBSTYLE_SEP; }

// When several buttons share a command id, the first one answers.
int indexOfCommand(const ToolbarState& s, WPARAM id) {
  for (size_t i = 0; i < s.buttons.size(); ++i)
    if (s.buttons[i].info.idCommand == static_cast<int>(id)) return static_cast<int>(i);
  return -1;
}

int dividerHeight(HWND hwnd) { return (styleOf(hwnd) & CCS_NODIVIDER) ? 0 : 2; }

// The tooltips' tools: each shown button's rectangle, its text asked of
// the toolbar (which asks its owner).
void syncTools(HWND hwnd, ToolbarState& s) {
  if (!s.tooltips || !IsWindow(s.tooltips)) return;
  TOOLINFOA ti{};
  ti.cbSize = sizeof ti;
  ti.hwnd = hwnd;
  // Removes the old tools and registers all again instead of comparing them. A tip that is showing
  // for one of them goes with its tool, so each layout also hides it.
  for (int id : s.tools) {
    ti.uId = static_cast<UINT_PTR>(id);
    SendMessageA(s.tooltips, TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&ti));
  }
  s.tools.clear();
  for (const Button& b : s.buttons) {
    // Hidden buttons have an empty rectangle and get no tool; disabled ones keep theirs, so their
    // tips still show.
    if (isSeparator(b.info) || IsRectEmpty(&b.rect)) continue;
    ti.uId = static_cast<UINT_PTR>(b.info.idCommand);
    ti.rect = b.rect;
    // The tooltips ask for the text when the tip shows, by a WM_NOTIFY that toolbarProc passes on
    // to the owner.
    ti.lpszText = LPSTR_TEXTCALLBACKA;
    if (SendMessageA(s.tooltips, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti))) s.tools.push_back(b.info.idCommand);
  }
}

// The buttons' rectangles in rows across the width.
void layout(HWND hwnd, ToolbarState& s) {
  RECT c{};
  GetClientRect(hwnd, &c);
  bool wrapable = styleOf(hwnd) & TBSTYLE_WRAPABLE;
  // With a divider and no indent the first button is at x 0, y 4. At the default 24 by 22, a
  // button, a plain separator and a button take x 0 to 24, 24 to 32 and 32 to 56.
  int top = dividerHeight(hwnd) + kBorder, x = s.indent, row = 0;
  for (size_t i = 0; i < s.buttons.size(); ++i) {
    Button& b = s.buttons[i];
    if (b.info.fsState & TBSTATE_HIDDEN) {
      b.rect = RECT{};
      continue;
    }
    // For a separator iBitmap is no image but its width in pixels.
    int w = isSeparator(b.info) ? (b.info.iBitmap > 0 ? b.info.iBitmap : kSeparatorWidth) : s.buttonSize.cx;
    // A row takes at least one button, however narrow the window, because x must be past the
    // indent before it wraps. A separator does not start a new row itself; the button after it
    // does.
    if (wrapable && x > s.indent && x + w > c.right && !isSeparator(b.info)) {
      x = s.indent;
      ++row;
    }
    int y = top + row * s.buttonSize.cy;
    b.rect = RECT{x, y, x + w, y + s.buttonSize.cy};
    x += w;
    // TBSTATE_WRAP on the last button is ignored, as it would only add an empty row to the bar's
    // height.
    if ((b.info.fsState & TBSTATE_WRAP) && i + 1 < s.buttons.size()) {
      x = s.indent;
      ++row;
    }
  }
  s.rows = row + 1;
  syncTools(hwnd, s);
}

// One row of the default buttons with a divider gives 2 + 4 + 22, so 28 pixels.
int barHeight(HWND hwnd, const ToolbarState& s) { return dividerHeight(hwnd) + 2 * kBorder + s.rows * s.buttonSize.cy; }

// Along the parent's top (or bottom), across its width.
void place(HWND hwnd, ToolbarState& s) {
  // Comes first because barHeight needs the number of rows.
  layout(hwnd, s);
  DWORD style = styleOf(hwnd);
  HWND parent = GetParent(hwnd);
  if (!parent || s.placing) return;
  RECT pc{}, me{};
  GetClientRect(parent, &pc);
  GetWindowRect(hwnd, &me);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&me), 2);
  // CCS_NORESIZE keeps the size the window has, and CCS_NOPARENTALIGN its position.
  int h = (style & CCS_NORESIZE) ? me.bottom - me.top : barHeight(hwnd, s);
  int w = (style & CCS_NORESIZE) ? me.right - me.left : pc.right;
  int x = (style & CCS_NOPARENTALIGN) ? me.left : 0;
  int y = (style & CCS_NOPARENTALIGN) || (style & CCS_NOMOVEY) ? me.top
          : (style & CCS_BOTTOM) == CCS_BOTTOM ? pc.bottom - h
                                               : 0;
  s.placing = true;
  SetWindowPos(hwnd, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
  s.placing = false;
  // Once more, as the new width may break the rows elsewhere.
  layout(hwnd, s);
}

void redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, TRUE); }

// ---- notifications ----

LRESULT tellButton(HWND hwnd, const ToolbarState& s, UINT code, int index) {
  NMTOOLBARA nm{};
  if (index >= 0 && index < static_cast<int>(s.buttons.size())) {
    nm.iItem = s.buttons[index].info.idCommand;
    nm.tbButton = s.buttons[index].info;
  }
  return notifyWindow(s.owner, hwnd, static_cast<UINT_PTR>(GetDlgCtrlID(hwnd)), code, &nm.hdr);
}

int commandOf(const ToolbarState& s, int index) {
  return index >= 0 && index < static_cast<int>(s.buttons.size()) ? s.buttons[index].info.idCommand : 0;
}

// Makes another button hot (-1: none), unless the owner keeps the old one.
void setHot(HWND hwnd, ToolbarState& s, int index, DWORD flags) {
  if (index == s.hot) return;
  NMTBHOTITEM nm{};
  nm.idOld = commandOf(s, s.hot);
  nm.idNew = commandOf(s, index);
  nm.dwFlags = flags | (s.hot < 0 ? HICF_ENTERING : 0) | (index < 0 ? HICF_LEAVING : 0);
  // hot changes only after the owner has agreed. A nonzero answer keeps the old button hot, and a
  // toolbar destroyed meanwhile is left alone.
  if (notifyWindow(s.owner, hwnd, static_cast<UINT_PTR>(GetDlgCtrlID(hwnd)), TBN_HOTITEMCHANGE, &nm.hdr) || s.gone)
    return;
  s.hot = index;
  if (index >= 0)
    SetTimer(hwnd, kLeaveTimer, kLeaveCheckMs, nullptr);
  else
    KillTimer(hwnd, kLeaveTimer);
  // Only flat buttons look different when hot; raised ones have their edge anyway.
  if (styleOf(hwnd) & TBSTYLE_FLAT) redraw(hwnd);
}

// Separators are found as well, and the callers sort them out. Hidden buttons cannot be hit, since
// no point lies in an empty rectangle.
int buttonAt(const ToolbarState& s, POINT p) {
  for (size_t i = 0; i < s.buttons.size(); ++i)
    if (PtInRect(&s.buttons[i].rect, p)) return static_cast<int>(i);
  return -1;
}

// ---- pictures ----

const Strip* stripOf(const ToolbarState& s, int image) {
  for (const Strip& st : s.strips)
    if (image >= st.first && image < st.first + st.count) return &st;
  return nullptr;
}

void drawImage(HDC dc, const ToolbarState& s, int image, int x, int y, bool grey) {
  const Strip* st = stripOf(s, image);
  if (!st) return;
  // The pictures of a strip stand side by side: image 7 of a strip that starts at 5, with pictures
  // 16 wide, begins at x 32.
  int sx = (image - st->first) * s.bitmapSize.cx;
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, st->bitmap);
  if (!grey) {
    BitBlt(dc, x, y, s.bitmapSize.cx, s.bitmapSize.cy, mem, sx, 0, SRCCOPY);
  } else {
    // Embossed: the picture's dark pixels, in light one pixel down and
    // right, then in shadow.
    COLORREF face = GetSysColor(COLOR_BTNFACE), light = GetSysColor(COLOR_BTNHIGHLIGHT),
             shadow = GetSysColor(COLOR_BTNSHADOW);
    std::vector<POINT> dark;
    for (int py = 0; py < s.bitmapSize.cy; ++py)
      for (int px = 0; px < s.bitmapSize.cx; ++px) {
        COLORREF c = GetPixel(mem, sx + px, py);
        // The face and highlight colours count as background, and so does a place outside the
        // bitmap, for which GetPixel gives CLR_INVALID.
        if (c == CLR_INVALID || c == face || c == light) continue;
        // Brightness from 0 to 255, weighted for the eye. Dark red (128, 0, 0) gives 38 and is
        // drawn; yellow (255, 255, 0) gives 226 and is left out.
        int luma = (GetRValue(c) * 30 + GetGValue(c) * 59 + GetBValue(c) * 11) / 100;
        if (luma < 160) dark.push_back(POINT{px, py});
      }
    // The light copy goes first, so that the shadow copy covers it where the two overlap.
    // Collecting the pixels beforehand makes the two full passes possible.
    for (const POINT& p : dark) SetPixel(dc, x + p.x + 1, y + p.y + 1, light);
    for (const POINT& p : dark) SetPixel(dc, x + p.x, y + p.y, shadow);
  }
  // The bitmap has to leave the memory DC: it can be selected into only one at a time, and a
  // selected one cannot be deleted.
  SelectObject(mem, old);
  DeleteDC(mem);
}

// Adds a strip and answers the index of its first image, or -1. With hInst, nID is a resource to
// load and own; without it, nID is a bitmap handle that still belongs to the caller.
int addStrip(ToolbarState& s, int count, const TBADDBITMAP& add) {
  if (count <= 0) return -1;
  Strip st;
  if (add.hInst) {
    st.bitmap = LoadBitmapA(add.hInst, MAKEINTRESOURCE(add.nID));
    st.module = add.hInst;
    st.id = add.nID;
    st.owned = true;
  } else {
    st.bitmap = reinterpret_cast<HBITMAP>(add.nID);
    st.id = add.nID;
  }
  if (!st.bitmap) return -1;
  // The same bitmap again answers where it is already.
  for (const Strip& had : s.strips)
    if (had.module == st.module && had.id == st.id) {
      // The bitmap was loaded before the search, so the second copy is given back here.
      if (st.owned) DeleteObject(st.bitmap);
      return had.first;
    }
  // The running total becomes the first index: after strips of 5 and 3 images the next one starts
  // at 8.
  st.first = s.images;
  st.count = count;
  s.images += count;
  s.strips.push_back(st);
  return st.first;
}

bool replaceStrip(ToolbarState& s, const TBREPLACEBITMAP& r) {
  for (Strip& st : s.strips) {
    if (st.module != r.hInstOld || st.id != r.nIDOld) continue;
    HBITMAP fresh = r.hInstNew ? LoadBitmapA(r.hInstNew, MAKEINTRESOURCE(r.nIDNew)) : reinterpret_cast<HBITMAP>(r.nIDNew);
    // The new bitmap is loaded before the old one is deleted, so a failure leaves the strip as it
    // was.
    if (!fresh) return false;
    if (st.owned) DeleteObject(st.bitmap);
    st.bitmap = fresh;
    st.module = r.hInstNew;
    st.id = r.nIDNew;
    st.owned = r.hInstNew != nullptr;
    // A strip of another length moves the images after it.
    int delta = r.nButtons - st.count;
    if (delta) {
      for (Strip& later : s.strips)
        if (later.first > st.first) later.first += delta;
      st.count = r.nButtons;
      s.images += delta;
    }
    return true;
  }
  return false;
}

// ---- painting ----

void paintButton(HDC dc, HWND hwnd, const ToolbarState& s, int i) {
  const Button& b = s.buttons[i];
  RECT r = b.rect;
  BYTE state = b.info.fsState;
  bool flat = styleOf(hwnd) & TBSTYLE_FLAT;
  if (isSeparator(b.info)) {
    if (flat) {
      // A flat bar shows a separator as an etched line in its middle: between x 24 and 32 the
      // line's box is 27 to 29. On a raised bar it is just a gap.
      RECT line{(r.left + r.right) / 2 - 1, r.top + 1, (r.left + r.right) / 2 + 1, r.bottom - 1};
      DrawEdge(dc, &line, EDGE_ETCHED, BF_LEFT);
    }
    return;
  }
  bool enabled = state & TBSTATE_ENABLED;
  bool down = state & (TBSTATE_PRESSED | TBSTATE_CHECKED);
  // A checked button that is not being pressed gets a lighter face, which tells it from one held
  // down.
  if (state & TBSTATE_CHECKED && !(state & TBSTATE_PRESSED)) {
    RECT inner = r;
    InflateRect(&inner, -1, -1);
    FillRect(dc, &inner, GetSysColorBrush(COLOR_3DLIGHT));
  }
  // A flat button has no edge until it is down, or hot and enabled.
  if (!flat || down || (i == s.hot && enabled))
    DrawEdge(dc, &r, down ? EDGE_SUNKEN : (flat ? BDR_RAISEDINNER : EDGE_RAISED), BF_RECT);
  // Centres the picture, moved one pixel right and down while the button is down. A 16 by 15
  // picture on a 24 by 22 button starts 4 pixels in and 3 down.
  int x = r.left + (r.right - r.left - s.bitmapSize.cx) / 2 + (down ? 1 : 0);
  int y = r.top + (r.bottom - r.top - s.bitmapSize.cy) / 2 + (down ? 1 : 0);
  drawImage(dc, s, b.info.iBitmap, x, y, !enabled || (state & TBSTATE_INDETERMINATE));
}

void paint(HWND hwnd, ToolbarState& s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT c{};
  GetClientRect(hwnd, &c);
  FillRect(dc, &c, GetSysColorBrush(COLOR_BTNFACE));
  if (dividerHeight(hwnd)) {
    RECT divider{c.left, c.top, c.right, c.top + 2};
    DrawEdge(dc, &divider, EDGE_ETCHED, BF_TOP);
  }
  for (size_t i = 0; i < s.buttons.size(); ++i)
    if (!IsRectEmpty(&s.buttons[i].rect)) paintButton(dc, hwnd, s, static_cast<int>(i));
  EndPaint(hwnd, &ps);
}

// ---- buttons ----

bool addButtons(HWND hwnd, ToolbarState& s, size_t at, size_t count, const void* array) {
  // The caller's structure must reach at least to dwData, so that the image, command, state and
  // style are there.
  if (!array || s.structSize < offsetof(TBBUTTON, dwData)) return false;
  auto* bytes = static_cast<const uint8_t*>(array);
  at = std::min(at, s.buttons.size());
  for (size_t k = 0; k < count; ++k) {
    Button b;
    // Steps by the caller's size but copies no more than ours. Fields missing from a smaller
    // structure stay zero, and the tail of a larger one is passed over.
    std::memcpy(&b.info, bytes + k * s.structSize, std::min<size_t>(s.structSize, sizeof(TBBUTTON)));
    s.buttons.insert(s.buttons.begin() + static_cast<std::ptrdiff_t>(at + k), b);
  }
  // The indexes may now mean other buttons. The leave timer may run on, but does nothing while no
  // button is hot.
  s.held = s.hot = -1;
  layout(hwnd, s);
  redraw(hwnd);
  return true;
}

// Sets or clears a state bit of the button with the command id.
bool setStateBit(HWND hwnd, ToolbarState& s, WPARAM id, BYTE bit, bool on) {
  int i = indexOfCommand(s, id);
  if (i < 0) return false;
  BYTE& st = s.buttons[i].info.fsState;
  BYTE was = st;
  st = on ? (st | bit) : (st & ~bit);
  if (bit == TBSTATE_HIDDEN && st != was) layout(hwnd, s);
  if (st != was) redraw(hwnd);
  return true;
}

// A click on a check button: a plain one toggles, one of a group is
// checked and the others of its group (the neighbours with
// TBSTYLE_GROUP) are not.
void toggle(ToolbarState& s, int i) {
  TBBUTTON& b = s.buttons[i].info;
  if (!(b.fsStyle & TBSTYLE_CHECK)) return;
  if (!(b.fsStyle & TBSTYLE_GROUP)) {
    b.fsState ^= TBSTATE_CHECKED;
    return;
  }
  b.fsState |= TBSTATE_CHECKED;
  // Needs both the check and the group bits, so any other button, such as a plain separator, ends
  // the group. With a group at 2, 3 and 4, a click on 3 clears 2 and 4 and stops at 1 and 5.
  auto inGroup = [&](int k) { return (s.buttons[k].info.fsStyle & TBSTYLE_CHECKGROUP) == TBSTYLE_CHECKGROUP; };
  for (int k = i - 1; k >= 0 && inGroup(k); --k) s.buttons[k].info.fsState &= ~TBSTATE_CHECKED;
  for (int k = i + 1; k < static_cast<int>(s.buttons.size()) && inGroup(k); ++k)
    s.buttons[k].info.fsState &= ~TBSTATE_CHECKED;
}


void press(HWND hwnd, ToolbarState& s, POINT p) {
  int i = buttonAt(s, p);
  if (i < 0 || isSeparator(s.buttons[i].info) || !(s.buttons[i].info.fsState & TBSTATE_ENABLED)) return;
  s.held = i;
  s.buttons[i].info.fsState |= TBSTATE_PRESSED;
  // With the capture, moves and the release reach the toolbar even when the pointer is outside it.
  SetCapture(hwnd);
  redraw(hwnd);
  // Comes last, since the owner may change or destroy the toolbar while it handles this.
  tellButton(hwnd, s, TBN_BEGINDRAG, i);
}

void letGo(HWND hwnd, ToolbarState& s, POINT p) {
  int i = s.held;
  if (i < 0) return;
  // Must be cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once; its handler
  // would otherwise treat the release as a press that was broken off.
  s.held = -1;
  if (GetCapture() == hwnd) ReleaseCapture();
  if (i >= static_cast<int>(s.buttons.size())) return;
  bool over = PtInRect(&s.buttons[i].rect, p);
  s.buttons[i].info.fsState &= ~TBSTATE_PRESSED;
  // Read now, because the owner may change the buttons during TBN_ENDDRAG.
  int command = s.buttons[i].info.idCommand;
  tellButton(hwnd, s, TBN_ENDDRAG, i);
  // Letting go outside the button calls off the click: the owner has had TBN_ENDDRAG but gets no
  // WM_COMMAND.
  if (s.gone || !over || i >= static_cast<int>(s.buttons.size())) {
    redraw(hwnd);
    return;
  }
  toggle(s, i);
  redraw(hwnd);
  // Sent after toggle, so an owner that asks for the state during WM_COMMAND gets the new one.
  if (s.owner) SendMessageA(s.owner, WM_COMMAND, MAKEWPARAM(command, BN_CLICKED), reinterpret_cast<LPARAM>(hwnd));
}

// Messages whose parameters point to the sender's data (or objects).
bool carriesPointer(UINT msg) {
  switch (msg) {
    case TB_ADDBITMAP:
    case TB_ADDBUTTONSA:
    case TB_INSERTBUTTONA:
    case TB_GETBUTTON:
    case TB_ADDSTRINGA:
    case TB_GETITEMRECT:
    case TB_GETRECT:
    case TB_GETBUTTONTEXTA:
    case TB_REPLACEBITMAP:
      return true;
    default: return false;
  }
}

LRESULT CALLBACK toolbarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (carriesPointer(msg) && fromAnotherProcess()) return 0;
  if (msg == WM_NCCREATE) {
    auto* s = new ToolbarState;
    s->owner = reinterpret_cast<CREATESTRUCTA*>(lParam)->hwndParent;
    Held::attach(hwnd, s);
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
  Held held(hwnd);
  ToolbarState* s = held.get();
  if (!s) return DefWindowProcA(hwnd, msg, wParam, lParam);
  // The tooltips see the pointer through the toolbar.
  if (s->tooltips && ((msg >= WM_MOUSEFIRST && msg <= WM_MBUTTONDBLCLK))) {
    MSG m{hwnd, msg, wParam, lParam, GetMessageTime(), {}};
    GetCursorPos(&m.pt);
    SendMessageA(s->tooltips, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
  }
  switch (msg) {
    case WM_CREATE:
      if (styleOf(hwnd) & TBSTYLE_TOOLTIPS) {
        // Has to exist before place, whose layout registers the buttons as its tools.
        s->tooltips = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd, nullptr, nullptr, nullptr);
        s->ownTooltips = s->tooltips != nullptr;
      }
      place(hwnd, *s);
      return 0;
    // The tooltips ask the toolbar for a button's text: its owner answers.
    case WM_NOTIFY:
      // wParam is the tool's id and so the button's command. The owner fills in the caller's
      // structure directly, and its answer goes back to the tooltips.
      if (s->tooltips && reinterpret_cast<NMHDR*>(lParam)->hwndFrom == s->tooltips)
        return s->owner ? SendMessageA(s->owner, WM_NOTIFY, wParam, lParam) : 0;
      return 0;
    case WM_DESTROY:
      if (s->ownTooltips && IsWindow(s->tooltips)) DestroyWindow(s->tooltips);
      // Cleared so that no later message is relayed to it.
      s->tooltips = nullptr;
      KillTimer(hwnd, kLeaveTimer);
      for (Strip& st : s->strips)
        if (st.owned) DeleteObject(st.bitmap);
      s->strips.clear();
      return 0;
    case WM_NCDESTROY: held.detach(hwnd); return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_SIZE:
      if (!s->placing) place(hwnd, *s);
      redraw(hwnd);
      return 0;
    case WM_PAINT: paint(hwnd, *s); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN:
    // The class has CS_DBLCLKS, so the second press of a quick pair comes as a double click;
    // unless it counted as a press, fast clicking would lose every other click.
    case WM_LBUTTONDBLCLK: press(hwnd, *s, pointOf(lParam)); return 0;
    case WM_MOUSEMOVE: {
      POINT p = pointOf(lParam);
      // While a button is held, only that button follows the pointer: it rises when the pointer
      // leaves it and sinks when it comes back. No other button becomes hot.
      if (s->held >= 0) {
        Button& b = s->buttons[s->held];
        bool over = PtInRect(&b.rect, p);
        if (over != ((b.info.fsState & TBSTATE_PRESSED) != 0)) {
          b.info.fsState ^= TBSTATE_PRESSED;
          redraw(hwnd);
        }
        return 0;
      }
      int i = buttonAt(*s, p);
      if (i >= 0 && isSeparator(s->buttons[i].info)) i = -1;
      setHot(hwnd, *s, i, HICF_MOUSE);
      return 0;
    }
    case WM_LBUTTONUP: letGo(hwnd, *s, pointOf(lParam)); return 0;
    case WM_CAPTURECHANGED:
      // Another window took the capture, so the press is dropped without a click or TBN_ENDDRAG.
      if (s->held >= 0 && reinterpret_cast<HWND>(lParam) != hwnd) {
        if (s->held < static_cast<int>(s->buttons.size())) s->buttons[s->held].info.fsState &= ~TBSTATE_PRESSED;
        s->held = -1;
        redraw(hwnd);
      }
      return 0;
    case WM_TIMER:
      if (wParam == kLeaveTimer && s->hot >= 0 && s->held < 0) {
        POINT p{};
        GetCursorPos(&p);
        // Once the pointer is outside, no move arrives to tell of it, so the timer looks for
        // itself.
        if (WindowFromPoint(p) != hwnd) setHot(hwnd, *s, -1, HICF_MOUSE);
      }
      return 0;
    case TB_BUTTONSTRUCTSIZE: s->structSize = static_cast<UINT>(wParam); return 0;
    case TB_SETBITMAPSIZE:
      s->bitmapSize = SIZE{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      // Buttons only grow to fit: 16 by 15 pictures need 23 by 22 and leave the default size
      // alone, while 24 by 24 pictures make them 31 by 31.
      s->buttonSize.cx = std::max(s->buttonSize.cx, s->bitmapSize.cx + 7);
      s->buttonSize.cy = std::max(s->buttonSize.cy, s->bitmapSize.cy + 7);
      layout(hwnd, *s);
      return TRUE;
    case TB_SETBUTTONSIZE:
      s->buttonSize = SIZE{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      layout(hwnd, *s);
      return TRUE;
    case TB_GETBUTTONSIZE: return MAKELONG(s->buttonSize.cx, s->buttonSize.cy);
    case TB_ADDBITMAP:
      return lParam ? addStrip(*s, static_cast<int>(wParam), *reinterpret_cast<const TBADDBITMAP*>(lParam)) : -1;
    case TB_REPLACEBITMAP:
      if (!lParam || !replaceStrip(*s, *reinterpret_cast<const TBREPLACEBITMAP*>(lParam))) return FALSE;
      redraw(hwnd);
      return TRUE;
    case TB_ADDBUTTONSA: return addButtons(hwnd, *s, s->buttons.size(), wParam, reinterpret_cast<const void*>(lParam));
    // An index past the end appends, as addButtons limits it to the number of buttons.
    case TB_INSERTBUTTONA: return addButtons(hwnd, *s, wParam, 1, reinterpret_cast<const void*>(lParam));
    case TB_DELETEBUTTON:
      if (wParam >= s->buttons.size()) return FALSE;
      s->buttons.erase(s->buttons.begin() + static_cast<std::ptrdiff_t>(wParam));
      s->held = s->hot = -1;
      layout(hwnd, *s);
      redraw(hwnd);
      return TRUE;
    case TB_GETBUTTON:
      if (wParam >= s->buttons.size() || !lParam) return FALSE;
      std::memcpy(reinterpret_cast<void*>(lParam), &s->buttons[wParam].info,
                  std::min<size_t>(s->structSize, sizeof(TBBUTTON)));
      return TRUE;
    case TB_BUTTONCOUNT: return static_cast<LRESULT>(s->buttons.size());
    case TB_COMMANDTOINDEX: return indexOfCommand(*s, wParam);
    case TB_ENABLEBUTTON: return setStateBit(hwnd, *s, wParam, TBSTATE_ENABLED, LOWORD(lParam) != 0);
    case TB_CHECKBUTTON: return setStateBit(hwnd, *s, wParam, TBSTATE_CHECKED, LOWORD(lParam) != 0);
    case TB_PRESSBUTTON: return setStateBit(hwnd, *s, wParam, TBSTATE_PRESSED, LOWORD(lParam) != 0);
    case TB_HIDEBUTTON: return setStateBit(hwnd, *s, wParam, TBSTATE_HIDDEN, LOWORD(lParam) != 0);
    case TB_INDETERMINATE: return setStateBit(hwnd, *s, wParam, TBSTATE_INDETERMINATE, LOWORD(lParam) != 0);
    case TB_ISBUTTONENABLED:
    case TB_ISBUTTONCHECKED:
    case TB_ISBUTTONPRESSED:
    case TB_ISBUTTONHIDDEN:
    case TB_ISBUTTONINDETERMINATE: {
      static constexpr BYTE kBits[] = {TBSTATE_ENABLED, TBSTATE_CHECKED, TBSTATE_PRESSED, TBSTATE_HIDDEN,
                                       TBSTATE_INDETERMINATE};
      int i = indexOfCommand(*s, wParam);
      // kBits follows the order of the five consecutive TB_ISBUTTON* messages: TB_ISBUTTONPRESSED
      // is 2 after the first and picks TBSTATE_PRESSED. The two must be kept in step.
      return i >= 0 && (s->buttons[i].info.fsState & kBits[msg - TB_ISBUTTONENABLED]);
    }
    case TB_SETSTATE: {
      int i = indexOfCommand(*s, wParam);
      if (i < 0) return FALSE;
      // The exclusive or finds whether the hidden bit differs between the old and the new state;
      // only then do the rectangles have to be computed again.
      bool hiddenChange = (s->buttons[i].info.fsState ^ LOWORD(lParam)) & TBSTATE_HIDDEN;
      s->buttons[i].info.fsState = static_cast<BYTE>(LOWORD(lParam));
      if (hiddenChange) layout(hwnd, *s);
      redraw(hwnd);
      return TRUE;
    }
    case TB_GETSTATE: {
      int i = indexOfCommand(*s, wParam);
      return i < 0 ? -1 : s->buttons[i].info.fsState;
    }
    case TB_GETITEMRECT:
    case TB_GETRECT: {
      // TB_GETRECT names the button by command id, TB_GETITEMRECT by index.
      int i = msg == TB_GETRECT ? indexOfCommand(*s, wParam) : static_cast<int>(wParam);
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (i < 0 || i >= static_cast<int>(s->buttons.size()) || !r) return FALSE;
      *r = s->buttons[i].rect;
      // A hidden button gets its empty rectangle written, but the answer is FALSE.
      return !IsRectEmpty(r);
    }
    case TB_AUTOSIZE: place(hwnd, *s); redraw(hwnd); return 0;
    case TB_SETPARENT: {
      HWND old = s->owner;
      // Changes only who hears the notifications and commands; the window's parent, which place
      // aligns to, stays the same.
      s->owner = reinterpret_cast<HWND>(wParam);
      return reinterpret_cast<LRESULT>(old);
    }
    case TB_GETTOOLTIPS: return reinterpret_cast<LRESULT>(s->tooltips);
    case TB_SETTOOLTIPS:
      // Only tooltips made by the toolbar are destroyed; a control handed in belongs to the
      // caller.
      if (s->ownTooltips && IsWindow(s->tooltips)) DestroyWindow(s->tooltips);
      s->ownTooltips = false;
      // The new control knows none of the buttons yet, so there is nothing for syncTools to remove
      // from it.
      s->tools.clear();
      s->tooltips = reinterpret_cast<HWND>(wParam);
      syncTools(hwnd, *s);
      return 0;
    case TB_GETROWS: return s->rows;
    case TB_SETCMDID:
      if (wParam >= s->buttons.size()) return FALSE;
      s->buttons[wParam].info.idCommand = static_cast<int>(lParam);
      return TRUE;
    case TB_CHANGEBITMAP: {
      int i = indexOfCommand(*s, wParam);
      if (i < 0) return FALSE;
      s->buttons[i].info.iBitmap = static_cast<int>(LOWORD(lParam));
      redraw(hwnd);
      return TRUE;
    }
    case TB_GETBITMAP: {
      int i = indexOfCommand(*s, wParam);
      return i < 0 ? -1 : s->buttons[i].info.iBitmap;
    }
    case TB_ADDSTRINGA: {
      int first = static_cast<int>(s->strings.size());
      if (wParam) {
        char text[256] = "";
        if (!LoadStringA(reinterpret_cast<HINSTANCE>(wParam), static_cast<UINT>(LOWORD(lParam)), text, sizeof text)) return -1;
        s->strings.emplace_back(text);
      } else {
        // Strings one after another, each ended by a zero, a second zero last.
        for (auto* p = reinterpret_cast<const char*>(lParam); p && *p; p += std::strlen(p) + 1) s->strings.emplace_back(p);
      }
      return first;
    }
    case TB_GETBUTTONTEXTA: {
      int i = indexOfCommand(*s, wParam);
      if (i < 0) return -1;
      INT_PTR str = s->buttons[i].info.iString;
      if (str < 0 || str >= static_cast<INT_PTR>(s->strings.size())) return -1;
      const std::string& t = s->strings[static_cast<size_t>(str)];
      // Copies the text with its ending zero and without a limit, so the buffer must hold one more
      // than the length. A null lParam asks for the length alone.
      if (lParam) std::memcpy(reinterpret_cast<char*>(lParam), t.c_str(), t.size() + 1);
      return static_cast<LRESULT>(t.size());
    }
    case TB_SETINDENT:
      s->indent = static_cast<int>(wParam);
      layout(hwnd, *s);
      redraw(hwnd);
      return TRUE;
    case TB_SETSTYLE:
      // Replaces the whole window style, so the sender has to include the bits that are to stay.
      // styleOf reads the style afresh each time, and the layout below already follows it.
      SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>(lParam));
      layout(hwnd, *s);
      redraw(hwnd);
      return 0;
    case TB_GETSTYLE: return styleOf(hwnd);
    case TB_GETHOTITEM: return s->hot;
    case TB_SETHOTITEM: {
      int old = s->hot;
      int i = static_cast<int>(wParam);
      // An index outside the list means no hot button. The owner is asked as for the mouse and may
      // refuse; the answer is the earlier index either way.
      setHot(hwnd, *s, i >= 0 && i < static_cast<int>(s->buttons.size()) ? i : -1, HICF_OTHER);
      return old;
    }
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

WNDCLASSEXA toolbarClass() {
  return describeControl(TOOLBARCLASSNAMEA, toolbarProc, static_cast<int>(sizeof(LONG_PTR)), CS_DBLCLKS);
}

}  // namespace vlm::comctl

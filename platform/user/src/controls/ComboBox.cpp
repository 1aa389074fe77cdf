// The combo box window procedure ("ComboBox"), a drop-down list: a sunken
// field showing the selected item, a button, and a list ("ComboLBox", a
// pop-up owned by the combo's top-level window) that holds the items and
// drops below the field. The combo's height as created is the field and
// the dropped list together; the combo itself keeps the field's height.
// While the list is dropped it holds the capture (ListBox.cpp) and the
// focus stays on the combo, which takes the keys.
#include <algorithm>
#include <string>

#include "controls/ComboList.h"
#include "controls/Controls.h"

namespace vlm::user {

namespace {

constexpr LRESULT kWantArrows = 0x0001, kWantMessage = 0x0004, kWantChars = 0x0080;  // WM_GETDLGCODE
constexpr int kEdge = 2;  // the sunken edge around the field

// One per combo, reached through the window's extra bytes from WM_NCCREATE to WM_NCDESTROY. The
// items and the selection are not copied here: the list holds them, and the combo asks for them
// through toList.
struct Combo {
  HWND list = nullptr;
  int fieldItemHeight = 13;  // the height of the field's item
  int dropHeight = 100;      // the dropped list's height at most
  HFONT font = nullptr;
  bool focused = false;
  bool dropped = false;
  // Taken when the list drops. closeUp puts it back on a cancel and compares it with the pick to
  // decide on CBN_SELCHANGE; -1 means nothing was selected.
  int selectionAtDrop = -1;
  int calls = 0;  // see user/controlsupport.h
  bool gone = false;
};

Combo* stateOf(HWND hwnd) { return reinterpret_cast<Combo*>(GetWindowLongPtrA(hwnd, 0)); }
DWORD styleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)); }
bool ownerDrawn(HWND hwnd) { return (styleOf(hwnd) & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0; }
// An owner-drawn combo without CBS_HASSTRINGS has items that are only data, so syncText and typed
// have no text to work with.
bool hasStrings(HWND hwnd) { return !ownerDrawn(hwnd) || (styleOf(hwnd) & CBS_HASSTRINGS); }

// SendMessage returns only when the parent has handled the code, and the parent may change or even
// destroy the combo in that time.
void notify(HWND hwnd, int code) {
  if (HWND parent = GetParent(hwnd))
    SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), code), reinterpret_cast<LPARAM>(hwnd));
}

LRESULT toList(const Combo& c, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) {
  // With no list the answer is CB_ERR, -1, which selection passes on as "nothing selected".
  return c.list ? SendMessageA(c.list, msg, wParam, lParam) : CB_ERR;
}

int selection(const Combo& c) { return static_cast<int>(toList(c, LB_GETCURSEL)); }

RECT clientOf(HWND hwnd) {
  RECT r{};
  GetClientRect(hwnd, &r);
  return r;
}

RECT buttonRect(HWND hwnd) {
  RECT c = clientOf(hwnd);
  // In a combo 100 pixels wide with scroll bars of 16, the button spans x 82 to 98 and the field's
  // item 3 to 81. In a very narrow combo the left edge is held at kEdge.
  return RECT{std::max(kEdge, c.right - kEdge - GetSystemMetrics(SM_CXVSCROLL)), kEdge, c.right - kEdge, c.bottom - kEdge};
}

// Where the field's item is drawn.
RECT fieldRect(HWND hwnd) {
  RECT c = clientOf(hwnd);
  return RECT{kEdge + 1, kEdge + 1, buttonRect(hwnd).left - 1, c.bottom - kEdge - 1};
}

// The combo's text is its selected item's (what a user reads in it).
void syncText(HWND hwnd, const Combo& c) {
  std::string text;
  int sel = selection(c);
  if (hasStrings(hwnd) && sel >= 0) {
    LRESULT n = toList(c, LB_GETTEXTLEN, static_cast<WPARAM>(sel));
    if (n > 0) {
      // One byte more than the length, for the NUL that LB_GETTEXT writes; the resize takes it off
      // again. An empty item or an error leaves the text empty.
      text.assign(static_cast<size_t>(n) + 1, '\0');
      toList(c, LB_GETTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(text.data()));
      text.resize(static_cast<size_t>(n));
    }
  }
  // Calls the default procedure directly, because comboBoxProc refuses WM_SETTEXT. With no
  // selection this clears the text.
  DefWindowProcA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void fieldChanged(HWND hwnd, const Combo& c) {
  syncText(hwnd, c);
  InvalidateRect(hwnd, nullptr, TRUE);
}

// ---- painting ----

void drawArrow(HDC dc, const RECT& b, bool enabled) {
  HBRUSH ink = GetSysColorBrush(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
  int cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2 - 1;
  // Each of the four rows is two pixels narrower than the one above: cx - 3 to cx + 4 is 7 pixels,
  // then 5, 3 and 1.
  for (int row = 0; row < 4; ++row) {
    RECT line{cx - 3 + row, cy + row, cx + 4 - row, cy + row + 1};
    FillRect(dc, &line, ink);
  }
}

void drawField(HWND hwnd, const Combo& c, HDC dc) {
  RECT f = fieldRect(hwnd);
  int sel = selection(c);
  bool highlight = c.focused && !c.dropped;
  if (ownerDrawn(hwnd)) {
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_COMBOBOX;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
    // With no selection, -1 becomes 0xFFFFFFFF, which tells the parent there is no item to draw;
    // itemData is then 0.
    dis.itemID = static_cast<UINT>(sel);
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = ODS_COMBOBOXEDIT | (highlight ? ODS_SELECTED | ODS_FOCUS : 0) |
                    (IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED);
    dis.hwndItem = hwnd;
    dis.hDC = dc;
    dis.rcItem = f;
    dis.itemData = sel >= 0 ? static_cast<ULONG_PTR>(toList(c, LB_GETITEMDATA, static_cast<WPARAM>(sel))) : 0;
    SendMessageA(GetParent(hwnd), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    return;
  }
  FillRect(dc, &f, GetSysColorBrush(highlight ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  char text[256] = "";
  GetWindowTextA(hwnd, text, sizeof text);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(!IsWindowEnabled(hwnd) ? COLOR_GRAYTEXT
                               : highlight             ? COLOR_HIGHLIGHTTEXT
                                                       : COLOR_WINDOWTEXT));
  RECT t = f;
  t.left += 2;
  DrawTextA(dc, text, -1, &t, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
  if (highlight) DrawFocusRect(dc, &f);
}

void paint(HWND hwnd, const Combo& c) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT all = clientOf(hwnd);
  // WM_ERASEBKGND is answered without erasing, so the whole client area has to be filled here
  // before the edge, the button and the field go over it.
  FillRect(dc, &all, GetSysColorBrush(COLOR_WINDOW));
  RECT edge = all;
  DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT);
  RECT b = buttonRect(hwnd);
  FillRect(dc, &b, GetSysColorBrush(COLOR_BTNFACE));
  DrawEdge(dc, &b, c.dropped ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | (c.dropped ? BF_FLAT : 0));
  drawArrow(dc, b, IsWindowEnabled(hwnd));
  HGDIOBJ oldFont = SelectObject(dc, c.font ? static_cast<HGDIOBJ>(c.font) : GetStockObject(DEFAULT_GUI_FONT));
  drawField(hwnd, c, dc);
  SelectObject(dc, oldFont);
  EndPaint(hwnd, &ps);
}

// ---- dropping the list ----

void dropDown(HWND hwnd, Combo& c) {
  if (c.dropped || !c.list) return;
  c.selectionAtDrop = selection(c);
  notify(hwnd, CBN_DROPDOWN);
  if (c.gone || !c.list) return;  // destroyed by its parent meanwhile
  RECT w;
  GetWindowRect(hwnd, &w);
  int count = static_cast<int>(toList(c, LB_GETCOUNT));
  int itemHeight = static_cast<int>(toList(c, LB_GETITEMHEIGHT));
  int border = 2 * GetSystemMetrics(SM_CYBORDER);
  // Fits the list to its items up to dropHeight, then to one item at least. With 13-pixel items, a
  // border of 2 and a dropHeight of 100, three items give 41 and twenty give 100 instead of 262.
  // An empty list, or a dropHeight of 0, gives 15.
  int height = std::min(c.dropHeight, std::max(1, count) * itemHeight + border);
  height = std::max(height, itemHeight + border);
  // The list is a pop-up, so its place is in screen coordinates, taken from the combo's window
  // rectangle. SWP_NOACTIVATE keeps the combo's top-level window active.
  SetWindowPos(c.list, HWND_TOP, w.left, w.bottom, w.right - w.left, height,
               SWP_SHOWWINDOW | SWP_NOACTIVATE);
  if (c.selectionAtDrop >= 0) toList(c, LB_SETTOPINDEX, static_cast<WPARAM>(c.selectionAtDrop));
  c.dropped = true;
  SetCapture(c.list);
  InvalidateRect(hwnd, nullptr, TRUE);
}

// Closes the dropped list, with the item picked in it or as it was.
void closeUp(HWND hwnd, Combo& c, bool picked) {
  if (!c.dropped) return;
  // Cleared first, because hiding the list, releasing the capture and the notifications can send
  // messages that lead back here; the test above then stops a second close.
  c.dropped = false;
  // Keys move the list's own selection while it is down, so a cancel has to put the old one back;
  // -1 clears it.
  if (!picked) toList(c, LB_SETCURSEL, static_cast<WPARAM>(c.selectionAtDrop));
  SetWindowPos(c.list, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (GetCapture() == c.list) ReleaseCapture();
  fieldChanged(hwnd, c);
  // A pick that changes the selection sends CBN_SELENDOK, CBN_CLOSEUP and CBN_SELCHANGE in that
  // order. Picking the same item again leaves out the last, and a cancel sends CBN_SELENDCANCEL
  // and CBN_CLOSEUP. The text is already up to date when the parent hears of any of them.
  notify(hwnd, picked ? CBN_SELENDOK : CBN_SELENDCANCEL);
  notify(hwnd, CBN_CLOSEUP);
  if (picked && selection(c) != c.selectionAtDrop) notify(hwnd, CBN_SELCHANGE);
}

// ---- keys ----

void moveSelection(HWND hwnd, Combo& c, WPARAM vk) {
  int count = static_cast<int>(toList(c, LB_GETCOUNT));
  if (count == 0) return;
  int sel = selection(c), next = sel;
  // The rows that fit into the list at its greatest height: 100 / 13 gives 7. The inner std::max
  // keeps a zero or an error answer from becoming the divisor.
  int page = std::max(1, c.dropHeight / std::max(1, static_cast<int>(toList(c, LB_GETITEMHEIGHT))));
  switch (vk) {
    // With nothing selected (-1), Up goes to the first item, and so does Down through -1 + 1.
    case VK_UP: next = sel < 0 ? 0 : std::max(0, sel - 1); break;
    case VK_DOWN: next = std::min(count - 1, sel + 1); break;
    // A page step keeps one row in common: with a page of 7, Page Up goes from 10 to 4 and Page
    // Down from 0 to 6.
    case VK_PRIOR: next = std::max(0, sel - page + 1); break;
    case VK_NEXT: next = std::min(count - 1, std::max(sel, 0) + page - 1); break;
    case VK_HOME: next = 0; break;
    case VK_END: next = count - 1; break;
    default: return;
  }
  if (next == sel) return;
  toList(c, LB_SETCURSEL, static_cast<WPARAM>(next));
  if (c.dropped) return;  // told when the list closes
  fieldChanged(hwnd, c);
  notify(hwnd, CBN_SELCHANGE);
}

void keyDown(HWND hwnd, Combo& c, WPARAM vk) {
  // F4 opens and closes the list. Closing with it keeps the item reached with the keys, as Return
  // does.
  if (vk == VK_F4) {
    if (c.dropped) closeUp(hwnd, c, true);
    else dropDown(hwnd, c);
  } else if (c.dropped && vk == VK_RETURN) {
    closeUp(hwnd, c, true);
  } else if (c.dropped && vk == VK_ESCAPE) {
    closeUp(hwnd, c, false);
  } else {
    moveSelection(hwnd, c, vk);
  }
}

void typed(HWND hwnd, Combo& c, char ch) {
  if (!hasStrings(hwnd) || static_cast<unsigned char>(ch) < ' ') return;
  char prefix[2] = {ch, '\0'};
  int sel = selection(c);
  // LB_FINDSTRING starts after the given item and wraps round, so typing the same letter again
  // steps through the items that begin with it. With -1 the search starts at the first item.
  int at = static_cast<int>(toList(c, LB_FINDSTRING, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(prefix)));
  if (at < 0 || at == sel) return;
  toList(c, LB_SETCURSEL, static_cast<WPARAM>(at));
  if (c.dropped) return;
  fieldChanged(hwnd, c);
  notify(hwnd, CBN_SELCHANGE);
}

// ---- creation ----

void create(HWND hwnd, Combo& c, const CREATESTRUCTA& cs) {
  // The field's height: the font's, or what the owner answers for item -1.
  HDC dc = GetDC(hwnd);
  // Measured in the font that paint uses until a WM_SETFONT arrives; a font set later does not
  // change the height.
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  c.fieldItemHeight = std::max(1, static_cast<int>(tm.tmHeight));
  if (ownerDrawn(hwnd)) {
    MEASUREITEMSTRUCT mis{};
    mis.CtlType = ODT_COMBOBOX;
    mis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
    mis.itemID = static_cast<UINT>(-1);
    mis.itemWidth = static_cast<UINT>(std::max(0, cs.cx));
    mis.itemHeight = static_cast<UINT>(c.fieldItemHeight);
    SendMessageA(GetParent(hwnd), WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
    // The owner's answer is held to 1 to 255, the range CB_SETITEMHEIGHT accepts for the field.
    c.fieldItemHeight = std::clamp(static_cast<int>(mis.itemHeight), 1, 255);
  }
  // Two pixels of edge and one of space lie above and below the item: 13 + 2 * 3 is 19. A combo
  // created 119 high keeps 19 and leaves 100 for the list.
  int fieldHeight = c.fieldItemHeight + 2 * (kEdge + 1);
  c.dropHeight = std::max(0, cs.cy - fieldHeight);
  SetWindowPos(hwnd, nullptr, 0, 0, cs.cx, fieldHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  // The combo's style bits are translated one by one, because the CBS_ and LBS_ constants do not
  // share their values.
  DWORD listStyle = WS_POPUP | WS_BORDER | LBS_NOTIFY | (cs.style & (WS_VSCROLL | WS_HSCROLL));
  if (cs.style & CBS_OWNERDRAWFIXED) listStyle |= LBS_OWNERDRAWFIXED;
  if (cs.style & CBS_OWNERDRAWVARIABLE) listStyle |= LBS_OWNERDRAWVARIABLE;
  if (cs.style & CBS_HASSTRINGS) listStyle |= LBS_HASSTRINGS;
  if (cs.style & CBS_SORT) listStyle |= LBS_SORT;
  if (cs.style & CBS_DISABLENOSCROLL) listStyle |= LBS_DISABLENOSCROLL;
  // The owner given here is the root window, so the combo's own handle travels separately as the
  // creation parameter. As a pop-up the list is not clipped to the combo's parent.
  c.list = CreateWindowExA(WS_EX_TOOLWINDOW, "ComboLBox", "", listStyle, 0, 0, std::max(1, cs.cx),
                           std::max(1, c.dropHeight), GetAncestor(hwnd, GA_ROOT), nullptr, nullptr, hwnd);
}

// Most of these go to the list as their LB_ counterparts. Those that select or remove items also
// call fieldChanged, because the field's text is a copy that would go stale. None of them sends
// CBN_SELCHANGE, which is left to the user's own choices.
LRESULT comboMessage(HWND hwnd, Combo& c, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case CB_ADDSTRING: return toList(c, LB_ADDSTRING, 0, lParam);
    case CB_INSERTSTRING: return toList(c, LB_INSERTSTRING, wParam, lParam);
    case CB_DELETESTRING: {
      LRESULT r = toList(c, LB_DELETESTRING, wParam);
      fieldChanged(hwnd, c);
      return r;
    }
    case CB_RESETCONTENT:
      toList(c, LB_RESETCONTENT);
      fieldChanged(hwnd, c);
      return CB_OKAY;
    case CB_GETCOUNT: return toList(c, LB_GETCOUNT);
    case CB_GETCURSEL: return toList(c, LB_GETCURSEL);
    case CB_SETCURSEL: {
      LRESULT r = toList(c, LB_SETCURSEL, wParam);
      fieldChanged(hwnd, c);
      return r;
    }
    case CB_SELECTSTRING: {
      LRESULT r = toList(c, LB_SELECTSTRING, wParam, lParam);
      if (r != LB_ERR) fieldChanged(hwnd, c);
      return r;
    }
    case CB_GETLBTEXT: return toList(c, LB_GETTEXT, wParam, lParam);
    case CB_GETLBTEXTLEN: return toList(c, LB_GETTEXTLEN, wParam);
    case CB_FINDSTRING: return toList(c, LB_FINDSTRING, wParam, lParam);
    case CB_FINDSTRINGEXACT: return toList(c, LB_FINDSTRINGEXACT, wParam, lParam);
    case CB_GETITEMDATA: return toList(c, LB_GETITEMDATA, wParam);
    case CB_SETITEMDATA: return toList(c, LB_SETITEMDATA, wParam, lParam);
    case CB_GETITEMHEIGHT:
      return static_cast<int>(wParam) == -1 ? c.fieldItemHeight : toList(c, LB_GETITEMHEIGHT);
    case CB_SETITEMHEIGHT:
      // Item number -1 means the field. Any other number sets the height of the list's items,
      // passed on as item 0.
      if (static_cast<int>(wParam) != -1) return toList(c, LB_SETITEMHEIGHT, 0, lParam);
      if (LOWORD(lParam) == 0 || LOWORD(lParam) > 255) return CB_ERR;
      c.fieldItemHeight = LOWORD(lParam);
      SetWindowPos(hwnd, nullptr, 0, 0, clientOf(hwnd).right, c.fieldItemHeight + 2 * (kEdge + 1),
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      return CB_OKAY;
    case CB_SHOWDROPDOWN:
      if (wParam) dropDown(hwnd, c);
      else closeUp(hwnd, c, false);
      return TRUE;
    case CB_GETDROPPEDSTATE: return c.dropped;
    case CB_GETDROPPEDCONTROLRECT: {
      if (!lParam) return CB_ERR;
      RECT w;
      // The rectangle covers the field and the list at its greatest height, whether or not the
      // list is down and however few items it has.
      GetWindowRect(hwnd, &w);
      *reinterpret_cast<RECT*>(lParam) = RECT{w.left, w.top, w.right, w.bottom + c.dropHeight};
      return CB_OKAY;
    }
    case CB_GETTOPINDEX: return toList(c, LB_GETTOPINDEX);
    case CB_SETTOPINDEX: return toList(c, LB_SETTOPINDEX, wParam);
    case CB_GETHORIZONTALEXTENT: return toList(c, LB_GETHORIZONTALEXTENT);
    case CB_SETHORIZONTALEXTENT: return toList(c, LB_SETHORIZONTALEXTENT, wParam);
    default: return -2;  // not a combo box message
  }
}

LRESULT CALLBACK comboBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  HeldState<Combo> held(hwnd);
  Combo* c = held.get();
  if (msg == WM_NCCREATE) {
    HeldState<Combo>::attach(hwnd, new Combo);
    // Scroll bar styles are the dropped list's; the field has none.
    DWORD style = styleOf(hwnd);
    if (style & (WS_VSCROLL | WS_HSCROLL))
      SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>(style & ~static_cast<DWORD>(WS_VSCROLL | WS_HSCROLL)));
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
  // The state exists only from WM_NCCREATE to WM_NCDESTROY; messages outside that span get the
  // default handling.
  if (!c) return DefWindowProcA(hwnd, msg, wParam, lParam);
  if (msg >= CB_ADDSTRING && msg <= CB_SETHORIZONTALEXTENT) {
    LRESULT r = comboMessage(hwnd, *c, msg, wParam, lParam);
    if (r != -2) return r;
  }
  switch (msg) {
    // Answering -1 makes the window's creation fail, so no combo is left standing without its
    // list.
    case WM_CREATE: create(hwnd, *c, *reinterpret_cast<const CREATESTRUCTA*>(lParam)); return c->list ? 0 : -1;
    case WM_DESTROY:
      // The list belongs to the root window, which may outlive the combo, so it is destroyed here.
      // Clearing the handle makes later toList calls return CB_ERR.
      if (c->list) DestroyWindow(c->list);
      c->list = nullptr;
      return 0;
    case WM_NCDESTROY:
      held.detach(hwnd);
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_PAINT: paint(hwnd, *c); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_SETFONT:
      c->font = reinterpret_cast<HFONT>(wParam);
      toList(*c, WM_SETFONT, wParam, 0);
      if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(c->font);
    case WM_SETTEXT: return CB_ERR;  // a drop-down list shows its selection only
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (GetFocus() != hwnd) SetFocus(hwnd);
      if (c->dropped) closeUp(hwnd, *c, false);
      else dropDown(hwnd, *c);
      return 0;
    case WM_COMMAND:
      // The second test matters once the list is gone: a command with an lParam of 0 would
      // otherwise match the null handle.
      if (reinterpret_cast<HWND>(lParam) == c->list && c->list) {
        if (HIWORD(wParam) == kComboListPicked) closeUp(hwnd, *c, true);
        else if (HIWORD(wParam) == kComboListCancelled) closeUp(hwnd, *c, false);
      }
      return 0;
    case WM_KEYDOWN: keyDown(hwnd, *c, wParam); return 0;
    case WM_SYSKEYDOWN:
      // Alt with Up or Down acts as F4. Other Alt keys must reach the default procedure, which
      // handles the menu keys.
      if (wParam == VK_DOWN || wParam == VK_UP) {
        keyDown(hwnd, *c, VK_F4);
        return 0;
      }
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_CHAR: typed(hwnd, *c, static_cast<char>(wParam)); return 0;
    case WM_GETDLGCODE: {
      // A dropped list takes Return and Escape (a pick, a cancel); Tab
      // still moves on, closing it as the focus leaves.
      auto* m = reinterpret_cast<const MSG*>(lParam);
      bool closeKey = m && m->message == WM_KEYDOWN && (m->wParam == VK_RETURN || m->wParam == VK_ESCAPE);
      return kWantArrows | kWantChars | (c->dropped && closeKey ? kWantMessage : 0);
    }
    case WM_SETFOCUS:
      c->focused = true;
      InvalidateRect(hwnd, nullptr, TRUE);
      notify(hwnd, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      // The list closes as a cancel before the focus is marked lost, so the parent hears
      // CBN_CLOSEUP before CBN_KILLFOCUS.
      closeUp(hwnd, *c, false);
      c->focused = false;
      InvalidateRect(hwnd, nullptr, TRUE);
      notify(hwnd, CBN_KILLFOCUS);
      return 0;
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

HWND comboListOf(HWND combo) {
  // Compares the class's procedure and not the window's own, so a subclassed combo still counts.
  // The test must come before stateOf, which would take another class's extra bytes for a Combo
  // pointer.
  if (GetClassLongPtrA(combo, GCLP_WNDPROC) != reinterpret_cast<ULONG_PTR>(comboBoxProc)) return nullptr;
  Combo* c = stateOf(combo);
  return c ? c->list : nullptr;
}

WNDCLASSEXA comboBoxClass() {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof(wc);
  wc.style = CS_DBLCLKS | CS_VREDRAW | CS_HREDRAW | CS_GLOBALCLASS;
  wc.lpfnWndProc = comboBoxProc;
  // Room for the one pointer that stateOf reads at offset 0.
  wc.cbWndExtra = static_cast<int>(sizeof(LONG_PTR));
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = "ComboBox";
  return wc;
}

}  // namespace vlm::user

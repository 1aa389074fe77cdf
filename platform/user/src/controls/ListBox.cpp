// The list box window procedure ("ListBox", and "ComboLBox", a combo box's
// drop-down list). The items and the selection are a ListItems kept behind
// the window's extra bytes. Painting draws only the items that can be seen;
// a change of the selection or the focus draws the items it touched at
// once (owner-drawn: WM_DRAWITEM with ODA_SELECT or ODA_FOCUS). A combo
// box's list draws and measures through the combo's parent, as the combo,
// and tells the combo of its picks (ComboList.h).
#include <algorithm>
#include <cstring>
#include <vector>

#include "controls/ComboList.h"
#include "controls/Controls.h"
#include "controls/ListItems.h"
#include "kernel/asciicase.h"

namespace vlm::user {

namespace {

constexpr LRESULT kWantArrows = 0x0001, kWantChars = 0x0080;  // WM_GETDLGCODE
// Upper limit for heights from LB_SETITEMHEIGHT, the font and the owner alike.
constexpr int kMaxItemHeight = 255;

// The state of one list window, made at WM_NCCREATE. Messages sent to the owner or the combo can
// come back into the procedure, or destroy the window, while a function still works on this state;
// that is why `gone` is tested after such calls.
struct ListBox {
  ListItems items;
  int itemHeight = 13;
  int extent = 0;  // the horizontal extent, in pixels
  int hpos = 0;    // the horizontal scroll position, in pixels
  HFONT font = nullptr;
  bool focused = false;
  bool wantsVScroll = false, wantsHScroll = false;
  bool updatingScroll = false;
  bool fitting = false;          // sizing itself to whole items
  bool pressed = false;          // the left button went down on an item
  bool changedWhilePressed = false;
  bool trackingBar = false;      // a combo's list follows its scroll bar
  HWND combo = nullptr;          // the combo box whose drop-down list this is
  int calls = 0;                 // see user/controlsupport.h
  bool gone = false;
};

DWORD styleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)); }

bool ownerDrawn(HWND hwnd) { return (styleOf(hwnd) & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }
// An owner-drawn list without LBS_HASSTRINGS keeps only the caller's value for each item; this
// choice decides how items are added, compared, searched and read back.
bool hasStrings(HWND hwnd) { return !ownerDrawn(hwnd) || (styleOf(hwnd) & LBS_HASSTRINGS); }
// True for both multiple-selection styles, so code that treats them differently has to ask
// extended() as well.
bool multiple(HWND hwnd) { return (styleOf(hwnd) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }
bool extended(HWND hwnd) { return (styleOf(hwnd) & LBS_EXTENDEDSEL) != 0; }

// Who the owner-draw messages speak of: the list, or the combo it drops
// from.
HWND control(HWND hwnd, const ListBox& lb) { return lb.combo ? lb.combo : hwnd; }
// For a combo's list this is the parent of the combo, not the combo itself, so owner-draw messages
// skip one level.
HWND owner(HWND hwnd, const ListBox& lb) { return GetParent(control(hwnd, lb)); }
UINT ctlType(const ListBox& lb) { return lb.combo ? ODT_COMBOBOX : ODT_LISTBOX; }
UINT ctlId(HWND hwnd, const ListBox& lb) { return static_cast<UINT>(GetDlgCtrlID(control(hwnd, lb))); }

// The combo gets each code with a control id of 0 and whatever the list's style; a plain list
// tells its parent only with LBS_NOTIFY.
void notify(HWND hwnd, const ListBox& lb, int code) {
  if (lb.combo) {
    SendMessageA(lb.combo, WM_COMMAND, MAKEWPARAM(0, code), reinterpret_cast<LPARAM>(hwnd));
    return;
  }
  if (!(styleOf(hwnd) & LBS_NOTIFY)) return;
  if (HWND parent = GetParent(hwnd))
    SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), code), reinterpret_cast<LPARAM>(hwnd));
}

RECT clientOf(HWND hwnd) {
  RECT r{};
  GetClientRect(hwnd, &r);
  return r;
}

// Whole items the client area holds (at least one).
int pageItems(HWND hwnd, const ListBox& lb) { return std::max(1, clientOf(hwnd).bottom / lb.itemHeight); }
// The last top item that still fills the page: 10 items with 4 to a page give 6. A list shorter
// than its page gives 0.
int maxTop(HWND hwnd, const ListBox& lb) { return std::max(0, lb.items.count() - pageItems(hwnd, lb)); }

// Client coordinates, not clipped to the window. With top 3 and a height of 13, item 5 spans 26 to
// 39, and item 2 lies above the window at -13 to 0. The width covers the full horizontal extent,
// moved left by hpos.
RECT itemRect(HWND hwnd, const ListBox& lb, int i) {
  RECT c = clientOf(hwnd);
  int top = (i - lb.items.top) * lb.itemHeight;
  return RECT{-lb.hpos, top, std::max(c.right, lb.extent) - lb.hpos, top + lb.itemHeight};
}

// Whether any of the item can be seen.
bool shown(HWND hwnd, const ListBox& lb, int i) {
  if (!lb.items.valid(i) || i < lb.items.top) return false;
  // Only the upper edge has to be inside, so a row cut off at the bottom counts as shown.
  return (i - lb.items.top) * lb.itemHeight < clientOf(hwnd).bottom;
}

// Answers -1 outside the client area and also on the blank space below the last item.
int itemAt(HWND hwnd, const ListBox& lb, POINT p) {
  RECT c = clientOf(hwnd);
  if (p.x < 0 || p.x >= c.right || p.y < 0 || p.y >= c.bottom) return -1;
  int i = lb.items.top + p.y / lb.itemHeight;
  return lb.items.valid(i) ? i : -1;
}

void updateScroll(HWND hwnd, ListBox& lb) {
  // SetScrollInfo can show or hide a bar, which changes the client area and brings a WM_SIZE that
  // calls this function again. The flag ends that inner call.
  if (lb.updatingScroll) return;
  lb.updatingScroll = true;
  // Items may have gone or the page may have grown since the last call, so the top is brought back
  // into range before the bar is told of it.
  lb.items.top = std::clamp(lb.items.top, 0, maxTop(hwnd, lb));
  UINT keep = (styleOf(hwnd) & LBS_DISABLENOSCROLL) ? SIF_DISABLENOSCROLL : 0;
  if (lb.wantsVScroll) {
    // The bar's range ends at the last index and the page is taken off by the system: 10 items and
    // a page of 4 let the thumb reach 9 - 4 + 1 = 6, the same as maxTop.
    SCROLLINFO si{sizeof si, SIF_ALL | keep, 0, std::max(0, lb.items.count() - 1),
                  static_cast<UINT>(pageItems(hwnd, lb)), lb.items.top, 0};
    SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
  }
  if (lb.wantsHScroll) {
    int width = clientOf(hwnd).right;
    lb.hpos = std::clamp(lb.hpos, 0, std::max(0, lb.extent - width));
    SCROLLINFO si{sizeof si, SIF_ALL | keep, 0, std::max(0, lb.extent - 1), static_cast<UINT>(width), lb.hpos, 0};
    SetScrollInfo(hwnd, SB_HORZ, &si, TRUE);
  }
  lb.updatingScroll = false;
}

// ---- drawing ----

HBRUSH background(HWND hwnd, const ListBox& lb, HDC dc) {
  // The default colours go in before the owner is asked, so the ones it sets in the context stay.
  // If it returns no brush, the window colour is used.
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  if (HWND o = owner(hwnd, lb)) {
    auto brush = reinterpret_cast<HBRUSH>(
        SendMessageA(o, WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)));
    if (brush) return brush;
  }
  return GetSysColorBrush(COLOR_WINDOW);
}

// A combo's list shows the focus rectangle while it is visible, because it is not given the focus
// when it drops.
bool hasFocusRect(HWND hwnd, const ListBox& lb, int i) {
  return (lb.focused || (lb.combo && IsWindowVisible(hwnd))) && lb.items.caret == i;
}

void ownerDraw(HWND hwnd, const ListBox& lb, HDC dc, int i, UINT action) {
  DRAWITEMSTRUCT dis{};
  dis.CtlType = ctlType(lb);
  dis.CtlID = ctlId(hwnd, lb);
  dis.itemID = static_cast<UINT>(i);
  dis.itemAction = action;
  // Index -1 stands for the empty list: there is no item to take a state or data from, only the
  // focus matters, and the rectangle is that of the top row.
  if (lb.items.valid(i)) {
    dis.itemState = (lb.items.at(i).selected ? ODS_SELECTED : 0) | (hasFocusRect(hwnd, lb, i) ? ODS_FOCUS : 0);
    dis.itemData = lb.items.at(i).data;
  } else {
    dis.itemState = lb.focused ? ODS_FOCUS : 0;
  }
  if (!IsWindowEnabled(hwnd)) dis.itemState |= ODS_DISABLED;
  dis.hwndItem = control(hwnd, lb);
  dis.hDC = dc;
  dis.rcItem = itemRect(hwnd, lb, lb.items.valid(i) ? i : lb.items.top);
  SendMessageA(owner(hwnd, lb), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
}

// Fills the row before drawing the text, so a row can be drawn again over its old look without
// erasing first.
void plainDraw(HWND hwnd, const ListBox& lb, HDC dc, HBRUSH brush, int i) {
  RECT r = itemRect(hwnd, lb, i);
  bool selected = lb.items.at(i).selected;
  FillRect(dc, &r, selected ? GetSysColorBrush(COLOR_HIGHLIGHT) : brush);
  COLORREF oldText = SetTextColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetTextColor(dc));
  int oldMode = SetBkMode(dc, TRANSPARENT);
  const std::string& text = lb.items.at(i).text;
  TextOutA(dc, r.left + 2, r.top, text.c_str(), static_cast<int>(text.size()));
  SetBkMode(dc, oldMode);
  // The next row takes its unselected colour from the context, so the highlight colour must not
  // stay there.
  SetTextColor(dc, oldText);
  // DrawFocusRect inverts pixels, and a second call would remove the rectangle. It comes out right
  // here because the row has just been filled.
  if (hasFocusRect(hwnd, lb, i)) DrawFocusRect(dc, &r);
}

HGDIOBJ selectFont(HDC dc, const ListBox& lb) {
  return SelectObject(dc, lb.font ? lb.font : GetStockObject(DEFAULT_GUI_FONT));
}

void paint(HWND hwnd, ListBox& lb) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  HGDIOBJ oldFont = selectFont(dc, lb);
  HBRUSH brush = background(hwnd, lb, dc);
  FillRect(dc, &ps.rcPaint, brush);
  bool owned = ownerDrawn(hwnd);
  // Only the rows the update touches.
  int first = lb.items.top + std::max(0, static_cast<int>(ps.rcPaint.top)) / lb.itemHeight;
  // The bottom of the update rectangle is exclusive, hence the -1: with rows of 13 and a bottom of
  // 26, 25 / 13 gives row 1, and row 2 is not drawn needlessly. An empty list gives a last of -1,
  // and the loop does not run.
  int last = std::min(lb.items.count() - 1, lb.items.top + std::max(0, static_cast<int>(ps.rcPaint.bottom) - 1) / lb.itemHeight);
  for (int i = first; i <= last; ++i) {
    if (owned) ownerDraw(hwnd, lb, dc, i, ODA_DRAWENTIRE);
    else plainDraw(hwnd, lb, dc, brush, i);
  }
  // With no item to carry the focus, it is drawn where the first row would be.
  if (lb.items.count() == 0 && lb.focused) {
    RECT r = itemRect(hwnd, lb, 0);
    if (owned) ownerDraw(hwnd, lb, dc, -1, ODA_FOCUS);
    else DrawFocusRect(dc, &r);
  }
  SelectObject(dc, oldFont);
  EndPaint(hwnd, &ps);
}

// The items' selection and the caret as they were, to draw what changed.
struct Before {
  std::vector<bool> selected;
  int caret;
};

// Must be called before the selection or caret is touched; drawChanges and selectionChanged
// compare this copy with the state afterwards.
Before remember(const ListBox& lb) {
  Before b;
  b.selected.reserve(static_cast<size_t>(lb.items.count()));
  for (int i = 0; i < lb.items.count(); ++i) b.selected.push_back(lb.items.at(i).selected);
  b.caret = lb.items.caret;
  return b;
}

bool selectionChanged(const ListBox& lb, const Before& b) {
  // With a different number of items the two cannot be matched by index, so this counts as a
  // change.
  if (static_cast<int>(b.selected.size()) != lb.items.count()) return true;
  for (int i = 0; i < lb.items.count(); ++i)
    if (b.selected[static_cast<size_t>(i)] != lb.items.at(i).selected) return true;
  return false;
}

// Draws at once, in a context of the list with its font and colours.
template <class Draw>
void drawNow(HWND hwnd, ListBox& lb, Draw draw) {
  HDC dc = GetDC(hwnd);
  if (!dc) return;
  HGDIOBJ oldFont = selectFont(dc, lb);
  HBRUSH brush = background(hwnd, lb, dc);
  draw(dc, brush);
  SelectObject(dc, oldFont);
  ReleaseDC(hwnd, dc);
}

// Draws the shown items whose selection or focus changed.
void drawChanges(HWND hwnd, ListBox& lb, const Before& b) {
  if (!IsWindowVisible(hwnd)) return;
  bool owned = ownerDrawn(hwnd);
  drawNow(hwnd, lb, [&](HDC dc, HBRUSH brush) {
    // One row more than the page, for the row that is only partly visible at the bottom.
    int end = std::min(lb.items.count(), lb.items.top + pageItems(hwnd, lb) + 1);
    // Each owner-draw message may end with the list destroyed, so `gone` is checked before the
    // next item is read.
    for (int i = lb.items.top; i < end && !lb.gone; ++i) {
      if (!shown(hwnd, lb, i)) continue;
      bool sel = i < static_cast<int>(b.selected.size()) && b.selected[static_cast<size_t>(i)] != lb.items.at(i).selected;
      // True when the item held the caret before or holds it now, but not both. If the caret goes
      // from 2 to 4, items 2 and 4 are drawn and 3 is not.
      bool focus = (i == b.caret) != (i == lb.items.caret);
      if (!sel && !focus) continue;
      // An item with both changes gets a single message, ODA_SELECT; its state flags carry the
      // focus as well.
      if (owned) ownerDraw(hwnd, lb, dc, i, sel ? ODA_SELECT : ODA_FOCUS);
      else plainDraw(hwnd, lb, dc, brush, i);
    }
  });
}

// Draws the focus of the caret item (or of the empty list) as it is now.
void drawFocus(HWND hwnd, ListBox& lb) {
  if (!IsWindowVisible(hwnd)) return;
  // There is no single visible row to draw here, so the whole window is left to the next paint.
  if (lb.items.count() == 0 || !shown(hwnd, lb, lb.items.caret)) {
    InvalidateRect(hwnd, nullptr, TRUE);
    return;
  }
  drawNow(hwnd, lb, [&](HDC dc, HBRUSH brush) {
    if (ownerDrawn(hwnd)) ownerDraw(hwnd, lb, dc, lb.items.caret, ODA_FOCUS);
    else plainDraw(hwnd, lb, dc, brush, lb.items.caret);
  });
}

// ---- scrolling ----

void scrollTo(HWND hwnd, ListBox& lb, int top) {
  top = std::clamp(top, 0, maxTop(hwnd, lb));
  // Scrolling further at either end ends here, without a repaint.
  if (top == lb.items.top) return;
  lb.items.top = top;
  updateScroll(hwnd, lb);
  InvalidateRect(hwnd, nullptr, TRUE);
}

// Scrolls as little as needed. With a page of 4 and top 0, item 6 gives a top of 6 - 4 + 1 = 3, so
// it becomes the last whole row; an item above the top becomes the first row.
void ensureVisible(HWND hwnd, ListBox& lb, int i) {
  if (!lb.items.valid(i)) return;
  int page = pageItems(hwnd, lb);
  if (i < lb.items.top) scrollTo(hwnd, lb, i);
  else if (i >= lb.items.top + page) scrollTo(hwnd, lb, i - page + 1);
}

void vscroll(HWND hwnd, ListBox& lb, int code, int pos) {
  int page = pageItems(hwnd, lb), top = lb.items.top;
  switch (code) {
    case SB_LINEUP: top -= 1; break;
    case SB_LINEDOWN: top += 1; break;
    case SB_PAGEUP: top -= page; break;
    case SB_PAGEDOWN: top += page; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: top = pos; break;
    case SB_TOP: top = 0; break;
    // One past the last item is more than any valid top; scrollTo brings it back to maxTop. The
    // steps above may go below 0 for the same reason.
    case SB_BOTTOM: top = lb.items.count(); break;
    default: return;
  }
  scrollTo(hwnd, lb, top);
}

void hscroll(HWND hwnd, ListBox& lb, int code, int pos) {
  int width = clientOf(hwnd).right, x = lb.hpos;
  switch (code) {
    case SB_LINELEFT: x -= 8; break;
    case SB_LINERIGHT: x += 8; break;
    case SB_PAGELEFT: x -= width; break;
    case SB_PAGERIGHT: x += width; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: x = pos; break;
    case SB_LEFT: x = 0; break;
    case SB_RIGHT: x = lb.extent; break;
    default: return;
  }
  // The furthest position puts the right end of the extent at the window's edge. An extent no
  // wider than the window leaves only 0.
  x = std::clamp(x, 0, std::max(0, lb.extent - width));
  if (x == lb.hpos) return;
  lb.hpos = x;
  updateScroll(hwnd, lb);
  InvalidateRect(hwnd, nullptr, TRUE);
}

// A list without LBS_NOINTEGRALHEIGHT shows whole items only: its height
// shrinks to the rows that fit (a list lower than one row stays as it is).
// True when it was sized again.
bool fitWholeItems(HWND hwnd, ListBox& lb) {
  if (styleOf(hwnd) & (LBS_NOINTEGRALHEIGHT | LBS_OWNERDRAWVARIABLE)) return false;
  int height = clientOf(hwnd).bottom;
  // Integer division drops the partial row: a height of 100 with rows of 13 gives 7 rows, or 91.
  int fit = height / lb.itemHeight * lb.itemHeight;
  // `fitting` is set while SetWindowPos runs below. The WM_SIZE it causes comes back here, gets
  // false, and so goes on to update the scroll bars and repaint.
  if (fit == 0 || fit == height || lb.fitting) return false;
  RECT w;
  GetWindowRect(hwnd, &w);
  lb.fitting = true;
  // The window's height minus the client's is the frame and any horizontal bar; that part is kept
  // and only the client height is replaced by `fit`.
  SetWindowPos(hwnd, nullptr, 0, 0, w.right - w.left, w.bottom - w.top - height + fit,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  lb.fitting = false;
  return true;
}

// ---- items ----

// Whether the new item comes before item i of a sorted list: by text
// ignoring case, or, without strings, as the owner says (the new item is
// item 1, index -1).
bool comesBefore(HWND hwnd, const ListBox& lb, const ListItem& item, int i) {
  if (hasStrings(hwnd)) {
    const std::string& other = lb.items.at(i).text;
    size_t n = std::min(item.text.size(), other.size());
    for (size_t k = 0; k < n; ++k) {
      // Compared as unsigned bytes, so characters above 127 sort after the ASCII ones whatever the
      // sign of char.
      unsigned char a = static_cast<unsigned char>(foldChar(item.text[k]));
      unsigned char b = static_cast<unsigned char>(foldChar(other[k]));
      if (a != b) return a < b;
    }
    // When one text begins with the other, the shorter comes first: "ab" before "abc". Equal texts
    // answer false.
    return item.text.size() < other.size();
  }
  COMPAREITEMSTRUCT cis{};
  cis.CtlType = ctlType(lb);
  cis.CtlID = ctlId(hwnd, lb);
  cis.hwndItem = control(hwnd, lb);
  cis.itemID1 = static_cast<UINT>(-1);
  cis.itemData1 = item.data;
  cis.itemID2 = static_cast<UINT>(i);
  cis.itemData2 = lb.items.at(i).data;
  // Only a negative answer puts the new item first; 0, which is also what an owner that ignores
  // the message returns, does not.
  return static_cast<int>(SendMessageA(owner(hwnd, lb), WM_COMPAREITEM, cis.CtlID, reinterpret_cast<LPARAM>(&cis))) < 0;
}

// A null pointer gives an empty text. Without strings lParam is not a pointer to read but the
// item's value itself.
ListItem itemOf(HWND hwnd, LPARAM lParam) {
  ListItem item;
  if (hasStrings(hwnd)) {
    if (lParam) item.text = reinterpret_cast<const char*>(lParam);
  } else {
    item.data = static_cast<ULONG_PTR>(lParam);
  }
  return item;
}

void changed(HWND hwnd, ListBox& lb, int from) {
  updateScroll(hwnd, lb);
  // A change below the last visible row, counting a partly visible one, alters only the scroll bar
  // and needs no repaint.
  if (from < lb.items.top + pageItems(hwnd, lb) + 1) InvalidateRect(hwnd, nullptr, TRUE);
}

LRESULT add(HWND hwnd, ListBox& lb, int at, LPARAM lParam, bool sorted) {
  ListItem item = itemOf(hwnd, lParam);
  // The place is searched before the item goes in, so the indexes handed to comesBefore are those
  // of the list without it. A sorted add takes no notice of the `at` it was given.
  if (sorted) at = lb.items.sortedPlace([&](int i) { return comesBefore(hwnd, lb, item, i); });
  // The owner may have destroyed the list while it compared.
  if (lb.gone) return LB_ERR;
  at = lb.items.insert(at, std::move(item));
  changed(hwnd, lb, at);
  return at;
}

// With a null `out` only the length is answered, which is how LB_GETTEXTLEN uses it. The length
// leaves out the closing zero that is copied, so the caller's buffer needs one byte more.
LRESULT getText(HWND hwnd, const ListBox& lb, int i, char* out) {
  if (!lb.items.valid(i)) return LB_ERR;
  if (!hasStrings(hwnd)) {
    ULONG_PTR data = lb.items.at(i).data;
    if (out) std::memcpy(out, &data, sizeof data);
    return sizeof data;
  }
  const std::string& t = lb.items.at(i).text;
  if (out) std::memcpy(out, t.c_str(), t.size() + 1);
  return static_cast<LRESULT>(t.size());
}

LRESULT find(HWND hwnd, const ListBox& lb, int start, LPARAM lParam, bool whole) {
  // Without strings, lParam is looked up as an item's value and not read as text.
  if (!hasStrings(hwnd)) return lb.items.findData(start, static_cast<ULONG_PTR>(lParam));
  return lb.items.find(start, lParam ? reinterpret_cast<const char*>(lParam) : "", whole);
}

// ---- selection ----

// The program's selection of one item (single selection).
LRESULT setCurrent(HWND hwnd, ListBox& lb, int i) {
  if (multiple(hwnd)) return LB_ERR;
  Before b = remember(lb);
  lb.items.setCurrent(i);
  // An index such as -1 still goes to the items above, but the caret stays where it was, and the
  // answer is LB_ERR.
  if (lb.items.valid(i)) lb.items.caret = i;
  // Scrolling comes first so that drawChanges works out the row's place from the new top.
  ensureVisible(hwnd, lb, i);
  drawChanges(hwnd, lb, b);
  return lb.items.valid(i) ? i : LB_ERR;
}

LRESULT setSel(HWND hwnd, ListBox& lb, bool select, int i) {
  if (!multiple(hwnd)) return LB_ERR;
  if (i != -1 && !lb.items.valid(i)) return LB_ERR;
  Before b = remember(lb);
  // Index -1 means every item; any other runs the loop once. Only a single item takes the caret
  // with it.
  for (int k = (i == -1 ? 0 : i); k < (i == -1 ? lb.items.count() : i + 1); ++k) lb.items.at(k).selected = select;
  if (i != -1) lb.items.caret = i;
  drawChanges(hwnd, lb, b);
  return LB_OKAY;
}

// Writes at most `max` indexes, in ascending order, and answers how many. With a null `out` it
// only counts, up to the same limit.
LRESULT getSelItems(HWND hwnd, const ListBox& lb, int max, int* out) {
  if (!multiple(hwnd)) return LB_ERR;
  int n = 0;
  for (int i = 0; i < lb.items.count() && n < max; ++i)
    if (lb.items.at(i).selected) {
      if (out) out[n] = i;
      ++n;
    }
  return n;
}

// What the user's click or key does to the selection at item i.
void userSelect(HWND hwnd, ListBox& lb, int i, bool shift, bool ctrl) {
  if (!lb.items.valid(i)) return;
  if (!multiple(hwnd)) {
    lb.items.setCurrent(i);
  } else if (!extended(hwnd)) {
    lb.items.at(i).selected = !lb.items.at(i).selected;
    lb.items.anchor = i;
  } else if (shift && lb.items.valid(lb.items.anchor)) {
    // Shift alone replaces the selection with the range; with Ctrl the items already selected stay
    // so.
    if (!ctrl)
      for (int k = 0; k < lb.items.count(); ++k) lb.items.at(k).selected = false;
    // The anchor does not move here, so the range can grow and shrink. With the anchor at 2, Shift
    // and item 5 select 2 to 5, and Shift and item 3 then leave 2 to 3.
    for (int k = std::min(i, lb.items.anchor); k <= std::max(i, lb.items.anchor); ++k) lb.items.at(k).selected = true;
  } else if (ctrl) {
    lb.items.at(i).selected = !lb.items.at(i).selected;
    lb.items.anchor = i;
  } else {
    for (int k = 0; k < lb.items.count(); ++k) lb.items.at(k).selected = k == i;
    lb.items.anchor = i;
  }
  lb.items.caret = i;
}

// ---- input ----

POINT pointOf(LPARAM lParam) { return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))}; }

void press(HWND hwnd, ListBox& lb, WPARAM keys, LPARAM lParam) {
  // SetFocus sends messages to other windows, whose handlers may destroy the list; `gone` is
  // tested below before the selection is touched.
  if (GetFocus() != hwnd) SetFocus(hwnd);
  int i = itemAt(hwnd, lb, pointOf(lParam));
  if (i < 0 || lb.gone) return;
  Before b = remember(lb);
  userSelect(hwnd, lb, i, (keys & MK_SHIFT) != 0, (keys & MK_CONTROL) != 0);
  drawChanges(hwnd, lb, b);
  // Changes add up over the press and the drag, and the owner hears of them once, at the release.
  lb.changedWhilePressed = lb.changedWhilePressed || selectionChanged(lb, b);
  lb.pressed = true;
  // With the capture, moves and the release still arrive when the pointer leaves the list.
  SetCapture(hwnd);
}

void drag(HWND hwnd, ListBox& lb, WPARAM keys, LPARAM lParam) {
  // A plain multiple-selection list toggles on the press only; following the drag would toggle
  // every item passed.
  if (!lb.pressed || (multiple(hwnd) && !extended(hwnd))) return;
  int i = itemAt(hwnd, lb, pointOf(lParam));
  if (i < 0 || i == lb.items.caret) return;
  Before b = remember(lb);
  // An extended list is treated as if Shift were held, so dragging stretches the range from the
  // item that was pressed.
  userSelect(hwnd, lb, i, extended(hwnd), (keys & MK_CONTROL) != 0);
  drawChanges(hwnd, lb, b);
  lb.changedWhilePressed = lb.changedWhilePressed || selectionChanged(lb, b);
}

void release(HWND hwnd, ListBox& lb) {
  if (!lb.pressed) return;
  // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED and so calls this function again;
  // the inner call then returns at once and the owner is told one time.
  lb.pressed = false;
  bool tell = lb.changedWhilePressed;
  lb.changedWhilePressed = false;
  if (GetCapture() == hwnd) ReleaseCapture();
  if (tell) notify(hwnd, lb, LBN_SELCHANGE);
}

// The item a key moves the caret to; -1 for a key that moves nothing.
int keyTarget(HWND hwnd, const ListBox& lb, WPARAM vk) {
  // Without a valid caret, a multiple-selection list starts from 0 and a single one from its
  // current item. That may be negative, so VK_DOWN then goes to item 0.
  int caret = lb.items.valid(lb.items.caret) ? lb.items.caret : (multiple(hwnd) ? 0 : lb.items.current());
  int page = pageItems(hwnd, lb), last = lb.items.count() - 1;
  if (last < 0) return -1;
  switch (vk) {
    case VK_UP: return std::max(0, caret - 1);
    case VK_DOWN: return caret < 0 ? 0 : std::min(last, caret + 1);
    // A page key keeps one row in common: with a page of 4, the caret goes from 5 to 2, and
    // VK_NEXT takes it from 5 to 8. Both stop at the ends of the list.
    case VK_PRIOR: return std::max(0, caret - page + 1);
    case VK_NEXT: return std::min(last, std::max(caret, 0) + page - 1);
    case VK_HOME: return 0;
    case VK_END: return last;
    default: return -1;
  }
}

void keyDown(HWND hwnd, ListBox& lb, WPARAM vk) {
  Before b = remember(lb);
  bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
  if (vk == VK_SPACE && multiple(hwnd) && lb.items.valid(lb.items.caret)) {
    // Passing Ctrl as held makes an extended list toggle the caret item too, instead of clearing
    // the others.
    userSelect(hwnd, lb, lb.items.caret, false, true);
  } else {
    int i = keyTarget(hwnd, lb, vk);
    if (i < 0) return;
    // In a plain multiple list, and in an extended one with Ctrl alone, keys move the caret and
    // leave the selection; the space key then toggles.
    if (multiple(hwnd) && !extended(hwnd)) lb.items.caret = i;  // the caret alone moves
    else if (extended(hwnd) && ctrl && !shift) lb.items.caret = i;
    else userSelect(hwnd, lb, i, shift, ctrl);
    ensureVisible(hwnd, lb, i);
  }
  drawChanges(hwnd, lb, b);
  // A move of the caret alone is drawn but not reported.
  if (selectionChanged(lb, b)) notify(hwnd, lb, LBN_SELCHANGE);
}

// A typed character selects the next item whose text starts with it.
void typed(HWND hwnd, ListBox& lb, char c) {
  // Control characters such as Enter, Tab and Escape also arrive as WM_CHAR and must not start a
  // search.
  if (!hasStrings(hwnd) || static_cast<unsigned char>(c) < ' ') return;
  int i = lb.items.find(lb.items.caret, std::string(1, c), false);
  if (i < 0) return;
  Before b = remember(lb);
  userSelect(hwnd, lb, i, false, false);
  ensureVisible(hwnd, lb, i);
  drawChanges(hwnd, lb, b);
  if (selectionChanged(lb, b)) notify(hwnd, lb, LBN_SELCHANGE);
}

void setFocus(HWND hwnd, ListBox& lb, bool focused) {
  lb.focused = focused;
  // A list that has items gets a caret when the focus comes or goes, on the current item or else
  // the first, so there is a row to show it on.
  if (!lb.items.valid(lb.items.caret) && lb.items.count() > 0)
    lb.items.caret = lb.items.valid(lb.items.current()) ? lb.items.current() : 0;
  // `focused` is set before drawing, since the focus rectangle depends on it, and the owner is
  // told last.
  drawFocus(hwnd, lb);
  notify(hwnd, lb, focused ? LBN_SETFOCUS : LBN_KILLFOCUS);
}

// ---- a combo box's list ----

// Mouse input of a dropped list, which holds the capture while it is
// shown: moving over it selects the item under the pointer, a release on
// an item picks it, a press outside the list closes it.
bool comboMouse(HWND hwnd, ListBox& lb, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!lb.combo) return false;
  POINT p = pointOf(lParam);
  int i = itemAt(hwnd, lb, p);
  auto hover = [&] {
    // Rows that are already current are skipped, so small moves within a row draw nothing, and
    // leaving the list keeps the last item selected.
    if (i < 0 || i == lb.items.current()) return;
    Before b = remember(lb);
    lb.items.setCurrent(i);
    lb.items.caret = i;
    drawChanges(hwnd, lb, b);
  };
  switch (msg) {
    case WM_MOUSEMOVE: hover(); return true;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      RECT c = clientOf(hwnd);
      if (p.x >= 0 && p.x < c.right && p.y >= 0 && p.y < c.bottom) {
        hover();
        // A release picks an item only after a press inside the list. The release that ends the
        // click which dropped the list does not pick.
        lb.pressed = true;
        return true;
      }
      // On the list's own scroll bar: follow it, then take the capture back.
      POINT screen = p;
      ClientToScreen(hwnd, &screen);
      RECT w;
      GetWindowRect(hwnd, &w);
      if (screen.x >= w.left && screen.x < w.right && screen.y >= w.top && screen.y < w.bottom) {
        // The scroll bar takes the capture while it is dragged. Without this flag
        // WM_CAPTURECHANGED would count as a cancel and close the list in the middle of scrolling.
        lb.trackingBar = true;
        // The hit test tells which part of the frame lies under the point, and the default
        // handling of the button press then runs the bar until the button goes up.
        LRESULT hit = DefWindowProcA(hwnd, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
        DefWindowProcA(hwnd, WM_NCLBUTTONDOWN, static_cast<WPARAM>(hit), MAKELPARAM(screen.x, screen.y));
        lb.trackingBar = false;
        // The list may have been hidden while the bar was followed, and a hidden list must not
        // hold the mouse.
        if (IsWindowVisible(hwnd)) SetCapture(hwnd);
        return true;
      }
      SendMessageA(lb.combo, WM_COMMAND, MAKEWPARAM(0, kComboListCancelled), reinterpret_cast<LPARAM>(hwnd));
      return true;
    }
    case WM_LBUTTONUP:
      if (lb.pressed && i >= 0) {
        // Cleared before the combo is told, as the combo may hide the list or start other messages
        // before the call returns.
        lb.pressed = false;
        SendMessageA(lb.combo, WM_COMMAND, MAKEWPARAM(0, kComboListPicked), reinterpret_cast<LPARAM>(hwnd));
      }
      lb.pressed = false;
      return true;
    default: (void)wParam; return false;
  }
}

// ---- the procedure ----

LRESULT listMessage(HWND hwnd, ListBox& lb, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Most of these messages carry the item index in wParam. LB_SETSEL has it in lParam, and
  // LB_GETSELITEMS uses wParam as the size of the caller's array.
  int i = static_cast<int>(wParam);
  switch (msg) {
    case LB_ADDSTRING: return add(hwnd, lb, -1, lParam, (styleOf(hwnd) & LBS_SORT) != 0);
    case LB_INSERTSTRING:
      // -1 and the item count are both accepted, and the given place is used even in a list with
      // LBS_SORT.
      if (i < -1 || i > lb.items.count()) return LB_ERR;
      return add(hwnd, lb, i, lParam, false);
    case LB_DELETESTRING:
      if (!lb.items.valid(i)) return LB_ERR;
      lb.items.erase(i);
      changed(hwnd, lb, i);
      return lb.items.count();
    case LB_RESETCONTENT:
      lb.items.clear();
      changed(hwnd, lb, 0);
      return LB_OKAY;
    case LB_GETCOUNT: return lb.items.count();
    case LB_GETTEXT: return getText(hwnd, lb, i, reinterpret_cast<char*>(lParam));
    case LB_GETTEXTLEN: return getText(hwnd, lb, i, nullptr);
    case LB_GETITEMDATA: return lb.items.valid(i) ? static_cast<LRESULT>(lb.items.at(i).data) : LB_ERR;
    case LB_SETITEMDATA:
      if (!lb.items.valid(i)) return LB_ERR;
      lb.items.at(i).data = static_cast<ULONG_PTR>(lParam);
      return TRUE;
    case LB_FINDSTRING: return find(hwnd, lb, i, lParam, false);
    case LB_FINDSTRINGEXACT: return find(hwnd, lb, i, lParam, true);
    case LB_SELECTSTRING: {
      int at = static_cast<int>(find(hwnd, lb, i, lParam, false));
      return at < 0 ? LB_ERR : setCurrent(hwnd, lb, at);
    }
    case LB_SETCURSEL: return setCurrent(hwnd, lb, i);
    case LB_GETCURSEL:
      // A single-selection list answers its selected item; a multiple one has no single choice and
      // answers the caret item.
      if (!multiple(hwnd)) return lb.items.valid(lb.items.current()) ? lb.items.current() : LB_ERR;
      return lb.items.valid(lb.items.caret) ? lb.items.caret : LB_ERR;
    case LB_SETSEL: return setSel(hwnd, lb, wParam != 0, static_cast<int>(lParam));
    case LB_GETSEL: return lb.items.valid(i) ? (lb.items.at(i).selected ? 1 : 0) : LB_ERR;
    case LB_GETSELCOUNT: return multiple(hwnd) ? lb.items.selectedCount() : LB_ERR;
    case LB_GETSELITEMS: return getSelItems(hwnd, lb, i, reinterpret_cast<int*>(lParam));
    case LB_SELITEMRANGE: {
      if (!multiple(hwnd)) return LB_ERR;
      // The range comes as two 16-bit halves, and its end is cut to the last item: 3 to 9 in a
      // list of 5 selects 3 and 4. A start past the end selects nothing.
      int first = LOWORD(lParam), last = std::min<int>(HIWORD(lParam), lb.items.count() - 1);
      Before b = remember(lb);
      for (int k = first; k <= last; ++k) lb.items.at(k).selected = wParam != 0;
      drawChanges(hwnd, lb, b);
      return LB_OKAY;
    }
    case LB_GETTOPINDEX: return lb.items.top;
    case LB_SETTOPINDEX:
      // An empty list accepts 0, so a program can reset the top without asking for the count
      // first.
      if (!lb.items.valid(i) && !(i == 0 && lb.items.count() == 0)) return LB_ERR;
      scrollTo(hwnd, lb, i);
      return LB_OKAY;
    case LB_GETITEMRECT: {
      // Index 0 is accepted in an empty list and gives the place the first item would take.
      if (!lb.items.valid(i) && i != 0) return LB_ERR;
      if (lParam) *reinterpret_cast<RECT*>(lParam) = itemRect(hwnd, lb, i);
      return 1;
    }
    case LB_ITEMFROMPOINT: {
      // The item nearest the point among those shown; outside when the
      // point is on none of them.
      POINT p = pointOf(lParam);
      // The high word of the answer is 1 when the point is on no item, the low word the nearest
      // index.
      if (lb.items.count() == 0) return MAKELONG(0, 1);
      int y = std::clamp(static_cast<int>(p.y), 0, std::max(0, static_cast<int>(clientOf(hwnd).bottom) - 1));
      // With top 2 and rows of 13, a y of 30 is row 2, so item 4. Points below the last item give
      // the last item.
      int at = std::min(lb.items.top + y / lb.itemHeight, lb.items.count() - 1);
      return MAKELONG(at, itemAt(hwnd, lb, p) < 0 ? 1 : 0);
    }
    case LB_GETITEMHEIGHT: return lb.itemHeight;
    case LB_SETITEMHEIGHT: {
      int h = LOWORD(lParam);
      if (h <= 0 || h > kMaxItemHeight) return LB_ERR;
      lb.itemHeight = h;
      // Resizing comes before changed(), which reads the client height to work out the page and
      // the scroll range.
      fitWholeItems(hwnd, lb);
      changed(hwnd, lb, 0);
      return LB_OKAY;
    }
    case LB_GETHORIZONTALEXTENT: return lb.extent;
    case LB_SETHORIZONTALEXTENT:
      lb.extent = std::max(0, i);
      updateScroll(hwnd, lb);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case LB_GETCARETINDEX: return lb.items.caret;
    case LB_SETCARETINDEX: {
      if (!lb.items.valid(i)) return LB_ERR;
      Before b = remember(lb);
      lb.items.caret = i;
      ensureVisible(hwnd, lb, i);
      drawChanges(hwnd, lb, b);
      return LB_OKAY;
    }
    case LB_GETANCHORINDEX: return lb.items.anchor;
    case LB_SETANCHORINDEX:
      if (!lb.items.valid(i)) return LB_ERR;
      lb.items.anchor = i;
      return LB_OKAY;
    // -2 makes listBoxProc go on with its other handling, while LB_ERR, which is -1, is an answer
    // and goes back to the sender.
    default: return -2;  // not a list box message
  }
}

// The item height of a list that is not owner-drawn: its font's.
int fontHeight(HWND hwnd, HFONT font) {
  HDC dc = GetDC(hwnd);
  HGDIOBJ old = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  // At least 1, because the row height is a divisor in pageItems, itemAt and paint.
  return std::clamp(static_cast<int>(tm.tmHeight), 1, kMaxItemHeight);
}

// An owner-drawn list asks its owner once how high its items are.
void measure(HWND hwnd, ListBox& lb) {
  // The font's height is also the value offered to the owner, so an owner that does not answer
  // WM_MEASUREITEM leaves the rows one text line high.
  lb.itemHeight = fontHeight(hwnd, lb.font);
  if (!ownerDrawn(hwnd)) return;
  MEASUREITEMSTRUCT mis{};
  mis.CtlType = ctlType(lb);
  mis.CtlID = ctlId(hwnd, lb);
  mis.itemID = 0;
  mis.itemWidth = static_cast<UINT>(clientOf(hwnd).right);
  mis.itemHeight = static_cast<UINT>(lb.itemHeight);
  if (HWND o = owner(hwnd, lb)) SendMessageA(o, WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
  // An owner may answer 0 or a very large height; the limits keep the divisions by itemHeight
  // valid.
  lb.itemHeight = std::clamp(static_cast<int>(mis.itemHeight), 1, kMaxItemHeight);
}

// Gives list box messages to listMessage first, then a combo list's mouse input to comboMouse, and
// handles the rest itself. `held` stands for the window's state during the call, so code after a
// message sent out can still read `gone`.
LRESULT CALLBACK listBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  HeldState<ListBox> held(hwnd);
  ListBox* lb = held.get();
  if (msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    lb = new ListBox;
    lb->wantsVScroll = (cs->style & WS_VSCROLL) != 0;
    lb->wantsHScroll = (cs->style & WS_HSCROLL) != 0;
    char cls[16] = "";
    GetClassNameA(hwnd, cls, sizeof cls);
    // Only the drop-down class reads its creation parameter as the combo's window; for a "ListBox"
    // that value belongs to the program and is left alone.
    if (equalsNoCase(cls, "ComboLBox")) lb->combo = static_cast<HWND>(cs->lpCreateParams);
    HeldState<ListBox>::attach(hwnd, lb);
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
  // Messages that come before WM_NCCREATE or after WM_NCDESTROY find no state and get the default
  // handling.
  if (!lb) return DefWindowProcA(hwnd, msg, wParam, lParam);
  if (msg >= LB_ADDSTRING && msg <= LB_ITEMFROMPOINT) {
    LRESULT r = listMessage(hwnd, *lb, msg, wParam, lParam);
    if (r != -2) return r;
  }
  if (lb->combo && comboMouse(hwnd, *lb, msg, wParam, lParam)) return 0;
  switch (msg) {
    case WM_CREATE:
      // The row height has to be known first, since the scroll range is counted in whole rows.
      measure(hwnd, *lb);
      updateScroll(hwnd, *lb);
      return 0;
    case WM_NCDESTROY:
      // The state is not used after this; the default handling needs only the window handle.
      held.detach(hwnd);
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_PAINT: paint(hwnd, *lb); return 0;
    case WM_ERASEBKGND: return 1;  // the paint fills every row
    case WM_SIZE:
      // The WM_SIZE sent during the resizing has already updated the scroll bars and asked for a
      // repaint.
      if (fitWholeItems(hwnd, *lb)) return 0;  // sized again
      updateScroll(hwnd, *lb);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_SETFONT:
      lb->font = reinterpret_cast<HFONT>(wParam);
      // An owner-drawn list keeps the height its owner gave at creation or set later.
      if (!ownerDrawn(hwnd)) lb->itemHeight = fontHeight(hwnd, lb->font);
      fitWholeItems(hwnd, *lb);
      updateScroll(hwnd, *lb);
      if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(lb->font);
    case WM_VSCROLL: vscroll(hwnd, *lb, LOWORD(wParam), static_cast<short>(HIWORD(wParam))); return 0;
    case WM_HSCROLL: hscroll(hwnd, *lb, LOWORD(wParam), static_cast<short>(HIWORD(wParam))); return 0;
    case WM_LBUTTONDOWN: press(hwnd, *lb, wParam, lParam); return 0;
    case WM_LBUTTONDBLCLK:
      press(hwnd, *lb, wParam, lParam);
      // The press may have led to the list's end, and a double click on blank space is not
      // reported.
      if (!lb->gone && itemAt(hwnd, *lb, pointOf(lParam)) >= 0) notify(hwnd, *lb, LBN_DBLCLK);
      return 0;
    case WM_MOUSEMOVE: drag(hwnd, *lb, wParam, lParam); return 0;
    case WM_LBUTTONUP: release(hwnd, *lb); return 0;
    case WM_CAPTURECHANGED:
      // For a visible combo list, losing the capture to anything but its own scroll bar closes it.
      // A plain list ends its press as if the button had been released, so `pressed` does not stay
      // set.
      if (lb->combo && !lb->trackingBar && IsWindowVisible(hwnd))
        SendMessageA(lb->combo, WM_COMMAND, MAKEWPARAM(0, kComboListCancelled), reinterpret_cast<LPARAM>(hwnd));
      else
        release(hwnd, *lb);
      return 0;
    case WM_MOUSEACTIVATE:
      // A dropped list leaves the activation and the focus where they are.
      if (lb->combo) return MA_NOACTIVATE;
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_KEYDOWN: keyDown(hwnd, *lb, wParam); return 0;
    case WM_CHAR: typed(hwnd, *lb, static_cast<char>(wParam)); return 0;
    // Inside a dialog this keeps the arrow keys and typed characters coming to the list instead of
    // being taken for moving between controls or for mnemonics.
    case WM_GETDLGCODE: return kWantArrows | kWantChars;
    case WM_SETFOCUS: setFocus(hwnd, *lb, true); return 0;
    case WM_KILLFOCUS: setFocus(hwnd, *lb, false); return 0;
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

// Both classes share one procedure, which tells them apart by class name at creation.
WNDCLASSEXA describe(const char* name, UINT style) {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof(wc);
  wc.style = style;
  wc.lpfnWndProc = listBoxProc;
  // Room for one pointer in each window, where the state is attached.
  wc.cbWndExtra = static_cast<int>(sizeof(LONG_PTR));
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = name;
  return wc;
}

}  // namespace

WNDCLASSEXA listBoxClass() { return describe("ListBox", CS_DBLCLKS | CS_GLOBALCLASS); }
// CS_SAVEBITS lets the system keep what lies under the drop-down, so closing it need not repaint
// the windows below.
WNDCLASSEXA comboListClass() { return describe("ComboLBox", CS_DBLCLKS | CS_SAVEBITS | CS_GLOBALCLASS); }

}  // namespace vlm::user

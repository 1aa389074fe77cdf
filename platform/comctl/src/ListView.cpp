// The list view ("SysListView32"): its window procedure, columns (kept
// here and shown by a header control, id 0, whose clicks become
// LVN_COLUMNCLICK), image lists, the geometry messages, and what the user
// does: a press on an item selects it (Shift and Ctrl as usual, one item
// with LVS_SINGLESEL) and its release tells NM_CLICK; a double click tells
// NM_DBLCLK (with Shift or Ctrl held it leaves the selection as it is); a
// right click selects the item if it is not and tells NM_RCLICK, then
// WM_CONTEXTMENU unless the parent answered; keys are told as LVN_KEYDOWN
// before the control moves the selection. A click on the label of the
// item that already had the focus starts editing it (LVS_EDITLABELS) once
// no double click has followed.
#include <algorithm>
#include <cstring>
#include <vector>

#include "ControlClasses.h"
#include "ControlSupport.h"
#include "ListViewState.h"
#include "comctl/listviewrows.h"
#include "user/vlmdata.h"

namespace vlm::comctl {

namespace lv {

// The style is read from the window at each call and not kept in ListView, so a change made with
// SetWindowLong is seen by the next test without any copy to update.
DWORD styleOf(const ListView& lv) { return static_cast<DWORD>(GetWindowLongA(lv.hwnd, GWL_STYLE)); }
// The cast needs Mode's values to equal the LVS_TYPEMASK bits of the style.
Mode modeOf(const ListView& lv) { return static_cast<Mode>(styleOf(lv) & LVS_TYPEMASK); }
// This is the test to repeat after a notification, since the parent may have deleted items
// meanwhile. An index of -1, used here for "no item", fails it too.
bool valid(const ListView& lv, int i) { return i >= 0 && i < static_cast<int>(lv.items.size()); }

RECT clientOf(const ListView& lv) {
  RECT r{};
  GetClientRect(lv.hwnd, &r);
  return r;
}

// Text of the label (subItem 0) or of a sub-item, where sub-item 1 is subs[0]. A sub-item that was
// not stored reads as empty. A callback text is asked of the parent, so a caller must check
// lv.gone and its index again afterwards, and must not keep a reference to an item across the
// call.
std::string textOf(ListView& lv, int i, int subItem) {
  if (!valid(lv, i) || subItem < 0) return "";
  const Item& it = lv.items[static_cast<size_t>(i)];
  const Text* t = subItem == 0 ? &it.label
                  : subItem <= static_cast<int>(it.subs.size()) ? &it.subs[static_cast<size_t>(subItem - 1)]
                                                                : nullptr;
  if (!t) return "";
  if (!t->callback) return t->text;
  // The parent is told 260 characters although the buffer holds 264, so the terminator written at
  // buf[260] stays inside it even when the parent filled the whole 260 without ending the string.
  char buf[264] = "";
  NMLVDISPINFOA di{};
  di.item.mask = LVIF_TEXT;
  di.item.iItem = i;
  di.item.iSubItem = subItem;
  di.item.pszText = buf;
  di.item.cchTextMax = 260;
  di.item.lParam = it.param;
  notifyParent(lv.hwnd, LVN_GETDISPINFOA, &di.hdr);
  if (lv.gone || !valid(lv, i)) return "";
  buf[260] = '\0';
  // The parent may have copied into buf or pointed pszText at a string of its own; reading through
  // pszText covers both. A null or a repeated callback marker gives empty text.
  std::string out = di.item.pszText && di.item.pszText != LPSTR_TEXTCALLBACKA ? di.item.pszText : "";
  // With LVIF_DI_SETITEM the parent asks that its answer be kept, so the text stops being a
  // callback. The item is looked up anew, because the notification may have moved the vector's
  // storage.
  if (di.item.mask & LVIF_DI_SETITEM) {
    Item& keep = lv.items[static_cast<size_t>(i)];
    if (subItem == 0) keep.label = Text{out, false};
    else if (subItem <= static_cast<int>(keep.subs.size())) keep.subs[static_cast<size_t>(subItem - 1)] = Text{out, false};
  }
  return out;
}

// Works like textOf: a callback image is asked of the parent and kept only when it sets
// LVIF_DI_SETITEM. The result is -1 when the item or the control went, or when the parent leaves
// iImage as it was.
int imageOf(ListView& lv, int i) {
  if (!valid(lv, i)) return -1;
  const Item& it = lv.items[static_cast<size_t>(i)];
  if (it.image != I_IMAGECALLBACK) return it.image;
  NMLVDISPINFOA di{};
  di.item.mask = LVIF_IMAGE;
  di.item.iItem = i;
  di.item.lParam = it.param;
  di.item.iImage = -1;
  notifyParent(lv.hwnd, LVN_GETDISPINFOA, &di.hdr);
  if (lv.gone || !valid(lv, i)) return -1;
  if (di.item.mask & LVIF_DI_SETITEM) lv.items[static_cast<size_t>(i)].image = di.item.iImage;
  return di.item.iImage;
}

}  // namespace lv

namespace {

using namespace lv;

// ---- columns ----

HDITEMA headerItemOf(const Column& c) {
  HDITEMA h{};
  h.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
  h.pszText = const_cast<char*>(c.text.c_str());
  h.cxy = c.width;
  h.fmt = HDF_STRING | (c.fmt & LVCFMT_JUSTIFYMASK);
  // A negative image number means the column has none; then neither HDI_IMAGE nor HDF_IMAGE is
  // set.
  if (c.image >= 0) {
    h.mask |= HDI_IMAGE;
    h.iImage = c.image;
    h.fmt |= HDF_IMAGE;
  }
  return h;
}

// Tells the header a change of the list's own columns (which it does not
// tell the parent again).
void syncHeader(ListView& lv, UINT msg, int column) {
  if (!lv.header) return;
  // The header sends its change notifications from within SendMessage. The flag lets headerNotify
  // tell them from a change by the user; without it the list would take its own change in again
  // and pass it to the parent.
  lv.syncingHeader = true;
  if (msg == HDM_DELETEITEM) {
    SendMessageA(lv.header, HDM_DELETEITEM, static_cast<WPARAM>(column), 0);
  } else {
    HDITEMA h = headerItemOf(lv.columns[static_cast<size_t>(column)]);
    SendMessageA(lv.header, msg, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&h));
  }
  lv.syncingHeader = false;
}

bool validColumn(const ListView& lv, int k) { return k >= 0 && k < static_cast<int>(lv.columns.size()); }

// Copies the fields named in the mask and leaves the others, so it serves both a new column and a
// change. The first column is kept left aligned whatever format is asked, and negative widths and
// sub-item numbers become 0.
void storeColumn(ListView& lv, Column& c, const LVCOLUMNA& in, bool first) {
  if (in.mask & LVCF_FMT) c.fmt = first ? LVCFMT_LEFT : (in.fmt & LVCFMT_JUSTIFYMASK);
  if (in.mask & LVCF_TEXT) c.text = in.pszText && in.pszText != LPSTR_TEXTCALLBACKA ? in.pszText : "";
  if (in.mask & LVCF_WIDTH) c.width = std::max(0, in.cx);
  if (in.mask & LVCF_SUBITEM) c.subItem = std::max(0, in.iSubItem);
  if (in.mask & LVCF_IMAGE) c.image = in.iImage;
  (void)lv;
}

// Returns the index the column got, or -1. An index past the end appends: with 2 columns, 9
// becomes 2. Existing columns keep their subItem, so an insert does not change which text they
// show.
LRESULT insertColumn(ListView& lv, int at, const LVCOLUMNA* in) {
  if (!in || at < 0) return -1;
  at = std::min(at, static_cast<int>(lv.columns.size()));
  Column c;
  // This default, the column's own index, holds unless the caller gives LVCF_SUBITEM.
  c.subItem = at;
  storeColumn(lv, c, *in, at == 0);
  // A column given no width is as wide as its heading.
  if (!(in->mask & LVCF_WIDTH)) c.width = textWidth(lv.hwnd, lv.font, c.text) + 2 * kColumnMargin;
  lv.columns.insert(lv.columns.begin() + at, c);
  syncHeader(lv, HDM_INSERTITEMA, at);
  layoutChanged(lv);
  return at;
}

// In list mode there is one width for the whole view, addressed as column 0; in report mode the
// width belongs to column k. The other modes answer FALSE.
LRESULT setColumnWidth(ListView& lv, int k, int cx) {
  if (modeOf(lv) == Mode::List) {
    if (k != 0) return FALSE;
    // A negative width asks for a fit: the widest label plus the small icon and the margins.
    // Reading callback labels calls the parent, which is why the loop tests lv.gone and reads the
    // item count again at every step.
    if (cx < 0) {
      int widest = 0;
      for (int i = 0; i < static_cast<int>(lv.items.size()) && !lv.gone; ++i)
        widest = std::max(widest, textWidth(lv.hwnd, lv.font, textOf(lv, i, 0)));
      int sx = 0, sy = 0;
      if (lv.small) ImageList_GetIconSize(lv.small, &sx, &sy);
      cx = widest + sx + 2 * kLabelMargin + kColumnMargin;
    }
    lv.listColumnWidth = std::max(1, cx);
    measure(lv);
    return TRUE;
  }
  if (modeOf(lv) != Mode::Report || !validColumn(lv, k)) return FALSE;
  if (cx == LVSCW_AUTOSIZE || cx == LVSCW_AUTOSIZE_USEHEADER) cx = autosizeWidth(lv, k, cx == LVSCW_AUTOSIZE_USEHEADER);
  // Autosizing may have asked the parent for texts, and the parent may have removed the column or
  // the control, so both are checked again before the column is written.
  if (lv.gone || !validColumn(lv, k)) return FALSE;
  lv.columns[static_cast<size_t>(k)].width = std::max(0, cx);
  syncHeader(lv, HDM_SETITEMA, k);
  layoutChanged(lv);
  return TRUE;
}

// Second in the chain of handlers that listViewProc tries. For a message that is not about columns
// it sets *handled to false, and the return value then means nothing.
LRESULT columnMessage(ListView& lv, UINT msg, WPARAM wParam, LPARAM lParam, bool* handled) {
  *handled = true;
  int k = static_cast<int>(wParam);
  switch (msg) {
    case LVM_INSERTCOLUMNA: return insertColumn(lv, k, reinterpret_cast<const LVCOLUMNA*>(lParam));
    case LVM_DELETECOLUMN:
      if (!validColumn(lv, k)) return FALSE;
      lv.columns.erase(lv.columns.begin() + k);
      // The header gets the index the column had, which is still right there because the header
      // has not yet removed its own item.
      syncHeader(lv, HDM_DELETEITEM, k);
      layoutChanged(lv);
      return TRUE;
    case LVM_GETCOLUMNA: {
      auto* out = reinterpret_cast<LVCOLUMNA*>(lParam);
      if (!out || !validColumn(lv, k)) return FALSE;
      const Column& c = lv.columns[static_cast<size_t>(k)];
      if (out->mask & LVCF_FMT) out->fmt = c.fmt;
      if (out->mask & LVCF_WIDTH) out->cx = c.width;
      if (out->mask & LVCF_TEXT) copyText(c.text, out->pszText, out->cchTextMax);
      if (out->mask & LVCF_SUBITEM) out->iSubItem = c.subItem;
      if (out->mask & LVCF_IMAGE) out->iImage = c.image;
      // Columns are not reordered separately here, so the order reported is the index itself.
      if (out->mask & LVCF_ORDER) out->iOrder = k;
      return TRUE;
    }
    case LVM_SETCOLUMNA: {
      auto* in = reinterpret_cast<const LVCOLUMNA*>(lParam);
      if (!in || !validColumn(lv, k)) return FALSE;
      storeColumn(lv, lv.columns[static_cast<size_t>(k)], *in, k == 0);
      syncHeader(lv, HDM_SETITEMA, k);
      layoutChanged(lv);
      return TRUE;
    }
    case LVM_GETCOLUMNWIDTH:
      // In list mode the width in use is that of the layout's cell, and the column index is not
      // looked at.
      if (modeOf(lv) == Mode::List) return lv.cellWidth;
      return modeOf(lv) == Mode::Report && validColumn(lv, k) ? lv.columns[static_cast<size_t>(k)].width : 0;
    // The width comes in the low word and must be sign extended, or the automatic widths would be
    // lost: 0xFFFF becomes -1 (LVSCW_AUTOSIZE) and 0xFFFE becomes -2 (LVSCW_AUTOSIZE_USEHEADER).
    case LVM_SETCOLUMNWIDTH: return setColumnWidth(lv, k, static_cast<short>(LOWORD(lParam)));
    case LVM_GETHEADER: return reinterpret_cast<LRESULT>(lv.header);
    default: *handled = false; return 0;
  }
}

// What the header tells: its clicks become LVN_COLUMNCLICK, a width the
// user dragged becomes the column's; the parent hears them too.
LRESULT headerNotify(ListView& lv, NMHDR* hdr) {
  auto* nm = reinterpret_cast<NMHEADERA*>(hdr);
  HWND parent = GetParent(lv.hwnd);
  // Passes the header's notification on unchanged, so the parent sees the header as its sender.
  // The answer is returned too, which lets the parent refuse a change the user makes.
  auto forward = [&] { return parent ? SendMessageA(parent, WM_NOTIFY, hdr->idFrom, reinterpret_cast<LPARAM>(hdr)) : 0; };
  switch (hdr->code) {
    // During a change by the list itself FALSE lets the header go on; otherwise the parent
    // decides.
    case HDN_ITEMCHANGINGA: return lv.syncingHeader ? FALSE : forward();
    case HDN_ITEMCHANGEDA:
      if (lv.syncingHeader) return 0;
      if (validColumn(lv, nm->iItem) && nm->pitem && (nm->pitem->mask & HDI_WIDTH)) {
        // The width is taken over and the layout redone before the parent hears of it, so a parent
        // that asks for the column's width gets the new one.
        lv.columns[static_cast<size_t>(nm->iItem)].width = std::max(0, nm->pitem->cxy);
        layoutChanged(lv);
      }
      return forward();
    case HDN_ITEMCLICKA: {
      forward();
      // The parent has just been called and may have destroyed the control, so lv.gone is tested
      // before the window's style is read.
      if (lv.gone || (styleOf(lv) & LVS_NOSORTHEADER)) return 0;
      NMLISTVIEW click{};
      // A heading click concerns no item, hence iItem -1; the column travels in iSubItem.
      click.iItem = -1;
      click.iSubItem = nm->iItem;
      notifyParent(lv.hwnd, LVN_COLUMNCLICK, &click.hdr);
      return 0;
    }
    case HDN_DIVIDERDBLCLICKA:
      forward();
      // The fit runs after the parent was told. Its result reaches the header through syncHeader,
      // so the parent gets no item change for it.
      if (!lv.gone) setColumnWidth(lv, nm->iItem, LVSCW_AUTOSIZE);
      return 0;
    default: return forward();
  }
}

// ---- image lists ----

HIMAGELIST* imageListSlot(ListView& lv, WPARAM which) {
  switch (which) {
    case LVSIL_NORMAL: return &lv.normal;
    case LVSIL_SMALL: return &lv.small;
    case LVSIL_STATE: return &lv.stateImages;
    default: return nullptr;
  }
}

// ---- the mouse ----

LRESULT notifyActivate(ListView& lv, UINT code, int i, POINT at, WPARAM keys) {
  NMITEMACTIVATE nm{};
  nm.iItem = i;
  nm.ptAction = at;
  nm.uKeyFlags = static_cast<UINT>(keys);
  if (valid(lv, i)) {
    nm.uNewState = nm.uOldState = lv.items[static_cast<size_t>(i)].state;
    nm.lParam = lv.items[static_cast<size_t>(i)].param;
  }
  return notifyParent(lv.hwnd, code, &nm.hdr);
}

// Handles a left press: focus first, then the end of a running edit, then hit test and selection.
// Each of these can call the parent, so lv.gone is tested after each. The click itself is told in
// release.
void press(ListView& lv, WPARAM keys, POINT p) {
  KillTimer(lv.hwnd, kEditTimer);
  // Read before SetFocus, which would make it true. A press that merely brings the focus to the
  // list must not start an edit.
  bool hadFocus = lv.focused;
  if (GetFocus() != lv.hwnd) SetFocus(lv.hwnd);
  if (lv.gone) return;
  if (lv.edit) endEdit(lv, false);
  if (lv.gone) return;
  UINT flags = 0;
  int i = hitTest(lv, p, &flags);
  if (lv.gone) return;
  bool shift = keys & MK_SHIFT, ctrl = keys & MK_CONTROL;
  lv.editCandidate = -1;
  if (i >= 0) {
    // The state is taken before userSelect, which selects and focuses the item; afterwards a first
    // click and a click on an item already chosen would look the same.
    UINT before = lv.items[static_cast<size_t>(i)].state;
    userSelect(lv, i, shift, ctrl);
    if (lv.gone) return;
    // The item becomes a candidate for editing only if the list had the focus, the label itself
    // was hit, no modifier was held, and the item was both selected and focused before.
    if ((styleOf(lv) & LVS_EDITLABELS) && hadFocus && (flags & LVHT_ONITEMLABEL) && !shift && !ctrl &&
        (before & (LVIS_SELECTED | LVIS_FOCUSED)) == (LVIS_SELECTED | LVIS_FOCUSED))
      lv.editCandidate = i;
  } else if (!shift && !ctrl) {
    // A plain press on empty space deselects everything but leaves the focused item. With Shift or
    // Ctrl the selection stays.
    clearSelection(lv, -1);
    if (lv.gone) return;
  }
  // The press is recorded last, when the selection has settled. The item and keys are kept because
  // release reports those of the press, and the capture brings the button's release here even when
  // it happens outside the window.
  lv.pressed = true;
  lv.pressItem = i;
  lv.pressAt = p;
  lv.pressKeys = keys;
  SetCapture(lv.hwnd);
}

// Without a recorded press nothing is told, as after a double click or when another window took
// the capture.
void release(ListView& lv, POINT p) {
  if (!lv.pressed) return;
  // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED back into this window.
  lv.pressed = false;
  if (GetCapture() == lv.hwnd) ReleaseCapture();
  int i = lv.pressItem;
  notifyActivate(lv, NM_CLICK, i, p, lv.pressKeys);
  if (lv.gone) return;
  // The edit waits for the double click time. A second press within it reaches press or
  // doubleClick, and both kill the timer.
  if (lv.editCandidate >= 0 && lv.editCandidate == i) SetTimer(lv.hwnd, kEditTimer, GetDoubleClickTime(), nullptr);
  else lv.editCandidate = -1;
}

void doubleClick(ListView& lv, WPARAM keys, POINT p) {
  KillTimer(lv.hwnd, kEditTimer);
  lv.editCandidate = -1;
  // The button's release that ends a double click finds no press, so no further NM_CLICK is told.
  lv.pressed = false;
  if (GetFocus() != lv.hwnd) SetFocus(lv.hwnd);
  if (lv.gone) return;
  UINT flags = 0;
  int i = hitTest(lv, p, &flags);
  if (lv.gone) return;
  // With Shift or Ctrl the selection stays as it is (a subclass adds
  // MK_SHIFT to pass a double click on without changing the selection).
  if (i >= 0 && !(keys & (MK_SHIFT | MK_CONTROL))) {
    userSelect(lv, i, false, false);
    if (lv.gone) return;
  }
  notifyActivate(lv, NM_DBLCLK, i, p, keys);
}

// Prepares the right click. An item already selected keeps the whole selection, so that a menu can
// act on several items; an unselected one replaces it.
void rightPress(ListView& lv, POINT p) {
  if (GetFocus() != lv.hwnd) SetFocus(lv.hwnd);
  if (lv.gone) return;
  if (lv.edit) endEdit(lv, false);
  if (lv.gone) return;
  UINT flags = 0;
  int i = hitTest(lv, p, &flags);
  if (lv.gone) return;
  if (i >= 0 && !(lv.items[static_cast<size_t>(i)].state & LVIS_SELECTED)) userSelect(lv, i, false, false);
  if (lv.gone) return;
  lv.rightPressed = true;
  lv.rightItem = i;
  SetCapture(lv.hwnd);
}

void rightRelease(ListView& lv, POINT p) {
  if (!lv.rightPressed) return;
  lv.rightPressed = false;
  if (GetCapture() == lv.hwnd) ReleaseCapture();
  // The item told is the one under the press, the point that of the release. A nonzero answer
  // means the parent dealt with the click, and no context menu is asked for.
  if (notifyActivate(lv, NM_RCLICK, lv.rightItem, p, 0) || lv.gone) return;
  POINT screen = p;
  ClientToScreen(lv.hwnd, &screen);
  // Sent to the list itself, so a subclass can answer it first; from listViewProc it goes on to
  // DefWindowProc. Its coordinates are on the screen, unlike those of the mouse messages.
  SendMessageA(lv.hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(lv.hwnd), MAKELPARAM(screen.x, screen.y));
}

// ---- keys ----

int keyTarget(ListView& lv, WPARAM vk) {
  int n = static_cast<int>(lv.items.size());
  int cur = valid(lv, lv.focus) ? lv.focus : -1;
  // A page is one less than what fits, which leaves one row or item in view for orientation: with
  // 10 rows it is 9. In the icon modes it is one row of items. It is at least 1, so the key still
  // moves in a tiny window.
  int page = std::max(1, modeOf(lv) == Mode::Report ? countPerPage(lv) - 1 : modeOf(lv) == Mode::List ? rowsPerColumn(lv) - 1 : itemsPerRow(lv));
  if (cur < 0) return vk == VK_END ? n - 1 : 0;
  switch (vk) {
    case VK_UP: return neighbour(lv, cur, LVNI_ABOVE);
    case VK_DOWN: return neighbour(lv, cur, LVNI_BELOW);
    case VK_LEFT: return neighbour(lv, cur, LVNI_TOLEFT);
    case VK_RIGHT: return neighbour(lv, cur, LVNI_TORIGHT);
    case VK_HOME: return 0;
    case VK_END: return n - 1;
    // Both page keys stop at the ends: with 12 items, a page of 9 and item 5 focused, Page Up
    // gives 0 and Page Down gives 11.
    case VK_PRIOR: return std::max(0, cur - page);
    case VK_NEXT: return std::min(n - 1, cur + page);
    default: return -1;
  }
}

// The parent hears the key first and may destroy the control or change its items, so the focus is
// looked up after that and not before.
void keyPressed(ListView& lv, WPARAM vk) {
  NMLVKEYDOWN kd{};
  kd.wVKey = static_cast<WORD>(vk);
  notifyParent(lv.hwnd, LVN_KEYDOWN, &kd.hdr);
  if (lv.gone) return;
  bool shift = keyHeld(VK_SHIFT), ctrl = keyHeld(VK_CONTROL);
  switch (vk) {
    case VK_RETURN: {
      NMHDR h{};
      notifyParent(lv.hwnd, NM_RETURN, &h);
      return;
    }
    case VK_F2:
      if ((styleOf(lv) & LVS_EDITLABELS) && valid(lv, lv.focus)) beginEdit(lv, lv.focus);
      return;
    case VK_SPACE:
      // Space selects the focused item alone; with Ctrl it toggles that item and leaves the
      // others.
      if (valid(lv, lv.focus)) userSelect(lv, lv.focus, false, ctrl);
      return;
    case VK_LEFT:
    case VK_RIGHT:
      // A report has no items side by side, so left and right scroll its columns. In the other
      // modes they move the focus below.
      if (modeOf(lv) == Mode::Report) {
        onScroll(lv, false, vk == VK_LEFT ? SB_LINELEFT : SB_LINERIGHT);
        return;
      }
      break;
    default: break;
  }
  if (lv.items.empty()) return;
  int target = keyTarget(lv, vk);
  if (!valid(lv, target)) return;
  // Ctrl moves the focus without selecting and leaves lv.mark in place, so a later Shift selection
  // still extends from the old mark. A single selection list has no such separate focus: there the
  // selection follows.
  if (ctrl && !shift && !(styleOf(lv) & LVS_SINGLESEL)) setState(lv, target, LVIS_FOCUSED, LVIS_FOCUSED);
  else userSelect(lv, target, shift, false);
  if (!lv.gone) ensureVisible(lv, target, false);
}

// The flag is stored before the parent is told, and lv is not touched after the notification,
// since the parent may destroy the control in it.
void setFocused(ListView& lv, bool focused) {
  lv.focused = focused;
  InvalidateRect(lv.hwnd, nullptr, TRUE);
  NMHDR h{};
  notifyParent(lv.hwnd, focused ? NM_SETFOCUS : NM_KILLFOCUS, &h);
}

// ---- the procedure ----

LRESULT geometryMessage(ListView& lv, UINT msg, WPARAM wParam, LPARAM lParam, bool* handled) {
  *handled = true;
  int i = static_cast<int>(wParam);
  switch (msg) {
    // The rectangle is both input and output: its left field carries the LVIR_ code of the wanted
    // part and is overwritten by the answer.
    case LVM_GETITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r || !valid(lv, i)) return FALSE;
      *r = itemRect(lv, i, r->left);
      return TRUE;
    }
    case LVM_GETITEMPOSITION: {
      auto* p = reinterpret_cast<POINT*>(lParam);
      if (!p || !valid(lv, i)) return FALSE;
      RECT r = itemRect(lv, i, LVIR_BOUNDS);
      *p = POINT{r.left, r.top};
      return TRUE;
    }
    case LVM_GETSTRINGWIDTHA: return lParam ? textWidth(lv.hwnd, lv.font, reinterpret_cast<LPCSTR>(lParam)) : 0;
    case LVM_HITTEST: {
      auto* info = reinterpret_cast<LVHITTESTINFO*>(lParam);
      if (!info) return -1;
      info->iItem = hitTest(lv, info->pt, &info->flags);
      info->iSubItem = 0;
      return info->iItem;
    }
    case LVM_ENSUREVISIBLE: return ensureVisible(lv, i, lParam != 0) ? TRUE : FALSE;
    case LVM_SCROLL: scrollBy(lv, i, static_cast<int>(lParam)); return TRUE;
    case LVM_REDRAWITEMS: {
      // The range asked for is cut to the items in view, so a request for 0 to 100 with 10 to 20
      // showing redraws 11 items. The start values 0 and -1 form an empty range.
      int first = 0, last = -1;
      itemsIn(lv, clientOf(lv), &first, &last);
      for (int k = std::max(first, i); k <= std::min(last, static_cast<int>(lParam)); ++k) redrawItem(lv, k);
      return TRUE;
    }
    case LVM_UPDATE: redrawItem(lv, i); return TRUE;
    case LVM_ARRANGE: layoutChanged(lv); return TRUE;
    case LVM_GETTOPINDEX:
      if (modeOf(lv) == Mode::Report) return lv.top;
      // Whole columns scrolled past times the rows in each: a scrollX of 250 with cells 100 wide
      // and 8 rows gives 2 * 8 = 16. The lower bound of 1 keeps the division from failing.
      if (modeOf(lv) == Mode::List) return lv.scrollX / std::max(1, lv.cellWidth) * rowsPerColumn(lv);
      return 0;
    case LVM_GETCOUNTPERPAGE: return countPerPage(lv);
    case LVM_GETITEMSPACING: {
      SIZE s = itemSpacing(lv, wParam != 0);
      return MAKELONG(s.cx, s.cy);
    }
    case LVM_EDITLABELA:
      // Index -1 is the request to end the current edit without taking its text.
      if (i == -1) {
        endEdit(lv, true);
        return 0;
      }
      return reinterpret_cast<LRESULT>(beginEdit(lv, i));
    case LVM_GETEDITCONTROL: return reinterpret_cast<LRESULT>(lv.edit);
    case LVM_GETIMAGELIST: {
      HIMAGELIST* slot = imageListSlot(lv, wParam);
      return slot ? reinterpret_cast<LRESULT>(*slot) : 0;
    }
    case LVM_SETIMAGELIST: {
      HIMAGELIST* slot = imageListSlot(lv, wParam);
      if (!slot) return 0;
      // The old list goes back to the caller and is not destroyed here. The item sizes depend on
      // the icons, so the view is measured again.
      HIMAGELIST old = *slot;
      *slot = reinterpret_cast<HIMAGELIST>(lParam);
      measure(lv);
      return reinterpret_cast<LRESULT>(old);
    }
    default: *handled = false; return 0;
  }
}

// The messages whose parameters point to the sender's data (or name its
// function).
bool pointsIntoSender(UINT msg) {
  switch (msg) {
    case LVM_GETITEMA:
    case LVM_SETITEMA:
    case LVM_INSERTITEMA:
    case LVM_FINDITEMA:
    case LVM_GETITEMRECT:
    case LVM_GETITEMPOSITION:
    case LVM_GETSTRINGWIDTHA:
    case LVM_HITTEST:
    case LVM_GETCOLUMNA:
    case LVM_SETCOLUMNA:
    case LVM_INSERTCOLUMNA:
    case LVM_SETITEMSTATE:
    case LVM_GETITEMTEXTA:
    case LVM_SETITEMTEXTA:
    case LVM_SORTITEMS: return true;
    default: return false;
  }
}

void destroyImageLists(ListView& lv) {
  // With LVS_SHAREIMAGELISTS the program owns the lists and goes on using them after the control
  // is gone.
  if (styleOf(lv) & LVS_SHAREIMAGELISTS) return;
  for (HIMAGELIST* il : {&lv.normal, &lv.small, &lv.stateImages}) {
    if (*il) ImageList_Destroy(*il);
    *il = nullptr;
  }
}

LRESULT CALLBACK listViewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The code below reads lv->gone after calls that may destroy the window, so it relies on held
  // keeping the state readable until the procedure returns.
  vlm::user::HeldState<ListView> held(hwnd);
  ListView* lv = held.get();
  if (msg == WM_NCCREATE) {
    // The state is attached at WM_NCCREATE, the first message that needs it. Messages that come
    // before it find no state and go to DefWindowProc below.
    auto* s = new ListView;
    s->hwnd = hwnd;
    vlm::user::HeldState<ListView>::attach(hwnd, s);
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
  if (!lv) return DefWindowProcA(hwnd, msg, wParam, lParam);
  if (msg >= LVM_FIRST && msg < LVM_FIRST + 0x100) {
    if (pointsIntoSender(msg) && fromAnotherProcess()) return 0;
    bool handled = false;
    // The three handlers are tried in turn, and the first to set handled decides the result. An
    // unknown message of the range ends in DefWindowProc.
    LRESULT r = itemMessage(*lv, msg, wParam, lParam, &handled);
    if (!handled) r = columnMessage(*lv, msg, wParam, lParam, &handled);
    if (!handled) r = geometryMessage(*lv, msg, wParam, lParam, &handled);
    if (handled) return r;
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
  switch (msg) {
    case WM_CREATE: {
      DWORD style = WS_CHILD | HDS_HORZ | ((styleOf(*lv) & LVS_NOSORTHEADER) ? 0 : HDS_BUTTONS);
      lv->header = CreateWindowExA(0, WC_HEADERA, "", style, 0, 0, 0, 0, hwnd, nullptr, nullptr, nullptr);
      measure(*lv);
      return 0;
    }
    // The parent is still told of each deletion here, which gives it the chance to free what the
    // items' lParam refers to. The edit control, a child window, still exists and can be ended
    // properly.
    case WM_DESTROY:
      KillTimer(hwnd, kEditTimer);
      deleteAll(*lv);
      return 0;
    case WM_NCDESTROY:
      // Runs before detach, because it needs both the state and the window's style.
      destroyImageLists(*lv);
      held.detach(hwnd);
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_PAINT: paint(*lv); return 0;
    case WM_ERASEBKGND: return 1;  // the paint fills the rows
    case WM_SIZE: layoutChanged(*lv); return 0;
    case WM_STYLECHANGED:
      // Heading buttons follow LVS_NOSORTHEADER, so the header's style is kept in step with the
      // list's.
      if (wParam == static_cast<WPARAM>(GWL_STYLE) && lv->header) {
        LONG hs = GetWindowLongA(lv->header, GWL_STYLE);
        hs = (styleOf(*lv) & LVS_NOSORTHEADER) ? (hs & ~HDS_BUTTONS) : (hs | HDS_BUTTONS);
        SetWindowLongA(lv->header, GWL_STYLE, hs);
      }
      // The view mode may have changed and moved the label from under the edit, so the edit ends,
      // keeping its text, before the view is measured anew.
      if (lv->edit) endEdit(*lv, false);
      if (!lv->gone) measure(*lv);
      return 0;
    case WM_SETFONT:
      lv->font = reinterpret_cast<HFONT>(wParam);
      if (lv->header) SendMessageA(lv->header, WM_SETFONT, wParam, lParam);
      measure(*lv);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(lv->font);
    case WM_SETFOCUS: setFocused(*lv, true); return 0;
    case WM_KILLFOCUS: setFocused(*lv, false); return 0;
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    // A dialog would otherwise use the arrow keys to move between its controls.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN: press(*lv, wParam, pointOf(lParam)); return 0;
    case WM_LBUTTONUP: release(*lv, pointOf(lParam)); return 0;
    case WM_LBUTTONDBLCLK: doubleClick(*lv, wParam, pointOf(lParam)); return 0;
    case WM_RBUTTONDOWN: rightPress(*lv, pointOf(lParam)); return 0;
    case WM_RBUTTONUP: rightRelease(*lv, pointOf(lParam)); return 0;
    case WM_CAPTURECHANGED:
      // lParam is the window that gets the capture. When that is another one, the pending presses
      // are dropped, so a later button release is not taken for a click.
      if (reinterpret_cast<HWND>(lParam) != hwnd) lv->pressed = lv->rightPressed = false;
      return 0;
    case WM_TIMER:
      if (wParam != kEditTimer) return DefWindowProcA(hwnd, msg, wParam, lParam);
      KillTimer(hwnd, kEditTimer);
      // The candidate is checked because items may have been deleted while the timer ran;
      // shiftIndexes then set it to -1 or moved it along.
      if (valid(*lv, lv->editCandidate)) beginEdit(*lv, lv->editCandidate);
      if (!lv->gone) lv->editCandidate = -1;
      return 0;
    case WM_KEYDOWN: keyPressed(*lv, wParam); return 0;
    case WM_VSCROLL:
    case WM_HSCROLL:
      // The edit control has a fixed place over its label and would stay behind when the items
      // scroll.
      if (lv->edit) endEdit(*lv, false);
      if (!lv->gone) onScroll(*lv, msg == WM_VSCROLL, LOWORD(wParam));
      return 0;
    case WM_MOUSEWHEEL: {
      // Each full notch is three lines, and turning the wheel away scrolls up: 120 gives -3, -240
      // gives 6. A delta smaller than 120 rounds to no lines.
      int lines = -static_cast<short>(HIWORD(wParam)) / 120 * 3;
      // List mode runs in columns and so scrolls sideways; SB_LINEUP and SB_LINEDOWN have the same
      // values as SB_LINELEFT and SB_LINERIGHT.
      bool vertical = modeOf(*lv) != Mode::List;
      for (int k = 0; k < std::abs(lines) && !lv->gone; ++k) onScroll(*lv, vertical, lines > 0 ? SB_LINEDOWN : SB_LINEUP);
      return 0;
    }
    case WM_VLM_DATA: {
      if (wParam != kListViewRowsRequest || !lParam) return DefWindowProcA(hwnd, msg, wParam, lParam);
      reinterpret_cast<VlmDataParam*>(lParam)->out = rowsOf(*lv);
      return 1;
    }
    case WM_NOTIFY: {
      auto* hdr = reinterpret_cast<NMHDR*>(lParam);
      if (fromAnotherProcess()) return 0;
      // Only the header's notifications are handled. Those of other children, such as the label's
      // edit control, are answered with 0.
      if (hdr && hdr->hwndFrom == lv->header && lv->header) return headerNotify(*lv, hdr);
      return 0;
    }
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

WNDCLASSEXA listViewClass() {
  return describeControl(WC_LISTVIEWA, listViewProc, static_cast<int>(sizeof(LONG_PTR)));
}

}  // namespace vlm::comctl

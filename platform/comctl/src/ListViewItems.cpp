// A list view's items: inserted (in place, or sorted by text with the sort
// styles), read and changed, found, sorted by the program's function,
// deleted, and their states with the rule of one focus and, for
// LVS_SINGLESEL, one selection. Each change of an item is told to the
// parent, and the parent may refuse it; the parent may also destroy the
// control or change its items while it is told, which is checked after
// every notification.
#include <algorithm>
#include <numeric>

#include "ControlSupport.h"
#include "ListViewState.h"
#include "kernel/asciicase.h"

namespace vlm::comctl::lv {

namespace {

// The state bits a program may set; others in a mask are dropped without an error.
constexpr UINT kStateBits = LVIS_FOCUSED | LVIS_SELECTED | LVIS_CUT | LVIS_DROPHILITED | LVIS_OVERLAYMASK |
                            LVIS_STATEIMAGEMASK;

// Returns the parent's answer. For LVN_ITEMCHANGING a nonzero answer refuses the change.
LRESULT notifyItem(ListView& lv, UINT code, int i, UINT changed, UINT now, UINT old, LPARAM param) {
  NMLISTVIEW nm{};
  nm.iItem = i;
  nm.uNewState = now;
  nm.uOldState = old;
  nm.uChanged = changed;
  nm.lParam = param;
  return notifyParent(lv.hwnd, code, &nm.hdr);
}

int selectedCount(const ListView& lv) {
  int n = 0;
  for (const Item& it : lv.items)
    if (it.state & LVIS_SELECTED) ++n;
  return n;
}

// One item's state becomes `now`, told to the parent; false when refused
// or when the item or the control went meanwhile.
bool change(ListView& lv, int i, UINT now) {
  UINT old = lv.items[static_cast<size_t>(i)].state;
  if (now == old) return true;
  LPARAM param = lv.items[static_cast<size_t>(i)].param;
  // The param was copied before, since the item may be gone or moved once the parent returns.
  if (notifyItem(lv, LVN_ITEMCHANGING, i, LVIF_STATE, now, old, param) || lv.gone || !valid(lv, i)) return false;
  lv.items[static_cast<size_t>(i)].state = now;
  if (now & LVIS_FOCUSED) lv.focus = i;
  else if (lv.focus == i) lv.focus = -1;
  redrawItem(lv, i);
  notifyItem(lv, LVN_ITEMCHANGED, i, LVIF_STATE, now, old, param);
  return !lv.gone;
}

// A null pointer gives empty text, not a callback.
Text textFrom(LPCSTR p) {
  Text t;
  if (p == LPSTR_TEXTCALLBACKA) t.callback = true;
  else if (p) t.text = p;
  return t;
}

bool singleSelect(const ListView& lv) { return (styleOf(lv) & LVS_SINGLESEL) != 0; }

// Indexes after an item is put in at `at` (+1) or taken out of it (-1).
void shiftIndexes(ListView& lv, int at, int by) {
  for (int* k : {&lv.focus, &lv.mark, &lv.editItem, &lv.pressItem, &lv.rightItem, &lv.editCandidate}) {
    if (*k < 0) continue;
    if (by < 0 && *k == at) *k = -1;
    else if (*k >= at) *k += by;
  }
}

// The place of a new text in a list sorted by text (LVS_SORT*), after the
// items it equals.
int sortedPlace(const ListView& lv, const std::string& text) {
  bool descending = (styleOf(lv) & LVS_SORTDESCENDING) && !(styleOf(lv) & LVS_SORTASCENDING);
  int lo = 0, hi = static_cast<int>(lv.items.size());
  while (lo < hi) {
    int mid = lo + (hi - lo) / 2;
    int c = compareNoCase(text, lv.items[static_cast<size_t>(mid)].label.text);
    if (descending ? c > 0 : c < 0) hi = mid;
    else lo = mid + 1;
  }
  return lo;
}

LRESULT insertItem(ListView& lv, const LVITEMA* in) {
  // Only whole items can be inserted; texts of sub-items are added afterwards with setItem.
  if (!in || in->iSubItem != 0 || in->iItem < 0) return -1;
  Item it;
  if (in->mask & LVIF_TEXT) it.label = textFrom(in->pszText);
  if (in->mask & LVIF_IMAGE) it.image = in->iImage;
  if (in->mask & LVIF_PARAM) it.param = in->lParam;
  if (in->mask & LVIF_INDENT) it.indent = std::max(0, in->iIndent);
  // The first state is stored directly, without LVN_ITEMCHANGING or LVN_ITEMCHANGED.
  if (in->mask & LVIF_STATE) it.state = in->state & in->stateMask & kStateBits;
  int at = std::min(in->iItem, static_cast<int>(lv.items.size()));
  // With a sort style the index asked for is ignored.
  if (styleOf(lv) & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) at = sortedPlace(lv, it.label.text);
  shiftIndexes(lv, at, +1);
  if (it.state & LVIS_FOCUSED) {
    if (valid(lv, lv.focus)) lv.items[static_cast<size_t>(lv.focus)].state &= ~LVIS_FOCUSED;
    lv.focus = at;
  }
  lv.items.insert(lv.items.begin() + at, std::move(it));
  layoutChanged(lv);
  // Told last, when the item is in place and the layout done. Nothing of lv is read after it,
  // because the parent may destroy the control.
  notifyItem(lv, LVN_INSERTITEM, at, 0, 0, 0, lv.items[static_cast<size_t>(at)].param);
  return at;
}

LRESULT deleteItem(ListView& lv, int i) {
  if (!valid(lv, i)) return FALSE;
  // An edit on this item is cancelled first, since its label is about to go.
  if (lv.editItem == i) endEdit(lv, true);
  if (lv.gone || !valid(lv, i)) return FALSE;
  // The item is still in the list while the parent is told, so the parent can read it.
  notifyItem(lv, LVN_DELETEITEM, i, 0, 0, 0, lv.items[static_cast<size_t>(i)].param);
  if (lv.gone || !valid(lv, i)) return FALSE;
  lv.items.erase(lv.items.begin() + i);
  // If the deleted item had the focus, lv.focus becomes -1 and no other item is chosen in its
  // place.
  shiftIndexes(lv, i, -1);
  layoutChanged(lv);
  return TRUE;
}

LRESULT getItem(ListView& lv, LVITEMA* out) {
  if (!out || !valid(lv, out->iItem) || out->iSubItem < 0) return FALSE;
  int i = out->iItem;
  if (out->mask & LVIF_TEXT) {
    std::string t = textOf(lv, i, out->iSubItem);
    // Fetching the text may have called the parent, so the item is checked before its fields are
    // read.
    if (lv.gone || !valid(lv, i)) return FALSE;
    copyText(t, out->pszText, out->cchTextMax);
  }
  // A sub-item has a text and nothing else to report.
  if (out->iSubItem != 0) return TRUE;
  const Item& it = lv.items[static_cast<size_t>(i)];
  if (out->mask & LVIF_PARAM) out->lParam = it.param;
  if (out->mask & LVIF_STATE) out->state = it.state & out->stateMask;
  if (out->mask & LVIF_INDENT) out->iIndent = it.indent;
  // Read last: a callback image calls the parent, after which the reference it may no longer be
  // good.
  if (out->mask & LVIF_IMAGE) out->iImage = imageOf(lv, i);
  return TRUE;
}

LRESULT setItem(ListView& lv, const LVITEMA* in) {
  if (!in || !valid(lv, in->iItem) || in->iSubItem < 0) return FALSE;
  int i = in->iItem;
  if (in->iSubItem > 0) {
    if (!(in->mask & LVIF_TEXT)) return TRUE;
    auto& subs = lv.items[static_cast<size_t>(i)].subs;
    // Missing sub-items in between are created empty: with one stored, setting sub-item 3 makes
    // three. Unlike a label, a sub-item changes without the parent being told.
    if (static_cast<int>(subs.size()) < in->iSubItem) subs.resize(static_cast<size_t>(in->iSubItem));
    subs[static_cast<size_t>(in->iSubItem - 1)] = textFrom(in->pszText);
    redrawItem(lv, i);
    return TRUE;
  }
  UINT changed = in->mask & (LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM | LVIF_INDENT);
  if (changed) {
    const Item& cur = lv.items[static_cast<size_t>(i)];
    if (notifyItem(lv, LVN_ITEMCHANGING, i, changed, cur.state, cur.state, cur.param) || lv.gone || !valid(lv, i))
      return FALSE;
    // Looked up again, because the notification may have moved the items in memory.
    Item& it = lv.items[static_cast<size_t>(i)];
    if (in->mask & LVIF_TEXT) it.label = textFrom(in->pszText);
    if (in->mask & LVIF_IMAGE) it.image = in->iImage;
    if (in->mask & LVIF_PARAM) it.param = in->lParam;
    if (in->mask & LVIF_INDENT) it.indent = std::max(0, in->iIndent);
    redrawItem(lv, i);
    notifyItem(lv, LVN_ITEMCHANGED, i, changed, it.state, it.state, it.param);
    if (lv.gone || !valid(lv, i)) return FALSE;
  }
  // The state goes through setState with its own pair of notifications, apart from that of the
  // other fields. A refusal there leaves the new text or image in place.
  if (in->mask & LVIF_STATE) return setState(lv, i, in->state, in->stateMask & kStateBits) ? TRUE : FALSE;
  return TRUE;
}

LRESULT nextItem(ListView& lv, int start, UINT flags) {
  UINT want = flags & (LVNI_FOCUSED | LVNI_SELECTED | LVNI_CUT | LVNI_DROPHILITED);
  UINT direction = flags & (LVNI_ABOVE | LVNI_BELOW | LVNI_TOLEFT | LVNI_TORIGHT);
  // The LVNI_ state flags have the values of the matching LVIS_ bits, so they compare directly. An
  // item must have every wanted bit; with none wanted, the first one reached matches.
  auto matches = [&](int k) { return (lv.items[static_cast<size_t>(k)].state & want) == want; };
  if (direction) {
    if (!valid(lv, start)) return -1;
    for (int k = neighbour(lv, start, direction); k >= 0; k = neighbour(lv, k, direction))
      if (matches(k)) return k;
    return -1;
  }
  // Since one item at most is recorded as focused, no search is needed.
  if (want == LVNI_FOCUSED) return lv.focus > start ? lv.focus : -1;
  for (int k = std::max(start + 1, 0); k < static_cast<int>(lv.items.size()); ++k)
    if (matches(k)) return k;
  return -1;
}

// Searches after start, so -1 begins at item 0. With 5 items and start 2 it looks at 3 and 4, and
// with LVFI_WRAP then at 0, 1 and 2. A search by LVFI_PARAM takes precedence over text.
LRESULT findItem(ListView& lv, int start, const LVFINDINFOA* find) {
  if (!find) return -1;
  int n = static_cast<int>(lv.items.size());
  std::string wanted = (find->flags & (LVFI_STRING | LVFI_PARTIAL)) && find->psz ? find->psz : "";
  auto matches = [&](int k) {
    if (find->flags & LVFI_PARAM) return lv.items[static_cast<size_t>(k)].param == find->lParam;
    if (!(find->flags & (LVFI_STRING | LVFI_PARTIAL))) return false;
    std::string t = textOf(lv, k, 0);
    if (find->flags & LVFI_PARTIAL) return t.size() >= wanted.size() && equalsNoCase(t.substr(0, wanted.size()), wanted);
    return equalsNoCase(t, wanted);
  };
  int from = std::clamp(start + 1, 0, n);
  // matches may ask the parent for a callback text, so the control and the item count are checked
  // at every step.
  for (int k = from; k < n && !lv.gone && k < static_cast<int>(lv.items.size()); ++k)
    if (matches(k)) return k;
  if (find->flags & LVFI_WRAP)
    for (int k = 0; k < from && !lv.gone && k < static_cast<int>(lv.items.size()); ++k)
      if (matches(k)) return k;
  return -1;
}

// A stable merge sort of 0..n-1 that reads each pair through `compare`
// and stays within its bounds whatever `compare` answers (a function that
// contradicts itself gives some order, never a fault).
template <class Compare>
std::vector<int> mergeOrder(int n, Compare compare) {
  std::vector<int> order(static_cast<size_t>(n)), buf(static_cast<size_t>(n));
  std::iota(order.begin(), order.end(), 0);
  for (int width = 1; width < n; width *= 2) {
    for (int lo = 0; lo < n; lo += 2 * width) {
      // Both ends are cut to n, so an odd run at the end merges with an empty one and is simply
      // copied.
      int mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
      int a = lo, b = mid, k = lo;
      // The right item goes first only when it is strictly smaller; on a tie the left one does,
      // which keeps the sort stable.
      while (a < mid && b < hi)
        buf[static_cast<size_t>(k++)] =
            compare(order[static_cast<size_t>(b)], order[static_cast<size_t>(a)]) < 0 ? order[static_cast<size_t>(b++)]
                                                                                     : order[static_cast<size_t>(a++)];
      while (a < mid) buf[static_cast<size_t>(k++)] = order[static_cast<size_t>(a++)];
      while (b < hi) buf[static_cast<size_t>(k++)] = order[static_cast<size_t>(b++)];
    }
    order.swap(buf);
  }
  return order;
}

LRESULT sortItems(ListView& lv, LPARAM sortParam, PFNLVCOMPARE compare) {
  if (!compare) return FALSE;
  // The edit is ended because sorting would move its item away from under it, and editItem is not
  // remapped below.
  if (lv.edit) endEdit(lv, false);
  if (lv.gone) return FALSE;
  int n = static_cast<int>(lv.items.size());
  // The params are copied so that the comparisons do not read lv.items, which the program's
  // function may change.
  std::vector<LPARAM> params;
  params.reserve(static_cast<size_t>(n));
  for (const Item& it : lv.items) params.push_back(it.param);
  std::vector<int> order =
      mergeOrder(n, [&](int a, int b) { return compare(params[static_cast<size_t>(a)], params[static_cast<size_t>(b)], sortParam); });
  // The function may have changed the list meanwhile: then nothing moves.
  if (lv.gone || static_cast<int>(lv.items.size()) != n) return FALSE;
  std::vector<Item> sorted;
  sorted.reserve(static_cast<size_t>(n));
  std::vector<int> newIndex(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k) {
    // The inverse of order, from old to new position: an order of 1, 2, 0 sends old item 0 to
    // place 2, and a focus on it follows.
    newIndex[static_cast<size_t>(order[static_cast<size_t>(k)])] = k;
    sorted.push_back(std::move(lv.items[static_cast<size_t>(order[static_cast<size_t>(k)])]));
  }
  lv.items.swap(sorted);
  for (int* k : {&lv.focus, &lv.mark})
    if (*k >= 0 && *k < n) *k = newIndex[static_cast<size_t>(*k)];
  InvalidateRect(lv.hwnd, nullptr, TRUE);
  return TRUE;
}

}  // namespace

// Letters are folded and compared as unsigned bytes, so values above 127 come after ASCII. When
// one text begins the other, the shorter comes first.
int compareNoCase(const std::string& a, const std::string& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t k = 0; k < n; ++k) {
    unsigned char x = static_cast<unsigned char>(foldChar(a[k])), y = static_cast<unsigned char>(foldChar(b[k]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

// Sets the bits in mask to those of state and keeps the rest. True also means that nothing had to
// change; false means a bad index, a refusal, or that the item or control went.
bool setState(ListView& lv, int i, UINT state, UINT mask) {
  if (!valid(lv, i)) return false;
  UINT old = lv.items[static_cast<size_t>(i)].state;
  UINT now = (old & ~mask) | (state & mask);
  if (now == old) return true;
  bool gainsFocus = (now & LVIS_FOCUSED) && !(old & LVIS_FOCUSED);
  bool gainsSelection = (now & LVIS_SELECTED) && !(old & LVIS_SELECTED) && singleSelect(lv);
  // The others first, each told once with all it loses.
  if (gainsFocus || gainsSelection) {
    for (int j = 0; j < static_cast<int>(lv.items.size()) && !lv.gone; ++j) {
      if (j == i) continue;
      UINT s = lv.items[static_cast<size_t>(j)].state, drop = 0;
      if (gainsFocus && (s & LVIS_FOCUSED)) drop |= LVIS_FOCUSED;
      if (gainsSelection && (s & LVIS_SELECTED)) drop |= LVIS_SELECTED;
      if (drop) change(lv, j, s & ~drop);
    }
    if (lv.gone || !valid(lv, i)) return false;
  }
  // Read again, since the parent may have changed this item while the others were told.
  old = lv.items[static_cast<size_t>(i)].state;
  return change(lv, i, (old & ~mask) | (state & mask));
}

// Deselects all but keep; -1 spares none. The focus bit is left alone.
void clearSelection(ListView& lv, int keep) {
  for (int j = 0; j < static_cast<int>(lv.items.size()) && !lv.gone; ++j) {
    UINT s = lv.items[static_cast<size_t>(j)].state;
    if (j != keep && (s & LVIS_SELECTED)) change(lv, j, s & ~LVIS_SELECTED);
  }
}

// Applies a user's choice of item i, by mouse or key. lv.mark is the fixed end of a Shift range:
// with mark 2, Shift on 5 selects 2 to 5, and Shift on 0 then selects 0 to 2 and drops 3 to 5.
void userSelect(ListView& lv, int i, bool shift, bool ctrl) {
  if (!valid(lv, i)) return;
  if (singleSelect(lv)) shift = ctrl = false;
  if (shift && valid(lv, lv.mark)) {
    int lo = std::min(lv.mark, i), hi = std::max(lv.mark, i);
    for (int j = 0; j < static_cast<int>(lv.items.size()) && !lv.gone; ++j) {
      UINT s = lv.items[static_cast<size_t>(j)].state;
      // With Ctrl held as well, items outside the range stay selected. An old focus item out there
      // loses both bits in one change, so the parent is told once.
      if ((j < lo || j > hi) && !ctrl && (s & LVIS_SELECTED)) change(lv, j, s & ~(LVIS_SELECTED | (j == lv.focus && j != i ? LVIS_FOCUSED : 0)));
    }
    for (int j = lo; j <= hi && !lv.gone && valid(lv, j); ++j)
      if (j != i) setState(lv, j, LVIS_SELECTED, LVIS_SELECTED);
    // The chosen item comes last and takes the focus; the mark is not moved, so the next Shift
    // starts from the same place.
    if (!lv.gone) setState(lv, i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    return;
  }
  // Without Shift, or when no valid mark exists, the chosen item becomes the mark.
  lv.mark = i;
  if (ctrl) {
    bool selected = lv.items[static_cast<size_t>(i)].state & LVIS_SELECTED;
    setState(lv, i, (selected ? 0 : LVIS_SELECTED) | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    return;
  }
  for (int j = 0; j < static_cast<int>(lv.items.size()) && !lv.gone; ++j) {
    if (j == i) continue;
    UINT s = lv.items[static_cast<size_t>(j)].state;
    UINT drop = (s & LVIS_SELECTED) | (s & LVIS_FOCUSED);
    if (drop) change(lv, j, s & ~drop);
  }
  if (!lv.gone && valid(lv, i)) setState(lv, i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void deleteAll(ListView& lv) {
  if (lv.edit) endEdit(lv, true);
  if (lv.gone || lv.items.empty()) return;
  NMLISTVIEW nm{};
  nm.iItem = -1;
  // A nonzero answer means the parent does not want LVN_DELETEITEM for each item.
  bool quiet = notifyParent(lv.hwnd, LVN_DELETEALLITEMS, &nm.hdr) != 0;
  if (lv.gone) return;
  for (int i = 0; !quiet && i < static_cast<int>(lv.items.size()); ++i) {
    notifyItem(lv, LVN_DELETEITEM, i, 0, 0, 0, lv.items[static_cast<size_t>(i)].param);
    if (lv.gone) return;
  }
  // The items are removed after the notifications, so the parent can still read them while it is
  // told.
  lv.items.clear();
  lv.focus = lv.mark = lv.pressItem = lv.rightItem = lv.editCandidate = -1;
  lv.top = lv.scrollX = lv.scrollY = 0;
  layoutChanged(lv);
}

LRESULT itemMessage(ListView& lv, UINT msg, WPARAM wParam, LPARAM lParam, bool* handled) {
  *handled = true;
  int i = static_cast<int>(wParam);
  switch (msg) {
    case LVM_GETITEMCOUNT: return static_cast<LRESULT>(lv.items.size());
    case LVM_GETITEMA: return getItem(lv, reinterpret_cast<LVITEMA*>(lParam));
    case LVM_SETITEMA: return setItem(lv, reinterpret_cast<const LVITEMA*>(lParam));
    case LVM_INSERTITEMA: return insertItem(lv, reinterpret_cast<const LVITEMA*>(lParam));
    case LVM_DELETEITEM: return deleteItem(lv, i);
    case LVM_DELETEALLITEMS: deleteAll(lv); return TRUE;
    case LVM_GETNEXTITEM: return nextItem(lv, i, static_cast<UINT>(LOWORD(lParam)));
    case LVM_FINDITEMA: return findItem(lv, i, reinterpret_cast<const LVFINDINFOA*>(lParam));
    case LVM_SETITEMSTATE: {
      auto* in = reinterpret_cast<const LVITEMA*>(lParam);
      if (!in) return FALSE;
      UINT mask = in->stateMask & kStateBits;
      // Index -1 applies the state to every item, each with its own notifications.
      if (i != -1) return setState(lv, i, in->state, mask) ? TRUE : FALSE;
      for (int k = 0; k < static_cast<int>(lv.items.size()) && !lv.gone; ++k) setState(lv, k, in->state, mask);
      return lv.gone ? FALSE : TRUE;
    }
    case LVM_GETITEMSTATE: return valid(lv, i) ? static_cast<LRESULT>(lv.items[static_cast<size_t>(i)].state & lParam) : 0;
    case LVM_GETITEMTEXTA: {
      auto* out = reinterpret_cast<LVITEMA*>(lParam);
      if (!out || !valid(lv, i) || out->iSubItem < 0) return 0;
      std::string t = textOf(lv, i, out->iSubItem);
      return copyText(t, out->pszText, out->cchTextMax);
    }
    case LVM_SETITEMTEXTA: {
      auto* in = reinterpret_cast<const LVITEMA*>(lParam);
      if (!in) return FALSE;
      // A copy is changed, not the caller's structure; the index comes from wParam and replaces
      // iItem.
      LVITEMA item = *in;
      item.mask = LVIF_TEXT;
      item.iItem = i;
      return setItem(lv, &item);
    }
    case LVM_SETITEMCOUNT:
      // Merely reserves memory and leaves the number of items as it is. The cap of 1048576 keeps a
      // huge count from asking for that much storage.
      lv.items.reserve(std::min<size_t>(wParam, 1u << 20));
      return TRUE;
    case LVM_SORTITEMS: return sortItems(lv, static_cast<LPARAM>(wParam), reinterpret_cast<PFNLVCOMPARE>(lParam));
    case LVM_GETSELECTEDCOUNT: return selectedCount(lv);
    default: *handled = false; return 0;
  }
}

}  // namespace vlm::comctl::lv

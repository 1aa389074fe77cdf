// A tree view's items: inserted under a parent (first, last, sorted or
// after a sibling), read and changed, deleted with their children (each
// told to the parent), expanded and collapsed, selected, walked
// (TVM_GETNEXTITEM) and sorted. Handles are numbers of the process never
// given out twice, so a deleted item's handle finds nothing. The parent may
// change the tree while it is told of something, which is checked after
// every notification.
#include <algorithm>
#include <atomic>
#include <numeric>

#include "ControlSupport.h"
#include "TreeViewState.h"
#include "kernel/asciicase.h"

namespace vlm::comctl::tv {

namespace {

// The counter is shared by every tree in the process and steps by 4: the first handle is 0x1000,
// the next 0x1004. No handle is 0, so 0 can stand for no item.
uintptr_t newHandle() {
  static std::atomic<uintptr_t> next{0x1000};
  return next.fetch_add(4);
}

// Null gives a zeroed item with an empty mask, which is how a notification shows that it has no
// old or no new item. The text is never filled in.
TVITEMA describe(const Node* n) {
  TVITEMA it{};
  if (!n) return it;
  it.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;
  it.hItem = handleOf(n);
  it.state = n->state;
  it.stateMask = ~0u;
  it.lParam = n->param;
  return it;
}

// Hands back the parent's answer. expand and select take a non-zero one as a refusal, while
// deleteItem ignores it. The parent may delete either node during the call, so callers look their
// handles up again before touching a node.
LRESULT notifyTree(Tree& t, UINT code, UINT action, const Node* oldNode, const Node* newNode) {
  NMTREEVIEWA nm{};
  nm.action = action;
  nm.itemOld = describe(oldNode);
  nm.itemNew = describe(newNode);
  return notifyParent(t.hwnd, code, &nm.hdr);
}

// Asks the parent for what a callback item shows.
void askParent(Tree& t, Node* n, TVITEMA& it) {
  NMTVDISPINFOA di{};
  di.item = it;
  di.item.hItem = handleOf(n);
  di.item.state = n->state;
  di.item.lParam = n->param;
  notifyParent(t.hwnd, TVN_GETDISPINFOA, &di.hdr);
  it = di.item;
}

// Takes a handle and not a Node*, because the node may have been freed during a notification and
// its pointer could not be examined. Call it after anything that may reach the parent.
bool alive(Tree& t, uintptr_t h) { return !t.gone && t.nodes.count(h) != 0; }

int compareNoCase(const std::string& a, const std::string& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t k = 0; k < n; ++k) {
    // Bytes are compared unsigned, so those above 127 sort after ASCII and not before it.
    unsigned char x = static_cast<unsigned char>(foldChar(a[k])), y = static_cast<unsigned char>(foldChar(b[k]));
    if (x != y) return x < y ? -1 : 1;
  }
  // When one text is the beginning of the other, the shorter comes first: "ab" sorts before "ABC".
  return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

// Closes the gap among the siblings. Only a first child has no prev, and then the parent's first
// must move on. The node keeps its parent pointer and its own children, so the caller still has to
// free or relink it.
void unlink(Node* n) {
  if (n->prev) n->prev->next = n->next;
  else if (n->parent) n->parent->first = n->next;
  if (n->next) n->next->prev = n->prev;
  n->prev = n->next = nullptr;
}

// A null `after` puts the node in front of all the children. `after` must already be a child of
// `parent`, since only the links of its neighbours are mended here.
void linkAfter(Node* parent, Node* after, Node* n) {
  n->parent = parent;
  n->prev = after;
  if (after) {
    n->next = after->next;
    after->next = n;
  } else {
    n->next = parent->first;
    parent->first = n;
  }
  if (n->next) n->next->prev = n;
}

Node* lastChild(Node* parent) {
  Node* c = parent->first;
  while (c && c->next) c = c->next;
  return c;
}

// Must follow every change of the items. The generation is what lets sortTree notice that a
// comparison altered the tree, and rowsDirty makes rowsOf rebuild its list at the next call.
void changed(Tree& t) {
  ++t.generation;
  t.rowsDirty = true;
  layoutChanged(t);
}

HTREEITEM insertItem(Tree& t, const TVINSERTSTRUCTA* in) {
  if (!in) return nullptr;
  // The root is not in the map of nodes, so null and TVI_ROOT are turned into it here. Any other
  // handle must be found, or nothing is inserted.
  Node* parent = (!in->hParent || in->hParent == TVI_ROOT) ? &t.root : nodeOf(t, in->hParent);
  if (!parent) return nullptr;
  auto node = std::make_unique<Node>();
  Node* n = node.get();
  n->handle = newHandle();
  const TVITEMA& it = in->item;
  if (it.mask & TVIF_TEXT) {
    // LPSTR_TEXTCALLBACKA is a marker and no address, so it has to be recognised before pszText is
    // read as a string.
    n->textCallback = it.pszText == LPSTR_TEXTCALLBACKA;
    if (!n->textCallback && it.pszText) n->text = it.pszText;
  }
  if (it.mask & TVIF_IMAGE) n->image = it.iImage;
  if (it.mask & TVIF_SELECTEDIMAGE) n->selectedImage = it.iSelectedImage;
  if (it.mask & TVIF_PARAM) n->param = it.lParam;
  if (it.mask & TVIF_CHILDREN) n->children = it.cChildren;
  // The selected bit is dropped because the selection also lives in t.caret, which an insertion
  // does not set.
  if (it.mask & TVIF_STATE) n->state = it.state & it.stateMask & ~TVIS_SELECTED;
  Node* after = nullptr;
  if (in->hInsertAfter == TVI_FIRST) {
    after = nullptr;
  } else if (in->hInsertAfter == TVI_SORT) {
    // Goes past equal texts too, so a new item lands behind its equals: "b" put among "a", "B",
    // "d" follows "B". The stored text is compared, and the parent is not asked for callback
    // items.
    for (Node* c = parent->first; c && compareNoCase(c->text, n->text) <= 0; c = c->next) after = c;
  } else {
    Node* sibling = in->hInsertAfter == TVI_LAST ? nullptr : nodeOf(t, in->hInsertAfter);
    // An unknown sibling, or one under another parent, does not fail the insertion: the item goes
    // last, as with TVI_LAST.
    after = sibling && sibling->parent == parent ? sibling : lastChild(parent);
  }
  linkAfter(parent, after, n);
  n->depth = parent == &t.root ? 0 : parent->depth + 1;
  // The map takes ownership. n stays valid after the move, because only the pointer moves and not
  // the node on the heap.
  t.nodes.emplace(n->handle, std::move(node));
  changed(t);
  return handleOf(n);
}

// The item and its descendants, children before their parent.
void collect(Node* n, std::vector<uintptr_t>& out) {
  for (Node* c = n->first; c; c = c->next) collect(c, out);
  out.push_back(n->handle);
}

// An item counts as within itself, so deleteItem also notices when the selected item is the very
// one deleted.
bool isWithin(const Node* n, const Node* ancestor) {
  for (; n; n = n->parent)
    if (n == ancestor) return true;
  return false;
}

// Each inner call unlinks the child it was given, so n->first advances until no child is left. The
// caret and the drop target are cleared before the node is freed, since they would otherwise point
// to freed memory.
void dropSilently(Tree& t, Node* n) {
  while (n->first) dropSilently(t, n->first);
  unlink(n);
  if (t.caret == n) t.caret = nullptr;
  if (t.drop == n) t.drop = nullptr;
  t.nodes.erase(n->handle);
}

bool deleteItem(Tree& t, Node* n) {
  // Where the selection goes when it is inside what goes.
  Node* follow = nullptr;
  bool selectionGoes = t.caret && isWithin(t.caret, n);
  // The next sibling is preferred, then the previous one, then the parent unless that is the root.
  // With siblings A, B, C, deleting B selects C, and deleting C selects B.
  if (selectionGoes) follow = n->next ? n->next : n->prev ? n->prev : n->parent != &t.root ? n->parent : nullptr;
  // Kept as a handle, because the parent may delete this item too while it is told of the others.
  uintptr_t followHandle = follow ? follow->handle : 0;
  std::vector<uintptr_t> doomed;
  // The handles are gathered before the first notification, so the loop does not depend on links
  // that the parent may change meanwhile.
  collect(n, doomed);
  for (uintptr_t h : doomed) {
    auto it = t.nodes.find(h);
    if (it == t.nodes.end()) continue;
    notifyTree(t, TVN_DELETEITEMA, 0, it->second.get(), nullptr);
    if (t.gone) return false;
    // Looked up a second time: the notification may have erased this node, or inserted others and
    // so invalidated the iterator.
    it = t.nodes.find(h);
    if (it == t.nodes.end()) continue;
    Node* d = it->second.get();
    // Children the parent added meanwhile go with it, untold.
    while (d->first) dropSilently(t, d->first);
    unlink(d);
    if (t.caret == d) t.caret = nullptr;
    if (t.drop == d) t.drop = nullptr;
    t.nodes.erase(it);
  }
  changed(t);
  // The selection moves on only if the parent has not chosen another item during the notifications
  // and the follower still exists.
  if (selectionGoes && !t.caret && followHandle && alive(t, followHandle))
    select(t, t.nodes[followHandle].get(), TVC_UNKNOWN);
  return !t.gone;
}

LRESULT getItem(Tree& t, TVITEMA* it) {
  if (!it) return FALSE;
  Node* n = nodeOf(t, it->hItem);
  if (!n) return FALSE;
  // Text, images and the child flag may each be asked of the parent, who may delete the item while
  // answering. The handle is therefore checked after each of them, before n is used again.
  uintptr_t h = n->handle;
  if (it->mask & TVIF_TEXT) {
    std::string text = textOf(t, n);
    if (!alive(t, h)) return FALSE;
    copyText(text, it->pszText, it->cchTextMax);
  }
  if (it->mask & TVIF_IMAGE) it->iImage = imageOf(t, n, false);
  if (!alive(t, h)) return FALSE;
  if (it->mask & TVIF_SELECTEDIMAGE) it->iSelectedImage = imageOf(t, n, true);
  if (!alive(t, h)) return FALSE;
  if (it->mask & TVIF_CHILDREN) it->cChildren = hasChildren(t, n) ? 1 : 0;
  if (!alive(t, h)) return FALSE;
  if (it->mask & TVIF_PARAM) it->lParam = n->param;
  // Only the state bits asked for in stateMask are returned, and the others read as 0.
  if (it->mask & TVIF_STATE) it->state = n->state & it->stateMask;
  return TRUE;
}

LRESULT setItem(Tree& t, const TVITEMA* it) {
  if (!it) return FALSE;
  Node* n = nodeOf(t, it->hItem);
  if (!n) return FALSE;
  if (it->mask & TVIF_TEXT) {
    n->textCallback = it->pszText == LPSTR_TEXTCALLBACKA;
    // A null pszText empties the text, and so does a switch to the callback, so no old text
    // remains beside it.
    n->text = !n->textCallback && it->pszText ? it->pszText : "";
  }
  if (it->mask & TVIF_IMAGE) n->image = it->iImage;
  if (it->mask & TVIF_SELECTEDIMAGE) n->selectedImage = it->iSelectedImage;
  if (it->mask & TVIF_PARAM) n->param = it->lParam;
  if (it->mask & TVIF_CHILDREN) n->children = it->cChildren;
  if (it->mask & TVIF_STATE) {
    UINT old = n->state;
    // Bits outside stateMask keep their value: with state 0x22, mask 0x20 and new state 0, the
    // result is 0x02.
    n->state = (old & ~it->stateMask) | (it->state & it->stateMask);
    if ((old ^ n->state) & TVIS_EXPANDED) t.rowsDirty = true;
  }
  changed(t);
  return TRUE;
}

Node* visibleNeighbour(Tree& t, Node* n, int by) {
  // Called first because it brings n->row up to date. A row of -1 means that a collapsed ancestor
  // hides the item, and then it has no neighbour.
  const auto& rows = rowsOf(t);
  if (!n || n->row < 0) return nullptr;
  int r = n->row + by;
  return r >= 0 && r < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(r)] : nullptr;
}

Node* nextItem(Tree& t, UINT code, HTREEITEM h) {
  const auto& rows = rowsOf(t);
  // n is null for the root and for an unknown handle alike, so TVGN_CHILD looks at h again: the
  // root gives the first top item, an unknown handle gives null.
  Node* n = (h && h != TVI_ROOT) ? nodeOf(t, h) : nullptr;
  switch (code) {
    case TVGN_ROOT: return t.root.first;
    case TVGN_CARET: return t.caret;
    case TVGN_DROPHILITE: return t.drop;
    // t.top may lie beyond the list when rows have gone since the last scroll, hence the check.
    case TVGN_FIRSTVISIBLE: return t.top < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(t.top)] : nullptr;
    // This is the last row of the whole expanded list, even when it is scrolled out of the window.
    case TVGN_LASTVISIBLE: return rows.empty() ? nullptr : rows.back();
    case TVGN_CHILD: return n ? n->first : (!h || h == TVI_ROOT) ? t.root.first : nullptr;
    case TVGN_NEXT: return n ? n->next : nullptr;
    case TVGN_PREVIOUS: return n ? n->prev : nullptr;
    case TVGN_PARENT: return n && n->parent != &t.root ? n->parent : nullptr;
    case TVGN_NEXTVISIBLE: return visibleNeighbour(t, n, 1);
    case TVGN_PREVIOUSVISIBLE: return visibleNeighbour(t, n, -1);
    default: return nullptr;
  }
}

// The children in a stable merge-sorted order, through a comparison that
// may contradict itself without harm; the tree is not touched.
template <class Compare>
std::vector<Node*> sortedChildren(Node* parent, Compare compare) {
  std::vector<Node*> kids;
  for (Node* c = parent->first; c; c = c->next) kids.push_back(c);
  size_t n = kids.size();
  std::vector<Node*> buf(n);
  // Merges runs of 1, then 2, then 4 items and so on. Five children take three passes: pairs, then
  // a run of four, then all five. The indices are bounded by mid and hi alone, so no answer of the
  // comparison can lead them outside the vector.
  for (size_t width = 1; width < n; width *= 2) {
    for (size_t lo = 0; lo < n; lo += 2 * width) {
      // The limits are cut to n, so a short last run is merged or merely copied. The right item is
      // taken only when strictly smaller, which keeps equal items in their old order.
      size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n), a = lo, b = mid, k = lo;
      while (a < mid && b < hi) buf[k++] = compare(kids[b], kids[a]) < 0 ? kids[b++] : kids[a++];
      while (a < mid) buf[k++] = kids[a++];
      while (b < hi) buf[k++] = kids[b++];
    }
    kids.swap(buf);
  }
  return kids;
}

// `kids` must hold exactly the parent's children, for one left out would drop out of the chain
// while still in the map. Parent pointers need no change.
void relink(Node* parent, const std::vector<Node*>& kids) {
  parent->first = nullptr;
  Node* prev = nullptr;
  for (Node* c : kids) {
    c->prev = prev;
    c->next = nullptr;
    if (prev) prev->next = c;
    else parent->first = c;
    prev = c;
  }
}

// Sorts the children (and, with `recurse`, theirs); a comparison that
// changes the tree (the program's function) stops it, nothing half done.
template <class Compare>
bool sortTree(Tree& t, Node* parent, bool recurse, Compare compare) {
  unsigned generation = t.generation;
  std::vector<Node*> kids = sortedChildren(parent, compare);
  // Checked before relinking, because after a change `kids` may hold freed nodes or lack new ones.
  if (t.gone || t.generation != generation) return false;
  relink(parent, kids);
  // Relinking does not raise the generation, so each level starts its own check. When a deeper
  // level stops the sort, levels already relinked keep their new order. The caller must call
  // changed afterwards.
  if (recurse)
    for (Node* c : kids)
      if (!sortTree(t, c, true, compare)) return false;
  return true;
}

bool sortByCallback(Tree& t, const TVSORTCB* cb, bool recurse) {
  if (!cb || !cb->lpfnCompare) return false;
  Node* parent = (!cb->hParent || cb->hParent == TVI_ROOT) ? &t.root : nodeOf(t, cb->hParent);
  if (!parent) return false;
  // The function is given the items' data as they were taken beforehand.
  std::unordered_map<const Node*, LPARAM> params;
  // Taken for all nodes, since a recursive sort may reach many levels. The comparison uses node
  // addresses only as keys and never reads the nodes, so an item deleted by the program's function
  // is not touched.
  for (auto& [h, node] : t.nodes) params[node.get()] = node->param;
  return sortTree(t, parent, recurse, [&](Node* a, Node* b) { return cb->lpfnCompare(params[a], params[b], cb->lParam); });
}

}  // namespace

// Null, TVI_ROOT and handles of deleted items all give null, so callers that accept the root must
// test for it first.
Node* nodeOf(Tree& t, HTREEITEM h) {
  auto it = t.nodes.find(reinterpret_cast<uintptr_t>(h));
  return it == t.nodes.end() ? nullptr : it->second.get();
}

HTREEITEM handleOf(const Node* n) { return n ? reinterpret_cast<HTREEITEM>(n->handle) : nullptr; }

std::string textOf(Tree& t, Node* n) {
  if (!n->textCallback) return n->text;
  char buf[264] = "";
  TVITEMA it{};
  it.mask = TVIF_TEXT;
  it.pszText = buf;
  // The parent is offered 260 characters of a 264-byte buffer, which leaves room for the
  // terminator set at index 260 below.
  it.cchTextMax = 260;
  uintptr_t h = n->handle;
  askParent(t, n, it);
  if (!alive(t, h)) return "";
  buf[260] = '\0';
  // The parent may have filled the buffer or pointed pszText at a string of its own, and either is
  // copied at once. The callback marker is again no string and counts as empty.
  std::string out = it.pszText && it.pszText != LPSTR_TEXTCALLBACKA ? it.pszText : "";
  // With TVIF_DI_SETITEM the answer is stored and the item stops being a callback, so the parent
  // is not asked again.
  if (it.mask & TVIF_DI_SETITEM) {
    n->text = out;
    n->textCallback = false;
  }
  return out;
}

int imageOf(Tree& t, Node* n, bool selected) {
  int image = selected ? n->selectedImage : n->image;
  if (image != I_IMAGECALLBACK) return image;
  TVITEMA it{};
  it.mask = selected ? TVIF_SELECTEDIMAGE : TVIF_IMAGE;
  // A parent that leaves the request unanswered thus yields -1 and not image 0, which would be a
  // real one.
  it.iImage = it.iSelectedImage = -1;
  uintptr_t h = n->handle;
  askParent(t, n, it);
  if (!alive(t, h)) return -1;
  int got = selected ? it.iSelectedImage : it.iImage;
  if (it.mask & TVIF_DI_SETITEM) (selected ? n->selectedImage : n->image) = got;
  return got;
}

// An explicit count wins over the real children, so a parent can announce children it has not
// inserted yet. An unanswered callback leaves cChildren at 0 and means none.
bool hasChildren(Tree& t, Node* n) {
  if (n->children == -2) return n->first != nullptr;
  if (n->children != I_CHILDRENCALLBACK) return n->children > 0;
  TVITEMA it{};
  it.mask = TVIF_CHILDREN;
  uintptr_t h = n->handle;
  askParent(t, n, it);
  if (!alive(t, h)) return false;
  if (it.mask & TVIF_DI_SETITEM) n->children = it.cChildren;
  return it.cChildren > 0;
}

const std::vector<Node*>& rowsOf(Tree& t) {
  if (!t.rowsDirty) return t.rows;
  // All rows are first marked hidden, and only the items reached below get a number again.
  for (auto& [h, node] : t.nodes) node->row = -1;
  t.rows.clear();
  // Depth first through the expanded items.
  std::vector<Node*> stack;
  // Pushed from last to first, so that the first is popped first. With A expanded over A1 and A2,
  // followed by B, the rows come out as A 0, A1 1, A2 2, B 3.
  for (Node* c = lastChild(&t.root); c; c = c->prev) stack.push_back(c);
  while (!stack.empty()) {
    Node* n = stack.back();
    stack.pop_back();
    // The parent was popped before its children were pushed, so its depth is already right.
    n->depth = n->parent == &t.root ? 0 : n->parent->depth + 1;
    n->row = static_cast<int>(t.rows.size());
    t.rows.push_back(n);
    if (n->state & TVIS_EXPANDED)
      for (Node* c = lastChild(n); c; c = c->prev) stack.push_back(c);
  }
  t.rowsDirty = false;
  return t.rows;
}

bool expand(Tree& t, Node* n, UINT code, bool byUser) {
  if (!n) return false;
  bool expanded = n->state & TVIS_EXPANDED;
  // TVE_TOGGLE is 3, the expand and collapse bits together, so it serves as a mask too and strips
  // modifiers such as TVE_COLLAPSERESET.
  UINT what = code & TVE_TOGGLE;
  if (what == TVE_TOGGLE) what = expanded ? TVE_COLLAPSE : TVE_EXPAND;
  if (what == TVE_EXPAND && expanded) return true;
  // A reset goes on even when the item is already collapsed, because its children are still to be
  // deleted.
  if (what == TVE_COLLAPSE && !expanded && !(code & TVE_COLLAPSERESET)) return true;
  if (what != TVE_EXPAND && what != TVE_COLLAPSE) return false;
  uintptr_t h = n->handle;
  // A program's expansion is told only the first time. TVE_COLLAPSERESET clears TVIS_EXPANDEDONCE,
  // so the expansion after it is told again and the parent can refill the item.
  bool tell = byUser || !(n->state & TVIS_EXPANDEDONCE);
  if (what == TVE_EXPAND && !hasChildren(t, n)) return false;
  if (!alive(t, h)) return false;
  // A non-zero answer refuses the change. The state bits are untouched so far, so nothing needs
  // undoing.
  if (tell && (notifyTree(t, TVN_ITEMEXPANDINGA, what, nullptr, n) || !alive(t, h))) return false;
  if (what == TVE_EXPAND) {
    n->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
  } else {
    n->state &= ~TVIS_EXPANDED;
    if (code & TVE_COLLAPSERESET) {
      while (n->first && alive(t, h))
        if (!deleteItem(t, n->first)) return false;
      n->state &= ~TVIS_EXPANDEDONCE;
    }
  }
  changed(t);
  if (tell) notifyTree(t, TVN_ITEMEXPANDEDA, what, nullptr, n);
  if (!alive(t, h)) return false;
  // A collapse that hides the selection moves it to the collapsed item.
  if (what == TVE_COLLAPSE && t.caret && t.caret != n && isWithin(t.caret, n))
    select(t, n, byUser ? TVC_BYMOUSE : TVC_UNKNOWN);
  return !t.gone;
}

void ensureVisible(Tree& t, Node* n) {
  if (!n) return;
  uintptr_t h = n->handle;
  // Handles of the ancestors, nearest first. They are walked backwards, so the outermost is
  // expanded first, and each is looked up again because expanding may notify the parent.
  std::vector<uintptr_t> up;
  for (Node* p = n->parent; p && p != &t.root; p = p->parent) up.push_back(p->handle);
  for (auto it = up.rbegin(); it != up.rend(); ++it) {
    if (!alive(t, *it)) return;
    Node* p = t.nodes[*it].get();
    if (!(p->state & TVIS_EXPANDED)) expand(t, p, TVE_EXPAND, false);
  }
  if (!alive(t, h)) return;
  rowsOf(t);
  // Still hidden, for instance because the parent refused to expand an ancestor.
  if (n->row < 0) return;
  int page = std::max(1, visibleCount(t));
  // Scrolls no further than needed. With top 0, a page of 10 and row 14, the new top is 14 - 10 +
  // 1 = 5, which shows rows 5 to 14.
  if (n->row < t.top) scrollTo(t, n->row);
  else if (n->row >= t.top + page) scrollTo(t, n->row - page + 1);
}

bool select(Tree& t, Node* n, UINT action) {
  // Selecting the selected item again tells the parent nothing, and only brings the item back into
  // view.
  if (n == t.caret) {
    if (n) ensureVisible(t, n);
    return true;
  }
  uintptr_t h = n ? n->handle : 0;
  Node* old = t.caret;
  if (notifyTree(t, TVN_SELCHANGINGA, action, old, n) || t.gone) return false;
  if (n && !alive(t, h)) return false;
  // Read afresh and not taken from `old`, as the parent may have moved the selection or deleted
  // that item during TVN_SELCHANGINGA.
  if (t.caret) {
    t.caret->state &= ~TVIS_SELECTED;
    redrawNode(t, t.caret);
  }
  old = t.caret;
  t.caret = n;
  if (n) {
    n->state |= TVIS_SELECTED;
    redrawNode(t, n);
  }
  notifyTree(t, TVN_SELCHANGEDA, action, old, t.caret);
  if (t.gone) return false;
  // Then the new selection is shown: its parents expanded, scrolled to.
  if (n && alive(t, h)) ensureVisible(t, n);
  return !t.gone;
}

void deleteAll(Tree& t) {
  // Everything goes: the selection is not moved from item to item.
  if (t.caret) t.caret->state &= ~TVIS_SELECTED;
  t.caret = nullptr;
  // Starts from the first top item each time, so items that the parent inserts at the root during
  // the notifications are deleted as well.
  while (t.root.first && !t.gone)
    if (!deleteItem(t, t.root.first)) return;
}

LRESULT itemMessage(Tree& t, UINT msg, WPARAM wParam, LPARAM lParam, bool* handled) {
  *handled = true;
  auto item = [&] { return nodeOf(t, reinterpret_cast<HTREEITEM>(lParam)); };
  switch (msg) {
    case TVM_INSERTITEMA: return reinterpret_cast<LRESULT>(insertItem(t, reinterpret_cast<const TVINSERTSTRUCTA*>(lParam)));
    case TVM_DELETEITEM: {
      auto h = reinterpret_cast<HTREEITEM>(lParam);
      if (!h || h == TVI_ROOT) {
        deleteAll(t);
        return !t.gone;
      }
      Node* n = item();
      return n ? deleteItem(t, n) : FALSE;
    }
    case TVM_EXPAND: return expand(t, item(), static_cast<UINT>(wParam), false) ? TRUE : FALSE;
    case TVM_GETCOUNT: return static_cast<LRESULT>(t.nodes.size());
    case TVM_GETITEMA: return getItem(t, reinterpret_cast<TVITEMA*>(lParam));
    case TVM_SETITEMA: return setItem(t, reinterpret_cast<const TVITEMA*>(lParam));
    case TVM_GETNEXTITEM:
      return reinterpret_cast<LRESULT>(handleOf(nextItem(t, static_cast<UINT>(wParam), reinterpret_cast<HTREEITEM>(lParam))));
    case TVM_SELECTITEM: {
      auto h = reinterpret_cast<HTREEITEM>(lParam);
      Node* n = item();
      // A null handle is allowed and clears the selection or the drop highlight, while an unknown
      // one fails.
      if (h && !n) return FALSE;
      switch (wParam) {
        case TVGN_CARET: return select(t, n, TVC_UNKNOWN) ? TRUE : FALSE;
        case TVGN_DROPHILITE:
          if (t.drop) redrawNode(t, t.drop);
          t.drop = n;
          if (n) redrawNode(t, n);
          return TRUE;
        case TVGN_FIRSTVISIBLE:
          if (!n) return FALSE;
          ensureVisible(t, n);
          // Expanding the ancestors notifies the parent, who may have deleted the item, so n is
          // checked before its row is read.
          if (t.gone || !alive(t, reinterpret_cast<uintptr_t>(h))) return FALSE;
          scrollTo(t, n->row);
          return TRUE;
        default: return FALSE;
      }
    }
    case TVM_ENSUREVISIBLE: {
      Node* n = item();
      if (!n) return FALSE;
      ensureVisible(t, n);
      return TRUE;
    }
    case TVM_SORTCHILDREN: {
      auto h = reinterpret_cast<HTREEITEM>(lParam);
      Node* parent = (!h || h == TVI_ROOT) ? &t.root : item();
      if (!parent) return FALSE;
      // The texts once each, then an order by them ignoring case.
      std::unordered_map<Node*, std::string> texts;
      std::vector<uintptr_t> all;
      // The handles are copied first, because asking for a callback text lets the parent insert or
      // delete items, which would upset a loop over the map itself.
      for (auto& [k, node] : t.nodes) all.push_back(k);
      for (uintptr_t k : all)
        if (alive(t, k)) texts[t.nodes[k].get()] = textOf(t, t.nodes[k].get());
      // The parent item itself may have been deleted while the texts were asked for.
      if (t.gone || (parent != &t.root && !alive(t, reinterpret_cast<uintptr_t>(h)))) return FALSE;
      sortTree(t, parent, wParam != 0, [&](Node* a, Node* b) { return compareNoCase(texts[a], texts[b]); });
      changed(t);
      return TRUE;
    }
    case TVM_SORTCHILDRENCB: {
      bool ok = sortByCallback(t, reinterpret_cast<const TVSORTCB*>(lParam), wParam != 0);
      if (t.gone) return FALSE;
      changed(t);
      return ok ? TRUE : FALSE;
    }
    // Tells the caller that the message does not concern the items and is still to be dealt with.
    default: *handled = false; return 0;
  }
}

}  // namespace vlm::comctl::tv

// The tree view driven through its messages in process: building and
// walking the tree, deleting (each item told, its handle refused after),
// expanding and collapsing, the selection, hit tests, the mouse and keys
// with their notifications in order, texts asked of the parent, sorting,
// and the parent destroying the control while it is told.
#include <cstring>
#include <random>

#include "NotifyParent.h"

namespace {

// Drives a tree view through window messages, as a program would, and checks the answers, the item
// states and what the parent is told. The static helpers wrap one message each, and sample() uses
// them to build the seven-item tree that most of the tests start from. The parent's side is
// scripted through the base class: answers holds the reply to a notification code, onNotify runs
// code while a notification is being delivered, and events() returns the log and empties it. A
// test therefore calls events() before the step it examines, to drop what the setup logged, and
// clears answers once a refusal has been checked.
class TreeViewTest : public NotifyParent {
 protected:
  // A test that makes a second control gives it another id and, where it matters, a plainer style;
  // the size stays 250 by 200, which the hit test's y of 190 relies on.
  HWND make(DWORD style = TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT, int id = 1) {
    return control(WC_TREEVIEW, style, 10, 10, 250, 200, id);
  }
  // The data travels as the item's lParam, so a notification handler or a sort callback can tell
  // items apart without their handles. The result is null when the control refuses the parent.
  static HTREEITEM add(HWND tv, HTREEITEM parent, const char* text, HTREEITEM after = TVI_LAST, LPARAM data = 0) {
    TVINSERTSTRUCTA in{};
    in.hParent = parent;
    in.hInsertAfter = after;
    in.item.mask = TVIF_TEXT | TVIF_PARAM;
    in.item.pszText = const_cast<char*>(text);
    in.item.lParam = data;
    return reinterpret_cast<HTREEITEM>(SendMessageA(tv, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&in)));
  }
  // The relation goes in wParam and the item it starts from in lParam. TVGN_ROOT and TVGN_CARET
  // start from no item, hence the null default.
  static HTREEITEM next(HWND tv, UINT code, HTREEITEM h = nullptr) {
    return reinterpret_cast<HTREEITEM>(SendMessageA(tv, TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(h)));
  }
  // Answers "(none)" when the control does not know the handle, so a deleted item can be told from
  // one whose text is empty.
  static std::string text(HWND tv, HTREEITEM h) {
    char buf[64] = "";
    TVITEMA it{};
    it.mask = TVIF_TEXT;
    it.hItem = h;
    it.pszText = buf;
    it.cchTextMax = sizeof buf;
    return SendMessageA(tv, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&it)) ? buf : "(none)";
  }
  // Asks for all the state bits, so callers mask the one they mean. The message's own answer is
  // dropped, so this does not tell whether the handle was valid.
  static UINT state(HWND tv, HTREEITEM h) {
    TVITEMA it{};
    it.mask = TVIF_STATE;
    it.hItem = h;
    it.stateMask = ~0u;
    SendMessageA(tv, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&it));
    return it.state;
  }
  static bool expandItem(HWND tv, HTREEITEM h, UINT code = TVE_EXPAND) {
    return SendMessageA(tv, TVM_EXPAND, code, reinterpret_cast<LPARAM>(h)) != 0;
  }
  static bool selectItem(HWND tv, HTREEITEM h) {
    return SendMessageA(tv, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(h)) != 0;
  }
  // TRUE asks for the rectangle of the text alone, not the whole row. The answer is not checked,
  // so the item must be showing: its parents have to be expanded first, or the rectangle is not a
  // position.
  static RECT labelOf(HWND tv, HTREEITEM h) {
    RECT r{};
    std::memcpy(&r, &h, sizeof h);  // the item goes in the rectangle
    SendMessageA(tv, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r));
    return r;
  }
  // A user, a folder with three children (the first with one of its own),
  // and a second root.
  struct Sample {
    HTREEITEM user, folder, a, b, c, deep, other;
  };
  // The children go in as b, a, c but end up a, b, c, which exercises TVI_LAST, TVI_FIRST and an
  // explicit predecessor. The numbers are the items' lParam; the selection and sorting tests
  // depend on a, b, c and deep being 3, 4, 5 and 6.
  Sample sample(HWND tv) {
    Sample s{};
    s.user = add(tv, TVI_ROOT, "user", TVI_LAST, 1);
    s.folder = add(tv, s.user, "folder", TVI_LAST, 2);
    s.b = add(tv, s.folder, "b", TVI_LAST, 4);
    s.a = add(tv, s.folder, "a", TVI_FIRST, 3);
    s.c = add(tv, s.folder, "c", s.b, 5);
    s.deep = add(tv, s.a, "deep", TVI_LAST, 6);
    s.other = add(tv, TVI_ROOT, "other", TVI_LAST, 7);
    return s;
  }
};

TEST_F(TreeViewTest, BuildingWalkingAndDeleting) {
  HWND tv = make();
  Sample s = sample(tv);
  EXPECT_EQ(SendMessageA(tv, TVM_GETCOUNT, 0, 0), 7);
  EXPECT_EQ(next(tv, TVGN_ROOT), s.user);
  EXPECT_EQ(next(tv, TVGN_NEXT, s.user), s.other);
  EXPECT_EQ(next(tv, TVGN_CHILD, s.folder), s.a);
  EXPECT_EQ(next(tv, TVGN_NEXT, s.a), s.b);
  EXPECT_EQ(next(tv, TVGN_NEXT, s.b), s.c);
  EXPECT_EQ(next(tv, TVGN_PREVIOUS, s.c), s.b);
  EXPECT_EQ(next(tv, TVGN_PARENT, s.deep), s.a);
  EXPECT_EQ(next(tv, TVGN_PARENT, s.user), nullptr);
  // Sorted among its siblings.
  HTREEITEM bb = add(tv, s.folder, "BB", TVI_SORT);
  // "BB" lands between b and c only if case is ignored; by character codes it would come before a.
  EXPECT_EQ(next(tv, TVGN_NEXT, s.b), bb);
  // Only the roots show until something is expanded.
  EXPECT_EQ(next(tv, TVGN_NEXTVISIBLE, s.user), s.other);
  // This counts the rows that fit in the window, not the items that show, so it exceeds 5 although
  // just the two roots are visible.
  EXPECT_EQ(SendMessageA(tv, TVM_GETVISIBLECOUNT, 0, 0) > 5, true);

  TVITEMA it{};
  it.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
  it.hItem = s.c;
  it.pszText = const_cast<char*>("sea");
  it.iImage = 2;
  it.iSelectedImage = 1;
  it.lParam = 55;
  EXPECT_TRUE(SendMessageA(tv, TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&it)));
  // Cleared so that the values checked below come from the control and are not left over from the
  // call that set them.
  it = TVITEMA{};
  it.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_CHILDREN;
  it.hItem = s.c;
  ASSERT_TRUE(SendMessageA(tv, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&it)));
  EXPECT_EQ(it.iImage, 2);
  EXPECT_EQ(it.iSelectedImage, 1);
  EXPECT_EQ(it.lParam, 55);
  EXPECT_EQ(it.cChildren, 0);
  EXPECT_EQ(text(tv, s.c), "sea");

  // A deletion tells each item, children first; their handles go.
  events();
  EXPECT_TRUE(SendMessageA(tv, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(s.folder)));
  // Six are told: folder, a, deep, b, BB and c. Of the eight items that leaves user and other.
  EXPECT_EQ(events(), "tv-deleteitem tv-deleteitem tv-deleteitem tv-deleteitem tv-deleteitem tv-deleteitem");
  EXPECT_EQ(SendMessageA(tv, TVM_GETCOUNT, 0, 0), 2);
  EXPECT_EQ(text(tv, s.deep), "(none)");
  // A stale handle has to be recognised as such; the control may not follow it to the item it once
  // named.
  EXPECT_FALSE(SendMessageA(tv, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(s.deep)));
  EXPECT_EQ(add(tv, s.a, "orphan"), nullptr);  // under an item that is gone
  EXPECT_TRUE(SendMessageA(tv, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT)));
  EXPECT_EQ(SendMessageA(tv, TVM_GETCOUNT, 0, 0), 0);
}

TEST_F(TreeViewTest, ExpandingAndCollapsing) {
  HWND tv = make();
  Sample s = sample(tv);
  events();
  // A program's expansion is told the first time only.
  EXPECT_TRUE(expandItem(tv, s.user));
  EXPECT_EQ(events(), "itemexpanding itemexpanded");
  EXPECT_TRUE(state(tv, s.user) & TVIS_EXPANDED);
  EXPECT_EQ(next(tv, TVGN_NEXTVISIBLE, s.user), s.folder);
  // The item has been expanded once by now, so neither this collapse nor the expansion after it is
  // told.
  expandItem(tv, s.user, TVE_COLLAPSE);
  expandItem(tv, s.user);
  EXPECT_EQ(events(), "");
  // An item without children does not expand.
  EXPECT_FALSE(expandItem(tv, s.c));
  // The parent may refuse.
  answers[TVN_ITEMEXPANDING] = TRUE;
  EXPECT_FALSE(expandItem(tv, s.folder));
  EXPECT_FALSE(state(tv, s.folder) & TVIS_EXPANDED);
  answers.clear();
  EXPECT_TRUE(expandItem(tv, s.folder));
  // Collapsing over the selection moves it to the collapsed item.
  selectItem(tv, s.b);
  // Drops the folder's first expansion and the selection of b, leaving the log to the collapse
  // alone.
  events();
  expandItem(tv, s.folder, TVE_COLLAPSE);
  EXPECT_EQ(next(tv, TVGN_CARET), s.folder);
  EXPECT_EQ(events(), "selchanging selchanged");
  // TVE_COLLAPSERESET drops the children, told; the next expansion is told.
  expandItem(tv, s.folder, TVE_COLLAPSE | TVE_COLLAPSERESET);
  EXPECT_EQ(next(tv, TVGN_CHILD, s.folder), nullptr);
  // The folder was already collapsed, yet its children still go: a, deep, b and c, four in all.
  EXPECT_EQ(events(), "tv-deleteitem tv-deleteitem tv-deleteitem tv-deleteitem");
  TVITEMA it{};
  it.mask = TVIF_CHILDREN;
  it.hItem = s.folder;
  // Without this claim the emptied folder would be refused like c above, before the parent got a
  // chance to fill it.
  it.cChildren = 1;  // children to come when it is expanded
  SendMessageA(tv, TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&it));
  // Fills the folder on demand: the child is inserted while TVN_ITEMEXPANDING is being delivered,
  // so it is there when the expansion goes on.
  onNotify = [&](NMHDR* h) {
    if (h->code == TVN_ITEMEXPANDING) add(tv, reinterpret_cast<NMTREEVIEWA*>(h)->itemNew.hItem, "late");
  };
  EXPECT_TRUE(expandItem(tv, s.folder));
  EXPECT_EQ(text(tv, next(tv, TVGN_CHILD, s.folder)), "late");
  EXPECT_EQ(events(), "itemexpanding itemexpanded");
}

TEST_F(TreeViewTest, SelectionIsToldAndMayBeRefused) {
  HWND tv = make();
  Sample s = sample(tv);
  std::vector<UINT> actions;
  std::vector<LPARAM> olds, news;
  // Records completed changes only; the lParam in the old and new item identifies which items were
  // involved.
  onNotify = [&](NMHDR* h) {
    if (h->code != TVN_SELCHANGED) return;
    auto* nm = reinterpret_cast<NMTREEVIEWA*>(h);
    actions.push_back(nm->action);
    olds.push_back(nm->itemOld.lParam);
    news.push_back(nm->itemNew.lParam);
  };
  events();
  // A hidden item selected: then its parents are expanded to show it.
  EXPECT_TRUE(selectItem(tv, s.deep));
  // The three pairs after the selection are for user, folder and a, none of which had been
  // expanded before.
  EXPECT_EQ(events(), "selchanging selchanged itemexpanding itemexpanded itemexpanding itemexpanded itemexpanding itemexpanded");
  EXPECT_TRUE(state(tv, s.a) & TVIS_EXPANDED);
  EXPECT_TRUE(state(tv, s.deep) & TVIS_SELECTED);
  EXPECT_TRUE(selectItem(tv, s.c));
  EXPECT_FALSE(state(tv, s.deep) & TVIS_SELECTED);
  // Stops the test here if a change is missing, since the checks below index the second entry.
  ASSERT_EQ(actions.size(), 2u);
  // A selection made by message carries TVC_UNKNOWN, as neither the mouse nor the keyboard caused
  // it. It went from deep (6) to c (5).
  EXPECT_EQ(actions[1], static_cast<UINT>(TVC_UNKNOWN));
  EXPECT_EQ(olds[1], 6);
  EXPECT_EQ(news[1], 5);
  answers[TVN_SELCHANGING] = TRUE;
  EXPECT_FALSE(selectItem(tv, s.a));
  EXPECT_EQ(next(tv, TVGN_CARET), s.c);
  answers.clear();
  // Deleting the selection moves it to the next sibling, or the one before,
  // or the parent.
  SendMessageA(tv, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(s.c));
  // c was the last child and has no next sibling, so the selection falls back to the one before
  // it.
  EXPECT_EQ(next(tv, TVGN_CARET), s.b);
}

TEST_F(TreeViewTest, HitTestsAndTheMouse) {
  HWND tv = make();
  Sample s = sample(tv);
  expandItem(tv, s.user);
  RECT folder = labelOf(tv, s.folder);
  // The points to the left of the label are measured in indents, so the cases hold whatever width
  // the control uses.
  int indent = static_cast<int>(SendMessageA(tv, TVM_GETINDENT, 0, 0));
  int mid = (folder.top + folder.bottom) / 2;
  struct Case {
    int x, y;
    HTREEITEM item;
    UINT flags;
  };
  // The folder is one level down and the roots have lines too, so two indent columns lie left of
  // its label. With an indent of 19 and a label at 38, say, x = 29 falls in the button's column
  // and x = 17 in the column of its parent. At y = 190 the point is below the three rows that
  // show.
  const Case cases[] = {
      {folder.left + 3, mid, s.folder, TVHT_ONITEMLABEL},
      {folder.left - indent / 2, mid, s.folder, TVHT_ONITEMBUTTON},
      {folder.left - indent - 2, mid, s.folder, TVHT_ONITEMINDENT},
      {folder.right + 5, mid, s.folder, TVHT_ONITEMRIGHT},
      {folder.left + 3, 190, nullptr, TVHT_NOWHERE},
      {-1, mid, nullptr, TVHT_TOLEFT},
  };
  for (const Case& c : cases) {
    TVHITTESTINFO hit{{c.x, c.y}, 0, nullptr};
    EXPECT_EQ(reinterpret_cast<HTREEITEM>(SendMessageA(tv, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit))), c.item)
        << c.x << "," << c.y;
    EXPECT_EQ(hit.flags, c.flags) << c.x << "," << c.y;
  }
  events();
  // A click tells NM_CLICK before the selection changes.
  click(tv, folder.left + 3, mid);
  EXPECT_EQ(events(), "setfocus click selchanging selchanged");
  EXPECT_EQ(next(tv, TVGN_CARET), s.folder);
  // The button expands at the press.
  click(tv, folder.left - indent / 2, mid);
  // No setfocus this time, as the control already has it. The click comes last because it is told
  // at the release, after the press has expanded the item.
  EXPECT_EQ(events(), "itemexpanding itemexpanded click");
  EXPECT_TRUE(state(tv, s.folder) & TVIS_EXPANDED);
  // A double click collapses again (the first click selects nothing new).
  doubleClick(tv, folder.left + 3, mid);
  // A collapse is told under the same two names as an expansion. Done by the user it is told
  // although the item was expanded before, unlike a program's.
  EXPECT_EQ(events(), "click dblclk itemexpanding itemexpanded");
  EXPECT_FALSE(state(tv, s.folder) & TVIS_EXPANDED);
  // An answered click changes nothing.
  answers[NM_CLICK] = TRUE;
  // Measured only now because the collapse has moved this row up.
  RECT other = labelOf(tv, s.other);
  click(tv, other.left + 3, (other.top + other.bottom) / 2);
  EXPECT_EQ(next(tv, TVGN_CARET), s.folder);
  answers.clear();
  events();
  rightClick(tv, other.left + 3, (other.top + other.bottom) / 2);
  // No selection change is logged: the right button leaves the caret on the folder.
  EXPECT_EQ(events(), "rclick contextmenu");
}

TEST_F(TreeViewTest, Keys) {
  HWND tv = make();
  Sample s = sample(tv);
  SetFocus(tv);
  events();
  key(tv, VK_DOWN);  // nothing selected: the first row
  EXPECT_EQ(next(tv, TVGN_CARET), s.user);
  // 40 is VK_DOWN; the parent hears of the key before the control acts on it.
  EXPECT_EQ(events(), "tv-keydown:40 selchanging selchanged");
  key(tv, VK_RIGHT);  // expands
  EXPECT_TRUE(state(tv, s.user) & TVIS_EXPANDED);
  key(tv, VK_RIGHT);  // to the first child
  EXPECT_EQ(next(tv, TVGN_CARET), s.folder);
  key(tv, VK_LEFT);  // to the parent
  EXPECT_EQ(next(tv, TVGN_CARET), s.user);
  key(tv, VK_LEFT);  // collapses
  EXPECT_FALSE(state(tv, s.user) & TVIS_EXPANDED);
  // Goes to the last row that shows. With user collapsed again that is the second root.
  key(tv, VK_END);
  EXPECT_EQ(next(tv, TVGN_CARET), s.other);
  events();
  key(tv, VK_RETURN);
  EXPECT_EQ(events(), "tv-keydown:13 return");
}

TEST_F(TreeViewTest, TextsAndChildrenAskedOfTheParent) {
  HWND tv = make();
  TVINSERTSTRUCTA in{};
  in.hParent = TVI_ROOT;
  in.hInsertAfter = TVI_LAST;
  in.item.mask = TVIF_TEXT | TVIF_CHILDREN | TVIF_PARAM | TVIF_IMAGE;
  in.item.pszText = LPSTR_TEXTCALLBACK;
  in.item.cChildren = I_CHILDRENCALLBACK;
  in.item.iImage = I_IMAGECALLBACK;
  in.item.lParam = 9;
  auto h = reinterpret_cast<HTREEITEM>(SendMessageA(tv, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&in)));
  int asked = 0;
  // The three values were inserted as callbacks, so the control stores none and asks here, the
  // mask saying which are wanted. The text is written into the control's buffer within cchTextMax;
  // the item's lParam of 9 gives "item 9".
  onNotify = [&](NMHDR* hdr) {
    if (hdr->code != TVN_GETDISPINFO) return;
    auto* di = reinterpret_cast<NMTVDISPINFOA*>(hdr);
    ++asked;
    if (di->item.mask & TVIF_TEXT) snprintf(di->item.pszText, static_cast<size_t>(di->item.cchTextMax), "item %ld", static_cast<long>(di->item.lParam));
    if (di->item.mask & TVIF_CHILDREN) di->item.cChildren = 1;
    if (di->item.mask & TVIF_IMAGE) di->item.iImage = 2;
  };
  EXPECT_EQ(text(tv, h), "item 9");
  TVITEMA it{};
  it.mask = TVIF_CHILDREN | TVIF_IMAGE;
  it.hItem = h;
  SendMessageA(tv, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&it));
  EXPECT_EQ(it.cChildren, 1);
  EXPECT_EQ(it.iImage, 2);
  // Counts afresh so that only painting is measured. UpdateWindow makes the control paint before
  // the check; how often it asks is left open.
  asked = 0;
  InvalidateRect(tv, nullptr, TRUE);
  UpdateWindow(tv);
  EXPECT_GT(asked, 0);
}

// A negative answer puts the first item ahead, so larger data comes first: for c (5) and a (3) it
// gives 3 - 5 = -2.
int CALLBACK byDataDown(LPARAM a, LPARAM b, LPARAM) { return static_cast<int>(b - a); }
// Answers -1, 0 or 1 regardless of the items, so its answers fit no order. The fixed seed gives
// the same sequence in every run.
int CALLBACK contradicting(LPARAM, LPARAM, LPARAM) {
  static std::mt19937 rng(7);
  return static_cast<int>(rng() % 3) - 1;
}

TEST_F(TreeViewTest, Sorting) {
  HWND tv = make();
  Sample s = sample(tv);
  TVSORTCB cb{s.folder, byDataDown, 0};
  EXPECT_TRUE(SendMessageA(tv, TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(&cb)));
  EXPECT_EQ(next(tv, TVGN_CHILD, s.folder), s.c);
  EXPECT_EQ(next(tv, TVGN_NEXT, s.c), s.b);
  EXPECT_TRUE(SendMessageA(tv, TVM_SORTCHILDREN, 0, reinterpret_cast<LPARAM>(s.folder)));
  // Sorted by text this time, which undoes the descending order and brings a back to the front.
  EXPECT_EQ(next(tv, TVGN_CHILD, s.folder), s.a);
  HWND big = make(0, 2);
  for (int i = 0; i < 300; ++i) add(big, TVI_ROOT, "x", TVI_LAST, i);
  TVSORTCB bad{TVI_ROOT, contradicting, 0};
  // No particular order can be expected here; the sort has to finish and keep the sibling chain
  // whole, which the walk below checks by counting the items.
  EXPECT_TRUE(SendMessageA(big, TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(&bad)));
  int n = 0;
  for (HTREEITEM h = next(big, TVGN_ROOT); h; h = next(big, TVGN_NEXT, h)) ++n;
  EXPECT_EQ(n, 300);
}

TEST_F(TreeViewTest, DestroyingTellsEveryItemAndTheParentMayDestroyItWhileTold) {
  HWND tv = make();
  sample(tv);
  events();
  DestroyWindow(tv);
  EXPECT_EQ(events(), "tv-deleteitem tv-deleteitem tv-deleteitem tv-deleteitem tv-deleteitem tv-deleteitem tv-deleteitem");
  HWND again = make(TVS_HASLINES, 2);
  Sample s = sample(again);
  // Destroys the control from inside its own notification. Selecting the hidden deep would go on
  // to expand its parents after TVN_SELCHANGED, so the control must notice on return that its
  // window and items are gone.
  onNotify = [&](NMHDR* h) {
    if (h->code == TVN_SELCHANGED) DestroyWindow(h->hwndFrom);
  };
  selectItem(again, s.deep);
  EXPECT_FALSE(IsWindow(again));
}

}  // namespace

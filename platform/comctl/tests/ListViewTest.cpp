// The list view driven through its messages in process: items and
// sub-items, states with their notifications, the geometry of each mode,
// columns, sorting, the mouse and keys as the user gives them, texts asked
// of the parent, and the parent destroying the control while it is told.
#include <algorithm>
#include <random>

#include "gdi/devicetarget.h"
#include "user/vlmdrive.h"

#include "ListViewFixture.h"

namespace {

TEST_F(ListViewTest, ItemsAndSubItems) {
  HWND lv = report(LVS_REPORT, 5);
  EXPECT_EQ(count(lv), 5);
  EXPECT_EQ(events(), "insertitem:0 insertitem:1 insertitem:2 insertitem:3 insertitem:4");
  EXPECT_EQ(text(lv, 2), "row 2");
  EXPECT_EQ(text(lv, 2, 1), "size 2");
  EXPECT_EQ(text(lv, 2, 2), "");  // a sub-item never set
  char small[4] = "";
  LVITEMA it{};
  it.iSubItem = 1;
  it.pszText = small;
  it.cchTextMax = sizeof small;
  EXPECT_EQ(send(lv, LVM_GETITEMTEXT, 3, &it), 3);
  EXPECT_STREQ(small, "siz");
  it = LVITEMA{};
  it.mask = LVIF_PARAM | LVIF_IMAGE | LVIF_STATE;
  it.iItem = 4;
  it.stateMask = ~0u;
  ASSERT_TRUE(send(lv, LVM_GETITEM, 0, &it));
  EXPECT_EQ(it.lParam, 1004);
  EXPECT_EQ(it.iImage, 0);
  EXPECT_EQ(it.state, 0u);

  // Item text changes are told as item changes; sub-item texts are not.
  setText(lv, 1, 0, "first");
  setText(lv, 1, 2, "kind");
  EXPECT_EQ(text(lv, 1), "first");
  EXPECT_EQ(text(lv, 1, 2), "kind");
  EXPECT_EQ(events(), "itemchanging:1 itemchanged:1");
  // Past the end appends; a sub-item cannot be inserted.
  EXPECT_EQ(insert(lv, 99, "last"), 5);
  it = LVITEMA{};
  it.mask = LVIF_TEXT;
  it.iSubItem = 1;
  EXPECT_EQ(send(lv, LVM_INSERTITEM, 0, &it), -1);

  EXPECT_TRUE(send(lv, LVM_DELETEITEM, 0));
  EXPECT_EQ(text(lv, 0), "first");
  EXPECT_FALSE(send(lv, LVM_DELETEITEM, 9));
  events();
  // Deleting all: each item is told unless the parent says it need not be.
  EXPECT_TRUE(send(lv, LVM_DELETEALLITEMS));
  EXPECT_EQ(events(), "deleteallitems deleteitem:0 deleteitem:1 deleteitem:2 deleteitem:3 deleteitem:4");
  fill(lv, 3);
  events();
  answers[LVN_DELETEALLITEMS] = TRUE;
  send(lv, LVM_DELETEALLITEMS);
  EXPECT_EQ(events(), "deleteallitems");
  EXPECT_EQ(count(lv), 0);
}

TEST_F(ListViewTest, StatesFocusAndSingleSelection) {
  HWND lv = report(LVS_REPORT | LVS_SINGLESEL, 5);
  events();
  setState(lv, 1, LVIS_SELECTED | LVIS_FOCUSED);
  EXPECT_EQ(events(), "itemchanging:1 itemchanged:1");
  // One focus and, single-select, one selection: item 1 loses both in one
  // change before item 3 gains them.
  setState(lv, 3, LVIS_SELECTED | LVIS_FOCUSED);
  EXPECT_EQ(events(), "itemchanging:1 itemchanged:1 itemchanging:3 itemchanged:3");
  EXPECT_EQ(send(lv, LVM_GETSELECTEDCOUNT), 1);
  EXPECT_EQ(send(lv, LVM_GETNEXTITEM, -1, LVNI_SELECTED), 3);
  EXPECT_EQ(send(lv, LVM_GETNEXTITEM, -1, LVNI_FOCUSED), 3);
  EXPECT_EQ(send(lv, LVM_GETNEXTITEM, 3, LVNI_SELECTED), -1);
  EXPECT_EQ(send(lv, LVM_GETNEXTITEM, 1, LVNI_ALL), 2);
  EXPECT_EQ(send(lv, LVM_GETNEXTITEM, 3, LVNI_BELOW), 4);
  EXPECT_EQ(send(lv, LVM_GETNEXTITEM, 4, LVNI_BELOW), -1);
  EXPECT_EQ(send(lv, LVM_GETITEMSTATE, 3, LVIS_SELECTED), LVIS_SELECTED);
  // Setting what is there tells nobody.
  setState(lv, 3, LVIS_SELECTED, LVIS_SELECTED);
  EXPECT_EQ(events(), "");
  // The parent may refuse a change.
  answers[LVN_ITEMCHANGING] = TRUE;
  setState(lv, 0, LVIS_SELECTED);
  EXPECT_EQ(send(lv, LVM_GETITEMSTATE, 0, LVIS_SELECTED), 0);
  answers.clear();
  events();
  // -1: every item.
  LVITEMA none{};
  none.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  send(lv, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), &none);
  EXPECT_EQ(events(), "itemchanging:3 itemchanged:3");
  EXPECT_EQ(send(lv, LVM_GETNEXTITEM, -1, LVNI_FOCUSED), -1);

  // Several selected without LVS_SINGLESEL.
  HWND multi = report(LVS_REPORT, 4, 1);
  setState(multi, 0, LVIS_SELECTED);
  setState(multi, 2, LVIS_SELECTED);
  EXPECT_EQ(send(multi, LVM_GETSELECTEDCOUNT), 2);
  EXPECT_EQ(send(multi, LVM_GETNEXTITEM, 0, LVNI_SELECTED), 2);
}

TEST_F(ListViewTest, ReportGeometryAndHitTests) {
  HWND lv = report(LVS_REPORT, 40);
  RECT row0 = rect(lv, 0, LVIR_BOUNDS), row1 = rect(lv, 1, LVIR_BOUNDS);
  int h = row1.top - row0.top;
  EXPECT_GT(h, 10);
  EXPECT_EQ(row0.left, 0);
  EXPECT_EQ(row0.right, 100 + 60 + 80);  // every column
  EXPECT_GT(row0.top, 10);                // below the header
  RECT label = rect(lv, 0, LVIR_LABEL);
  EXPECT_EQ(label.right, 100);  // the first column
  int perPage = static_cast<int>(send(lv, LVM_GETCOUNTPERPAGE));
  EXPECT_EQ(perPage, (clientHeight(lv) - row0.top) / h);

  struct Case {
    int x, y, item;
    UINT flags;
  };
  const Case cases[] = {
      {20, row1.top + 2, 1, LVHT_ONITEMLABEL},
      {130, row1.top + 2, -1, LVHT_NOWHERE},  // a sub-item's column hits no item
      {20, -3, -1, LVHT_ABOVE},
      {20, 1000, -1, LVHT_BELOW},
  };
  for (const Case& c : cases) {
    LVHITTESTINFO hit{{c.x, c.y}, 0, 0, 0};
    EXPECT_EQ(send(lv, LVM_HITTEST, 0, &hit), c.item) << c.x << "," << c.y;
    EXPECT_EQ(hit.flags, c.flags) << c.x << "," << c.y;
  }

  // Scrolling: an item below the page is brought in at the bottom.
  EXPECT_EQ(send(lv, LVM_GETTOPINDEX), 0);
  EXPECT_TRUE(send(lv, LVM_ENSUREVISIBLE, 30, FALSE));
  EXPECT_EQ(send(lv, LVM_GETTOPINDEX), 30 - perPage + 1);
  EXPECT_EQ(rect(lv, 30, LVIR_BOUNDS).bottom, row0.top + perPage * h);
  EXPECT_TRUE(send(lv, LVM_ENSUREVISIBLE, 2, FALSE));
  EXPECT_EQ(send(lv, LVM_GETTOPINDEX), 2);
  send(lv, LVM_SCROLL, 0, 3 * h);
  EXPECT_EQ(send(lv, LVM_GETTOPINDEX), 5);
  SendMessageA(lv, WM_VSCROLL, SB_BOTTOM, 0);
  EXPECT_EQ(send(lv, LVM_GETTOPINDEX), 40 - perPage);
  SendMessageA(lv, WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(send(lv, LVM_GETTOPINDEX), 40 - perPage);
  EXPECT_FALSE(send(lv, LVM_ENSUREVISIBLE, 40, FALSE));

  // The string width is the text's in the control's font.
  HDC dc = GetDC(lv);
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SIZE s{};
  GetTextExtentPoint32A(dc, "Widest text", 11, &s);
  SelectObject(dc, old);
  ReleaseDC(lv, dc);
  EXPECT_EQ(send(lv, LVM_GETSTRINGWIDTH, 0, "Widest text"), s.cx);
}

TEST_F(ListViewTest, ColumnsAndAutosize) {
  HWND lv = report(LVS_REPORT, 3);
  setText(lv, 1, 1, "a much longer size text");
  EXPECT_EQ(send(lv, LVM_GETCOLUMNWIDTH, 1), 60);
  EXPECT_TRUE(send(lv, LVM_SETCOLUMNWIDTH, 1, MAKELPARAM(LVSCW_AUTOSIZE, 0)));
  int wide = static_cast<int>(send(lv, LVM_GETCOLUMNWIDTH, 1));
  EXPECT_EQ(wide, static_cast<int>(send(lv, LVM_GETSTRINGWIDTH, 0, "a much longer size text")) + 12);
  // The last column with its heading fills what the others leave.
  EXPECT_TRUE(send(lv, LVM_SETCOLUMNWIDTH, 2, MAKELPARAM(LVSCW_AUTOSIZE_USEHEADER, 0)));
  RECT c{};
  GetClientRect(lv, &c);
  EXPECT_EQ(send(lv, LVM_GETCOLUMNWIDTH, 2), c.right - 100 - wide);
  EXPECT_FALSE(send(lv, LVM_SETCOLUMNWIDTH, 7, 50));
  // The header shows the columns.
  HWND header = reinterpret_cast<HWND>(send(lv, LVM_GETHEADER));
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0), 3);
  HDITEMA hi{};
  hi.mask = HDI_WIDTH;
  SendMessageA(header, HDM_GETITEM, 1, reinterpret_cast<LPARAM>(&hi));
  EXPECT_EQ(hi.cxy, wide);
  char name[16] = "";
  LVCOLUMNA col{};
  col.mask = LVCF_TEXT | LVCF_SUBITEM | LVCF_FMT;
  col.pszText = name;
  col.cchTextMax = sizeof name;
  ASSERT_TRUE(send(lv, LVM_GETCOLUMN, 1, &col));
  EXPECT_STREQ(name, "Size");
  EXPECT_EQ(col.iSubItem, 1);
  EXPECT_EQ(col.fmt, LVCFMT_RIGHT);
  EXPECT_TRUE(send(lv, LVM_DELETECOLUMN, 2));
  EXPECT_EQ(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0), 2);
  // A click on a heading is a column click; a dragged divider is the
  // column's new width.
  events();
  RECT h{};
  SendMessageA(header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&h));
  click(header, h.left + 10, 5);
  EXPECT_EQ(events(), "hd-itemclick:1 columnclick:1");
  SendMessageA(header, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 5));
  SendMessageA(header, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(120, 5));
  SendMessageA(header, WM_LBUTTONUP, 0, MAKELPARAM(120, 5));
  EXPECT_EQ(send(lv, LVM_GETCOLUMNWIDTH, 0), 120);
}

int CALLBACK byParamDown(LPARAM a, LPARAM b, LPARAM sign) { return static_cast<int>(sign * (a - b)); }

int CALLBACK contradicting(LPARAM, LPARAM, LPARAM seed) {
  static std::mt19937 rng(static_cast<unsigned>(seed));
  return static_cast<int>(rng() % 3) - 1;
}

TEST_F(ListViewTest, SortingKeepsStatesWithTheirItems) {
  HWND lv = report(LVS_REPORT, 6);
  setState(lv, 1, LVIS_SELECTED | LVIS_FOCUSED);
  EXPECT_TRUE(send(lv, LVM_SORTITEMS, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(byParamDown)));
  EXPECT_EQ(text(lv, 0), "row 5");
  EXPECT_EQ(text(lv, 5), "row 0");
  EXPECT_EQ(send(lv, LVM_GETNEXTITEM, -1, LVNI_FOCUSED), 4);
  EXPECT_EQ(text(lv, static_cast<int>(send(lv, LVM_GETNEXTITEM, -1, LVNI_SELECTED))), "row 1");
  // A function that contradicts itself gives some order of every item.
  HWND big = report(LVS_REPORT, 500, 2);
  for (int seed = 1; seed <= 3; ++seed) EXPECT_TRUE(send(big, LVM_SORTITEMS, static_cast<WPARAM>(seed), reinterpret_cast<LPARAM>(contradicting)));
  std::vector<LPARAM> params;
  for (int i = 0; i < 500; ++i) params.push_back(param(big, i));
  std::sort(params.begin(), params.end());
  for (int i = 0; i < 500; ++i) EXPECT_EQ(params[static_cast<size_t>(i)], 1000 + i);
  EXPECT_FALSE(send(big, LVM_SORTITEMS, 0, 0));

  // The sort styles place each new item by its text, ignoring case.
  HWND sorted = control(WC_LISTVIEW, LVS_REPORT | LVS_SORTASCENDING, 10, 10, 200, 100, 3);
  for (const char* t : {"pear", "Apple", "fig", "apple"}) insert(sorted, 0, t);
  EXPECT_EQ(text(sorted, 0), "Apple");
  EXPECT_EQ(text(sorted, 1), "apple");
  EXPECT_EQ(text(sorted, 3), "pear");
}

TEST_F(ListViewTest, FindingItems) {
  HWND lv = report(LVS_REPORT, 5);
  LVFINDINFOA f{};
  f.flags = LVFI_PARAM;
  f.lParam = 1003;
  EXPECT_EQ(send(lv, LVM_FINDITEM, static_cast<WPARAM>(-1), &f), 3);
  EXPECT_EQ(send(lv, LVM_FINDITEM, 3, &f), -1);
  f.flags |= LVFI_WRAP;
  EXPECT_EQ(send(lv, LVM_FINDITEM, 3, &f), 3);
  f.flags = LVFI_STRING;
  f.psz = "ROW 2";
  EXPECT_EQ(send(lv, LVM_FINDITEM, static_cast<WPARAM>(-1), &f), 2);
  f.flags = LVFI_PARTIAL | LVFI_STRING;
  f.psz = "ro";
  EXPECT_EQ(send(lv, LVM_FINDITEM, 0, &f), 1);
}

TEST_F(ListViewTest, MouseSelectionAndNotificationsInOrder) {
  HWND lv = report(LVS_REPORT, 6);
  setState(lv, 0, LVIS_SELECTED | LVIS_FOCUSED);
  events();
  RECT r2 = rect(lv, 2, LVIR_LABEL), r4 = rect(lv, 4, LVIR_LABEL);
  click(lv, 20, r2.top + 3);
  EXPECT_EQ(events(), "setfocus itemchanging:0 itemchanged:0 itemchanging:2 itemchanged:2 click:2");
  click(lv, 20, r4.top + 3, MK_CONTROL);
  EXPECT_EQ(send(lv, LVM_GETSELECTEDCOUNT), 2);
  EXPECT_EQ(events(), "itemchanging:2 itemchanged:2 itemchanging:4 itemchanged:4 click:4");  // item 2 keeps its selection
  // Shift: the range from the last plain or Ctrl click (4) to the item.
  click(lv, 20, r2.top + 3, MK_SHIFT);
  EXPECT_EQ(send(lv, LVM_GETSELECTEDCOUNT), 3);
  EXPECT_EQ(send(lv, LVM_GETNEXTITEM, -1, LVNI_FOCUSED), 2);
  events();
  // A double click passed on with MK_SHIFT added (as a subclass that
  // handles the presses itself does) leaves the selection and is told;
  // a plain one selects the item alone.
  SendMessageA(lv, WM_LBUTTONDBLCLK, MK_LBUTTON | MK_SHIFT, MAKELPARAM(20, r4.top + 3));
  SendMessageA(lv, WM_LBUTTONUP, 0, MAKELPARAM(20, r4.top + 3));
  EXPECT_EQ(events(), "dblclk:4");
  EXPECT_EQ(send(lv, LVM_GETSELECTEDCOUNT), 3);
  doubleClick(lv, 20, r4.top + 3);
  EXPECT_EQ(send(lv, LVM_GETSELECTEDCOUNT), 1);
  // A click on no item clears the selection and tells -1.
  events();
  click(lv, 20, clientHeight(lv) - 2);
  EXPECT_EQ(send(lv, LVM_GETSELECTEDCOUNT), 0);
  EXPECT_EQ(events(), "itemchanging:4 itemchanged:4 click:-1");
  // A right click selects the item under it (item 4 kept the focus until
  // now), tells NM_RCLICK, then the context menu goes to the parent.
  rightClick(lv, 20, r2.top + 3);
  EXPECT_EQ(events(), "itemchanging:4 itemchanged:4 itemchanging:2 itemchanged:2 rclick:2 contextmenu");
  answers[NM_RCLICK] = TRUE;
  rightClick(lv, 20, r2.top + 3);
  EXPECT_EQ(events(), "rclick:2");
}

TEST_F(ListViewTest, KeysAreToldThenMoveTheSelection) {
  HWND lv = report(LVS_REPORT | LVS_SINGLESEL, 30);
  SetFocus(lv);
  events();
  key(lv, VK_DOWN);  // no focus yet: the first item
  EXPECT_EQ(events(), "keydown:40 itemchanging:0 itemchanged:0");
  key(lv, VK_DOWN);
  EXPECT_EQ(send(lv, LVM_GETNEXTITEM, -1, LVNI_SELECTED), 1);
  key(lv, VK_END);
  EXPECT_EQ(send(lv, LVM_GETNEXTITEM, -1, LVNI_SELECTED), 29);
  EXPECT_GT(send(lv, LVM_GETTOPINDEX), 0);  // brought into view
  events();
  key(lv, VK_DOWN);  // at the end
  EXPECT_EQ(events(), "keydown:40");
  key(lv, VK_HOME);
  EXPECT_EQ(send(lv, LVM_GETTOPINDEX), 0);
  key(lv, VK_NEXT);
  EXPECT_EQ(send(lv, LVM_GETNEXTITEM, -1, LVNI_SELECTED), send(lv, LVM_GETCOUNTPERPAGE) - 1);
  events();
  key(lv, VK_RETURN);
  EXPECT_EQ(events(), "keydown:13 return");
  EXPECT_EQ(SendMessageA(lv, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS | DLGC_WANTCHARS);
}

TEST_F(ListViewTest, TextsAndImagesAskedOfTheParent) {
  HWND lv = report(LVS_REPORT, 0);
  LVITEMA it{};
  it.mask = LVIF_TEXT | LVIF_IMAGE;
  it.pszText = LPSTR_TEXTCALLBACK;
  it.iImage = I_IMAGECALLBACK;
  for (int i = 0; i < 3; ++i) {
    it.iItem = i;
    send(lv, LVM_INSERTITEM, 0, &it);
  }
  int asked = 0;
  onNotify = [&](NMHDR* h) {
    if (h->code != LVN_GETDISPINFO) return;
    auto* di = reinterpret_cast<NMLVDISPINFOA*>(h);
    ++asked;
    if (di->item.mask & LVIF_TEXT) snprintf(di->item.pszText, static_cast<size_t>(di->item.cchTextMax), "cb %d.%d", di->item.iItem, di->item.iSubItem);
    if (di->item.mask & LVIF_IMAGE) di->item.iImage = 7;
    if (di->item.iItem == 2) di->item.mask |= LVIF_DI_SETITEM;
  };
  EXPECT_EQ(text(lv, 1), "cb 1.0");
  LVITEMA img{};
  img.mask = LVIF_IMAGE;
  img.iItem = 1;
  send(lv, LVM_GETITEM, 0, &img);
  EXPECT_EQ(img.iImage, 7);
  EXPECT_EQ(text(lv, 2), "cb 2.0");
  asked = 0;
  EXPECT_EQ(text(lv, 2), "cb 2.0");  // kept
  EXPECT_EQ(asked, 0);
  // Painting asks for what it shows.
  asked = 0;
  InvalidateRect(lv, nullptr, TRUE);
  UpdateWindow(lv);
  EXPECT_GT(asked, 0);
}

TEST_F(ListViewTest, TheParentMayDestroyTheControlWhileTold) {
  HWND lv = report(LVS_REPORT, 4);
  onNotify = [&](NMHDR* h) {
    if (h->code == LVN_ITEMCHANGED) DestroyWindow(h->hwndFrom);
  };
  click(lv, 20, rect(lv, 1, LVIR_LABEL).top + 3);
  EXPECT_FALSE(IsWindow(lv));
  HWND other = report(LVS_REPORT, 4, 2);
  onNotify = [&](NMHDR* h) {
    if (h->code == LVN_DELETEITEM) DestroyWindow(h->hwndFrom);
  };
  send(other, LVM_DELETEALLITEMS);
  EXPECT_FALSE(IsWindow(other));
}

TEST_F(ListViewTest, DestroyingTellsEachItemAndDropsItsImageLists) {
  HWND lv = report(LVS_REPORT, 2);
  HIMAGELIST own = ImageList_Create(16, 16, ILC_MASK, 1, 1);
  send(lv, LVM_SETIMAGELIST, LVSIL_SMALL, own);
  HWND shared = report(LVS_REPORT | LVS_SHAREIMAGELISTS, 1, 2);
  HIMAGELIST kept = ImageList_Create(16, 16, ILC_MASK, 1, 1);
  send(shared, LVM_SETIMAGELIST, LVSIL_SMALL, kept);
  events();
  DestroyWindow(lv);
  DestroyWindow(shared);
  EXPECT_EQ(events(), "deleteallitems deleteitem:0 deleteitem:1 deleteallitems deleteitem:0");
  EXPECT_FALSE(ImageList_Destroy(own));
  EXPECT_TRUE(ImageList_Destroy(kept));
}

TEST_F(ListViewTest, OtherModesLayTheirItemsOut) {
  struct Case {
    DWORD mode;
    UINT next;  // where item 1 lies from item 0
  };
  const Case cases[] = {{LVS_LIST, LVNI_BELOW}, {LVS_SMALLICON, LVNI_TORIGHT}, {LVS_ICON, LVNI_TORIGHT}};
  int id = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    HWND lv = control(WC_LISTVIEW, c.mode, 10, 10, 300, 200, id++);
    fill(lv, 60);
    RECT a = rect(lv, 0, LVIR_BOUNDS), b = rect(lv, 1, LVIR_BOUNDS);
    if (c.next == LVNI_BELOW) {
      EXPECT_EQ(b.left, a.left);
      EXPECT_GE(b.top, a.bottom);
    } else {
      EXPECT_GE(b.left, a.right);
      EXPECT_EQ(b.top, a.top);
    }
    EXPECT_EQ(send(lv, LVM_GETNEXTITEM, 0, c.next), 1);
    // Hit tests find the item in the middle of its label.
    RECT l = rect(lv, 1, LVIR_LABEL);
    LVHITTESTINFO hit{{(l.left + l.right) / 2, (l.top + l.bottom) / 2}, 0, 0, 0};
    EXPECT_EQ(send(lv, LVM_HITTEST, 0, &hit), 1);
    // The last item is brought into view by scrolling.
    EXPECT_TRUE(send(lv, LVM_ENSUREVISIBLE, 59, FALSE));
    RECT last = rect(lv, 59, LVIR_BOUNDS), client{};
    GetClientRect(lv, &client);
    EXPECT_LE(last.bottom, client.bottom);
    EXPECT_LE(last.right, client.right);
    EXPECT_GE(last.top, 0);
    EXPECT_GE(last.left, 0);
  }
  // The mode changes with the style.
  HWND lv = report(LVS_REPORT, 3, 20);
  SetWindowLongA(lv, GWL_STYLE, (GetWindowLongA(lv, GWL_STYLE) & ~LVS_TYPEMASK) | LVS_LIST);
  HWND header = reinterpret_cast<HWND>(send(lv, LVM_GETHEADER));
  EXPECT_FALSE(IsWindowVisible(header));
  EXPECT_EQ(rect(lv, 0, LVIR_BOUNDS).top, 0);
  EXPECT_EQ(send(lv, LVM_GETNEXTITEM, 0, LVNI_BELOW), 1);
}

// The edited label's text as the parent was told it, "(none)" for none.
std::string editedText(const NMHDR* h) {
  auto* di = reinterpret_cast<const NMLVDISPINFOA*>(h);
  return di->item.pszText ? di->item.pszText : "(none)";
}

TEST_F(ListViewTest, LabelEditing) {
  HWND lv = report(LVS_REPORT | LVS_EDITLABELS, 4);
  std::string told;
  onNotify = [&](NMHDR* h) {
    if (h->code == LVN_ENDLABELEDIT || h->code == LVN_BEGINLABELEDIT) told = editedText(h);
  };
  events();
  HWND edit = reinterpret_cast<HWND>(send(lv, LVM_EDITLABEL, 1));
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(told, "row 1");
  EXPECT_EQ(GetFocus(), edit);
  EXPECT_EQ(reinterpret_cast<HWND>(send(lv, LVM_GETEDITCONTROL)), edit);
  EXPECT_EQ(events(), "setfocus beginlabeledit:1 killfocus");
  // The edit wants every key (a dialog's Return and Escape stay in it).
  EXPECT_TRUE(SendMessageA(edit, WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS);
  // Return ends it with the text; the item keeps its own unless the parent
  // answers TRUE.
  SetWindowTextA(edit, "renamed");
  key(edit, VK_RETURN);
  EXPECT_FALSE(IsWindow(edit));
  EXPECT_EQ(told, "renamed");
  EXPECT_EQ(text(lv, 1), "row 1");
  EXPECT_EQ(GetFocus(), lv);
  EXPECT_EQ(events(), "endlabeledit:1 setfocus");
  answers[LVN_ENDLABELEDIT] = TRUE;
  edit = reinterpret_cast<HWND>(send(lv, LVM_EDITLABEL, 1));
  SetWindowTextA(edit, "renamed");
  key(edit, VK_RETURN);
  EXPECT_EQ(text(lv, 1), "renamed");
  EXPECT_EQ(events(), "beginlabeledit:1 killfocus endlabeledit:1 itemchanging:1 itemchanged:1 setfocus");
  // Escape ends it without a text; the focus going elsewhere ends it with.
  edit = reinterpret_cast<HWND>(send(lv, LVM_EDITLABEL, 2));
  SetWindowTextA(edit, "lost");
  key(edit, VK_ESCAPE);
  EXPECT_EQ(told, "(none)");
  EXPECT_EQ(text(lv, 2), "row 2");
  edit = reinterpret_cast<HWND>(send(lv, LVM_EDITLABEL, 2));
  SetWindowTextA(edit, "kept");
  SetFocus(parent());
  EXPECT_FALSE(IsWindow(edit));
  EXPECT_EQ(text(lv, 2), "kept");
  // The parent may refuse the editing.
  answers[LVN_BEGINLABELEDIT] = TRUE;
  EXPECT_EQ(send(lv, LVM_EDITLABEL, 3), 0);
  EXPECT_EQ(send(lv, LVM_GETEDITCONTROL), 0);
}

TEST_F(ListViewTest, AClickOnTheFocusedItemsLabelStartsEditing) {
  UINT was = GetDoubleClickTime();
  SetDoubleClickTime(60);
  HWND lv = report(LVS_REPORT | LVS_EDITLABELS, 4);
  RECT r = rect(lv, 2, LVIR_LABEL);
  click(lv, r.left + 5, r.top + 3);  // selects and focuses item 2
  pump(150);
  EXPECT_EQ(send(lv, LVM_GETEDITCONTROL), 0);
  click(lv, r.left + 5, r.top + 3);  // now on the focused item's label
  ASSERT_TRUE(pumpUntil([&] { return send(lv, LVM_GETEDITCONTROL) != 0; }));
  HWND edit = reinterpret_cast<HWND>(send(lv, LVM_GETEDITCONTROL));
  key(edit, VK_ESCAPE);
  // A double click opens nothing.
  doubleClick(lv, r.left + 5, r.top + 3);
  pump(150);
  EXPECT_EQ(send(lv, LVM_GETEDITCONTROL), 0);
  SetDoubleClickTime(was);
}

WNDPROC listViewProc = nullptr;
LRESULT CALLBACK keepsFocus(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_KILLFOCUS) return 0;  // the selection stays drawn as focused
  return CallWindowProcA(listViewProc, h, m, w, l);
}

TEST_F(ListViewTest, TheSelectionShownWhenTheFocusLeaves) {
  struct Case {
    const char* what;
    DWORD style;
    bool swallowKillFocus;
    int focusedColour, unfocusedColour;
  };
  const Case cases[] = {
      {"plain", 0, false, COLOR_HIGHLIGHT, COLOR_WINDOW},
      {"LVS_SHOWSELALWAYS", LVS_SHOWSELALWAYS, false, COLOR_HIGHLIGHT, COLOR_BTNFACE},
      {"WM_KILLFOCUS swallowed", 0, true, COLOR_HIGHLIGHT, COLOR_HIGHLIGHT},
  };
  int id = 30;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HWND lv = report(LVS_REPORT | c.style, 4, id++);
    if (c.swallowKillFocus)
      listViewProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(lv, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(keepsFocus)));
    RECT r = rect(lv, 1, LVIR_LABEL);
    POINT at{r.left + 1, (r.top + r.bottom) / 2};
    MapWindowPoints(lv, parent(), &at, 1);
    SetFocus(lv);
    setState(lv, 1, LVIS_SELECTED | LVIS_FOCUSED);
    auto colourAt = [&] {
      UpdateWindow(parent());
      auto png = vlm::user::drive::shot(parent());
      auto image = png ? vlm::gdi::Image::fromPng(*png) : nullptr;
      return image ? image->pixel(at.x, at.y) : 0xFFFFFFFFu;
    };
    auto rgb = [](int index) {
      COLORREF c = GetSysColor(index);
      return static_cast<uint32_t>(GetRValue(c)) << 16 | static_cast<uint32_t>(GetGValue(c)) << 8 | GetBValue(c);
    };
    EXPECT_EQ(colourAt(), rgb(c.focusedColour));
    SetFocus(parent());
    EXPECT_EQ(colourAt(), rgb(c.unfocusedColour));
    DestroyWindow(lv);
  }
}

}  // namespace

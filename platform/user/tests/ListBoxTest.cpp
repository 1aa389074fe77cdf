// The "ListBox" class in one process: sorted insertion (by text ignoring
// case, or through the owner's WM_COMPAREITEM), finding, item data, single
// and multiple selection by the program, the mouse and the keys with their
// notifications in order, owner drawing (measured once, only the items
// shown painted, selection and focus drawn at once), scrolling and the
// horizontal extent, and a golden picture of an owner-drawn list.
#include <cstring>

#include "Pictures.h"
#include "WmFixture.h"

namespace {

namespace drive = vlm::user::drive;

// Owner-drawn items point at their names.
const char* const kNames[] = {"b", "A", "a", "Zed", "Bob"};

const char* nameOf(ULONG_PTR data) { return data ? reinterpret_cast<const char*>(data) : ""; }

class ListBoxTest : public WmTest {
 protected:
  // The parent notes what its lists tell it and ask of it; owner-drawn
  // items compare their names byte for byte and are 19 pixels high.
  void SetUp() override {
    WmTest::SetUp();
    handler() = [this](HWND, UINT m, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
      switch (m) {
        case WM_COMMAND:
          notes.add("cmd:" + std::to_string(LOWORD(w)) + ":" + std::to_string(HIWORD(w)));
          return 0;
        case WM_MEASUREITEM: {
          auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(l);
          notes.add("measure:" + std::to_string(mis->CtlType) + ":" + std::to_string(mis->CtlID) + ":" +
                    std::to_string(static_cast<int>(mis->itemID)));
          mis->itemHeight = 19;
          return TRUE;
        }
        case WM_COMPAREITEM: {
          auto* c = reinterpret_cast<COMPAREITEMSTRUCT*>(l);
          ++compares;
          lastCompare = *c;
          int r = std::strcmp(nameOf(c->itemData1), nameOf(c->itemData2));
          return r < 0 ? -1 : r > 0 ? 1 : 0;
        }
        case WM_DRAWITEM: {
          auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(l);
          drawn.push_back(*d);
          std::string state = (d->itemState & ODS_SELECTED ? "s" : "") + std::string(d->itemState & ODS_FOCUS ? "f" : "");
          if (d->itemAction != ODA_DRAWENTIRE)
            notes.add(std::string(d->itemAction == ODA_SELECT ? "select:" : "focus:") +
                      std::to_string(static_cast<int>(d->itemID)) + (state.empty() ? "" : ":" + state));
          paintItem(*d);
          return TRUE;
        }
        default: return std::nullopt;
      }
    };
    parent_ = top("lists", {100, 100, 500, 400});
  }

  static void paintItem(const DRAWITEMSTRUCT& d) {
    if (d.itemID == static_cast<UINT>(-1)) {
      if (d.itemAction & ODA_FOCUS) DrawFocusRect(d.hDC, &d.rcItem);
      return;
    }
    bool selected = d.itemState & ODS_SELECTED;
    FillRect(d.hDC, &d.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    SetBkMode(d.hDC, TRANSPARENT);
    SetTextColor(d.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    const char* name = nameOf(d.itemData);
    TextOutA(d.hDC, d.rcItem.left + 4, d.rcItem.top + 3, name, static_cast<int>(std::strlen(name)));
    if (d.itemState & ODS_FOCUS) DrawFocusRect(d.hDC, &d.rcItem);
  }

  HWND list(DWORD style, RECT r = {10, 10, 150, 105}, int id = 7) {
    return child(parent_, "", r, id, style, 0, "ListBox");
  }
  static LRESULT send(HWND h, UINT m, WPARAM w = 0, LPARAM l = 0) { return SendMessageA(h, m, w, l); }
  static LRESULT add(HWND h, const char* s) { return send(h, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s)); }
  static std::string text(HWND h, int i) {
    char t[64] = "";
    send(h, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(t));
    return t;
  }
  static std::string texts(HWND h) {
    std::string all;
    for (int i = 0; i < send(h, LB_GETCOUNT); ++i) all += (all.empty() ? "" : ",") + text(h, i);
    return all;
  }
  static std::string names(HWND h) {
    std::string all;
    for (int i = 0; i < send(h, LB_GETCOUNT); ++i)
      all += (all.empty() ? "" : ",") + std::string(nameOf(static_cast<ULONG_PTR>(send(h, LB_GETITEMDATA, i))));
    return all;
  }
  // A click in the middle of item i as it is shown.
  void clickItem(HWND h, int i, unsigned modifiers = 0, int clicks = 1) {
    RECT r;
    send(h, LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
    ASSERT_TRUE(drive::click(h, POINT{20, (r.top + r.bottom) / 2}, drive::Button::Left, modifiers, clicks));
    pump();
  }
  std::vector<int> drawnEntire() {
    std::vector<int> ids;
    for (auto& d : drawn)
      if (d.itemAction == ODA_DRAWENTIRE) ids.push_back(static_cast<int>(d.itemID));
    return ids;
  }

  Notes notes;
  std::vector<DRAWITEMSTRUCT> drawn;
  int compares = 0;
  COMPAREITEMSTRUCT lastCompare{};
  HWND parent_ = nullptr;
};

TEST_F(ListBoxTest, StringsSortIgnoringCaseAndAreFoundIgnoringCase) {
  HWND l = list(LBS_SORT | LBS_NOTIFY);
  for (const char* s : {"pear", "Apple", "fig", "apple", "Banana"}) add(l, s);
  EXPECT_EQ(texts(l), "Apple,apple,Banana,fig,pear");  // equal texts keep their order of adding
  // Inserting at a place ignores the order; -1 is the end, past it an error.
  EXPECT_EQ(send(l, LB_INSERTSTRING, 1, reinterpret_cast<LPARAM>("zz")), 1);
  EXPECT_EQ(send(l, LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("aa")), 6);
  EXPECT_EQ(send(l, LB_INSERTSTRING, 99, reinterpret_cast<LPARAM>("x")), LB_ERR);
  EXPECT_EQ(texts(l), "Apple,zz,apple,Banana,fig,pear,aa");

  EXPECT_EQ(send(l, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("APPLE")), 0);
  EXPECT_EQ(send(l, LB_FINDSTRINGEXACT, 0, reinterpret_cast<LPARAM>("apple")), 2);  // after item 0
  EXPECT_EQ(send(l, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("app")), LB_ERR);
  EXPECT_EQ(send(l, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("BAN")), 3);
  EXPECT_EQ(send(l, LB_FINDSTRING, 5, reinterpret_cast<LPARAM>("ap")), 0);  // wraps round

  // Item data, texts, deleting and emptying.
  EXPECT_EQ(send(l, LB_SETITEMDATA, 4, 0x1234), TRUE);
  EXPECT_EQ(send(l, LB_GETITEMDATA, 4), 0x1234);
  EXPECT_EQ(send(l, LB_GETTEXTLEN, 3), 6);
  EXPECT_EQ(send(l, LB_GETTEXTLEN, 9), LB_ERR);
  EXPECT_EQ(send(l, LB_DELETESTRING, 1), 6);
  EXPECT_EQ(send(l, LB_DELETESTRING, 6), LB_ERR);
  EXPECT_EQ(send(l, LB_GETITEMDATA, 3), 0x1234);
  send(l, LB_RESETCONTENT);
  EXPECT_EQ(send(l, LB_GETCOUNT), 0);
  EXPECT_EQ(notes.take(), "");  // the program's changes tell nobody
}

TEST_F(ListBoxTest, AnOwnerDrawnListWithoutStringsAsksItsOwnerToMeasureAndToSort) {
  HWND l = list(LBS_SORT | LBS_OWNERDRAWFIXED | WS_VSCROLL, {10, 10, 150, 105}, 12);
  EXPECT_EQ(notes.take(), "measure:2:12:0");  // once, at its creation
  EXPECT_EQ(send(l, LB_GETITEMHEIGHT), 19);
  for (const char* n : kNames) add(l, n);
  // Byte order, as the owner compares: capitals first.
  EXPECT_EQ(names(l), "A,Bob,Zed,a,b");
  EXPECT_GT(compares, 0);
  EXPECT_EQ(lastCompare.CtlType, static_cast<UINT>(ODT_LISTBOX));
  EXPECT_EQ(lastCompare.CtlID, 12u);
  EXPECT_EQ(lastCompare.hwndItem, l);
  EXPECT_EQ(lastCompare.itemID1, static_cast<UINT>(-1));  // the new item
  EXPECT_STREQ(nameOf(lastCompare.itemData1), "Bob");
  EXPECT_EQ(notes.take(), "");

  // The item's data is its "string": found by data, its text is the data.
  ULONG_PTR zed = reinterpret_cast<ULONG_PTR>(kNames[3]);
  EXPECT_EQ(send(l, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), static_cast<LPARAM>(zed)), 2);
  ULONG_PTR data = 0;
  EXPECT_EQ(send(l, LB_GETTEXT, 2, reinterpret_cast<LPARAM>(&data)), static_cast<LRESULT>(sizeof data));
  EXPECT_EQ(data, zed);
  // LB_INSERTSTRING places it as told, without asking.
  compares = 0;
  send(l, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(kNames[0]));
  EXPECT_EQ(compares, 0);
  EXPECT_EQ(names(l), "b,A,Bob,Zed,a,b");

  // With strings, an owner-drawn list keeps and sorts them itself (ignoring
  // case) and draws them through its owner with their item data.
  HWND withStrings = list(LBS_SORT | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, {160, 10, 300, 105}, 13);
  for (const char* n : kNames) add(withStrings, n);
  EXPECT_EQ(compares, 0);
  EXPECT_EQ(texts(withStrings), "A,a,b,Bob,Zed");
  send(withStrings, LB_SETITEMDATA, 2, reinterpret_cast<LPARAM>(kNames[4]));
  pump();
  std::vector<DRAWITEMSTRUCT> ofStrings;
  for (auto& d : drawn)
    if (d.CtlID == 13) ofStrings.push_back(d);
  ASSERT_EQ(ofStrings.size(), 5u);
  EXPECT_EQ(ofStrings[2].itemData, reinterpret_cast<ULONG_PTR>(kNames[4]));
}

TEST_F(ListBoxTest, PaintingDrawsOnlyTheItemsShown) {
  // 95 pixels of client area: five rows of 19.
  HWND l = list(LBS_OWNERDRAWFIXED | WS_VSCROLL, {10, 10, 150, 105});
  for (int i = 0; i < 1000; ++i) add(l, kNames[i % 5]);
  pump();
  EXPECT_EQ(drawnEntire(), (std::vector<int>{0, 1, 2, 3, 4}));
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(GetScrollInfo(l, SB_VERT, &si));
  EXPECT_EQ(si.nMax, 999);
  EXPECT_EQ(si.nPage, 5u);

  // Scrolling (as the scroll bar tells) paints the rows it brings in.
  drawn.clear();
  send(l, WM_VSCROLL, SB_PAGEDOWN, 0);
  pump();
  EXPECT_EQ(send(l, LB_GETTOPINDEX), 5);
  EXPECT_EQ(drawnEntire(), (std::vector<int>{5, 6, 7, 8, 9}));
  EXPECT_EQ(drawn.front().rcItem.top, 0);
  drawn.clear();
  send(l, WM_VSCROLL, SB_BOTTOM, 0);
  pump();
  EXPECT_EQ(send(l, LB_GETTOPINDEX), 995);
  EXPECT_EQ(GetScrollPos(l, SB_VERT), 995);
  EXPECT_EQ(drawnEntire(), (std::vector<int>{995, 996, 997, 998, 999}));
  send(l, LB_SETTOPINDEX, 10);
  EXPECT_EQ(send(l, LB_GETTOPINDEX), 10);
  RECT r;
  send(l, LB_GETITEMRECT, 12, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(r.top, 38);
  EXPECT_EQ(r.bottom, 57);
  // The point at row 3 is item 13; below the list, outside, nearest the last row.
  EXPECT_EQ(send(l, LB_ITEMFROMPOINT, 0, MAKELPARAM(5, 60)), MAKELONG(13, 0));
  EXPECT_EQ(send(l, LB_ITEMFROMPOINT, 0, MAKELPARAM(5, 200)), MAKELONG(14, 1));
}

TEST_F(ListBoxTest, AListShowsWholeItemsUnlessToldOtherwise) {
  // 19-pixel rows in a bordered list of 100: five rows and the border.
  HWND whole = list(LBS_OWNERDRAWFIXED | WS_BORDER, {10, 10, 150, 110});
  HWND exact = list(LBS_OWNERDRAWFIXED | WS_BORDER | LBS_NOINTEGRALHEIGHT, {160, 10, 300, 110});
  RECT r;
  GetClientRect(whole, &r);
  EXPECT_EQ(r.bottom, 95);
  GetWindowRect(whole, &r);
  EXPECT_EQ(r.bottom - r.top, 97);
  GetWindowRect(exact, &r);
  EXPECT_EQ(r.bottom - r.top, 100);
  MoveWindow(whole, 10, 10, 140, 60, TRUE);  // and when sized again
  GetClientRect(whole, &r);
  EXPECT_EQ(r.bottom, 57);
}

TEST_F(ListBoxTest, AClickSelectsDrawsAtOnceAndTellsTheParentWhenLetGo) {
  HWND l = list(LBS_NOTIFY | LBS_OWNERDRAWFIXED, {10, 10, 150, 105}, 7);
  for (const char* n : kNames) add(l, n);
  pump();
  notes.take();
  drawn.clear();
  clickItem(l, 1);
  // The list takes the focus (drawn on item 0, the caret), then the caret
  // leaves item 0 for item 1, now selected; the parent hears once the
  // button is let go.
  EXPECT_EQ(notes.take(), "focus:0:f cmd:7:4 focus:0 select:1:sf cmd:7:1");
  EXPECT_EQ(send(l, LB_GETCURSEL), 1);
  EXPECT_EQ(drawn.back().CtlType, static_cast<UINT>(ODT_LISTBOX));
  EXPECT_EQ(drawn.back().hwndItem, l);

  clickItem(l, 3);
  EXPECT_EQ(notes.take(), "select:1 select:3:sf cmd:7:1");
  clickItem(l, 2, 0, 2);
  EXPECT_EQ(notes.take(), "select:2:sf select:3 cmd:7:1 cmd:7:2");

  // Keys move the selection and tell at once.
  ASSERT_TRUE(drive::keys(l, {"DOWN", "HOME"}));
  pump();
  EXPECT_EQ(notes.take(), "select:2 select:3:sf cmd:7:1 select:0:sf select:3 cmd:7:1");
  // The program's selection is drawn and told to nobody; -1 clears it.
  EXPECT_EQ(send(l, LB_SETCURSEL, 4), 4);
  EXPECT_EQ(notes.take(), "select:0 select:4:sf");
  EXPECT_EQ(send(l, LB_SETCURSEL, static_cast<WPARAM>(-1)), LB_ERR);
  EXPECT_EQ(send(l, LB_GETCURSEL), LB_ERR);
  // Single-selection lists refuse the multiple-selection messages.
  EXPECT_EQ(send(l, LB_SETSEL, TRUE, 1), LB_ERR);
  EXPECT_EQ(send(l, LB_GETSELCOUNT), LB_ERR);
}

TEST_F(ListBoxTest, MultipleSelection) {
  HWND multi = list(LBS_NOTIFY | LBS_MULTIPLESEL, {10, 10, 150, 105}, 8);
  HWND ext = list(LBS_NOTIFY | LBS_EXTENDEDSEL, {160, 10, 300, 105}, 9);
  for (HWND h : {multi, ext})
    for (const char* s : {"a", "b", "c", "d", "e"}) add(h, s);
  auto selected = [](HWND h) {
    int items[10];
    int n = static_cast<int>(send(h, LB_GETSELITEMS, 10, reinterpret_cast<LPARAM>(items)));
    std::string s;
    for (int i = 0; i < n; ++i) s += std::to_string(items[i]);
    return s;
  };
  // A click toggles an item of a multiple-selection list.
  clickItem(multi, 1);
  clickItem(multi, 3);
  clickItem(multi, 1);
  EXPECT_EQ(selected(multi), "3");
  EXPECT_EQ(notes.take(), "cmd:8:4 cmd:8:1 cmd:8:1 cmd:8:1");
  // LB_SETSEL with -1 selects or clears them all; LB_GETCURSEL answers the caret.
  EXPECT_EQ(send(multi, LB_SETSEL, TRUE, -1), LB_OKAY);
  EXPECT_EQ(send(multi, LB_GETSELCOUNT), 5);
  send(multi, LB_SETSEL, FALSE, -1);
  EXPECT_EQ(send(multi, LB_GETSELCOUNT), 0);
  EXPECT_EQ(send(multi, LB_GETCURSEL), 1);
  EXPECT_EQ(send(multi, LB_SETCURSEL, 2), LB_ERR);
  EXPECT_EQ(send(multi, LB_SETSEL, TRUE, 7), LB_ERR);

  // Extended: a click selects one, Ctrl adds, Shift takes the range from the anchor.
  clickItem(ext, 1);
  clickItem(ext, 3, drive::kControl);
  EXPECT_EQ(selected(ext), "13");
  clickItem(ext, 4, drive::kShift);
  EXPECT_EQ(selected(ext), "34");
  clickItem(ext, 0);
  EXPECT_EQ(selected(ext), "0");
  ASSERT_TRUE(drive::keys(ext, {"shift+DOWN", "shift+DOWN"}));
  pump();
  EXPECT_EQ(selected(ext), "012");
  send(ext, LB_SELITEMRANGE, FALSE, MAKELPARAM(1, 4));
  EXPECT_EQ(selected(ext), "0");
  EXPECT_EQ(notes.take(), "cmd:8:5 cmd:9:4 cmd:9:1 cmd:9:1 cmd:9:1 cmd:9:1 cmd:9:1 cmd:9:1");
}

TEST_F(ListBoxTest, AnEmptyOwnerDrawnListDrawsItsFocusAsItemMinusOne) {
  HWND l = list(LBS_OWNERDRAWFIXED, {10, 10, 150, 105}, 5);
  pump();
  drawn.clear();
  SetFocus(l);
  pump();
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(static_cast<int>(drawn.back().itemID), -1);
  EXPECT_EQ(drawn.back().itemAction, static_cast<UINT>(ODA_FOCUS));
  EXPECT_EQ(drawn.back().itemState & ODS_FOCUS, static_cast<UINT>(ODS_FOCUS));
  EXPECT_EQ(drawn.back().rcItem.bottom - drawn.back().rcItem.top, 19);
}

TEST_F(ListBoxTest, TheHorizontalExtentWidensTheItemsAndShowsTheScrollBar) {
  HWND l = list(WS_HSCROLL | LBS_OWNERDRAWFIXED, {10, 10, 150, 105}, 6);
  add(l, kNames[3]);
  EXPECT_FALSE(GetWindowLongA(l, GWL_STYLE) & WS_HSCROLL);  // nothing to scroll yet
  send(l, LB_SETHORIZONTALEXTENT, 400);
  EXPECT_EQ(send(l, LB_GETHORIZONTALEXTENT), 400);
  EXPECT_TRUE(GetWindowLongA(l, GWL_STYLE) & WS_HSCROLL);
  pump();
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(drawn.back().rcItem.right - drawn.back().rcItem.left, 400);
  drawn.clear();
  send(l, WM_HSCROLL, SB_PAGERIGHT, 0);
  pump();
  ASSERT_FALSE(drawn.empty());
  RECT c;
  GetClientRect(l, &c);
  EXPECT_EQ(drawn.back().rcItem.left, -c.right);
  send(l, LB_SETHORIZONTALEXTENT, 10);  // narrower than the list: the bar goes
  EXPECT_FALSE(GetWindowLongA(l, GWL_STYLE) & WS_HSCROLL);
}

// A parent may destroy the list when it hears of it: on taking the focus,
// on a change, on a double click.
TEST_F(ListBoxTest, AListDestroyedByItsParentWhenToldOfAClickDoesNotCrash) {
  for (int code : {LBN_SETFOCUS, LBN_SELCHANGE, LBN_DBLCLK}) {
    HWND l = list(LBS_NOTIFY | LBS_OWNERDRAWFIXED, {10, 10, 150, 105}, 7);
    for (const char* n : kNames) add(l, n);
    pump();
    handler() = [l, code](HWND, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
      if (m == WM_COMMAND && HIWORD(w) == code && IsWindow(l)) DestroyWindow(l);
      if (m == WM_MEASUREITEM) return TRUE;
      return std::nullopt;
    };
    clickItem(l, 1, 0, code == LBN_DBLCLK ? 2 : 1);
    EXPECT_FALSE(IsWindow(l)) << code;
  }
}

TEST_F(ListBoxTest, SelectFindsScrollsToAndClicksTheEntry) {
  HWND l = list(LBS_NOTIFY | WS_VSCROLL, {10, 10, 150, 105}, 4);
  for (int i = 0; i < 50; ++i) add(l, ("entry " + std::to_string(i)).c_str());
  add(l, "Mixed");
  add(l, "mixed");
  pump();
  notes.take();
  ASSERT_TRUE(drive::select(l, "entry 40"));
  pump();
  EXPECT_EQ(send(l, LB_GETCURSEL), 40);
  EXPECT_LE(send(l, LB_GETTOPINDEX), 40);
  EXPECT_EQ(notes.take(), "cmd:4:4 cmd:4:1");
  ASSERT_TRUE(drive::select(l, "mixed"));  // the exact text before the one ignoring case
  pump();
  EXPECT_EQ(send(l, LB_GETCURSEL), 51);
  ASSERT_TRUE(drive::select(l, "MIXED"));
  pump();
  EXPECT_EQ(send(l, LB_GETCURSEL), 50);
  ASSERT_TRUE(drive::select(l, "", 3));
  pump();
  EXPECT_EQ(send(l, LB_GETCURSEL), 3);
  EXPECT_FALSE(drive::select(l, "no such entry"));
  EXPECT_FALSE(drive::select(l, "", 52));
  EXPECT_FALSE(drive::select(parent_, "entry 1"));  // no list
}

TEST_F(ListBoxTest, AnOwnerDrawnListLooksAsItsGoldenPicture) {
  HWND w = make("Owner-drawn", WS_OVERLAPPED | WS_CAPTION, {20, 20, 220, 180});
  handler() = [](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
    if (m == WM_MEASUREITEM) {
      reinterpret_cast<MEASUREITEMSTRUCT*>(l)->itemHeight = 19;
      return TRUE;
    }
    if (m == WM_DRAWITEM) {
      paintItem(*reinterpret_cast<DRAWITEMSTRUCT*>(l));
      return TRUE;
    }
    return std::nullopt;
  };
  HWND l = CreateWindowExA(WS_EX_CLIENTEDGE, "ListBox", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_OWNERDRAWFIXED,
                           10, 10, 170, 100, w, reinterpret_cast<HMENU>(3), nullptr, nullptr);
  for (int i = 0; i < 3; ++i)
    for (const char* n : kNames) add(l, n);
  send(l, LB_SETCURSEL, 2);
  ShowWindow(w, SW_SHOW);
  SetFocus(l);
  pump();
  EXPECT_EQ(differencesFromGolden(w, "owner_drawn_list.png"), 0);
}

}  // namespace

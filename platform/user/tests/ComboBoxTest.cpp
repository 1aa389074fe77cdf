// The "ComboBox" class in one process, a drop-down list: the items and the
// selection through CB_* messages, the field's height and text, dropping
// and picking with the mouse and the keys with the notifications in order,
// closing without a pick, and an owner-drawn combo (measured for the field
// and the items, sorted by its owner, the field drawn as item -1 when
// nothing is selected).
#include <cstring>

#include "WmFixture.h"

namespace {

namespace drive = vlm::user::drive;

const char* const kNames[] = {"b", "A", "a"};
const char* nameOf(ULONG_PTR data) { return data ? reinterpret_cast<const char*>(data) : ""; }

class ComboBoxTest : public WmTest {
 protected:
  void SetUp() override {
    WmTest::SetUp();
    handler() = [this](HWND, UINT m, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
      static const char* const kCodes[] = {"", "change", "dbl", "setfocus", "killfocus", "", "",
                                           "drop", "close", "ok", "cancel"};
      switch (m) {
        case WM_COMMAND:
          if (HIWORD(w) <= 10) notes.add(std::string(kCodes[HIWORD(w)]) + ":" + std::to_string(LOWORD(w)));
          return 0;
        case WM_MEASUREITEM: {
          auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(l);
          notes.add("measure:" + std::to_string(mis->CtlType) + ":" + std::to_string(static_cast<int>(mis->itemID)));
          mis->itemHeight = static_cast<int>(mis->itemID) == -1 ? 17 : 19;
          return TRUE;
        }
        case WM_COMPAREITEM: {
          auto* c = reinterpret_cast<COMPAREITEMSTRUCT*>(l);
          compareType = c->CtlType;
          int r = std::strcmp(nameOf(c->itemData1), nameOf(c->itemData2));
          return r < 0 ? -1 : r > 0 ? 1 : 0;
        }
        case WM_DRAWITEM: {
          auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(l);
          drawn.push_back(*d);
          FillRect(d->hDC, &d->rcItem, GetSysColorBrush(d->itemState & ODS_SELECTED ? COLOR_HIGHLIGHT : COLOR_WINDOW));
          return TRUE;
        }
        default: return std::nullopt;
      }
    };
    parent_ = top("combos", {100, 100, 500, 400});
  }

  HWND combo(DWORD style, int id = 13) {
    return child(parent_, "", {10, 10, 160, 160}, id, CBS_DROPDOWNLIST | WS_VSCROLL | style, 0, "ComboBox");
  }
  static LRESULT send(HWND h, UINT m, WPARAM w = 0, LPARAM l = 0) { return SendMessageA(h, m, w, l); }
  static std::string textOf(HWND h) {
    char t[64] = "";
    GetWindowTextA(h, t, sizeof t);
    return t;
  }
  void clickAt(HWND h, POINT p) {
    ASSERT_TRUE(drive::click(h, p));
    pump();
  }
  // The field's drawings, as "itemID:state".
  std::string fieldDrawings() {
    std::string s;
    for (auto& d : drawn)
      if (d.itemState & ODS_COMBOBOXEDIT)
        s += (s.empty() ? "" : " ") + std::to_string(static_cast<int>(d.itemID)) + ":" +
             std::to_string(d.itemState & ~static_cast<UINT>(ODS_COMBOBOXEDIT));
    drawn.clear();
    return s;
  }

  Notes notes;
  std::vector<DRAWITEMSTRUCT> drawn;
  UINT compareType = 0;
  HWND parent_ = nullptr;
};

TEST_F(ComboBoxTest, ItemsSelectionAndTheFieldsText) {
  HWND c = combo(CBS_SORT);
  RECT r;
  GetWindowRect(c, &r);
  EXPECT_LT(r.bottom - r.top, 30);  // the field alone; the list drops below
  for (const char* s : {"pear", "Apple", "fig"}) send(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  EXPECT_EQ(send(c, CB_GETCOUNT), 3);
  EXPECT_EQ(send(c, CB_GETCURSEL), CB_ERR);
  EXPECT_EQ(textOf(c), "");
  EXPECT_EQ(send(c, CB_SETCURSEL, 2), 2);
  EXPECT_EQ(textOf(c), "pear");
  char t[16] = "";
  EXPECT_EQ(send(c, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(t)), 5);
  EXPECT_STREQ(t, "Apple");
  EXPECT_EQ(send(c, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("FIG")), 1);
  EXPECT_EQ(send(c, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("zz")), 0);  // where it is told
  EXPECT_EQ(send(c, CB_SETITEMDATA, 0, 42), TRUE);
  EXPECT_EQ(send(c, CB_GETITEMDATA, 0), 42);
  EXPECT_EQ(send(c, CB_GETCURSEL), 3);  // the selection kept its item
  send(c, CB_RESETCONTENT);
  EXPECT_EQ(send(c, CB_GETCOUNT), 0);
  EXPECT_EQ(textOf(c), "");
  EXPECT_EQ(notes.take(), "");  // the program's changes tell nobody
}

TEST_F(ComboBoxTest, APickInTheDroppedListTellsTheParentInOrder) {
  HWND c = combo(0);
  for (const char* s : {"one", "two", "three"}) send(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  send(c, CB_SETCURSEL, 0);
  pump();
  clickAt(c, {20, 8});
  EXPECT_EQ(send(c, CB_GETDROPPEDSTATE), TRUE);
  EXPECT_EQ(notes.take(), "setfocus:13 drop:13");
  // The list lies below the combo, on the screen.
  RECT field, dropped;
  GetWindowRect(c, &field);
  send(c, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
  EXPECT_EQ(dropped.top, field.top);
  EXPECT_GT(dropped.bottom, field.bottom);

  ASSERT_TRUE(drive::select(c, "two"));
  pump();
  EXPECT_EQ(send(c, CB_GETDROPPEDSTATE), FALSE);
  EXPECT_EQ(send(c, CB_GETCURSEL), 1);
  EXPECT_EQ(textOf(c), "two");
  EXPECT_EQ(notes.take(), "ok:13 close:13 change:13");

  // Picking the item that was selected changes nothing.
  ASSERT_TRUE(drive::select(c, "two"));
  pump();
  EXPECT_EQ(notes.take(), "drop:13 ok:13 close:13");

  // Escape closes the list without a pick, even when the mouse moved over another item.
  clickAt(c, {20, 8});
  ASSERT_TRUE(drive::keys(c, {"DOWN", "ESCAPE"}));
  pump();
  EXPECT_EQ(send(c, CB_GETCURSEL), 1);
  EXPECT_EQ(notes.take(), "drop:13 cancel:13 close:13");
  // A click outside the list closes it the same way.
  clickAt(c, {20, 8});
  ASSERT_TRUE(drive::click(parent_, POINT{300, 250}));
  pump();
  EXPECT_EQ(send(c, CB_GETDROPPEDSTATE), FALSE);
  EXPECT_EQ(notes.take(), "drop:13 cancel:13 close:13");
}

TEST_F(ComboBoxTest, KeysChangeTheSelectionOfAClosedCombo) {
  HWND c = combo(0);
  for (const char* s : {"one", "two", "three"}) send(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  SetFocus(c);
  pump();
  notes.take();
  ASSERT_TRUE(drive::keys(c, {"DOWN", "DOWN", "UP", "END", "END"}));
  pump();
  EXPECT_EQ(notes.take(), "change:13 change:13 change:13 change:13");  // the last END moved nothing
  EXPECT_EQ(textOf(c), "three");
  // F4 drops it, Return picks the item the keys moved to.
  ASSERT_TRUE(drive::keys(c, {"F4", "UP", "RETURN"}));
  pump();
  EXPECT_EQ(textOf(c), "two");
  EXPECT_EQ(notes.take(), "drop:13 ok:13 close:13 change:13");
  ASSERT_TRUE(drive::type(c, "o"));  // the first item starting with it
  pump();
  EXPECT_EQ(textOf(c), "one");
  EXPECT_EQ(notes.take(), "change:13");
}

TEST_F(ComboBoxTest, AnOwnerDrawnComboMeasuresSortsAndDrawsItsFieldAsItemMinusOne) {
  HWND c = combo(CBS_OWNERDRAWFIXED | CBS_SORT, 14);
  EXPECT_EQ(notes.take(), "measure:3:-1 measure:3:0");  // the field, then the items
  EXPECT_EQ(send(c, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1)), 17);
  EXPECT_EQ(send(c, CB_GETITEMHEIGHT, 0), 19);
  RECT r;
  GetClientRect(c, &r);
  EXPECT_EQ(r.bottom, 17 + 6);
  pump();
  EXPECT_EQ(fieldDrawings(), "-1:0");  // nothing selected
  for (const char* n : kNames) send(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(n));
  EXPECT_EQ(compareType, static_cast<UINT>(ODT_COMBOBOX));
  EXPECT_STREQ(nameOf(static_cast<ULONG_PTR>(send(c, CB_GETITEMDATA, 0))), "A");
  EXPECT_STREQ(nameOf(static_cast<ULONG_PTR>(send(c, CB_GETITEMDATA, 2))), "b");

  // Picked with the mouse: the dropped list's items are drawn by the parent
  // as the combo's, and the field shows the pick, highlighted with the focus.
  ASSERT_TRUE(drive::select(c, "", 1));
  pump();
  EXPECT_EQ(send(c, CB_GETCURSEL), 1);
  EXPECT_EQ(notes.take(), "setfocus:14 drop:14 ok:14 close:14 change:14");
  bool listItem = false;
  for (auto& d : drawn)
    if (!(d.itemState & ODS_COMBOBOXEDIT) && d.itemID == 1) listItem = d.hwndItem == c && d.CtlType == ODT_COMBOBOX && d.CtlID == 14;
  EXPECT_TRUE(listItem);
  pump();
  std::string fields = fieldDrawings();
  EXPECT_EQ(fields.substr(fields.rfind(' ') + 1), "1:" + std::to_string(ODS_SELECTED | ODS_FOCUS));
}

// A parent may destroy the combo when it hears of it: on the drop, on the
// pick, on the change.
TEST_F(ComboBoxTest, AComboDestroyedByItsParentWhenToldOfAPickDoesNotCrash) {
  for (int code : {CBN_DROPDOWN, CBN_SELENDOK, CBN_SELCHANGE}) {
    HWND c = combo(0);
    for (const char* s : {"one", "two", "three"}) send(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    pump();
    handler() = [c, code](HWND, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
      if (m == WM_COMMAND && HIWORD(w) == code && IsWindow(c)) DestroyWindow(c);
      return std::nullopt;
    };
    drive::select(c, "two");
    pump();
    EXPECT_FALSE(IsWindow(c)) << code;
    EXPECT_EQ(GetCapture(), nullptr) << code;
  }
}

}  // namespace

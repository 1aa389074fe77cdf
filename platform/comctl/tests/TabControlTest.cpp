// The tab control through its messages and the user's clicks and keys:
// items, the selection and what the parent is told, the display area both
// ways, more tabs than one row holds.
#include "ComctlFixture.h"

namespace {

class TabControlTest : public ComctlTest {
 protected:
  HWND tabs(HWND parent, RECT r, DWORD style = 0, const std::vector<const char*>& texts = {"General", "Image", "Responses"}) {
    HWND t = child(parent, "", r, 10, WS_TABSTOP | style, 0, WC_TABCONTROL);
    for (const char* text : texts) insert(t, static_cast<int>(count(t)), text);
    return t;
  }
  static LRESULT insert(HWND t, int at, const char* text, int image = -1, LPARAM param = 0) {
    TCITEMA item{};
    item.mask = TCIF_TEXT | TCIF_IMAGE | TCIF_PARAM;
    item.pszText = const_cast<char*>(text);
    item.iImage = image;
    item.lParam = param;
    return SendMessageA(t, TCM_INSERTITEM, at, reinterpret_cast<LPARAM>(&item));
  }
  static LRESULT count(HWND t) { return SendMessageA(t, TCM_GETITEMCOUNT, 0, 0); }
  static LRESULT selection(HWND t) { return SendMessageA(t, TCM_GETCURSEL, 0, 0); }
  static RECT itemRect(HWND t, int i) {
    RECT r{};
    SendMessageA(t, TCM_GETITEMRECT, i, reinterpret_cast<LPARAM>(&r));
    return r;
  }
  static POINT centre(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
};

TEST_F(TabControlTest, ItemsAndTheSelectionThroughMessages) {
  HWND top = topWindow();
  HWND t = tabs(top, {10, 10, 360, 200});
  EXPECT_EQ(count(t), 3);
  EXPECT_EQ(selection(t), 0);  // the first tab inserted is selected
  // An index past the end appends; one before the selection moves it.
  EXPECT_EQ(insert(t, 99, "Agent", 4, 0x1234), 3);
  EXPECT_EQ(insert(t, 0, "First"), 0);
  EXPECT_EQ(selection(t), 1);
  EXPECT_EQ(insert(t, -1, "bad"), -1);

  char text[6] = "";
  TCITEMA item{};
  item.mask = TCIF_TEXT | TCIF_IMAGE | TCIF_PARAM;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  ASSERT_TRUE(SendMessageA(t, TCM_GETITEM, 4, reinterpret_cast<LPARAM>(&item)));
  EXPECT_STREQ(text, "Agent");
  EXPECT_EQ(item.iImage, 4);
  EXPECT_EQ(item.lParam, 0x1234);
  ASSERT_TRUE(SendMessageA(t, TCM_GETITEM, 3, reinterpret_cast<LPARAM>(&item)));
  EXPECT_STREQ(text, "Respo");  // cut to the buffer, terminated
  EXPECT_FALSE(SendMessageA(t, TCM_GETITEM, 5, reinterpret_cast<LPARAM>(&item)));
  item.mask = TCIF_TEXT;
  item.pszText = const_cast<char*>("Deadline");
  ASSERT_TRUE(SendMessageA(t, TCM_SETITEM, 4, reinterpret_cast<LPARAM>(&item)));
  item.pszText = text;
  SendMessageA(t, TCM_GETITEM, 4, reinterpret_cast<LPARAM>(&item));
  EXPECT_STREQ(text, "Deadl");

  // TCM_SETCURSEL answers the old selection and tells the parent nothing.
  EXPECT_EQ(SendMessageA(t, TCM_SETCURSEL, 3, 0), 1);
  EXPECT_EQ(SendMessageA(t, TCM_SETCURSEL, 7, 0), -1);
  EXPECT_EQ(selection(t), 3);
  EXPECT_EQ(notes_.take(), "");

  // Tabs stand side by side; a point on one finds it.
  RECT a = itemRect(t, 0), b = itemRect(t, 1);
  EXPECT_EQ(a.right, b.left);
  EXPECT_EQ(a.top, b.top);
  TCHITTESTINFO hit{centre(b), 0};
  EXPECT_EQ(SendMessageA(t, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 1);
  EXPECT_EQ(hit.flags, static_cast<UINT>(TCHT_ONITEMLABEL));
  hit.pt = {300, 150};
  EXPECT_EQ(SendMessageA(t, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), -1);
  EXPECT_EQ(hit.flags, static_cast<UINT>(TCHT_NOWHERE));

  // Deleting the selected tab leaves none selected; one before it moves it.
  EXPECT_TRUE(SendMessageA(t, TCM_DELETEITEM, 0, 0));
  EXPECT_EQ(selection(t), 2);
  EXPECT_TRUE(SendMessageA(t, TCM_DELETEITEM, 2, 0));
  EXPECT_EQ(selection(t), -1);
  EXPECT_FALSE(SendMessageA(t, TCM_DELETEITEM, 9, 0));
  EXPECT_TRUE(SendMessageA(t, TCM_DELETEALLITEMS, 0, 0));
  EXPECT_EQ(count(t), 0);
  EXPECT_EQ(selection(t), -1);
}

TEST_F(TabControlTest, AdjustRectTurnsTheControlIntoItsDisplayAreaAndBack) {
  HWND top = topWindow();
  HWND t = tabs(top, {10, 10, 310, 210});
  RECT client{};
  GetClientRect(t, &client);
  RECT area = client;
  SendMessageA(t, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
  // Below the tabs and inside the frame.
  EXPECT_GT(area.top, itemRect(t, 0).bottom);
  EXPECT_GT(area.left, client.left);
  EXPECT_LT(area.right, client.right);
  EXPECT_LT(area.bottom, client.bottom);
  RECT back = area;
  SendMessageA(t, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&back));
  EXPECT_TRUE(EqualRect(&back, &client));
  // In any coordinates: the same insets around a rectangle elsewhere.
  RECT moved = client;
  OffsetRect(&moved, 40, 25);
  SendMessageA(t, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&moved));
  OffsetRect(&area, 40, 25);
  EXPECT_TRUE(EqualRect(&moved, &area));
}

// The focus and the enabling show on the tabs only: the display area, where
// a property sheet lays its page over the control, is not painted again
// (the page and its controls would be painted over and not restored).
TEST_F(TabControlTest, FocusAndEnablingRepaintTheTabsButNotTheDisplayArea) {
  HWND top = topWindow();
  HWND t = tabs(top, {10, 10, 310, 210});
  HWND other = child(top, "", {10, 220, 100, 240}, 11, WS_TABSTOP, 0, "Button");
  RECT area{};
  GetClientRect(t, &area);
  SendMessageA(t, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
  struct Change {
    const char* name;
    void (*apply)(HWND tabs, HWND other);
  } const changes[] = {
      {"focus in", [](HWND tabs, HWND) { SetFocus(tabs); }},
      {"focus out", [](HWND, HWND other) { SetFocus(other); }},
      {"disabled", [](HWND tabs, HWND) { EnableWindow(tabs, FALSE); }},
      {"enabled", [](HWND tabs, HWND) { EnableWindow(tabs, TRUE); }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    ValidateRect(t, nullptr);
    c.apply(t, other);
    RECT update{};
    ASSERT_TRUE(GetUpdateRect(t, &update, FALSE)) << "the tabs show the change";
    EXPECT_LE(update.bottom, area.top) << "the display area stays as it is";
  }
}

TEST_F(TabControlTest, AClickAsksTheParentThenSelectsAndTells) {
  HWND top = topWindow();
  HWND t = tabs(top, {10, 10, 360, 200});
  // The parent answers TCN_SELCHANGING with TRUE while `refuse` is set.
  refuseSelChanging_ = false;
  ASSERT_TRUE(clickAt(t, centre(itemRect(t, 2))));
  EXPECT_EQ(selection(t), 2);
  EXPECT_EQ(notes_.take(), "selchanging:10:sel0 selchange:10:sel2 click:10");
  EXPECT_EQ(GetFocus(), t);

  refuseSelChanging_ = true;
  ASSERT_TRUE(clickAt(t, centre(itemRect(t, 1))));
  EXPECT_EQ(selection(t), 2);
  EXPECT_EQ(notes_.take(), "selchanging:10:sel2 click:10");
  // A click on the selected tab changes nothing.
  refuseSelChanging_ = false;
  ASSERT_TRUE(clickAt(t, centre(itemRect(t, 2))));
  EXPECT_EQ(notes_.take(), "click:10");
}

TEST_F(TabControlTest, KeysMoveTheSelectionWithTheSameProtocol) {
  HWND top = topWindow();
  HWND t = tabs(top, {10, 10, 360, 200});
  SetFocus(t);
  notes_.take();
  ASSERT_TRUE(press(t, {"RIGHT", "RIGHT", "RIGHT", "LEFT", "HOME", "END"}));
  EXPECT_EQ(selection(t), 2);
  EXPECT_EQ(notes_.take(),
            "key:10:39 selchanging:10:sel0 selchange:10:sel1 key:10:39 selchanging:10:sel1 selchange:10:sel2 "
            "key:10:39 key:10:37 selchanging:10:sel2 selchange:10:sel1 key:10:36 selchanging:10:sel1 "
            "selchange:10:sel0 key:10:35 selchanging:10:sel0 selchange:10:sel2");
  EXPECT_EQ(SendMessageA(t, WM_GETDLGCODE, 0, 0) & DLGC_WANTARROWS, DLGC_WANTARROWS);
}

// Three 16x16 squares, red, green and blue, on a key grey.
HIMAGELIST squares() {
  HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 3, 1);
  HDC screen = GetDC(nullptr);
  HBITMAP strip = CreateCompatibleBitmap(screen, 48, 16);
  HDC dc = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, strip);
  RECT all{0, 0, 48, 16};
  FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
  const COLORREF colours[] = {RGB(255, 0, 0), RGB(0, 128, 0), RGB(0, 0, 255)};
  for (int i = 0; i < 3; ++i) {
    RECT r{16 * i + 3, 3, 16 * i + 13, 13};
    HBRUSH b = CreateSolidBrush(colours[i]);
    FillRect(dc, &r, b);
    DeleteObject(b);
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  ImageList_AddMasked(list, strip, GetSysColor(COLOR_BTNFACE));
  DeleteObject(strip);
  return list;
}

TEST_F(TabControlTest, ItemsShowTheirImagesBesideTheirTexts) {
  HWND top = topWindow(RECT{0, 0, 360, 90});
  HWND t = tabs(top, {10, 10, 350, 80}, 0, {});
  insert(t, 0, "General", 0);
  insert(t, 1, "Image", 1);
  insert(t, 2, "Agent", -1);
  insert(t, 3, "", 2);
  int plain = itemRect(t, 0).right - itemRect(t, 0).left;
  HIMAGELIST list = squares();
  EXPECT_EQ(SendMessageA(t, TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(list)), 0);
  EXPECT_EQ(reinterpret_cast<HIMAGELIST>(SendMessageA(t, TCM_GETIMAGELIST, 0, 0)), list);
  // A tab with an image is wider by the image and a padding.
  EXPECT_GT(itemRect(t, 0).right - itemRect(t, 0).left, plain + 16);
  EXPECT_EQ(differencesFromGolden(top, "tabs-images.png"), 0);
  // An image taken out of the list: the tabs after it follow.
  SendMessageA(t, TCM_REMOVEIMAGE, 1, 0);
  EXPECT_EQ(ImageList_GetImageCount(list), 2);
  TCITEMA item{};
  item.mask = TCIF_IMAGE;
  SendMessageA(t, TCM_GETITEM, 1, reinterpret_cast<LPARAM>(&item));
  EXPECT_EQ(item.iImage, -1);
  SendMessageA(t, TCM_GETITEM, 3, reinterpret_cast<LPARAM>(&item));
  EXPECT_EQ(item.iImage, 1);
  DestroyWindow(t);
  ImageList_Destroy(list);
}

TEST_F(TabControlTest, TooManyTabsScrollInOneRowOrWrapInSeveral) {
  HWND top = topWindow(RECT{0, 0, 460, 400});
  std::vector<const char*> many = {"General", "Image", "Responses", "Deadline", "Agent", "Attachment security"};
  HWND one = tabs(top, {10, 10, 250, 150}, 0, many);
  EXPECT_EQ(SendMessageA(one, TCM_GETROWCOUNT, 0, 0), 1);
  // The last tab lies past the arrows; the keys scroll it into view.
  RECT client{};
  GetClientRect(one, &client);
  EXPECT_GT(itemRect(one, 5).right, client.right);
  SetFocus(one);
  ASSERT_TRUE(press(one, {"END"}));
  EXPECT_EQ(selection(one), 5);
  EXPECT_LE(itemRect(one, 5).right, client.right - 32);
  EXPECT_LT(itemRect(one, 0).right, 0);

  HWND multi = tabs(top, {10, 170, 250, 380}, TCS_MULTILINE, many);
  int rows = static_cast<int>(SendMessageA(multi, TCM_GETROWCOUNT, 0, 0));
  EXPECT_GE(rows, 2);
  // The selected tab's row is the one next to the display area; selecting
  // a tab of another row turns the rows round.
  RECT area{};
  GetClientRect(multi, &area);
  SendMessageA(multi, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
  int bottomRow = itemRect(multi, 0).bottom;
  EXPECT_LT(bottomRow, area.top);
  EXPECT_EQ(itemRect(multi, 5).top < itemRect(multi, 0).top, true);
  ASSERT_TRUE(clickAt(multi, centre(itemRect(multi, 5))));
  EXPECT_EQ(selection(multi), 5);
  EXPECT_EQ(itemRect(multi, 5).bottom, bottomRow);
  EXPECT_LT(itemRect(multi, 0).top, itemRect(multi, 5).top);
  // Every row but a lone one fills the width.
  EXPECT_EQ(differencesFromGolden(top, "tabs.png"), 0);
}

}  // namespace

// The header control: items side by side, its place from HDM_LAYOUT, hit
// tests, a click on an item, a drag of a divider (refusable) and a double
// click on one, each told to the parent in order.
#include "NotifyParent.h"

namespace {

class HeaderTest : public NotifyParent {
 protected:
  HWND make(DWORD style = HDS_BUTTONS) {
    HWND h = control(WC_HEADER, style, 0, 0, 300, 20);
    const char* names[] = {"Name", "Size", "Kind"};
    int widths[] = {100, 60, 80};
    for (int i = 0; i < 3; ++i) {
      HDITEMA it{};
      it.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
      it.pszText = const_cast<char*>(names[i]);
      it.cxy = widths[i];
      it.fmt = HDF_STRING | (i == 1 ? HDF_RIGHT : HDF_LEFT);
      EXPECT_EQ(SendMessageA(h, HDM_INSERTITEM, 10 + i, reinterpret_cast<LPARAM>(&it)), i);  // past the end: appended
    }
    return h;
  }
  static int width(HWND h, int i) {
    HDITEMA it{};
    it.mask = HDI_WIDTH;
    SendMessageA(h, HDM_GETITEM, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&it));
    return it.cxy;
  }
};

TEST_F(HeaderTest, ItemsLayoutAndHitTests) {
  HWND h = make();
  EXPECT_EQ(SendMessageA(h, HDM_GETITEMCOUNT, 0, 0), 3);
  RECT r{};
  ASSERT_TRUE(SendMessageA(h, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r)));
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.right, 160);
  char text[8] = "";
  HDITEMA it{};
  it.mask = HDI_TEXT | HDI_FORMAT;
  it.pszText = text;
  it.cchTextMax = 3;
  ASSERT_TRUE(SendMessageA(h, HDM_GETITEM, 2, reinterpret_cast<LPARAM>(&it)));
  EXPECT_STREQ(text, "Ki");  // cut to the buffer
  EXPECT_EQ(it.fmt & HDF_JUSTIFYMASK, HDF_LEFT);

  // HDM_LAYOUT: the header takes the top of the rectangle at its font's
  // height and leaves the rest.
  RECT area{0, 0, 300, 200};
  WINDOWPOS pos{};
  HDLAYOUT layout{&area, &pos};
  ASSERT_TRUE(SendMessageA(h, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout)));
  EXPECT_EQ(pos.hwnd, h);
  EXPECT_EQ(pos.cx, 300);
  EXPECT_GT(pos.cy, 10);
  EXPECT_EQ(area.top, pos.cy);

  struct Case {
    int x, y;
    int item;
    UINT flags;
  };
  const Case cases[] = {{50, 5, 0, HHT_ONHEADER},   {101, 5, 0, HHT_ONDIVIDER}, {130, 5, 1, HHT_ONHEADER},
                        {290, 5, -1, HHT_NOWHERE},  {-5, 5, -1, HHT_TOLEFT},    {50, 40, -1, HHT_BELOW}};
  for (const Case& c : cases) {
    HDHITTESTINFO hit{{c.x, c.y}, 0, 0};
    EXPECT_EQ(SendMessageA(h, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), c.item) << c.x << "," << c.y;
    EXPECT_EQ(hit.flags, c.flags) << c.x << "," << c.y;
  }
  EXPECT_TRUE(SendMessageA(h, HDM_DELETEITEM, 0, 0));
  EXPECT_FALSE(SendMessageA(h, HDM_DELETEITEM, 5, 0));
  EXPECT_EQ(SendMessageA(h, HDM_GETITEMCOUNT, 0, 0), 2);
}

TEST_F(HeaderTest, ClicksAndDividerDrags) {
  HWND h = make();
  events();
  click(h, 130, 5);
  EXPECT_EQ(events(), "hd-itemclick:1");
  // A press that leaves the item before the release is no click.
  SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(130, 5));
  SendMessageA(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(200, 5));
  SendMessageA(h, WM_LBUTTONUP, 0, MAKELPARAM(200, 5));
  EXPECT_EQ(events(), "");

  // The divider of item 0 dragged 30 pixels right.
  SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 5));
  SendMessageA(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(130, 5));
  SendMessageA(h, WM_LBUTTONUP, 0, MAKELPARAM(130, 5));
  EXPECT_EQ(events(), "hd-begintrack:0 hd-track:0 hd-endtrack:0 hd-itemchanging:0 hd-itemchanged:0");
  EXPECT_EQ(width(h, 0), 130);
  RECT r{};
  SendMessageA(h, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(r.left, 130);

  // A parent that refuses the tracking keeps the width.
  answers[HDN_BEGINTRACK] = TRUE;
  SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(130, 5));
  SendMessageA(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(10, 5));
  SendMessageA(h, WM_LBUTTONUP, 0, MAKELPARAM(10, 5));
  EXPECT_EQ(events(), "hd-begintrack:0");
  EXPECT_EQ(width(h, 0), 130);
  answers.clear();
  SendMessageA(h, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(129, 5));
  SendMessageA(h, WM_LBUTTONUP, 0, MAKELPARAM(129, 5));
  EXPECT_EQ(events(), "hd-dividerdblclick:0");
  // A width dragged below nothing stays at nothing.
  SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(190, 5));
  SendMessageA(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(0, 5));
  SendMessageA(h, WM_LBUTTONUP, 0, MAKELPARAM(0, 5));
  EXPECT_EQ(width(h, 1), 0);
  events();
  // HDM_SETITEM asks the parent too.
  answers[HDN_ITEMCHANGING] = TRUE;
  HDITEMA it{};
  it.mask = HDI_WIDTH;
  it.cxy = 50;
  EXPECT_FALSE(SendMessageA(h, HDM_SETITEM, 0, reinterpret_cast<LPARAM>(&it)));
  EXPECT_EQ(width(h, 0), 130);
  EXPECT_EQ(events(), "hd-itemchanging:0");
}

TEST_F(HeaderTest, WithoutButtonsItemsAreNotClicked) {
  HWND h = make(0);
  events();
  click(h, 130, 5);
  EXPECT_EQ(events(), "");
}

}  // namespace

// Geometry: frames and client areas, children in their parent's client
// coordinates, mapping points, points to windows, SetWindowPos with its
// flags and insert-after (the tab order), showing and placement.
#include "WmFixture.h"

namespace {

// Creates real windows through the fixture and compares what the user calls report with
// coordinates worked out by hand from the creation rectangles and frame widths. Two tests also
// install a message handler that writes moves and sizes into notes, so both the final geometry and
// the order of messages are compared. Steps within a test build on one another: a later
// expectation relies on the position, order or show state that earlier calls left behind.
class GeometryTest : public WmTest {};

TEST_F(GeometryTest, TheFrameOfEachStyleLeavesItsClientArea) {
  struct Case {
    const char* what;
    DWORD style, exStyle;
    // Distance from each window edge to the client area. For the overlapped window at
    // 50,60,250,210 the insets 4,22,4,4 put the client origin at 54,82 and leave a client area of
    // 192 x 124.
    RECT insets;  // left, top, right, bottom
  } cases[] = {
      {"bare pop-up", WS_POPUP, 0, {0, 0, 0, 0}},
      {"border", WS_POPUP | WS_BORDER, 0, {1, 1, 1, 1}},
      {"dialog frame", WS_POPUP | WS_DLGFRAME, 0, {3, 3, 3, 3}},
      {"modal frame", WS_POPUP, WS_EX_DLGMODALFRAME, {3, 3, 3, 3}},
      {"overlapped (a caption always)", WS_OVERLAPPED, 0, {3, 21, 3, 3}},
      {"overlapped window", WS_OVERLAPPEDWINDOW, 0, {4, 22, 4, 4}},
      {"client edge", WS_POPUP, WS_EX_CLIENTEDGE, {2, 2, 2, 2}},
      {"border and client edge", WS_POPUP | WS_BORDER, WS_EX_CLIENTEDGE, {3, 3, 3, 3}},
      {"static edge", WS_POPUP, WS_EX_STATICEDGE, {1, 1, 1, 1}},
      {"scroll bars", WS_POPUP | WS_VSCROLL | WS_HSCROLL, 0, {0, 0, 16, 16}},
  };
  for (const auto& c : cases) {
    HWND h = make(c.what, c.style, {50, 60, 250, 210}, nullptr, 0, c.exStyle);
    RECT w, client;
    ASSERT_TRUE(GetWindowRect(h, &w)) << c.what;
    ASSERT_TRUE(GetClientRect(h, &client)) << c.what;
    EXPECT_EQ(w.left, 50) << c.what;
    EXPECT_EQ(w.bottom, 210) << c.what;
    // The client rectangle starts at 0,0, so its right and bottom are only sizes. Mapping the
    // client origin to the screen supplies the offset needed to compare it with the window
    // rectangle.
    POINT origin{0, 0};
    ClientToScreen(h, &origin);
    EXPECT_EQ(origin.x - w.left, c.insets.left) << c.what;
    EXPECT_EQ(origin.y - w.top, c.insets.top) << c.what;
    EXPECT_EQ(w.right - (origin.x + client.right), c.insets.right) << c.what;
    EXPECT_EQ(w.bottom - (origin.y + client.bottom), c.insets.bottom) << c.what;
    // AdjustWindowRectEx gives the window for a client area, the other way round.
    RECT adjusted{0, 0, 100, 100};
    // The style is read back from the window because WS_OVERLAPPED is zero and would not show the
    // caption gained at creation. The scroll bar bits are masked out since AdjustWindowRectEx
    // makes no room for scroll bars.
    AdjustWindowRectEx(&adjusted, GetWindowLongA(h, GWL_STYLE) & ~(WS_VSCROLL | WS_HSCROLL), FALSE, c.exStyle);
    if (!(c.style & WS_VSCROLL)) {
      EXPECT_EQ(adjusted.left, -c.insets.left) << c.what;
    }
    DestroyWindow(h);
  }
}

TEST_F(GeometryTest, ChildrenLieInTheirParentsClientArea) {
  // The 3 pixel dialog frame puts the client origin at 103,53 and leaves 194 x 144 inside. The
  // literal coordinates below follow from that.
  HWND parent = top("parent", {100, 50, 300, 200}, WS_POPUP | WS_DLGFRAME);
  HWND a = child(parent, "a", {10, 20, 60, 50});
  HWND hidden = make("hidden", WS_CHILD, {5, 5, 30, 30}, parent);
  HWND inner = child(a, "inner", {5, 5, 15, 15}, 0, WS_DISABLED);
  RECT r;
  ASSERT_TRUE(GetWindowRect(a, &r));
  EXPECT_EQ(r.left, 100 + 3 + 10);
  EXPECT_EQ(r.top, 50 + 3 + 20);
  EXPECT_EQ(r.right, 100 + 3 + 60);
  POINT p{1, 2};
  EXPECT_TRUE(ClientToScreen(a, &p));
  EXPECT_EQ(p.x, 114);
  EXPECT_EQ(p.y, 75);
  // Back from the screen into the parent: 114 - 103 = 11 and 75 - 53 = 22, which is a's offset
  // 10,20 plus the point 1,2.
  EXPECT_TRUE(ScreenToClient(parent, &p));
  EXPECT_EQ(p.x, 11);
  EXPECT_EQ(p.y, 22);
  POINT pts[2] = {{0, 0}, {5, 5}};
  MapWindowPoints(a, parent, pts, 2);
  EXPECT_EQ(pts[0].x, 10);
  EXPECT_EQ(pts[1].y, 25);
  // Null stands for the screen. The count of 1 converts only the first point, from 10 to 103 + 10
  // = 113.
  MapWindowPoints(parent, nullptr, pts, 1);
  EXPECT_EQ(pts[0].x, 113);

  // The topmost child under a point, or the window itself; null outside.
  EXPECT_EQ(ChildWindowFromPoint(parent, {20, 30}), a);
  // The point 7,7 lies in the hidden child (5 to 30) but outside a, which begins at 10,20, so no
  // other child can answer.
  EXPECT_EQ(ChildWindowFromPoint(parent, {7, 7}), hidden) << "hidden ones count";
  EXPECT_EQ(ChildWindowFromPointEx(parent, {7, 7}, CWP_SKIPINVISIBLE), parent);
  EXPECT_EQ(ChildWindowFromPoint(parent, {150, 100}), parent);
  EXPECT_EQ(ChildWindowFromPoint(parent, {500, 5}), nullptr);
  // On the screen, the deepest enabled window.
  EXPECT_EQ(WindowFromPoint({114, 75}), a);
  // This is 121,81 on the screen, within inner's 118,78 to 128,88.
  EXPECT_EQ(WindowFromPoint({100 + 3 + 10 + 8, 50 + 3 + 20 + 8}), a) << "its child is disabled";
  EXPECT_EQ(WindowFromPoint({250, 180}), parent);
  (void)inner;
}

TEST_F(GeometryTest, SetWindowPosAsksTheWindowAndReportsMovesAndSizes) {
  Notes notes;
  HWND parent = top("parent");
  HWND w = child(parent, "w", {0, 0, 10, 10});
  handler() = [&](HWND h, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
    if (h != w) return std::nullopt;
    if (m == WM_WINDOWPOSCHANGING) {
      auto* wp = reinterpret_cast<WINDOWPOS*>(l);
      // The change is made in the structure the caller passed, before the move takes place, so a
      // request for 80 becomes 50. With SWP_NOSIZE the width carries no meaning and is left alone.
      if (!(wp->flags & SWP_NOSIZE) && wp->cx > 50) wp->cx = 50;  // at most 50 wide
    } else if (m == WM_MOVE) {
      // Positions can be negative, so each half is taken as a signed short; sizes need no such
      // cast.
      notes.add("move " + std::to_string(static_cast<short>(LOWORD(l))) + "," + std::to_string(static_cast<short>(HIWORD(l))));
    } else if (m == WM_SIZE) {
      notes.add("size " + std::to_string(LOWORD(l)) + "x" + std::to_string(HIWORD(l)));
    }
    return std::nullopt;
  };
  EXPECT_TRUE(MoveWindow(w, 5, 6, 80, 20, TRUE));
  EXPECT_EQ(notes.take(), "move 5,6 size 50x20");
  // SWP_NOSIZE makes the zero width and height ignored, and SWP_NOZORDER does the same for the
  // null insert-after, which would otherwise mean HWND_TOP.
  EXPECT_TRUE(SetWindowPos(w, nullptr, 7, 8, 0, 0, SWP_NOSIZE | SWP_NOZORDER));
  EXPECT_EQ(notes.take(), "move 7,8");
  EXPECT_TRUE(SetWindowPos(w, nullptr, 0, 0, 30, 30, SWP_NOMOVE | SWP_NOZORDER));
  EXPECT_EQ(notes.take(), "size 30x30");
  RECT r;
  GetClientRect(w, &r);
  EXPECT_EQ(r.right, 30);
  EXPECT_TRUE(SetWindowPos(w, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER));
  EXPECT_EQ(notes.take(), "");
}

TEST_F(GeometryTest, InsertAfterSetsTheTabOrder) {
  HWND parent = top("parent");
  HWND a = child(parent, "a", {0, 0, 5, 5});
  HWND b = child(parent, "b", {0, 0, 5, 5});
  HWND c = child(parent, "c", {0, 0, 5, 5});
  // Walks from the first child along the next links, so a broken link shows up as a missing or
  // misplaced letter.
  auto order = [&] {
    std::string s;
    for (HWND h = GetWindow(parent, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) s += name(h);
    return s;
  };
  EXPECT_EQ(order(), "abc") << "the first created is first";
  SetWindowPos(c, a, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(order(), "acb");
  SetWindowPos(b, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(order(), "bac");
  SetWindowPos(b, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(order(), "acb");
  SetWindowPos(a, a, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(order(), "acb") << "after itself: where it is";
  EXPECT_EQ(GetWindow(c, GW_HWNDFIRST), a);
  EXPECT_EQ(GetWindow(a, GW_HWNDLAST), b);
  EXPECT_EQ(GetWindow(b, GW_HWNDPREV), c);
  EXPECT_EQ(GetWindow(a, GW_HWNDPREV), nullptr);
  EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), nullptr);
  // The order closes over a child that leaves, by either way.
  HWND d = child(parent, "d", {0, 0, 5, 5});
  // The order is a, c, b, d at this point, so c leaves from the middle and both of its neighbours
  // must be joined.
  DestroyWindow(c);
  EXPECT_EQ(order(), "abd");
  EXPECT_EQ(GetWindow(b, GW_HWNDPREV), a);
  HWND other = top("other");
  SetParent(b, other);
  EXPECT_EQ(order(), "ad");
  EXPECT_EQ(GetWindow(d, GW_HWNDPREV), a);
  EXPECT_EQ(GetWindow(other, GW_CHILD), b);
  // Moving the first of two children to the end must also change the parent's first child, which
  // is read directly below.
  SetWindowPos(a, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(order(), "da");
  EXPECT_EQ(GetWindow(parent, GW_CHILD), d);
}

TEST_F(GeometryTest, MaximiseMinimiseRestoreAndPlacement) {
  Notes notes;
  HWND w = top("w", {10, 20, 210, 170}, WS_OVERLAPPEDWINDOW);
  handler() = [&](HWND h, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
    if (h == w && m == WM_SIZE) notes.add("size " + std::to_string(wp));
    return std::nullopt;
  };
  ShowWindow(w, SW_MAXIMIZE);
  EXPECT_TRUE(IsZoomed(w));
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_EQ(r.right - r.left, GetSystemMetrics(SM_CXSCREEN));
  ShowWindow(w, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(w));
  EXPECT_FALSE(IsZoomed(w));
  WINDOWPLACEMENT wp{};
  ASSERT_TRUE(GetWindowPlacement(w, &wp));
  EXPECT_EQ(wp.showCmd, UINT(SW_SHOWMINIMIZED));
  // While minimised, the placement still holds the rectangle from before the window was maximised.
  EXPECT_EQ(wp.rcNormalPosition.left, 10);
  EXPECT_EQ(wp.rcNormalPosition.bottom, 170);
  ShowWindow(w, SW_RESTORE);
  EXPECT_FALSE(IsIconic(w));
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.right, 210);
  // The numbers are the WM_SIZE kinds: 2 maximised, 1 minimised, 0 restored.
  EXPECT_EQ(notes.take(), "size 2 size 1 size 0");
  wp.rcNormalPosition = RECT{30, 40, 130, 140};
  // The structure was filled while the window was minimised, so its show command has to be
  // replaced along with the rectangle.
  wp.showCmd = SW_SHOWNORMAL;
  ASSERT_TRUE(SetWindowPlacement(w, &wp));
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 30);
  EXPECT_EQ(r.bottom, 140);
}

}  // namespace

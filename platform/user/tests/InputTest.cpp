// Input becomes messages as the thread takes it: the window under the
// pointer (the deepest visible, enabled one; a window answering
// HTTRANSPARENT lets it through; the capture takes everything), key flags,
// double clicks where the class asks, the parents told of presses, the
// cursor set, activation on a press, keys to the focus with their
// characters, and the frame's own parts (close button, scroll bars).
#include "WmFixture.h"

namespace {

using vlm::user::drive::Button;
namespace drive = vlm::user::drive;

// Drives mouse and key input into the test's own windows and checks which messages arrive, where
// and in what order. A handler shared through the fixture writes a note for the messages of
// interest and returns nullopt to leave them to their usual processing, or a value to answer them
// itself. Driven input has to be pumped before the notes are read, and taking the notes empties
// them for the next step. Points are printed from signed halves, so one left of or above a
// window's client area shows as negative.
std::string pt(LPARAM l) {
  return std::to_string(static_cast<short>(LOWORD(l))) + "," + std::to_string(static_cast<short>(HIWORD(l)));
}

class InputTest : public WmTest {
 protected:
  // Notes mouse messages as "down a 10,5 sc" (with the key flags held).
  void noteMouse(Notes& notes) {
    // The notes are held by reference and must still exist whenever this handler adds to them.
    handler() = [&notes](HWND h, UINT m, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
      const char* what = m == WM_LBUTTONDOWN     ? "down"
                         : m == WM_LBUTTONUP     ? "up"
                         : m == WM_LBUTTONDBLCLK ? "dbl"
                         : m == WM_RBUTTONDOWN   ? "rdown"
                                                 : nullptr;
      if (what) {
        std::string keys = std::string(w & MK_SHIFT ? "s" : "") + (w & MK_CONTROL ? "c" : "");
        notes.add(std::string(what) + " " + name(h) + " " + pt(l) + (keys.empty() ? "" : " " + keys));
      }
      // For a press, the low word of wParam names the mouse message and lParam holds the point in
      // the parent's own coordinates. One press therefore shows as 20,15 in the parent and 10,5 in
      // a child placed at 10,10.
      if (m == WM_PARENTNOTIFY && LOWORD(w) == WM_LBUTTONDOWN) notes.add("parent " + name(h) + " " + pt(l));
      return std::nullopt;
    };
  }
  // The point is in the client coordinates of h, even when a child of h or the capture gets the
  // press. A failed assertion leaves only this helper, not the test that called it.
  void click(HWND h, POINT at, unsigned modifiers = 0, int clicks = 1) {
    ASSERT_TRUE(drive::click(h, at, Button::Left, modifiers, clicks));
    pump();
  }
};

TEST_F(InputTest, TheDeepestEnabledWindowUnderThePointerGetsThePress) {
  HWND t = top("t");
  HWND c = child(t, "c", {10, 10, 60, 40});
  HWND off = child(t, "off", {100, 10, 150, 40}, 0, WS_DISABLED);
  HWND glass = child(t, "glass", {200, 10, 250, 40});
  Notes notes;
  noteMouse(notes);
  // A copy, not a reference: the new handler replaces the one it passes messages on to, and
  // through a reference it would call itself without end.
  auto base = handler();
  handler() = [&, base](HWND h, UINT m, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
    if (h == glass && m == WM_NCHITTEST) return HTTRANSPARENT;
    return base(h, m, w, l);
  };
  click(t, {20, 15}, drive::kShift | drive::kControl);
  EXPECT_EQ(notes.take(), "parent t 20,15 down c 10,5 sc up c 10,5 sc");
  click(t, {110, 20});
  EXPECT_EQ(notes.take(), "down t 110,20 up t 110,20") << "a disabled child's press goes to its parent";
  click(t, {210, 20});
  EXPECT_EQ(notes.take(), "down t 210,20 up t 210,20") << "a transparent child lets it through";
  // The capture takes the mouse wherever it is.
  SetCapture(c);
  // The point lies outside c, yet c gets it in its own coordinates: 150 - 10 = 140 and 60 - 10 =
  // 50.
  click(t, {150, 60});
  EXPECT_EQ(notes.take(), "parent t 150,60 down c 140,50 up c 140,50");
  ReleaseCapture();
  (void)off;
}

TEST_F(InputTest, DoubleClicksComeWhereTheClassAsksForThem) {
  HWND t = top("t");
  HWND yes = child(t, "yes", {0, 0, 50, 50});
  HWND no = child(t, "no", {60, 0, 110, 50}, 0, 0, 0, "WmTestNoDoubleClicks");
  Notes notes;
  noteMouse(notes);
  click(yes, {5, 5}, 0, 2);
  EXPECT_EQ(notes.take(), "parent t 5,5 down yes 5,5 up yes 5,5 parent t 5,5 dbl yes 5,5 up yes 5,5");
  // The second press comes as a plain WM_LBUTTONDOWN here. The child starts at x 60, so its parent
  // hears of 65.
  click(no, {5, 5}, 0, 2);
  EXPECT_EQ(notes.take(), "parent t 65,5 down no 5,5 up no 5,5 parent t 65,5 down no 5,5 up no 5,5");
  click(yes, {20, 20});
  click(yes, {40, 40});
  EXPECT_EQ(notes.take(), "parent t 20,20 down yes 20,20 up yes 20,20 parent t 40,40 down yes 40,40 up yes 40,40")
      << "too far apart for a double click";
  // No notice of a press in a child that says so.
  HWND quiet = child(t, "quiet", {120, 0, 170, 50}, 0, 0, WS_EX_NOPARENTNOTIFY);
  click(quiet, {1, 1});
  EXPECT_EQ(notes.take(), "down quiet 1,1 up quiet 1,1");
}

TEST_F(InputTest, ParentsHearOfTheirChildrenComingAndGoing) {
  HWND t = top("t");
  HWND middle = child(t, "middle", {0, 0, 100, 100});
  Notes notes;
  handler() = [&](HWND h, UINT m, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
    // The low word of wParam is the event, the high word the child's id, and lParam the child's
    // handle. Whatever is not a creation is noted as a destruction, which is enough because no
    // mouse input is driven in this test.
    if (m == WM_PARENTNOTIFY)
      notes.add(name(h) + " " + (LOWORD(w) == WM_CREATE ? "create " : "destroy ") + name(reinterpret_cast<HWND>(l)) + " " +
                std::to_string(HIWORD(w)));
    return std::nullopt;
  };
  HWND leaf = child(middle, "leaf", {0, 0, 5, 5}, 9);
  // Created and left without a trace in the expected notes, because of its extended style.
  child(middle, "quiet", {0, 0, 5, 5}, 10, 0, WS_EX_NOPARENTNOTIFY);
  DestroyWindow(leaf);
  // Every ancestor hears, nearest first.
  EXPECT_EQ(notes.take(), "middle create leaf 9 t create leaf 9 middle destroy leaf 9 t destroy leaf 9");
}

TEST_F(InputTest, TheCursorIsSetByTheWindowUnderThePointer) {
  HWND t = top("t");
  HWND c = child(t, "c", {10, 10, 60, 40});
  Notes notes;
  handler() = [&](HWND h, UINT m, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
    // wParam stays the window under the pointer while the message goes up to the parent, hence "t
    // c" in the second note. lParam holds the hit-test code, 1 for the client area, and the mouse
    // message, 512 for a move.
    if (m == WM_SETCURSOR)
      notes.add("setcursor " + name(h) + " " + name(reinterpret_cast<HWND>(w)) + " " +
                std::to_string(static_cast<short>(LOWORD(l))) + " " + std::to_string(HIWORD(l)));
    return std::nullopt;
  };
  HCURSOR cross = LoadCursorA(nullptr, IDC_CROSS);
  // This sets the cursor of c's whole class, not of c alone. Nobody answers WM_SETCURSOR here, so
  // the default processing puts it up.
  SetClassLongPtrA(c, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(cross));
  // The drag starts on t itself and ends inside c, which covers 10,10 to 60,40.
  ASSERT_TRUE(drive::drag(t, {{5, 5}, {20, 20}}));
  pump();
  // The child is asked first, then its parent (DefWindowProc's way).
  EXPECT_NE(notes.take().find("setcursor c c 1 512 setcursor t c 1 512"), std::string::npos);
  EXPECT_EQ(GetCursor(), cross) << "the class's cursor";
  HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
  EXPECT_EQ(SetCursor(wait), cross);
  EXPECT_EQ(GetCursor(), wait);
  POINT p;
  GetCursorPos(&p);
  // The drag ended at x 20 in t, whose client area begins at x 100 on the screen.
  EXPECT_EQ(p.x, 100 + 20);
  SetCursorPos(7, 8);
  GetCursorPos(&p);
  EXPECT_EQ(p.y, 8);
}

TEST_F(InputTest, APressActivatesItsWindowUnlessItSaysNo) {
  HWND s = top("s", {0, 0, 50, 50});
  HWND t = top("t", {60, 0, 110, 50});
  // The window made last is the active one, so the click on s has something to change.
  ASSERT_EQ(GetActiveWindow(), t);
  click(s, {5, 5});
  EXPECT_EQ(GetActiveWindow(), s);
  Notes notes;
  noteMouse(notes);
  auto base = handler();
  handler() = [&, base](HWND h, UINT m, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
    // This answer both keeps the window inactive and drops the press; the release is still
    // delivered, so one note remains.
    if (h == t && m == WM_MOUSEACTIVATE) return MA_NOACTIVATEANDEAT;
    return base(h, m, w, l);
  };
  click(t, {5, 5});
  EXPECT_EQ(GetActiveWindow(), s);
  EXPECT_EQ(notes.take(), "up t 5,5") << "the press was eaten";
}

TEST_F(InputTest, KeysGoToTheFocusWithTheirCharactersAndState) {
  HWND t = top("t");
  HWND field = child(t, "field", {0, 0, 50, 20});
  Notes notes;
  handler() = [&](HWND h, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
    // GetKeyState is negative while a key is held. It follows the messages as the thread takes
    // them, so Shift's own key-down already counts as held.
    if (m == WM_KEYDOWN) notes.add("key " + name(h) + " " + std::to_string(w) + (GetKeyState(VK_SHIFT) < 0 ? " shift" : ""));
    if (m == WM_CHAR) notes.add(std::string("char ") + static_cast<char>(w));
    if (m == WM_SYSKEYDOWN) notes.add("syskey " + std::to_string(w));
    return std::nullopt;
  };
  // A character that needs Shift brings a press of key 16 first: "B" is 16 then 66, and "!" is 16
  // then 49, the key of the digit 1.
  ASSERT_TRUE(drive::type(field, "aB!"));
  pump();
  EXPECT_EQ(GetFocus(), field);
  EXPECT_EQ(notes.take(), "key field 65 char a key field 16 shift key field 66 shift char B key field 16 shift key field 49 shift char !");
  EXPECT_GE(GetKeyState(VK_SHIFT), 0) << "let go again";
  // Ctrl with a letter gives a control character: 65 - 64 = 1 for A.
  ASSERT_TRUE(drive::keys(field, {"ctrl+A", "RETURN"}));
  pump();
  EXPECT_EQ(notes.take(), std::string("key field 17 key field 65 char \x01 key field 13 char \r"));
  // An unknown key name fails the call before any key is sent; a Ctrl press would otherwise show
  // up as key 17 in the next notes.
  EXPECT_FALSE(drive::keys(field, {"ctrl+WHAT"}));
  // Alt makes them system keys; Alt+F4 closes the top-level window.
  ASSERT_TRUE(drive::keys(field, {"alt+F4"}));
  // The keys go to the child that has the focus, yet it is its top-level window t that closes.
  pump();
  EXPECT_EQ(notes.take(), "syskey 18 syskey 115");
  EXPECT_FALSE(IsWindow(t));
}

TEST_F(InputTest, TheCloseButtonClosesAndTheScrollBarsScroll) {
  HWND t = top("t", {100, 100, 300, 300}, WS_OVERLAPPED | WS_SYSMENU | WS_VSCROLL);
  // With a range of 0 to 99 and a page of 10, the last position is 99 - 10 + 1 = 90, where the
  // thumb drag below ends.
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 0, 0};
  SetScrollInfo(t, SB_VERT, &si, TRUE);
  Notes notes;
  handler() = [&](HWND h, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
    if (h != t) return std::nullopt;
    if (m == WM_VSCROLL) {
      // Only the two thumb codes carry a position in the high word.
      notes.add("vscroll " + std::to_string(LOWORD(w)) + (LOWORD(w) == SB_THUMBTRACK || LOWORD(w) == SB_THUMBPOSITION
                                                             ? ":" + std::to_string(HIWORD(w))
                                                             : ""));
      // The bar only reports the click; the window has to move the position itself, and without
      // this it would stay at 0.
      if (LOWORD(w) == SB_LINEDOWN) SetScrollPos(t, SB_VERT, GetScrollPos(t, SB_VERT) + 1, TRUE);
    }
    if (m == WM_CLOSE) notes.add("close");
    return std::nullopt;
  };
  RECT w, c;
  GetWindowRect(t, &w);
  GetClientRect(t, &c);
  POINT origin{0, 0};
  ClientToScreen(t, &origin);
  // The down arrow: the bar's last 16 pixels.
  POINT down{origin.x + c.right + 8, origin.y + c.bottom - 8};
  // With no window given, the point is in screen coordinates, which reaches the parts outside the
  // client area.
  ASSERT_TRUE(drive::click(nullptr, down));
  pump();
  // A line down, then the end of scrolling when the button is let go.
  EXPECT_EQ(notes.take(), "vscroll 1 vscroll 8");
  EXPECT_EQ(GetScrollPos(t, SB_VERT), 1);
  // The thumb dragged to the bottom.
  POINT thumb{down.x, origin.y + 16 + 4};
  ASSERT_TRUE(drive::drag(nullptr, {thumb, {down.x, origin.y + c.bottom}}));
  pump();
  // Tracking (5) reports the position during the drag, the final position (4) comes on release,
  // and the end of scrolling (8) last.
  EXPECT_EQ(notes.take(), "vscroll 5:90 vscroll 4:90 vscroll 8");
  // The close button in the caption.
  POINT close{w.right - 3 - 2 - 8, w.top + 3 + 9};
  ASSERT_TRUE(drive::click(nullptr, close));
  pump();
  // The handler only notes WM_CLOSE; the default processing then destroys the window.
  EXPECT_EQ(notes.take(), "close");
  EXPECT_FALSE(IsWindow(t));
}

}  // namespace

// The standard controls on their own: the edit (selection, limit,
// read-only, clipboard keys, undo, lines, notifications), the static
// (pictures, clicks let through or told), the scroll bar control and the
// owner-drawn button.
#include "Pictures.h"
#include "WmFixture.h"

namespace {

namespace drive = vlm::user::drive;

// Each test puts its controls on one top-level parent, whose handler turns what they tell it into
// short notes: "ID:CODE" for a command, "v" or "h" with the code for scrolling, and "draw TYPE ID
// STATE" for owner drawing. A test acts and then compares the notes, in order, with one string.
class ControlsTest : public WmTest {
 protected:
  void SetUp() override {
    WmTest::SetUp();
    parent_ = top("parent", {100, 100, 500, 400});
    handler() = [this](HWND h, UINT m, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
      if (h != parent_) return std::nullopt;
      if (m == WM_COMMAND) notes_.add(std::to_string(LOWORD(w)) + ":" + std::to_string(HIWORD(w)));
      // A "?" is added when the sending control is not bar_, so a test sees from the note whether
      // the handle in lParam was the expected one.
      if (m == WM_VSCROLL || m == WM_HSCROLL)
        notes_.add(std::string(m == WM_VSCROLL ? "v" : "h") + std::to_string(LOWORD(w)) +
                   (reinterpret_cast<HWND>(l) == bar_ ? "" : "?"));
      if (m == WM_DRAWITEM) {
        auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(l);
        notes_.add("draw " + std::to_string(d->CtlType) + " " + std::to_string(d->CtlID) + " " +
                   std::to_string(d->itemState));
        // TRUE says the item was drawn, though nothing is painted; the note is all the tests need.
        // The other noted messages go on to the default handling.
        return TRUE;
      }
      return std::nullopt;
    };
  }
  // The rectangle holds edges, not a size: {10, 10, 200, 30} makes a control 190 wide and 20 high.
  // For a child window the menu argument carries the control's ID.
  HWND control(const char* cls, const char* text, DWORD style, RECT r, int id) {
    HWND h = CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                             r.bottom - r.top, parent_, reinterpret_cast<HMENU>(static_cast<LONG_PTR>(id)), nullptr, nullptr);
    EXPECT_NE(h, nullptr) << cls;
    return h;
  }
  static std::pair<DWORD, DWORD> selection(HWND edit) {
    DWORD a = 0, b = 0;
    // The two pointers receive full 32-bit positions, whereas the message's return value packs
    // them into 16 bits each.
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    return {a, b};
  }
  static std::string textOf(HWND h) {
    char t[256] = "";
    GetWindowTextA(h, t, sizeof t);
    return t;
  }
  void keys(HWND h, std::vector<std::string> names) {
    // A failed ASSERT leaves just this helper, so the calling test goes on to its next line.
    ASSERT_TRUE(drive::keys(h, names));
    pump();
  }

  HWND parent_ = nullptr;
  HWND bar_ = nullptr;
  Notes notes_;
};

TEST_F(ControlsTest, EditSelectionIsClampedAndSwapped) {
  HWND e = control("Edit", "Hello", WS_BORDER, {10, 10, 200, 30}, 5);
  // The text has 5 characters. A start of 0xFFFF is cut to 5 and then swapped with the end 0,
  // giving 0 to 5; an end of -1 means the end of the text.
  struct Case {
    long start, end;
    DWORD from, to;
  } cases[] = {
      {0, -1, 0, 5}, {0xFFFF, 0, 0, 5}, {3, 1, 1, 3}, {2, 99, 2, 5}, {-5, 2, 2, 5}, {4, 4, 4, 4},
  };
  for (const auto& c : cases) {
    // The cast turns -5 into a huge unsigned value, so it counts as past the end: cut to 5 and
    // swapped with 2, it gives 2 to 5.
    SendMessageA(e, EM_SETSEL, static_cast<WPARAM>(c.start), c.end);
    EXPECT_EQ(selection(e), std::make_pair(c.from, c.to)) << c.start << "," << c.end;
  }
  // This leaves the caret at 3, the place where the next message must collapse the selection.
  SendMessageA(e, EM_SETSEL, 1, 3);
  SendMessageA(e, EM_SETSEL, static_cast<WPARAM>(-1), 0);
  EXPECT_EQ(selection(e), std::make_pair(DWORD{3}, DWORD{3})) << "-1 keeps the caret, drops the selection";
  EXPECT_EQ(SendMessageA(e, EM_GETSEL, 0, 0), MAKELONG(3, 3));
  // What replaces the selection tells the parent.
  SendMessageA(e, EM_SETSEL, 0, 1);
  SendMessageA(e, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("J"));
  EXPECT_EQ(textOf(e), "Jello");
  SetWindowTextA(e, "Yo");
  // Two pairs, one for the replaced selection and one for SetWindowText; the EM_SETSEL messages
  // add nothing.
  EXPECT_EQ(notes_.take(), "5:1024 5:768 5:1024 5:768");
  EXPECT_EQ(selection(e), std::make_pair(DWORD{0}, DWORD{0}));
  EXPECT_FALSE(SendMessageA(e, EM_GETMODIFY, 0, 0)) << "set by the program";
}

TEST_F(ControlsTest, EditLimitReadOnlyClipboardKeysAndUndo) {
  HWND e = control("Edit", "", WS_BORDER | ES_AUTOHSCROLL, {10, 10, 200, 30}, 6);
  SendMessageA(e, EM_LIMITTEXT, 5, 0);
  EXPECT_EQ(SendMessageA(e, EM_GETLIMITTEXT, 0, 0), 5);
  ASSERT_TRUE(drive::type(e, "abcdefg"));
  pump();
  EXPECT_EQ(textOf(e), "abcde");
  EXPECT_EQ(notes_.take(), "6:256 6:1024 6:768 6:1024 6:768 6:1024 6:768 6:1024 6:768 6:1024 6:768 6:1281 6:1281")
      << "focus, five changes, then EN_MAXTEXT for each key past the limit";
  // Select all, copy, go to the end of "ab" and paste.
  SendMessageA(e, EM_LIMITTEXT, 0, 0);
  keys(e, {"ctrl+A", "ctrl+C", "BACK"});
  EXPECT_EQ(textOf(e), "");
  // Two pastes give "abcdeabcde"; cutting the first two characters leaves "cdeabcde" with "ab" on
  // the clipboard, which the last paste appends.
  keys(e, {"ctrl+V", "ctrl+V", "HOME", "shift+RIGHT", "shift+RIGHT", "ctrl+X", "END", "ctrl+V"});
  EXPECT_EQ(textOf(e), "cdeabcdeab");
  // Undo takes back the last paste alone and puts the caret where that paste began, at 8.
  keys(e, {"ctrl+Z"});
  EXPECT_EQ(textOf(e), "cdeabcde");
  EXPECT_EQ(selection(e), std::make_pair(DWORD{8}, DWORD{8}));
  // LEFT moves the caret from 8 to 7, DELETE removes the final "e", and shift+HOME selects the
  // remaining 7 characters. That selection is what the read-only part below starts from.
  keys(e, {"LEFT", "DELETE", "shift+HOME"});
  EXPECT_EQ(textOf(e), "cdeabcd");
  EXPECT_EQ(selection(e), std::make_pair(DWORD{0}, DWORD{7}));
  // Drops the notes of the editing so far, so that the empty result below speaks for the read-only
  // keys alone.
  notes_.take();
  // Read-only: the keys that change nothing still work.
  SendMessageA(e, EM_SETREADONLY, TRUE, 0);
  EXPECT_TRUE(GetWindowLongA(e, GWL_STYLE) & ES_READONLY);
  keys(e, {"X", "BACK", "ctrl+X", "ctrl+V", "DELETE"});
  EXPECT_EQ(textOf(e), "cdeabcd");
  EXPECT_EQ(notes_.take(), "");
  // The selection from 0 to 7 is still there, so this copies the whole "cdeabcd", which is pasted
  // at the end once the edit is writable again.
  keys(e, {"ctrl+C"});
  SendMessageA(e, EM_SETREADONLY, FALSE, 0);
  keys(e, {"END", "ctrl+V"});
  EXPECT_EQ(textOf(e), "cdeabcdcdeabcd");
  // A password edit shows stars and copies nothing; the desktop never
  // sees its text.
  HWND pw = control("Edit", "", ES_PASSWORD, {10, 40, 200, 60}, 7);
  ASSERT_TRUE(drive::type(pw, "secret"));
  pump();
  EXPECT_EQ(textOf(pw), "secret");
  EXPECT_EQ(SendMessageA(pw, EM_GETPASSWORDCHAR, 0, 0), '*');
  // The clipboard must still hold "cdeabcd" from before: the paste into the first edit then adds a
  // third copy of it and not "secret".
  keys(pw, {"ctrl+A", "ctrl+C"});
  SetFocus(e);
  keys(e, {"ctrl+V"});
  EXPECT_EQ(textOf(e), "cdeabcdcdeabcdcdeabcd");
  auto nodes = drive::tree(pw);
  ASSERT_TRUE(nodes && !nodes->empty());
  EXPECT_EQ(nodes->front().text, "");
}

TEST_F(ControlsTest, MultiLineEditsBreakLinesAtReturn) {
  HWND e = control("Edit", "one", ES_MULTILINE | ES_WANTRETURN | WS_BORDER, {10, 10, 200, 100}, 8);
  ASSERT_TRUE(drive::type(e, ""));
  keys(e, {"END", "RETURN"});
  ASSERT_TRUE(drive::type(e, "TWO"));
  // The caret goes from the end of "TWO" up to position 3, the end of "one", and then left to 2.
  keys(e, {"UP", "LEFT"});
  EXPECT_EQ(textOf(e), "one\r\nTWO");
  EXPECT_EQ(SendMessageA(e, EM_GETLINECOUNT, 0, 0), 2);
  // "one" and its two-character line break take positions 0 to 4, so the second line starts at 5,
  // and position 6 below is inside it.
  EXPECT_EQ(SendMessageA(e, EM_LINEINDEX, 1, 0), 5);
  EXPECT_EQ(SendMessageA(e, EM_LINELENGTH, 6, 0), 3);
  EXPECT_EQ(SendMessageA(e, EM_LINEFROMCHAR, 6, 0), 1);
  EXPECT_EQ(selection(e), std::make_pair(DWORD{2}, DWORD{2})) << "up to the same place of the first line, then left";
  char line[8] = {};
  *reinterpret_cast<WORD*>(line) = sizeof line;
  // EM_GETLINE reads the buffer's size from its first WORD and writes no terminating null, so the
  // string is built from the returned length.
  EXPECT_EQ(SendMessageA(e, EM_GETLINE, 1, reinterpret_cast<LPARAM>(line)), 3);
  EXPECT_EQ(std::string(line, 3), "TWO");
  // The caret follows, a line lower on the second line.
  POINT first, second;
  GetCaretPos(&first);
  keys(e, {"DOWN"});
  GetCaretPos(&second);
  EXPECT_GT(second.y, first.y);
  // A backspace at a line's start joins the lines again.
  keys(e, {"HOME", "BACK"});
  EXPECT_EQ(textOf(e), "oneTWO");
  EXPECT_EQ(SendMessageA(e, WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS, 0);
  // With the pending key in lParam, an ES_WANTRETURN edit claims Return for itself; otherwise a
  // dialog would use it for its default button.
  MSG ret{e, WM_KEYDOWN, VK_RETURN, 0, 0, {}};
  EXPECT_NE(SendMessageA(e, WM_GETDLGCODE, VK_RETURN, reinterpret_cast<LPARAM>(&ret)) & DLGC_WANTALLKEYS, 0);
}

// A multi-line edit that does not scroll sideways (a comment field) wraps
// its words at its width: the line messages count the wrapped lines, each
// fits the edit and ends with its blank, the text keeps no break of its
// own; a word wider than the edit is broken; a wider edit wraps later.
// With ES_AUTOHSCROLL a line stays whole.
TEST_F(ControlsTest, AMultiLineEditWrapsItsWordsAtItsWidth) {
  const std::string text = "short\r\nThe reviewer asked for the budget figures of every department before Friday";
  HWND wrapped = control("Edit", text.c_str(), ES_MULTILINE | WS_BORDER, {10, 10, 150, 100}, 10);
  HWND whole = control("Edit", text.c_str(), ES_MULTILINE | ES_AUTOHSCROLL | WS_BORDER, {10, 110, 150, 200}, 11);
  // Just the hard break after "short" counts here, as this edit scrolls sideways instead of
  // wrapping.
  EXPECT_EQ(SendMessageA(whole, EM_GETLINECOUNT, 0, 0), 2);
  EXPECT_EQ(textOf(wrapped), text);
  auto linesOf = [](HWND e) {
    std::vector<std::string> lines;
    for (LRESULT i = 0, n = SendMessageA(e, EM_GETLINECOUNT, 0, 0); i < n; ++i) {
      char buf[128] = {};
      *reinterpret_cast<WORD*>(buf) = sizeof buf;
      lines.emplace_back(buf, static_cast<size_t>(SendMessageA(e, EM_GETLINE, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf))));
    }
    return lines;
  };
  // Each line's text (less its trailing blanks) fits the edit's format
  // rectangle in its font.
  auto check = [&](HWND e, const std::string& all, bool blankEnds) {
    RECT fr;
    SendMessageA(e, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&fr));
    HDC dc = GetDC(e);
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    auto lines = linesOf(e);
    std::string joined;
    for (size_t i = 0; i < lines.size(); ++i) {
      // For a line that is empty or all blanks, find_last_not_of gives npos, and adding 1 wraps to
      // 0, so the trimmed text is empty.
      std::string trimmed = lines[i].substr(0, lines[i].find_last_not_of(' ') + 1);
      SIZE size{};
      GetTextExtentPoint32A(dc, trimmed.data(), static_cast<int>(trimmed.size()), &size);
      EXPECT_LE(size.cx, fr.right - fr.left) << lines[i];
      // The first line ends at the hard break and the last at the end of the text, so neither has
      // to end in a blank.
      if (blankEnds && i > 0 && i + 1 < lines.size()) {
        EXPECT_EQ(lines[i].back(), ' ') << "broken after a blank: " << lines[i];
      }
      // EM_GETLINE leaves out the hard break, so it is put back after the first line when the text
      // is the one starting with "short".
      joined += lines[i] + (i == 0 && all.rfind("short", 0) == 0 ? "\r\n" : "");
    }
    // The old font goes back in before the device context is released.
    SelectObject(dc, old);
    ReleaseDC(e, dc);
    EXPECT_EQ(joined, all);
    return lines.size();
  };
  size_t narrow = check(wrapped, text, true);
  EXPECT_GT(narrow, 3u);
  EXPECT_EQ(SendMessageA(wrapped, EM_LINEINDEX, 1, 0), 7) << "the hard break first";
  EXPECT_EQ(linesOf(wrapped)[1].rfind("The ", 0), 0u);

  // Wider, fewer lines; the caret at the end is on the last line.
  MoveWindow(wrapped, 10, 10, 300, 90, TRUE);
  size_t wide = check(wrapped, text, true);
  EXPECT_LT(wide, narrow);
  SendMessageA(wrapped, EM_SETSEL, static_cast<WPARAM>(-1), -1);
  SendMessageA(wrapped, EM_SETSEL, text.size(), text.size());
  // An index of -1 asks for the line of the caret; lines count from 0, so the last one is wide -
  // 1.
  EXPECT_EQ(SendMessageA(wrapped, EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0), static_cast<LRESULT>(wide - 1));

  // A word wider than the edit breaks where it must.
  const std::string word = "Supercalifragilisticexpialidocious-and-then-some-more";
  MoveWindow(wrapped, 10, 10, 140, 90, TRUE);
  SetWindowTextA(wrapped, word.c_str());
  EXPECT_GT(check(wrapped, word, false), 1u);
}

// A multi-line edit with its own scroll bar: the bar shows its lines, and
// moving it scrolls them (EN_VSCROLL).
TEST_F(ControlsTest, AMultiLineEditScrollsWithItsScrollBar) {
  HWND e = control("Edit", "", ES_MULTILINE | WS_VSCROLL, {10, 10, 200, 60}, 9);
  std::string text;
  // Each of the 20 lines ends with a break, which leaves an empty line after the last. That makes
  // 21 lines, so the highest line index, and the bar's nMax, is 20.
  for (int i = 0; i < 20; ++i) text += "line " + std::to_string(i) + "\r\n";
  SetWindowTextA(e, text.c_str());
  SendMessageA(e, EM_SETSEL, 0, 0);
  SendMessageA(e, EM_SCROLLCARET, 0, 0);
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(GetScrollInfo(e, SB_VERT, &si));
  EXPECT_EQ(si.nMax, 20);
  EXPECT_GT(si.nPage, 0u);
  notes_.take();
  SendMessageA(e, WM_VSCROLL, SB_PAGEDOWN, 0);
  EXPECT_EQ(SendMessageA(e, EM_GETFIRSTVISIBLELINE, 0, 0), static_cast<LRESULT>(si.nPage));
  EXPECT_EQ(notes_.take(), "9:1538");
  SendMessageA(e, WM_VSCROLL, SB_BOTTOM, 0);
  // At the bottom the last page is full: 21 lines less one page gives the first visible line.
  EXPECT_EQ(SendMessageA(e, EM_GETFIRSTVISIBLELINE, 0, 0), static_cast<LRESULT>(21 - si.nPage));
  // The structure is a copy taken earlier, so it is read again to see the bar's new position.
  ASSERT_TRUE(GetScrollInfo(e, SB_VERT, &si));
  EXPECT_EQ(si.nPos, static_cast<int>(21 - si.nPage));
  // Typing at the start brings the caret's line back into view.
  ASSERT_TRUE(drive::type(e, "x"));
  pump();
  EXPECT_EQ(SendMessageA(e, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
}

TEST_F(ControlsTest, StaticsShowPicturesAndTellClicksOnlyWhenAsked) {
  HWND icon = control("Static", "", SS_ICON, {10, 10, 60, 60}, 10);
  HICON i = LoadIconA(nullptr, IDI_HAND);
  SendMessageA(icon, STM_SETICON, reinterpret_cast<WPARAM>(i), 0);
  EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(icon, STM_GETICON, 0, 0)), i);
  HWND text = control("Static", "plain", SS_LEFT, {70, 10, 150, 30}, 11);
  EXPECT_EQ(SendMessageA(text, STM_GETICON, 0, 0), 0);
  HWND told = control("Static", "told", SS_LEFT | SS_NOTIFY, {70, 40, 150, 60}, 12);
  Notes clicks;
  ASSERT_TRUE(drive::click(text, std::nullopt));
  ASSERT_TRUE(drive::click(told, std::nullopt));
  pump();
  EXPECT_EQ(notes_.take(), "12:0") << "the plain static lets the click through";
}

TEST_F(ControlsTest, TheScrollBarControlKeepsItsRangeAndTellsItsParent) {
  // Kept in bar_, so that the handler writes this bar's notes without a "?".
  bar_ = control("ScrollBar", "", SBS_VERT, {10, 10, 27, 210}, 20);
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(GetScrollInfo(bar_, SB_CTL, &si));
  EXPECT_EQ(si.nMax, 0) << "an empty range at first";
  SendMessageA(bar_, SBM_SETRANGE, 0, 50);
  // The message returns the previous position, 0; the 80 asked for is cut to the range's end, 50.
  EXPECT_EQ(SendMessageA(bar_, SBM_SETPOS, 80, TRUE), 0);
  EXPECT_EQ(SendMessageA(bar_, SBM_GETPOS, 0, 0), 50) << "clamped to the range";
  // The mask leaves out SIF_RANGE, so the zeros for the range are ignored and 0 to 50 stays. The
  // highest position is 50 - 11 + 1 = 40, which is where the 45 ends up.
  si = SCROLLINFO{sizeof si, SIF_PAGE | SIF_POS, 0, 0, 11, 45, 0};
  EXPECT_EQ(SetScrollInfo(bar_, SB_CTL, &si, TRUE), 40) << "a page of 11 leaves 40 as the highest";
  int lo = 0, hi = 0;
  SendMessageA(bar_, SBM_GETRANGE, reinterpret_cast<WPARAM>(&lo), reinterpret_cast<LPARAM>(&hi));
  EXPECT_EQ(hi, 50);
  // The lower arrow, then the keys.
  ASSERT_TRUE(drive::click(bar_, POINT{8, 195}));
  pump();
  EXPECT_EQ(notes_.take(), "v1 v8");
  SetFocus(bar_);
  keys(bar_, {"DOWN", "PRIOR", "HOME"});
  // Each key gives its own scroll code, followed by 8 for the end of the scrolling.
  EXPECT_EQ(notes_.take(), "v1 v8 v2 v8 v6 v8");
  HWND flat = control("ScrollBar", "", SBS_HORZ, {40, 10, 240, 27}, 21);
  SetFocus(flat);
  keys(flat, {"RIGHT"});
  // This bar is not bar_, hence the "?" after each note.
  EXPECT_EQ(notes_.take(), "h1? h8?");
}

TEST_F(ControlsTest, AnOwnerDrawnButtonIsDrawnByItsParentWithItsState) {
  HWND b = control("Button", "AB", BS_OWNERDRAW, {10, 10, 60, 40}, 30);
  // Paints at once, so that the draw note is there before the next line looks for it.
  UpdateWindow(b);
  EXPECT_EQ(notes_.take(), "draw 4 30 0");
  SetFocus(b);
  SendMessageA(b, BM_SETSTATE, TRUE, 0);
  UpdateWindow(b);
  // Focus and pushed state changed before a single paint, so there is one drawing with both bits:
  // 1 + 16 = 17.
  EXPECT_EQ(notes_.take(), "draw 4 30 17") << "ODS_SELECTED | ODS_FOCUS";
  EXPECT_EQ(SendMessageA(b, BM_GETSTATE, 0, 0), BST_PUSHED | BST_FOCUS);
  // No UpdateWindow follows, so this change and the click's press and release share the next
  // paint, which shows the focus bit alone.
  SendMessageA(b, BM_SETSTATE, FALSE, 0);
  ASSERT_TRUE(drive::click(b, std::nullopt));
  pump();
  EXPECT_EQ(notes_.take(), "30:0 draw 4 30 16") << "pressed and let go before the next paint";
  // BM_SETSTYLE changes the kind of a button: the default look goes.
  HWND def = control("Button", "Go", BS_DEFPUSHBUTTON, {70, 10, 130, 40}, 31);
  EXPECT_EQ(SendMessageA(def, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
  SendMessageA(def, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  EXPECT_EQ(SendMessageA(def, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
  // The new button kind must replace just the type bits of the style; WS_VISIBLE has to survive.
  EXPECT_TRUE(GetWindowLongA(def, GWL_STYLE) & WS_VISIBLE);
}

// Every kind of control in its looks, compared with a golden picture:
// check boxes in their three states and disabled, radio buttons, a group
// box, frames and rectangles, sunken text, an edit with its selection,
// a multi-line edit, scroll bars, a disabled and a default push button.
TEST_F(ControlsTest, ThePictureOfEveryKindOfControl) {
  DestroyWindow(parent_);
  parent_ = top("gallery", {60, 60, 420, 300}, WS_POPUP | WS_BORDER);
  // The brush belongs to the window class and is used at the next erase, so the window is
  // invalidated with erasing to show it.
  SetClassLongPtrA(parent_, GCLP_HBRBACKGROUND, reinterpret_cast<LONG_PTR>(GetSysColorBrush(COLOR_BTNFACE)));
  InvalidateRect(parent_, nullptr, TRUE);
  HFONT font = CreateFontA(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "MS Sans Serif");
  // Unlike control(), this takes an extended style, gives no ID and sets the font, since text in
  // another font would change the picture.
  auto make = [&](const char* cls, const char* text, DWORD style, RECT r, DWORD ex = 0) {
    HWND h = CreateWindowExA(ex, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                             r.bottom - r.top, parent_, nullptr, nullptr, nullptr);
    SendMessageA(h, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return h;
  };
  make("Button", "Options", BS_GROUPBOX, {8, 4, 170, 130});
  make("Button", "Unchecked", BS_AUTOCHECKBOX, {16, 22, 160, 38});
  SendMessageA(make("Button", "Checked", BS_AUTOCHECKBOX, {16, 40, 160, 56}), BM_SETCHECK, BST_CHECKED, 0);
  SendMessageA(make("Button", "Neither", BS_AUTO3STATE, {16, 58, 160, 74}), BM_SETCHECK, BST_INDETERMINATE, 0);
  SendMessageA(make("Button", "Disabled", BS_AUTOCHECKBOX | WS_DISABLED, {16, 76, 160, 92}), BM_SETCHECK, BST_CHECKED, 0);
  // WS_GROUP starts the radio group that the next button, "Other", belongs to.
  SendMessageA(make("Button", "Chosen", BS_AUTORADIOBUTTON | WS_GROUP, {16, 94, 90, 110}), BM_SETCHECK, BST_CHECKED, 0);
  make("Button", "Other", BS_AUTORADIOBUTTON, {92, 94, 160, 110});
  make("Static", "", SS_BLACKFRAME, {180, 8, 220, 30});
  make("Static", "", SS_GRAYRECT, {226, 8, 266, 30});
  make("Static", "", SS_ETCHEDFRAME, {272, 8, 312, 30});
  make("Static", "Sunken, centred", SS_CENTER | SS_SUNKEN, {180, 36, 340, 54});
  HWND edit = make("Edit", "Selected text", ES_AUTOHSCROLL, {180, 60, 340, 80}, WS_EX_CLIENTEDGE);
  make("Edit", "First line\r\nSecond line", ES_MULTILINE, {180, 86, 340, 124}, WS_EX_CLIENTEDGE);
  make("ScrollBar", "", SBS_HORZ, {8, 140, 170, 157});
  HWND vbar = make("ScrollBar", "", SBS_VERT, {344, 8, 361, 124});
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 99, 20, 40, 0};
  SetScrollInfo(vbar, SB_CTL, &si, FALSE);
  make("Button", "Default", BS_DEFPUSHBUTTON, {180, 134, 255, 157});
  make("Button", "Disabled", BS_PUSHBUTTON | WS_DISABLED, {265, 134, 340, 157});
  // An edit normally hides its selection without the focus, so it needs the focus for the 8
  // selected characters, "Selected", to show.
  SetFocus(edit);
  SendMessageA(edit, EM_SETSEL, 0, 8);
  UpdateWindow(parent_);
  EXPECT_EQ(differencesFromGolden(parent_, "controls.png"), 0);
  // The controls use the font without owning it, so they are destroyed with their parent before
  // the font is deleted.
  DestroyWindow(parent_);
  DeleteObject(font);
}

}  // namespace

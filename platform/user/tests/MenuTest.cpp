// Menus in one process: building and reading them, templates and
// accelerator tables of a language library, the menu bar in the frame, the
// menu loop driven by the mouse, the keyboard and the test driver (with the
// owner's messages in order), TrackPopupMenu, accelerators and the system
// menu.
#include <fstream>

#include "Pictures.h"
#include "WmFixture.h"
#include "kernel/desktop.h"
#include "resources/winresrc.h"
#include "testsupport/tempdesktop.h"

namespace {

using namespace vlm::user;

HINSTANCE menuLibrary() {
  static HINSTANCE lib = reinterpret_cast<HINSTANCE>(
      LoadLibraryA(vlm::windowsPath(vlm::test::binDir() + "/usertestmenus.so").c_str()));
  return lib;
}

std::string hex(unsigned v) {
  char b[16];
  std::snprintf(b, sizeof b, "%x", v);
  return b;
}

class MenuTest : public WmTest {
 protected:
  void SetUp() override {
    WmTest::SetUp();
    ASSERT_NE(menuLibrary(), nullptr);
    // The owner's menu messages, noted in order.
    handler() = [this](HWND h, UINT m, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
      if (h != owner_) return std::nullopt;
      switch (m) {
        case WM_ENTERMENULOOP: notes_.add("enter:" + std::to_string(w)); return 0;
        case WM_EXITMENULOOP: notes_.add("exit"); return 0;
        case WM_INITMENU: notes_.add("init"); return 0;
        case WM_INITMENUPOPUP:
          if (onPopup_) onPopup_(reinterpret_cast<HMENU>(w));
          notes_.add("popup:" + std::to_string(static_cast<int>(GetMenuItemID(reinterpret_cast<HMENU>(w), 0))) +
                     ":" + std::to_string(LOWORD(l)) + ":" + std::to_string(HIWORD(l)));
          return 0;
        case WM_MENUSELECT:
          if (onSelect_) onSelect_(LOWORD(w));
          if (HIWORD(w) == 0xFFFF && !l) notes_.add("select:end");
          else notes_.add("select:" + std::to_string(LOWORD(w)) + ":" + hex(HIWORD(w)));
          return 0;
        case WM_COMMAND: notes_.add("command:" + std::to_string(LOWORD(w)) + ":" + std::to_string(HIWORD(w))); return 0;
        case WM_SYSCOMMAND: notes_.add("sys:" + hex(static_cast<unsigned>(w & 0xFFF0))); return std::nullopt;
        case WM_CLOSE: notes_.add("close"); return 0;
        default: return std::nullopt;
      }
    };
  }
  // A framed window with the library's menu bar.
  HWND framed() {
    HMENU bar = LoadMenuA(menuLibrary(), MAKEINTRESOURCE(100));
    EXPECT_NE(bar, nullptr);
    owner_ = CreateWindowA("WmTestWindow", "Menus", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 60, 320, 220, nullptr,
                           bar, nullptr, nullptr);
    made_.push_back(owner_);
    pump();
    notes_.take();
    return owner_;
  }
  // The middle of bar item `i` on the screen.
  POINT barItem(int i) {
    MENUBARPOINTS p = barPoints();
    return p.items.at(static_cast<size_t>(i));
  }
  struct MENUBARPOINTS {
    std::vector<POINT> items;
  };
  MENUBARPOINTS barPoints() {
    // The bar lies under the caption: items from the frame's left edge,
    // each its text's width and 7 pixels each side.
    MENUBARPOINTS p;
    HMENU bar = GetMenu(owner_);
    RECT w;
    GetWindowRect(owner_, &w);
    HDC dc = GetDC(owner_);
    int x = w.left + GetSystemMetrics(SM_CXFRAME);
    int y = w.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYMENU) / 2;
    LOGFONTA lf{};
    lf.lfHeight = -11;
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "MS Sans Serif");
    HFONT f = CreateFontIndirectA(&lf);
    HGDIOBJ old = SelectObject(dc, f);
    for (int i = 0; i < GetMenuItemCount(bar); ++i) {
      char text[64];
      GetMenuStringA(bar, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
      RECT r{0, 0, 0, 0};
      DrawTextA(dc, text, -1, &r, DT_SINGLELINE | DT_CALCRECT);
      int width = r.right + 14;
      p.items.push_back(POINT{x + width / 2, y});
      x += width;
    }
    SelectObject(dc, old);
    DeleteObject(f);
    ReleaseDC(owner_, dc);
    return p;
  }
  // Item `i` of a pop-up shown at `at` (its top-left corner): below a
  // frame of 3 pixels, 18 pixels a text item and 8 a separator.
  static POINT popupItem(POINT at, HMENU menu, int i) {
    int y = at.y + 3;
    for (int k = 0; k < i; ++k) y += (GetMenuState(menu, static_cast<UINT>(k), MF_BYPOSITION) & MF_SEPARATOR) ? 8 : 18;
    return POINT{at.x + 20, y + 9};
  }
  void clickAt(POINT p, drive::Button b = drive::Button::Left) { ASSERT_TRUE(drive::click(nullptr, p, b)); }

  HWND owner_ = nullptr;
  Notes notes_;
  std::function<void(HMENU)> onPopup_;
  std::function<void(UINT)> onSelect_;
};

TEST_F(MenuTest, MenusAreBuiltChangedAndRead) {
  HMENU bar = CreateMenu(), file = CreatePopupMenu(), recent = CreatePopupMenu();
  ASSERT_TRUE(AppendMenuA(recent, MF_STRING, 11, "one"));
  ASSERT_TRUE(AppendMenuA(file, MF_STRING, 1, "&New"));
  ASSERT_TRUE(AppendMenuA(file, MF_SEPARATOR, 0, nullptr));
  ASSERT_TRUE(AppendMenuA(file, MF_POPUP, reinterpret_cast<UINT_PTR>(recent), "&Recent"));
  ASSERT_TRUE(InsertMenuA(file, 1, MF_BYPOSITION | MF_GRAYED, 2, "&Open"));
  ASSERT_TRUE(AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File"));
  EXPECT_EQ(GetMenuItemCount(file), 4);
  EXPECT_EQ(GetMenuItemID(file, 1), 2u);
  EXPECT_EQ(GetMenuItemID(file, 3), static_cast<UINT>(-1)) << "a pop-up has no id";
  EXPECT_EQ(GetSubMenu(bar, 0), file);
  EXPECT_EQ(GetSubMenu(file, 3), recent);
  // Items by command are found in the pop-ups too; a pop-up's state
  // carries its item count in the high byte.
  EXPECT_EQ(GetMenuState(bar, 2, MF_BYCOMMAND), static_cast<UINT>(MF_GRAYED));
  EXPECT_EQ(GetMenuState(file, 3, MF_BYPOSITION), static_cast<UINT>(MF_POPUP | (1 << 8)));
  EXPECT_EQ(GetMenuState(file, 2, MF_BYPOSITION), static_cast<UINT>(MF_SEPARATOR));
  char text[16];
  EXPECT_EQ(GetMenuStringA(bar, 11, text, sizeof text, MF_BYCOMMAND), 3);
  EXPECT_STREQ(text, "one");
  // Check and enable answer the previous state, -1 for no such item.
  EXPECT_EQ(CheckMenuItem(bar, 11, MF_CHECKED), static_cast<DWORD>(MF_UNCHECKED));
  EXPECT_EQ(CheckMenuItem(bar, 11, MF_UNCHECKED), static_cast<DWORD>(MF_CHECKED));
  EXPECT_EQ(EnableMenuItem(bar, 2, MF_ENABLED), MF_GRAYED);
  EXPECT_EQ(EnableMenuItem(bar, 99, MF_GRAYED), -1);
  EXPECT_EQ(EnableMenuItem(file, 0, MF_BYPOSITION | MF_DISABLED), MF_ENABLED);
  EXPECT_EQ(GetMenuState(file, 1, MF_BYCOMMAND), static_cast<UINT>(MF_DISABLED));
  // Radio items: one checked in the range.
  ASSERT_TRUE(AppendMenuA(recent, MF_STRING, 12, "two"));
  ASSERT_TRUE(CheckMenuRadioItem(recent, 11, 12, 12, MF_BYCOMMAND));
  EXPECT_EQ(GetMenuState(recent, 11, MF_BYCOMMAND) & MF_CHECKED, 0u);
  EXPECT_EQ(GetMenuState(recent, 12, MF_BYCOMMAND) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
  ASSERT_TRUE(ModifyMenuA(file, 2, MF_BYCOMMAND | MF_STRING, 7, "&Open..."));
  EXPECT_EQ(GetMenuItemID(file, 1), 7u);
  // RemoveMenu keeps a pop-up, DeleteMenu destroys it; destroying a menu
  // destroys its pop-ups.
  ASSERT_TRUE(RemoveMenu(file, 3, MF_BYPOSITION));
  EXPECT_TRUE(IsMenu(recent));
  ASSERT_TRUE(AppendMenuA(file, MF_POPUP, reinterpret_cast<UINT_PTR>(recent), "&Recent"));
  ASSERT_TRUE(DestroyMenu(bar));
  EXPECT_FALSE(IsMenu(file));
  EXPECT_FALSE(IsMenu(recent));
  SetLastError(0);
  EXPECT_EQ(GetMenuItemCount(bar), -1);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_MENU_HANDLE));
  EXPECT_FALSE(AppendMenuA(bar, MF_STRING, 1, "x"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_MENU_HANDLE));
}

TEST_F(MenuTest, TemplatesAndAcceleratorTablesComeFromTheLanguageLibrary) {
  HMENU bar = LoadMenuA(menuLibrary(), MAKEINTRESOURCE(100));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(GetMenuItemCount(bar), 3);
  HMENU file = GetSubMenu(bar, 0);
  char text[64];
  GetMenuStringA(file, 202, text, sizeof text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "&Open...\tCtrl+O");
  EXPECT_EQ(GetMenuState(file, 2, MF_BYPOSITION), static_cast<UINT>(MF_SEPARATOR));
  EXPECT_EQ(GetMenuState(bar, 212, MF_BYCOMMAND), static_cast<UINT>(MF_GRAYED));
  EXPECT_EQ(GetMenuState(bar, 303, MF_BYCOMMAND), static_cast<UINT>(MF_CHECKED));
  EXPECT_EQ(GetMenuItemID(GetSubMenu(file, 3), 0), 211u);
  DestroyMenu(bar);

  HACCEL keys = LoadAcceleratorsA(menuLibrary(), MAKEINTRESOURCE(100));
  ASSERT_NE(keys, nullptr);
  ACCEL table[16];
  ASSERT_EQ(CopyAcceleratorTableA(keys, nullptr, 0), 7);
  ASSERT_EQ(CopyAcceleratorTableA(keys, table, 16), 7);
  EXPECT_EQ(table[0].fVirt, FVIRTKEY | FCONTROL);
  EXPECT_EQ(table[0].key, 'N');
  EXPECT_EQ(table[0].cmd, 201);
  EXPECT_EQ(table[4].key, VK_DELETE);
  EXPECT_EQ(table[5].fVirt, 0);
  EXPECT_EQ(table[5].key, 7) << "^G is Ctrl+G's character";
  EXPECT_EQ(table[6].key, 'g');
  EXPECT_TRUE(DestroyAcceleratorTable(keys));
  EXPECT_FALSE(DestroyAcceleratorTable(keys));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_ACCEL_HANDLE));

  SetLastError(0);
  EXPECT_EQ(LoadMenuA(menuLibrary(), MAKEINTRESOURCE(999)), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
}

TEST_F(MenuTest, TheMenuBarTakesItsRowsFromTheClientArea) {
  HWND w = framed();
  RECT client, frame{0, 0, 0, 0};
  GetClientRect(w, &client);
  AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, TRUE);
  EXPECT_EQ(client.bottom, 220 - (frame.bottom - frame.top)) << "one row of the bar: SM_CYMENU";
  HMENU bar = GetMenu(w);
  ASSERT_TRUE(SetMenu(w, nullptr));
  GetClientRect(w, &client);
  AdjustWindowRect(&(frame = RECT{0, 0, 0, 0}), WS_OVERLAPPEDWINDOW, FALSE);
  EXPECT_EQ(client.bottom, 220 - (frame.bottom - frame.top));
  // Too narrow for the bar in one row: two.
  ASSERT_TRUE(SetMenu(w, bar));
  SetWindowPos(w, nullptr, 0, 0, 90, 220, SWP_NOMOVE | SWP_NOZORDER);
  RECT narrow;
  GetClientRect(w, &narrow);
  AdjustWindowRect(&(frame = RECT{0, 0, 0, 0}), WS_OVERLAPPEDWINDOW, TRUE);
  EXPECT_EQ(narrow.bottom, 220 - (frame.bottom - frame.top) - GetSystemMetrics(SM_CYMENU));
  // A child has no menu bar.
  HWND c = child(w, "child", {0, 0, 10, 10}, 5);
  EXPECT_FALSE(SetMenu(c, bar));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CHILD_WINDOW_MENU));
  // The bar goes with its window.
  DestroyWindow(w);
  EXPECT_FALSE(IsMenu(bar));
}

TEST_F(MenuTest, TheMouseOpensTheBarsMenusAndChoosesACommand) {
  HWND w = framed();
  POINT file = barItem(0);
  HMENU fileMenu = GetSubMenu(GetMenu(w), 0);
  RECT bar;
  GetWindowRect(w, &bar);
  // The pop-up opens below its bar item, at the item's left edge.
  POINT at{bar.left + GetSystemMetrics(SM_CXFRAME),
           bar.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYMENU)};
  clickAt(file);
  clickAt(popupItem(at, fileMenu, 1));
  pump();
  EXPECT_EQ(notes_.take(),
            "enter:0 init select:0:8090 popup:201:0:0 select:202:8080 select:end exit command:202:0");
  // A grayed item cannot be chosen; a press outside the menus closes them.
  clickAt(file);
  clickAt(popupItem(at, fileMenu, 3));  // Recent: its pop-up opens beside
  clickAt(POINT{bar.right - 20, bar.bottom - 20});  // in the window, beside the menus
  pump();
  std::string n = notes_.take();
  EXPECT_EQ(n.rfind("enter:0 init select:0:8090 popup:201:0:0 select:3:8090 popup:211:3:0", 0), 0u) << n;
  EXPECT_EQ(n.find("command"), std::string::npos) << n;
  EXPECT_NE(n.find("select:end exit"), std::string::npos) << n;
}

TEST_F(MenuTest, KeysOpenAndMoveInTheMenus) {
  HWND w = framed();
  // Alt+E opens Edit with its first item selected; Undo is grayed, Down
  // moves to Cut, Return chooses it.
  // (Alt and a letter is the menu key with that letter: WM_SYSCOMMAND
  // SC_KEYMENU comes first.)
  ASSERT_TRUE(drive::keys(w, {"alt+E", "DOWN", "RETURN"}));
  pump();
  EXPECT_EQ(notes_.take(),
            "sys:f100 enter:0 init select:1:90 popup:301:1:0 select:301:81 select:302:80 select:end exit command:302:0");
  // Right goes to the next bar menu; Escape closes it and leaves its bar
  // item highlighted, a second Escape leaves the menus.
  ASSERT_TRUE(drive::keys(w, {"alt+F", "RIGHT", "ESCAPE", "ESCAPE"}));
  pump();
  EXPECT_EQ(notes_.take(), "sys:f100 enter:0 init select:0:90 popup:201:0:0 select:201:80 select:1:90 popup:301:1:0 "
                           "select:301:81 select:1:90 select:end exit");
}

TEST_F(MenuTest, AltOrF10AloneGivesTheKeyboardTheMenuBar) {
  HWND w = framed();
  // Alt let go alone highlights File; Right moves along the bar without
  // opening, Down opens Edit at its first item, Return chooses.
  ASSERT_TRUE(drive::keys(w, {"ALT", "RIGHT", "DOWN", "DOWN", "RETURN"}));
  pump();
  EXPECT_EQ(notes_.take(), "sys:f100 enter:0 init select:0:90 select:1:90 popup:301:1:0 select:301:81 select:302:80 "
                           "select:end exit command:302:0");
  // F10 the same; Left wraps round to Help, Return opens it, Escape goes
  // back to the bar and Escape again leaves.
  ASSERT_TRUE(drive::keys(w, {"F10", "LEFT", "RETURN", "ESCAPE", "ESCAPE"}));
  pump();
  EXPECT_EQ(notes_.take(), "sys:f100 enter:0 init select:0:90 select:2:90 popup:401:2:0 select:401:80 select:2:90 "
                           "select:end exit");
  // A letter on the bar opens its menu; Alt leaves, and letting it go
  // does not enter the menus again.
  ASSERT_TRUE(drive::keys(w, {"ALT", "H", "ALT"}));
  pump();
  EXPECT_EQ(notes_.take(), "sys:f100 enter:0 init select:0:90 select:2:90 popup:401:2:0 select:401:80 select:end exit");
  // Alt or F10 with another key is no menu key; nor is a key held down.
  ASSERT_TRUE(drive::keys(w, {"alt+SHIFT", "shift+F10", "ctrl+F10", "alt+F10"}));
  pump();
  EXPECT_EQ(notes_.take(), "");
  // The bar item the keyboard is on is drawn raised, an open one pressed in.
  std::shared_ptr<vlm::gdi::Image> raised, pressed;
  onSelect_ = [&](UINT item) {
    if (item == 0 && !raised) raised = pictureOf(w);
    else if (item == 201) pressed = pictureOf(w);
  };
  ASSERT_TRUE(drive::keys(w, {"ALT", "DOWN", "ESCAPE", "ESCAPE"}));
  pump();
  auto plain = pictureOf(w);
  ASSERT_TRUE(raised && pressed && plain);
  EXPECT_GT(raised->differences(*plain), 0);
  EXPECT_GT(pressed->differences(*raised), 0);
  // Without a menu bar the menu key alone enters no menus.
  notes_.take();
  SetMenu(w, nullptr);
  ASSERT_TRUE(drive::keys(w, {"ALT", "F10", "DOWN"}));
  pump();
  EXPECT_EQ(notes_.take(), "sys:f100 sys:f100");
}

TEST_F(MenuTest, TheDriverChoosesByPathAfterTheOwnerSetsTheStates) {
  HWND w = framed();
  EXPECT_EQ(drive::menu(w, {"File", "Recent", "1 first.flow"}), drive::MenuResult::Chosen);
  pump();
  EXPECT_EQ(notes_.take(), "enter:0 init select:0:8090 popup:201:0:0 select:3:8090 popup:211:3:0 select:211:8080 "
                           "select:end exit command:211:0");
  // Names fold case and leave out '&', the accelerator's text and "...".
  EXPECT_EQ(drive::menu(w, {"file", "open"}), drive::MenuResult::Chosen);
  pump();
  EXPECT_NE(notes_.take().find("command:202:0"), std::string::npos);
  // The owner grays About as the Help menu opens: it is not chosen.
  onPopup_ = [](HMENU m) { EnableMenuItem(m, 401, MF_GRAYED); };
  drive::menu(w, {"Help", "About"});
  pump();
  std::string n = notes_.take();
  EXPECT_NE(n.find("popup:401:2:0"), std::string::npos) << n;
  EXPECT_EQ(n.find("command"), std::string::npos) << n;
  EXPECT_NE(n.find("select:end exit"), std::string::npos) << n;
}

TEST_F(MenuTest, TrackPopupMenuAnswersTheCommandOrPostsIt) {
  HWND w = framed();
  HMENU context = LoadMenuA(menuLibrary(), MAKEINTRESOURCE(101));
  HMENU popup = GetSubMenu(context, 0);
  POINT at{150, 150};
  // The input is queued before the loop runs: a right click on Delete.
  clickAt(popupItem(at, popup, 1), drive::Button::Right);
  EXPECT_EQ(TrackPopupMenu(popup, TPM_RIGHTBUTTON | TPM_RETURNCMD, at.x, at.y, 0, w, nullptr), 502);
  EXPECT_EQ(notes_.take(), "enter:1 init popup:501:0:0 select:502:8080 select:end exit");
  pump();
  EXPECT_EQ(notes_.take(), "") << "TPM_RETURNCMD posts nothing";
  // Without it the command is posted.
  clickAt(popupItem(at, popup, 0));
  EXPECT_TRUE(TrackPopupMenu(popup, 0, at.x, at.y, 0, w, nullptr));
  pump();
  std::string n = notes_.take();
  EXPECT_NE(n.find("select:end exit command:501:0"), std::string::npos) << n;
  // Escape closes it: nothing chosen.
  ASSERT_TRUE(drive::keys(w, {"ESCAPE"}));
  EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, at.x, at.y, 0, w, nullptr), 0);
  DestroyMenu(context);
}

TEST_F(MenuTest, AcceleratorsBecomeCommandsUnlessTheItemIsGrayed) {
  HWND w = framed();
  HACCEL keys = LoadAcceleratorsA(menuLibrary(), MAKEINTRESOURCE(100));
  auto pumpWith = [&] {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (TranslateAcceleratorA(w, keys, &m)) continue;
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
  };
  ASSERT_TRUE(drive::keys(w, {"ctrl+N"}));
  pumpWith();
  // The owner sets the states first (its menu and the pop-up holding the item).
  EXPECT_EQ(notes_.take(), "init popup:201:0:0 command:201:1");
  ASSERT_TRUE(drive::keys(w, {"ctrl+Z"}));  // Undo is grayed
  pumpWith();
  EXPECT_EQ(notes_.take(), "init popup:301:1:0");
  ASSERT_TRUE(drive::keys(w, {"DELETE", "G"}));  // not on the menu: no states to ask
  pumpWith();
  EXPECT_EQ(notes_.take(), "command:502:1 init popup:301:1:0 command:303:1");
  DestroyAcceleratorTable(keys);
}

// An accelerator takes its key only with its own modifiers: one without
// Alt does not fire with Alt held, nor one with Alt without it, whether it
// names a virtual key or a character (WM_CHAR or WM_SYSCHAR).
TEST_F(MenuTest, AnAcceleratorTakesItsKeyOnlyWithAltAsItSays) {
  owner_ = make("Plain", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{60, 60, 380, 280});  // no menu bar
  pump();
  ACCEL entries[] = {{FVIRTKEY, VK_DELETE, 901}, {FVIRTKEY | FALT, VK_F2, 902}, {0, 'g', 903}, {FALT, 'h', 904}};
  HACCEL keys = CreateAcceleratorTableA(entries, 4);
  ASSERT_NE(keys, nullptr);
  struct Case {
    const char* key;
    const char* command;  // "" for none
  };
  for (Case c : {Case{"DELETE", "command:901:1"}, Case{"alt+DELETE", ""}, Case{"alt+F2", "command:902:1"},
                 Case{"F2", ""}, Case{"G", "command:903:1"}, Case{"alt+G", ""}, Case{"alt+H", "command:904:1"},
                 Case{"H", ""}}) {
    notes_.take();
    ASSERT_TRUE(drive::keys(owner_, {c.key})) << c.key;
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (TranslateAcceleratorA(owner_, keys, &m)) continue;
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
    std::string n = notes_.take();
    std::string commands;
    for (size_t at = n.find("command:"); at != std::string::npos; at = n.find("command:", at + 1))
      commands += n.substr(at, n.find(' ', at) - at);
    EXPECT_EQ(commands, c.command) << c.key << ": " << n;
  }
  DestroyAcceleratorTable(keys);
}

TEST_F(MenuTest, TheSystemMenuOpensWithAltSpaceAndItsCloseGuardsTheFrame) {
  HWND w = framed();
  HMENU sys = GetSystemMenu(w, FALSE);
  ASSERT_NE(sys, nullptr);
  EXPECT_EQ(GetSystemMenu(w, FALSE), sys) << "the window's own copy";
  EXPECT_EQ(GetMenuItemCount(sys), 7);
  EXPECT_EQ(GetMenuItemID(sys, 6), static_cast<UINT>(SC_CLOSE));
  // Grayed Close: Alt+F4 does nothing, and the driver cannot choose it.
  EnableMenuItem(sys, SC_CLOSE, MF_GRAYED);
  ASSERT_TRUE(drive::keys(w, {"alt+F4"}));
  pump();
  EXPECT_EQ(notes_.take(), "");
  EXPECT_EQ(drive::menu(w, {"Close"}, true), drive::MenuResult::Chosen) << "in process the answer is queued";
  pump();
  std::string n = notes_.take();
  EXPECT_EQ(n.find("sys:f060"), std::string::npos) << n;
  EnableMenuItem(sys, SC_CLOSE, MF_ENABLED);
  ASSERT_TRUE(drive::keys(w, {"alt+SPACE", "UP", "RETURN"}));
  pump();
  // Its pop-up says it is the system menu; the choice is WM_SYSCOMMAND.
  EXPECT_EQ(notes_.take(), "sys:f100 enter:0 init popup:61728:0:1 select:61536:2080 select:end exit sys:f060 close");
  EXPECT_EQ(GetSystemMenu(w, TRUE), nullptr);
  EXPECT_NE(GetSystemMenu(w, FALSE), sys) << "a fresh copy after reverting";
}

// Close grayed or enabled shows in the close button as it changes (the
// frame is drawn again), and nowhere else.
TEST_F(MenuTest, TheSystemMenusCloseShowsInTheCloseButtonAtOnce) {
  HWND w = framed();
  HMENU sys = GetSystemMenu(w, FALSE);
  auto enabled = pictureOf(w);
  EnableMenuItem(sys, SC_CLOSE, MF_GRAYED);
  auto grayed = pictureOf(w);
  ASSERT_TRUE(enabled && grayed);
  // What changed lies in the caption's right end, where the button is.
  RECT changed{grayed->width(), grayed->height(), -1, -1};
  for (int y = 0; y < grayed->height(); ++y)
    for (int x = 0; x < grayed->width(); ++x)
      if (grayed->pixel(x, y) != enabled->pixel(x, y))
        changed = RECT{std::min<LONG>(changed.left, x), std::min<LONG>(changed.top, y),
                       std::max<LONG>(changed.right, x), std::max<LONG>(changed.bottom, y)};
  ASSERT_GE(changed.right, 0) << "the close button did not change";
  EXPECT_GT(changed.left, grayed->width() - GetSystemMetrics(SM_CXSIZE) - GetSystemMetrics(SM_CXFRAME) - 2);
  EXPECT_LT(changed.bottom, GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION));
  // By position as well as by command; enabled again it is as it was.
  EnableMenuItem(sys, 6, MF_BYPOSITION | MF_ENABLED);
  auto again = pictureOf(w);
  EXPECT_EQ(again->differences(*enabled), 0);
  EXPECT_EQ(EnableMenuItem(sys, SC_CLOSE, MF_GRAYED), MF_ENABLED);
  EXPECT_EQ(pictureOf(w)->differences(*grayed), 0);
}

// A window class's menu (WNDCLASS lpszMenuName) is the menu bar of a
// window created without one: by number or by name, from the module the
// window is made for or else the class's; each window has its own copy.
TEST_F(MenuTest, AWindowClassGivesItsMenuByNumberOrByName) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = menuLibrary();
  wc.lpszClassName = "MenuByNumber";
  wc.lpszMenuName = MAKEINTRESOURCE(100);
  ASSERT_TRUE(RegisterClassA(&wc));
  wc.lpszClassName = "MenuByName";
  wc.lpszMenuName = "ClassMenu";  // resource names fold case
  ASSERT_TRUE(RegisterClassA(&wc));
  struct Case {
    const char* cls;
    HINSTANCE module;
    DWORD style;
    int bar;      // items of the bar
    UINT first;   // the first command of its first menu
  } cases[] = {
      {"MenuByNumber", menuLibrary(), WS_OVERLAPPEDWINDOW, 3, 201},
      {"MenuByName", menuLibrary(), WS_OVERLAPPEDWINDOW, 1, 601},
      {"MenuByName", nullptr, WS_OVERLAPPEDWINDOW, 1, 601},
      {"MenuByNumber", nullptr, WS_POPUP | WS_CAPTION | WS_SYSMENU, 3, 201},
  };
  HMENU previous = nullptr;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.cls) + (c.module ? " in the library" : " without a module"));
    HWND h = CreateWindowA(c.cls, "class menu", c.style, 10, 10, 300, 200, nullptr, nullptr, c.module, nullptr);
    ASSERT_NE(h, nullptr);
    HMENU bar = GetMenu(h);
    ASSERT_NE(bar, nullptr);
    EXPECT_NE(bar, previous) << "a copy of its own";
    EXPECT_EQ(GetMenuItemCount(bar), c.bar);
    EXPECT_EQ(GetMenuItemID(GetSubMenu(bar, 0), 0), c.first);
    RECT client, frame{0, 0, 300, 200};
    GetClientRect(h, &client);
    AdjustWindowRect(&frame, c.style, FALSE);
    EXPECT_EQ(client.bottom, 200 - (frame.bottom - frame.top - 200) - GetSystemMetrics(SM_CYMENU)) << "the bar's row";
    DestroyWindow(h);
    EXPECT_FALSE(IsMenu(bar)) << "the menu goes with its window";
    previous = bar;
  }
  // A menu given at creation is the window's; a child's menu is its id.
  HMENU own = CreateMenu();
  AppendMenuA(own, MF_STRING, 9, "&Go");
  HWND h = CreateWindowA("MenuByName", "own", WS_OVERLAPPEDWINDOW, 10, 10, 300, 200, nullptr, own, menuLibrary(),
                         nullptr);
  EXPECT_EQ(GetMenu(h), own);
  HWND c = CreateWindowA("MenuByName", "child", WS_CHILD, 0, 0, 10, 10, h, reinterpret_cast<HMENU>(5), menuLibrary(),
                         nullptr);
  EXPECT_EQ(GetMenu(c), nullptr);
  EXPECT_EQ(GetDlgCtrlID(c), 5);
  DestroyWindow(h);
  UnregisterClassA("MenuByNumber", menuLibrary());
  UnregisterClassA("MenuByName", menuLibrary());
}

TEST_F(MenuTest, AnOpenMenuLooksAsItsGoldenPicture) {
  HWND w = framed();
  HMENU file = GetSubMenu(GetMenu(w), 0);
  CheckMenuItem(file, 201, MF_CHECKED);
  int differences = -2, barDifferences = -2;
  // While Exit is selected the pop-up and the bar are pictured.
  onSelect_ = [&](UINT item) {
    if (item != 203) return;
    HWND popup = FindWindowA("#32768", nullptr);
    differences = differencesFromGolden(popup, "menu_popup.png");
    barDifferences = differencesFromGolden(w, "menu_bar.png");
  };
  EXPECT_EQ(drive::menu(w, {"File", "Exit"}), drive::MenuResult::Chosen);
  pump();
  EXPECT_EQ(differences, 0);
  EXPECT_EQ(barDifferences, 0);
}

}  // namespace

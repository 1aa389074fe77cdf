// The menu loop: the modal loop a thread runs while its menus are open,
// from a press on a menu bar, a key (Alt and a mnemonic, Alt+Space for the
// system menu) or TrackPopupMenu, until a command is chosen or the menus
// close. Mouse input goes to the loop (it holds the capture), keys move in
// the menus; everything else is dispatched as usual. The test driver's
// `menu` gives the loop a path of item names to open and choose, which it
// follows with the same input a user's mouse makes.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "user/winuser.h"

namespace vlm::user {

// How a driven choice ended.
// (The values travel in the test driver's answer: drive::menu reads them.)
enum class MenuChoice { Chosen = 0, NoMenu = 1, NotFound = 2, Grayed = 3, Closed = 4 };

// A path of item names to choose, and what to do once the choice is done
// (after the command has been handled) or has failed.
struct MenuScript {
  std::vector<std::string> path;
  std::function<void(MenuChoice, UINT)> finish;
  size_t done = 0;       // names whose items have been pressed
  bool waiting = false;  // the input for the last one is not handled yet
};

// Opens the bar item under the screen point (the menu bar's press hook).
void pressMenuBar(HWND hwnd, POINT screen);
// The menu key (WM_SYSCOMMAND SC_KEYMENU): with a letter the bar item of
// that mnemonic, with ' ' the system menu, with 0 the bar's keyboard mode
// (its first item highlighted). Whether the menus were entered.
bool menuKey(HWND hwnd, char key);
// Opens the window's system menu below its caption's left end.
void openSystemMenu(HWND hwnd);

// Starts a driven choice on the thread's window: in the open menus when a
// menu loop runs, else through the window's menu bar (or its system menu).
void driveMenu(HWND hwnd, bool system, std::shared_ptr<MenuScript> script);

// The bar item highlighted in the window (-1: none), and whether its
// pop-up is open.
int barHighlight(HWND hwnd, bool* open);

}  // namespace vlm::user

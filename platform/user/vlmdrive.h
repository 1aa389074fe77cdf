// Driving the windows of any process of the desktop as a user would: the
// window tree, clicks, drags, typing, keys and pictures. The test driver
// vlmctl is made of these, and tests and benchmarks call them directly.
//
// Input goes to the thread of the window's top-level window and takes the
// same path as the display's input (it becomes window messages there, hit
// tested against the windows as they are); each call returns once that
// thread has handled it, so what the input did is done when the call
// returns. Calls wait at most `timeoutMs` for the window's thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "user/winuser.h"

namespace vlm::user::drive {

struct WindowNode {
  HWND hwnd = nullptr;
  HWND parent = nullptr;
  int depth = 0;  // 0 for the window asked about (a top-level window in tree())
  DWORD pid = 0;
  std::string className, text;  // texts cut at 256 bytes
  LONG_PTR id = 0;
  RECT window{}, client{};  // on the screen
  DWORD style = 0, exStyle = 0;
  bool focus = false, active = false, capture = false;
};

enum class Button { Left, Right, Middle };

// Held down around a click or drag.
enum Modifier : unsigned { kShift = 1, kControl = 2 };

constexpr int kDefaultTimeoutMs = 10000;

// Every top-level window of the desktop with everything below it (or the
// window given and what lies below it), each window followed by its
// descendants; nullopt when the desktop cannot be asked.
std::optional<std::vector<WindowNode>> tree(HWND root = nullptr, int timeoutMs = kDefaultTimeoutMs);

// A click at a point of the window's client area (its centre when none is
// given), or, for a null window, at a point of the screen. `clicks` 2 makes
// a double click. False when the window cannot be reached.
bool click(HWND hwnd, std::optional<POINT> at, Button button = Button::Left, unsigned modifiers = 0,
           int clicks = 1, int timeoutMs = kDefaultTimeoutMs);
// Presses at the first point, moves through the others and lets go at the
// last (client points of the window, or screen points for a null window).
bool drag(HWND hwnd, const std::vector<POINT>& points, Button button = Button::Left,
          unsigned modifiers = 0, int timeoutMs = kDefaultTimeoutMs);
// Types the text (each byte a key) into the focus of the window's thread;
// with a window, the focus is put on it first, as a click would.
bool type(HWND hwnd, const std::string& text, int timeoutMs = kDefaultTimeoutMs);
// Presses keys by name, one after the other: "TAB", "RETURN", "ESCAPE",
// "F4", "A", "shift+TAB", "ctrl+C", "alt+F4", ... False for a name that
// is no key (nothing is sent then).
bool keys(HWND hwnd, const std::vector<std::string>& names, int timeoutMs = kDefaultTimeoutMs);
// Picks an entry of a list box or combo box as a user would: a combo box
// is dropped with a click first; the entry (by its text, the exact one
// first, else ignoring case; or, with an empty text, by its index) is
// scrolled into view and clicked, with Shift or Ctrl held as asked. False
// when the window is no list or combo box, or has no such entry (a
// combo box dropped for it is closed again).
bool select(HWND hwnd, const std::string& text, int index = -1, unsigned modifiers = 0,
            int timeoutMs = kDefaultTimeoutMs);

// Opens the menus of the window's top-level window as a user would (a
// press on the menu bar, or Alt+Space for the system menu, then a press on
// each item of the path) and chooses the last item of `path`: item names
// as shown, '&' and the accelerator's text left out, case folded, "..."
// optional. When the window's thread has its menus open (TrackPopupMenu)
// the path starts in them. Returns once the command has been handled.
enum class MenuResult { Chosen, Unreachable, NoMenu, NotFound, Grayed, Closed };
MenuResult menu(HWND hwnd, const std::vector<std::string>& path, bool system = false,
                int timeoutMs = kDefaultTimeoutMs);

// Drops files on the window as a file manager would, at a point of its
// client area (its centre when none is given): the window there that
// accepts files (or its nearest parent that does) gets WM_DROPFILES. False
// when the window cannot be reached, no window there accepts files, or the
// files make no drop (see user/dropfiles.h).
bool dropFiles(HWND hwnd, std::optional<POINT> at, const std::vector<std::string>& files,
               int timeoutMs = kDefaultTimeoutMs);

// A PNG picture of the window with its children.
std::optional<std::string> shot(HWND hwnd, int timeoutMs = kDefaultTimeoutMs);

}  // namespace vlm::user::drive

// The verbs of input: clicks, drags, typing and keys, taken by the window's
// thread as a user's mouse and keyboard are (see user/vlmdrive.h).
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "Verbs.h"
#include "user/vlmdrive.h"

namespace vlm::user {

namespace {

using drive::Button;

// Window handles are large numbers (from 0x10010 on); a key named "7" or
// a text "42" is not one.
bool isHandle(const std::string& s) {
  if (s.empty()) return false;
  char* end = nullptr;
  unsigned long v = std::strtoul(s.c_str(), &end, 0);
  return *end == '\0' && v >= 0x10000;
}

unsigned modifiers(const CtlArgs& a) {
  unsigned held = 0;
  if (a.flag("--shift")) held |= drive::kShift;
  if (a.flag("--ctrl")) held |= drive::kControl;
  return held;
}

int timeout(const CtlArgs& a) { return static_cast<int>(a.number("--timeout", drive::kDefaultTimeoutMs)); }

// Exit status 1 for input that did not arrive: at the window given, or
// where none was given, at the screen point or the focus.
int notTaken(HWND hwnd, const char* where) {
  if (hwnd) return windowFailed(hwnd, "did not take the input");
  if (serverFailed()) return unreachable();
  std::fprintf(stderr, "vlmctl: no window %s\n", where);
  return 1;
}

// HWND [X,Y] or X,Y (a point of the screen).
int clickWith(const CtlArgs& a, Button button, int clicks) {
  HWND hwnd = nullptr;
  size_t next = 0;
  if (isHandle(a.positional(0))) {
    hwnd = a.hwnd(0);
    next = 1;
  }
  std::optional<POINT> at;
  if (a.positionals() > next) {
    at = CtlArgs::parsePoint(a.positional(next));
    if (!at) return 2;
  }
  if (!hwnd && !at) return 2;
  if (drive::click(hwnd, at, button, modifiers(a), clicks, timeout(a))) return 0;
  return notTaken(hwnd, "at that point of the screen");
}

int click(const CtlArgs& a) { return clickWith(a, Button::Left, 1); }
int dblclick(const CtlArgs& a) { return clickWith(a, Button::Left, 2); }
int rclick(const CtlArgs& a) { return clickWith(a, Button::Right, 1); }

int drag(const CtlArgs& a) {
  HWND hwnd = isHandle(a.positional(0)) ? a.hwnd(0) : nullptr;
  std::vector<POINT> points;
  for (size_t i = hwnd ? 1 : 0; i < a.positionals(); ++i) {
    auto p = CtlArgs::parsePoint(a.positional(i));
    if (!p) return 2;
    points.push_back(*p);
  }
  if (points.size() < 2) return 2;
  if (drive::drag(hwnd, points, a.flag("--right") ? Button::Right : Button::Left, modifiers(a), timeout(a))) return 0;
  return notTaken(hwnd, "at that point of the screen");
}

// HWND [X,Y] FILE...: a drop of the files on the window.
int dropfiles(const CtlArgs& a) {
  if (!isHandle(a.positional(0)) || a.positionals() < 2) return 2;
  size_t next = 1;
  std::optional<POINT> at = CtlArgs::parsePoint(a.positional(1));
  if (at) next = 2;
  std::vector<std::string> files;
  for (size_t i = next; i < a.positionals(); ++i) files.push_back(a.positional(i));
  if (files.empty()) return 2;
  return drive::dropFiles(a.hwnd(0), at, files, timeout(a)) ? 0 : 1;
}

int type(const CtlArgs& a) {
  HWND hwnd = a.positionals() == 2 && isHandle(a.positional(0)) ? a.hwnd(0) : nullptr;
  if (a.positionals() != (hwnd ? 2u : 1u)) return 2;
  if (drive::type(hwnd, a.positional(hwnd ? 1 : 0), timeout(a))) return 0;
  return notTaken(hwnd, "has the focus");
}

int key(const CtlArgs& a) {
  HWND hwnd = isHandle(a.positional(0)) ? a.hwnd(0) : nullptr;
  std::vector<std::string> names;
  for (size_t i = hwnd ? 1 : 0; i < a.positionals(); ++i) names.push_back(a.positional(i));
  if (names.empty()) return 2;
  if (drive::keys(hwnd, names, timeout(a))) return 0;
  if (GetLastError() == ERROR_INVALID_PARAMETER) {
    std::fprintf(stderr, "vlmctl: no such key among those names\n");
    return 1;
  }
  return notTaken(hwnd, "has the focus");
}

}  // namespace

const std::vector<Verb>& inputVerbs() {
  static const std::vector<Verb> verbs = {
      {"click", "HWND [X,Y] | X,Y [--shift] [--ctrl]   a click in the window (at its centre) or on the screen", click, true},
      {"dblclick", "HWND [X,Y] | X,Y [--shift] [--ctrl]", dblclick, true},
      {"rclick", "HWND [X,Y] | X,Y [--shift] [--ctrl]", rclick, true},
      {"drag", "[HWND] X,Y X,Y... [--right] [--shift] [--ctrl]   press, move through, let go", drag, true},
      {"dropfiles", "HWND [X,Y] FILE...          files dropped on the window, as from a file manager", dropfiles, true},
      {"type", "[HWND] TEXT                  into the window (given the focus) or the focus", type, true},
      {"key", "[HWND] NAME...                TAB, RETURN, ESCAPE, shift+TAB, ctrl+C, alt+F4, ...", key, true},
  };
  return verbs;
}

}  // namespace vlm::user

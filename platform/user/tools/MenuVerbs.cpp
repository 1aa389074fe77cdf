// The verb of menus: choose a command by its menu path, as a user opens the
// menus (see user/vlmdrive.h).
#include <cstdio>

#include "Verbs.h"
#include "user/vlmdrive.h"

namespace vlm::user {

namespace {

int menu(const CtlArgs& a) {
  // The handle and at least one item are required.
  if (a.positionals() < 2) return 2;
  std::vector<std::string> path;
  // Positional 0 is the handle, so the path starts at 1: HWND File "Save As" gives the two steps
  // File and Save As.
  for (size_t i = 1; i < a.positionals(); ++i) path.push_back(a.positional(i));
  int timeout = static_cast<int>(a.number("--timeout", drive::kDefaultTimeoutMs));
  switch (drive::menu(a.hwnd(0), path, a.flag("--system"), timeout)) {
    case drive::MenuResult::Chosen: return 0;
    // windowFailed asks about the window again to choose between a silent server, a missing window
    // and this text. The cases below have their reason already, so they print it and share status
    // 1.
    case drive::MenuResult::Unreachable: return windowFailed(a.hwnd(0), "does not answer");
    case drive::MenuResult::NoMenu: std::fprintf(stderr, "vlmctl: the window has no such menu\n"); break;
    case drive::MenuResult::NotFound: std::fprintf(stderr, "vlmctl: no item on that path\n"); break;
    case drive::MenuResult::Grayed: std::fprintf(stderr, "vlmctl: the item is grayed\n"); break;
    case drive::MenuResult::Closed: std::fprintf(stderr, "vlmctl: the menus closed before the choice\n"); break;
  }
  return 1;
}

}  // namespace

const std::vector<Verb>& menuVerbs() {
  static const std::vector<Verb> verbs = {
      {"menu", "HWND ITEM... [--system]       open the menus and choose: vlmctl menu HWND File \"Save As\"", menu, true},
  };
  return verbs;
}

}  // namespace vlm::user

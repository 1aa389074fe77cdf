// The verbs of the controls: picking an entry of a list or combo box as a
// user would (see user/vlmdrive.h).
#include "Verbs.h"
#include "user/vlmdrive.h"

namespace vlm::user {

namespace {

// HWND TEXT | HWND --index N
int select(const CtlArgs& a) {
  if (a.positionals() < 1 || a.positionals() > 2) return 2;
  long index = a.number("--index", -1);
  std::string text = a.positional(1);
  if (text.empty() == (index < 0)) return 2;  // one or the other
  unsigned held = (a.flag("--shift") ? unsigned(drive::kShift) : 0u) | (a.flag("--ctrl") ? unsigned(drive::kControl) : 0u);
  int timeout = static_cast<int>(a.number("--timeout", drive::kDefaultTimeoutMs));
  if (drive::select(a.hwnd(0), text, static_cast<int>(index), held, timeout)) return 0;
  return windowFailed(a.hwnd(0), "is no list or combo box with that entry");
}

}  // namespace

const std::vector<Verb>& controlVerbs() {
  static const std::vector<Verb> verbs = {
      {"select", "HWND TEXT | HWND --index N [--shift] [--ctrl]   pick a list or combo entry", select, true},
  };
  return verbs;
}

}  // namespace vlm::user

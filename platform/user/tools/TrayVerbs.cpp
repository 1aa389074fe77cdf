// The verbs of the notification area: its icons with their tips, and the
// mouse on an icon, told to the icon's owner as the shell tells it.
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "Verbs.h"
#include "user/vlmtray.h"
#include "user/winuser.h"

namespace vlm::user {

namespace {

int list(const CtlArgs& a) {
  auto icons = trayIcons(a.positionals() > 0 ? a.hwnd(0) : nullptr);
  if (!icons) return unreachable();
  for (const TrayIcon& i : *icons) {
    std::printf("%lu\t%u\t%lu\t%u\t%s\n", static_cast<unsigned long>(VLM_HWND_TO_ULONG(i.owner)), i.id,
                static_cast<unsigned long>(i.pid), (i.flags & kTrayMessage) ? i.callbackMessage : 0u,
                quoted((i.flags & kTrayTip) ? i.tip : "").c_str());
  }
  return 0;
}

// The mouse messages of a click, a double click and a right click on an
// icon, in the order the shell reports them.
struct Gesture {
  const char* name;
  std::vector<UINT> messages;
};
const Gesture kGestures[] = {
    {"click", {WM_LBUTTONDOWN, WM_LBUTTONUP}},
    {"dblclick", {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}},
    {"rclick", {WM_RBUTTONDOWN, WM_RBUTTONUP}},
};

// `vlmctl tray GESTURE [HWND [ID]]`: the icon of that window and id, the
// window's first, or the desktop's only icon.
int mouse(const CtlArgs& a, const Gesture& g) {
  HWND owner = a.positionals() > 1 ? a.hwnd(1) : nullptr;
  auto icons = trayIcons(owner);
  if (!icons) return unreachable();
  const TrayIcon* icon = nullptr;
  for (const TrayIcon& i : *icons)
    if (a.positionals() < 3 || i.id == static_cast<UINT>(a.param(2))) {
      icon = &i;
      break;
    }
  if (!icon) {
    std::fprintf(stderr, "vlmctl: no such icon in the notification area\n");
    return 1;
  }
  if (!owner && icons->size() > 1) {
    std::fprintf(stderr, "vlmctl: %zu icons in the notification area: name one by its window\n", icons->size());
    return 1;
  }
  if (!(icon->flags & kTrayMessage)) {
    std::fprintf(stderr, "vlmctl: the icon tells its window nothing (no callback message)\n");
    return 1;
  }
  UINT timeout = static_cast<UINT>(a.number("--timeout", 10000));
  for (UINT m : g.messages) {
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutA(icon->owner, icon->callbackMessage, icon->id, static_cast<LPARAM>(m), SMTO_NORMAL,
                             timeout, &result))
      return serverFailed() ? unreachable() : 1;
  }
  return 0;
}

int tray(const CtlArgs& a) {
  std::string what = a.positional(0);
  for (const Gesture& g : kGestures)
    if (what == g.name) return mouse(a, g);
  if (a.positionals() > 1 || (a.positionals() == 1 && !std::isdigit(static_cast<unsigned char>(what[0]))))
    return 2;
  return list(a);
}

}  // namespace

const std::vector<Verb>& trayVerbs() {
  static const std::vector<Verb> verbs = {
      {"tray", "[HWND]                      the notification area: owner id pid callback \"tip\"\n"
               "  vlmctl tray click|dblclick|rclick [HWND [ID]] [--timeout MS]   the mouse on an icon",
       tray, true},
  };
  return verbs;
}

}  // namespace vlm::user

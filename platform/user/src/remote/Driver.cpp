// The test driver's calls: input events made here, sent to the thread of
// the window they are for, taken there as the display's input is.
#include <algorithm>

#include "keys/VirtualKeys.h"
#include "link/ServerLink.h"
#include "link/WindowRequests.h"
#include "user/vlmdrive.h"
#include "link/Errors.h"
#include "windows/Window.h"

namespace vlm::user::drive {

namespace {

using Events = std::vector<InputEvent>;

uint8_t buttonOf(Button b) {
  return b == Button::Right ? InputEvent::kRight : b == Button::Middle ? InputEvent::kMiddle : InputEvent::kLeft;
}

InputEvent key(uint8_t kind, UINT vk, uint32_t ch = 0) {
  InputEvent e;
  e.kind = kind;
  e.vk = vk;
  e.ch = ch;
  return e;
}

void holdModifiers(Events& events, unsigned modifiers, bool down) {
  uint8_t kind = down ? InputEvent::kKeyDown : InputEvent::kKeyUp;
  if (modifiers & kShift) events.push_back(key(kind, VK_SHIFT));
  if (modifiers & kControl) events.push_back(key(kind, VK_CONTROL));
}

// The visible top-level window of the desktop under a screen point
// (topmost first).
HWND topLevelAt(POINT p) {
  ServerLink* link = ServerLink::current();
  if (!link) return nullptr;
  proto::ListWindows req;
  req.topOnly = 1;
  auto r = link->call(req);
  if (!r) return nullptr;
  for (const auto& w : r->windows)
    if ((w.style & WS_VISIBLE) && p.x >= w.left && p.x < w.right && p.y >= w.top && p.y < w.bottom)
      return hwndOf(w.hwnd);
  return nullptr;
}

struct Target {
  HWND window = nullptr;  // where the events are sent (a window of the thread)
  HWND top = nullptr;     // for screen points: the top-level window they lie in
  bool relative = false;  // the points are of the window's client area
};

// Where events for the window (or, for none, at the screen point) go.
std::optional<Target> targetOf(HWND hwnd, POINT screenPoint) {
  Target t;
  if (hwnd) {
    t.window = hwnd;
    t.relative = true;
    return t;
  }
  t.window = t.top = topLevelAt(screenPoint);
  if (!t.window) return std::nullopt;
  return t;
}

bool send(const Target& t, Events events, int timeoutMs, bool centre = false) {
  remote::Input input;
  input.hwnd = handleOf(t.window);
  input.relative = t.relative ? 1 : 0;
  input.centre = centre ? 1 : 0;
  input.events = std::move(events);
  auto r = askWindow(t.window, std::move(input), timeoutMs);
  return r && r->status == remote::kOk;
}

bool send(HWND hwnd, Events events, int timeoutMs) { return send(Target{hwnd, nullptr, false}, std::move(events), timeoutMs); }

InputEvent mouse(uint8_t kind, const Target& t, POINT p, uint8_t button) {
  InputEvent e;
  e.kind = kind;
  e.button = button;
  e.x = p.x;
  e.y = p.y;
  e.hwnd = handleOf(t.top);
  return e;
}

// The events that type one byte, Shift held where the character needs it.
void typeByte(Events& events, unsigned char c) {
  bool shift = false;
  UINT vk = vkOfChar(c, &shift);
  uint32_t ch = c == '\n' ? '\r' : c;
  if (shift) events.push_back(key(InputEvent::kKeyDown, VK_SHIFT));
  events.push_back(key(InputEvent::kKeyDown, vk, ch));
  events.push_back(key(InputEvent::kKeyUp, vk));
  if (shift) events.push_back(key(InputEvent::kKeyUp, VK_SHIFT));
}

// "shift+ctrl+TAB": the keys held and the key pressed; false for a name
// that is no key.
bool keyOfName(const std::string& name, Events& events) {
  std::vector<UINT> held;
  size_t start = 0;
  for (;;) {
    size_t plus = name.find('+', start);
    std::string part = name.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
    UINT vk = vkOfName(part);
    if (!vk) return false;
    held.push_back(vk);
    if (plus == std::string::npos || plus + 1 >= name.size()) break;
    start = plus + 1;
  }
  UINT vk = held.back();
  held.pop_back();
  bool shift = false, ctrl = false;
  for (UINT h : held) {
    shift = shift || h == VK_SHIFT;
    ctrl = ctrl || h == VK_CONTROL;
    events.push_back(key(InputEvent::kKeyDown, h));
  }
  // With Alt held the key's character comes as a system character
  // (WM_SYSCHAR, a dialog's mnemonics), as the X server's keys do.
  events.push_back(key(InputEvent::kKeyDown, vk, charOfKey(vk, shift, ctrl)));
  events.push_back(key(InputEvent::kKeyUp, vk));
  for (auto it = held.rbegin(); it != held.rend(); ++it) events.push_back(key(InputEvent::kKeyUp, *it));
  return true;
}

// The window whose thread takes typing: the one given, else the desktop's
// foreground window.
HWND typingTarget(HWND hwnd) { return hwnd ? hwnd : GetForegroundWindow(); }

}  // namespace

std::optional<std::vector<WindowNode>> tree(HWND root, int timeoutMs) {
  std::vector<HWND> tops;
  if (root) {
    tops.push_back(root);
  } else {
    if (!EnumWindows([](HWND h, LPARAM p) -> BOOL {
          reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
          return TRUE;
        }, reinterpret_cast<LPARAM>(&tops)))
      return std::nullopt;
  }
  std::vector<WindowNode> out;
  for (HWND top : tops) {
    DWORD pid = 0;
    GetWindowThreadProcessId(top, &pid);
    auto r = askWindow(top, remote::Tree{handleOf(top), 256}, timeoutMs);
    if (!r || r->status != remote::kOk) continue;  // gone meanwhile, or not answering
    for (const auto& n : r->nodes) {
      WindowNode w;
      w.hwnd = hwndOf(n.hwnd);
      w.parent = hwndOf(n.parent);
      w.depth = static_cast<int>(n.depth);
      w.pid = pid;
      w.className = n.className;
      w.text = n.text;
      w.id = static_cast<LONG_PTR>(n.id);
      w.window = RECT{n.window.left, n.window.top, n.window.right, n.window.bottom};
      w.client = RECT{n.client.left, n.client.top, n.client.right, n.client.bottom};
      w.style = n.style;
      w.exStyle = n.exStyle;
      w.focus = n.focus;
      w.active = n.active;
      w.capture = n.capture;
      out.push_back(std::move(w));
    }
  }
  return out;
}

bool click(HWND hwnd, std::optional<POINT> at, Button button, unsigned modifiers, int clicks, int timeoutMs) {
  POINT p = at.value_or(POINT{0, 0});
  auto t = targetOf(hwnd, p);
  if (!t) return false;
  Events events;
  holdModifiers(events, modifiers, true);
  events.push_back(mouse(InputEvent::kMove, *t, p, buttonOf(button)));
  for (int i = 0; i < clicks; ++i) {
    events.push_back(mouse(InputEvent::kPress, *t, p, buttonOf(button)));
    events.push_back(mouse(InputEvent::kRelease, *t, p, buttonOf(button)));
  }
  holdModifiers(events, modifiers, false);
  // Without a point, the middle of the window's client area.
  return send(*t, std::move(events), timeoutMs, hwnd && !at);
}

bool drag(HWND hwnd, const std::vector<POINT>& points, Button button, unsigned modifiers, int timeoutMs) {
  if (points.size() < 2) return fail(false, ERROR_INVALID_PARAMETER);
  auto t = targetOf(hwnd, points.front());
  if (!t) return false;
  Events events;
  holdModifiers(events, modifiers, true);
  for (size_t i = 0; i < points.size(); ++i) {
    POINT p = points[i];
    events.push_back(mouse(InputEvent::kMove, *t, p, buttonOf(button)));
    if (i == 0) events.push_back(mouse(InputEvent::kPress, *t, p, buttonOf(button)));
    if (i + 1 == points.size()) events.push_back(mouse(InputEvent::kRelease, *t, p, buttonOf(button)));
  }
  holdModifiers(events, modifiers, false);
  return send(*t, std::move(events), timeoutMs);
}

bool type(HWND hwnd, const std::string& text, int timeoutMs) {
  HWND target = typingTarget(hwnd);
  if (!target) return false;
  Events events;
  if (hwnd) {
    InputEvent focus;
    focus.kind = InputEvent::kFocus;
    focus.hwnd = handleOf(hwnd);
    events.push_back(focus);
  }
  for (unsigned char c : text) typeByte(events, c);
  return send(target, std::move(events), timeoutMs);
}

bool keys(HWND hwnd, const std::vector<std::string>& names, int timeoutMs) {
  HWND target = typingTarget(hwnd);
  if (!target) return false;
  Events events;
  for (const auto& n : names)
    if (!keyOfName(n, events)) return fail(false, ERROR_INVALID_PARAMETER);
  return send(target, std::move(events), timeoutMs);
}

MenuResult menu(HWND hwnd, const std::vector<std::string>& path, bool system, int timeoutMs) {
  remote::Menu req;
  req.hwnd = handleOf(hwnd);
  req.system = system ? 1 : 0;
  req.path = path;
  auto r = askWindow(hwnd, std::move(req), timeoutMs);
  if (!r || r->status == remote::kNoWindow) return MenuResult::Unreachable;
  if (r->status == remote::kOk) return MenuResult::Chosen;
  switch (r->value) {  // the window thread's MenuChoice
    case 1: return MenuResult::NoMenu;
    case 2: return MenuResult::NotFound;
    case 3: return MenuResult::Grayed;
    default: return MenuResult::Closed;
  }
}

bool dropFiles(HWND hwnd, std::optional<POINT> at, const std::vector<std::string>& files, int timeoutMs) {
  remote::DropFiles req;
  req.hwnd = handleOf(hwnd);
  req.centre = at ? 0 : 1;
  if (at) {
    req.x = at->x;
    req.y = at->y;
  }
  req.files = files;
  auto r = askWindow(hwnd, std::move(req), timeoutMs);
  if (r && r->status == remote::kRefused) SetLastError(ERROR_INVALID_PARAMETER);
  return r && r->status == remote::kOk;
}

std::optional<std::string> shot(HWND hwnd, int timeoutMs) {
  auto r = askWindow(hwnd, remote::Shot{handleOf(hwnd)}, timeoutMs);
  if (!r || r->status != remote::kOk) return std::nullopt;
  return std::move(r->png);
}

}  // namespace vlm::user::drive

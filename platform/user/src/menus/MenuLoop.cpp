#include "menus/MenuLoop.h"

#include <algorithm>
#include <cctype>
#include <tuple>

#include "input/ThreadState.h"
#include "link/Errors.h"
#include "menus/MenuLayout.h"
#include "controls/Controls.h"
#include "menus/MenuTable.h"
#include "menus/WindowMenus.h"
#include "queue/ThreadQueue.h"
#include "windows/Geometry.h"
#include "windows/Window.h"

namespace vlm::user {

namespace {

// An open pop-up: its menu, its window and where its items are (in the
// window's client area, at `origin` on the screen).
struct OpenPopup {
  HMENU menu = nullptr;
  HWND window = nullptr;
  std::vector<MenuEntry> items;
  std::vector<RECT> rects;
  POINT origin{};
  int selected = -1;
};

struct Loop {
  HWND owner = nullptr;
  bool tracking = false;  // TrackPopupMenu
  UINT trackFlags = 0;
  HMENU bar = nullptr;    // the menu bar (bar mode)
  int barItem = -1;       // its open item
  bool system = false;    // the system menu was opened
  std::vector<std::unique_ptr<OpenPopup>> stack;
  bool done = false;
  bool chosen = false;
  UINT command = 0;
  bool commandIsSystem = false;
  std::shared_ptr<MenuScript> script;
};

thread_local Loop* active = nullptr;
thread_local std::shared_ptr<MenuScript> pending;  // for the loop a driven press opens

bool sysMenu(HMENU m) { return isSystemMenu(m); }

void send(Loop& l, UINT msg, WPARAM w, LPARAM p) {
  if (!(l.trackFlags & TPM_NONOTIFY) && IsWindow(l.owner)) SendMessageA(l.owner, msg, w, p);
}

// Paints a pop-up window of the open menus.
void paintMenuPopup(HWND popup, HDC dc, const RECT& client) {
  if (!active) return;
  for (auto& p : active->stack)
    if (p->window == popup) return drawPopup(dc, p->items, p->rects, client, p->selected);
}

HWND createMenuPopup(HWND owner, const RECT& r) {
  HWND popup = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_DLGMODALFRAME, kMenuPopupClass, "", WS_POPUP,
                               r.left, r.top, r.right - r.left, r.bottom - r.top, owner, nullptr, nullptr, nullptr);
  if (popup) SetWindowLongPtrA(popup, 0, reinterpret_cast<LONG_PTR>(static_cast<MenuPopupPainter>(paintMenuPopup)));
  return popup;
}

void menuSelect(Loop& l, HMENU menu, int index, const MenuEntry& e, bool mouse) {
  UINT flags = (e.flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR)) | MF_HILITE;
  if (mouse) flags |= MF_MOUSESELECT;
  if (sysMenu(menu)) flags |= MF_SYSMENU;
  UINT item = e.popup() ? static_cast<UINT>(index) : static_cast<UINT>(e.id);
  send(l, WM_MENUSELECT, MAKEWPARAM(item, flags), reinterpret_cast<LPARAM>(menu));
}

void repaintBar(Loop& l) {
  if (l.bar) DrawMenuBar(l.owner);
}

void closeFrom(Loop& l, size_t level) {
  while (l.stack.size() > level) {
    HWND w = l.stack.back()->window;
    l.stack.pop_back();
    if (IsWindow(w)) DestroyWindow(w);
  }
}

// Opens a pop-up at a screen point (its top-left corner, or as `flags`
// align it), after WM_INITMENUPOPUP let the owner set its items.
void openPopup(Loop& l, HMENU menu, int index, POINT at, UINT flags, bool selectFirst) {
  send(l, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(index, sysMenu(menu) ? 1 : 0));
  auto items = menuItems(menu);
  if (!items || items->empty()) return;
  auto p = std::make_unique<OpenPopup>();
  p->menu = menu;
  p->items = *items;
  SIZE size{};
  p->rects = layoutPopup(p->items, &size);
  RECT frame{0, 0, size.cx, size.cy};
  AdjustWindowRectEx(&frame, WS_POPUP, FALSE, WS_EX_DLGMODALFRAME);
  int width = frame.right - frame.left, height = frame.bottom - frame.top;
  if (flags & TPM_RIGHTALIGN) at.x -= width;
  else if (flags & TPM_CENTERALIGN) at.x -= width / 2;
  if (flags & TPM_BOTTOMALIGN) at.y -= height;
  else if (flags & TPM_VCENTERALIGN) at.y -= height / 2;
  // On the screen, whole where it can be.
  at.x = std::max(0, std::min<int>(at.x, GetSystemMetrics(SM_CXSCREEN) - width));
  at.y = std::max(0, std::min<int>(at.y, GetSystemMetrics(SM_CYSCREEN) - height));
  p->origin = POINT{at.x - frame.left, at.y - frame.top};
  p->window = createMenuPopup(l.owner, RECT{at.x, at.y, at.x + width, at.y + height});
  if (!p->window) return;
  OpenPopup* raw = p.get();
  l.stack.push_back(std::move(p));
  if (selectFirst)
    for (size_t i = 0; i < raw->items.size(); ++i)
      if (!raw->items[i].separator()) {
        raw->selected = static_cast<int>(i);
        menuSelect(l, raw->menu, raw->selected, raw->items[i], false);
        break;
      }
  ShowWindow(raw->window, SW_SHOWNOACTIVATE);
  UpdateWindow(raw->window);
}

void redraw(OpenPopup& p) {
  InvalidateRect(p.window, nullptr, FALSE);
  UpdateWindow(p.window);
}

// Highlights item `index` of pop-up `level`; a pop-up item opens its menu
// beside it.
void select(Loop& l, size_t level, int index, bool mouse, bool openSub, bool selectFirst = false) {
  OpenPopup& p = *l.stack[level];
  if (p.selected == index) {
    if (openSub && index >= 0 && l.stack.size() == level + 1) {
      const MenuEntry& e = p.items[static_cast<size_t>(index)];
      if (e.popup() && e.usable()) {
        RECT r = offsetRect(p.rects[static_cast<size_t>(index)], p.origin.x, p.origin.y);
        openPopup(l, e.sub, index, POINT{r.right, r.top - 3}, 0, selectFirst);
      }
    }
    return;
  }
  closeFrom(l, level + 1);
  p.selected = index;
  redraw(p);
  if (index < 0) return;
  const MenuEntry& e = p.items[static_cast<size_t>(index)];
  if (e.separator()) return;
  menuSelect(l, p.menu, index, e, mouse);
  if (openSub) select(l, level, index, mouse, true, selectFirst);
}

void choose(Loop& l, HMENU menu, const MenuEntry& e) {
  if (!e.usable() || e.popup()) return;
  l.chosen = true;
  l.command = static_cast<UINT>(e.id);
  l.commandIsSystem = sysMenu(menu);
  l.done = true;
}

// Opens bar item `index` (its pop-up below it).
void openBar(Loop& l, int index, bool selectFirst) {
  closeFrom(l, 0);
  l.barItem = index;
  repaintBar(l);
  auto items = menuItems(l.bar);
  std::vector<RECT> rects = barItemsOnScreen(l.owner);
  if (!items || index < 0 || static_cast<size_t>(index) >= items->size() || static_cast<size_t>(index) >= rects.size())
    return;
  const MenuEntry& e = (*items)[static_cast<size_t>(index)];
  menuSelect(l, l.bar, index, e, !selectFirst);
  if (e.popup() && e.usable()) {
    RECT r = rects[static_cast<size_t>(index)];
    openPopup(l, e.sub, index, POINT{r.left, r.bottom}, 0, selectFirst);
  }
}

// Highlights bar item `index` with no pop-up open (the bar's keyboard mode).
void highlightBar(Loop& l, int index) {
  closeFrom(l, 0);
  l.barItem = index;
  repaintBar(l);
  auto items = menuItems(l.bar);
  if (items && index >= 0 && static_cast<size_t>(index) < items->size())
    menuSelect(l, l.bar, index, (*items)[static_cast<size_t>(index)], false);
}

// Down or Return on the highlighted bar item: its pop-up opens with its
// first item selected (a command on the bar is chosen).
void enterBarItem(Loop& l) {
  auto items = menuItems(l.bar);
  std::vector<RECT> rects = barItemsOnScreen(l.owner);
  size_t i = static_cast<size_t>(l.barItem);
  if (!items || l.barItem < 0 || i >= items->size() || i >= rects.size()) return;
  const MenuEntry& e = (*items)[i];
  if (!e.popup()) return choose(l, l.bar, e);
  if (!e.usable()) return;
  repaintBar(l);  // pressed in, once its pop-up is open
  openPopup(l, e.sub, l.barItem, POINT{rects[i].left, rects[i].bottom}, 0, true);
}

// The deepest open pop-up holding a screen point, or -1.
int popupAt(Loop& l, POINT pt) {
  for (size_t i = l.stack.size(); i-- > 0;) {
    OpenPopup& p = *l.stack[i];
    if (inside(windowRectOnScreen(*WindowTree::get(p.window)), pt)) return static_cast<int>(i);
  }
  return -1;
}

int barItemAt(Loop& l, POINT pt) {
  if (!l.bar) return -1;
  return itemAt(barItemsOnScreen(l.owner), pt);
}

void mouse(Loop& l, const MSG& m) {
  POINT pt = m.pt;
  bool press = m.message == WM_LBUTTONDOWN || m.message == WM_RBUTTONDOWN || m.message == WM_NCLBUTTONDOWN ||
               m.message == WM_NCRBUTTONDOWN || m.message == WM_LBUTTONDBLCLK || m.message == WM_NCLBUTTONDBLCLK;
  bool release = m.message == WM_LBUTTONUP || m.message == WM_RBUTTONUP || m.message == WM_NCLBUTTONUP ||
                 m.message == WM_NCRBUTTONUP;
  bool right = m.message == WM_RBUTTONUP || m.message == WM_NCRBUTTONUP;
  int level = popupAt(l, pt);
  if (level >= 0) {
    OpenPopup& p = *l.stack[static_cast<size_t>(level)];
    int index = itemAt(p.rects, POINT{pt.x - p.origin.x, pt.y - p.origin.y});
    select(l, static_cast<size_t>(level), index, true, true);
    if (release && index >= 0 && (!right || l.bar || (l.trackFlags & TPM_RIGHTBUTTON)))
      choose(l, p.menu, p.items[static_cast<size_t>(index)]);
    return;
  }
  int barIndex = barItemAt(l, pt);
  if (barIndex >= 0) {
    if (press && barIndex == l.barItem && !l.stack.empty()) l.done = true;  // pressed again: closed
    else if (press || (barIndex != l.barItem && !l.stack.empty())) openBar(l, barIndex, false);
    else if (release && barIndex == l.barItem && l.stack.empty()) {
      auto items = menuItems(l.bar);
      if (items && static_cast<size_t>(barIndex) < items->size()) choose(l, l.bar, (*items)[static_cast<size_t>(barIndex)]);
    }
    return;
  }
  if (press) l.done = true;  // a press elsewhere closes the menus
  if (!l.stack.empty() && m.message == WM_MOUSEMOVE) {
    OpenPopup& deepest = *l.stack.back();
    if (deepest.selected >= 0 && !deepest.items[static_cast<size_t>(deepest.selected)].popup())
      select(l, l.stack.size() - 1, -1, true, false);
  }
}

// The next item of the pop-up that is no separator, going `step`.
int nextItem(const OpenPopup& p, int step) {
  int n = static_cast<int>(p.items.size());
  int i = p.selected;
  for (int k = 0; k < n; ++k) {
    i = i < 0 ? (step > 0 ? 0 : n - 1) : (i + step + n) % n;
    if (!p.items[static_cast<size_t>(i)].separator()) return i;
  }
  return -1;
}

// Left or Right along the bar: the next item's pop-up opens when one was
// open, else the next item is only highlighted.
void barStep(Loop& l, int step) {
  auto items = menuItems(l.bar);
  if (!items || items->empty()) return;
  int n = static_cast<int>(items->size());
  int next = (l.barItem + step + n) % n;
  if (l.stack.empty()) highlightBar(l, next);
  else openBar(l, next, true);
}

void key(Loop& l, UINT vk) {
  OpenPopup* p = l.stack.empty() ? nullptr : l.stack.back().get();
  size_t level = l.stack.empty() ? 0 : l.stack.size() - 1;
  bool onBar = l.bar && l.stack.empty();  // a bar item highlighted, nothing open
  switch (vk) {
    case VK_ESCAPE:
      // A pop-up closes; the bar's own pop-up leaves its item highlighted.
      if (l.stack.size() > 1) closeFrom(l, l.stack.size() - 1);
      else if (l.bar && !onBar) highlightBar(l, l.barItem);
      else l.done = true;
      return;
    case VK_MENU:
    case VK_F10:
      // The menu key leaves the menus; letting it go does not enter them again.
      threadState().menuKeyAlone = 0;
      l.done = true;
      return;
    case VK_UP:
    case VK_DOWN:
      if (onBar) enterBarItem(l);
      else if (p) select(l, level, nextItem(*p, vk == VK_DOWN ? 1 : -1), false, false);
      return;
    case VK_RIGHT:
      if (p && p->selected >= 0 && p->items[static_cast<size_t>(p->selected)].popup())
        select(l, level, p->selected, false, true, true);
      else if (l.bar) barStep(l, 1);
      return;
    case VK_LEFT:
      if (l.stack.size() > 1) closeFrom(l, l.stack.size() - 1);
      else if (l.bar) barStep(l, -1);
      return;
    case VK_RETURN:
      if (onBar) enterBarItem(l);
      else if (p && p->selected >= 0) {
        const MenuEntry& e = p->items[static_cast<size_t>(p->selected)];
        if (e.popup()) select(l, level, p->selected, false, true, true);
        else choose(l, p->menu, e);
      }
      return;
    default: return;
  }
}

// A letter chooses the item it is the mnemonic of (opens a pop-up).
void mnemonic(Loop& l, char c) {
  char up = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (l.bar && l.stack.empty()) {
    // On the bar: the item of that mnemonic opens (or is chosen).
    auto items = menuItems(l.bar);
    for (size_t i = 0; items && i < items->size(); ++i)
      if (itemMnemonic((*items)[i].text) == up) {
        highlightBar(l, static_cast<int>(i));
        return enterBarItem(l);
      }
    return;
  }
  if (l.stack.empty()) return;
  OpenPopup& p = *l.stack.back();
  for (size_t i = 0; i < p.items.size(); ++i) {
    if (itemMnemonic(p.items[i].text) != up) continue;
    if (p.items[i].popup()) select(l, l.stack.size() - 1, static_cast<int>(i), false, true, true);
    else choose(l, p.menu, p.items[i]);
    return;
  }
}

// A press and release at the middle of a screen rectangle, taken as the
// mouse's input is; `waiting` until the loop has handled it.
void pressAt(Loop& l, const RECT& r) {
  POINT c{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  std::vector<InputEvent> events;
  for (uint8_t kind : {InputEvent::kMove, InputEvent::kPress, InputEvent::kRelease}) {
    InputEvent e;
    e.kind = kind;
    e.x = c.x;
    e.y = c.y;
    e.hwnd = handleOf(l.owner);
    events.push_back(e);
  }
  std::shared_ptr<MenuScript> s = l.script;
  s->waiting = true;
  ThreadQueue::current().postInput(std::move(events), [s] { s->waiting = false; });
}

void failScript(Loop& l, MenuChoice why) {
  auto s = std::move(l.script);
  l.done = true;
  s->finish(why, 0);
}

// The next name of the driven path: its item is pressed where it is shown.
void stepScript(Loop& l) {
  MenuScript& s = *l.script;
  size_t k = s.done;
  // Every item of the path pressed and the menus still open: the last one
  // opened nothing.
  if (k >= s.path.size()) return failScript(l, MenuChoice::NotFound);
  bool last = k + 1 == s.path.size();
  std::vector<MenuEntry> items;
  std::vector<RECT> rects;  // on the screen
  size_t level = 0;
  bool inBar = l.bar && k == 0;
  if (inBar) {
    items = menuItems(l.bar).value_or(std::vector<MenuEntry>{});
    rects = barItemsOnScreen(l.owner);
  } else {
    level = l.bar ? k - 1 : k;
    if (level >= l.stack.size()) return failScript(l, MenuChoice::NotFound);
    OpenPopup& p = *l.stack[level];
    items = p.items;
    for (RECT r : p.rects) rects.push_back(offsetRect(r, p.origin.x, p.origin.y));
  }
  size_t i = 0;
  while (i < items.size() && !itemNamed(items[i].text, s.path[k])) ++i;
  if (i >= items.size() || i >= rects.size() || items[i].popup() == last) return failScript(l, MenuChoice::NotFound);
  if (!items[i].usable()) return failScript(l, MenuChoice::Grayed);
  ++s.done;
  // A pop-up open already stays open.
  bool open = inBar ? l.barItem == static_cast<int>(i) && !l.stack.empty()
                    : l.stack[level]->selected == static_cast<int>(i) && l.stack.size() > level + 1;
  if (!open) pressAt(l, rects[i]);
}

void finishLoop(Loop& l) {
  closeFrom(l, 0);
  l.barItem = -1;
  repaintBar(l);
  if (GetCapture() == l.owner) ReleaseCapture();
  send(l, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
  send(l, WM_EXITMENULOOP, l.tracking ? TRUE : FALSE, 0);
  bool post = l.chosen && !(l.trackFlags & TPM_RETURNCMD) && IsWindow(l.owner);
  if (post) {
    if (l.commandIsSystem) {
      POINT pt{};
      GetCursorPos(&pt);
      PostMessageA(l.owner, WM_SYSCOMMAND, l.command, MAKELPARAM(pt.x, pt.y));
    } else {
      PostMessageA(l.owner, WM_COMMAND, MAKEWPARAM(l.command, 0), 0);
    }
  }
  if (auto s = std::move(l.script)) {
    if (!l.chosen) return s->finish(MenuChoice::Closed, 0);
    UINT command = l.command;
    // Answered once the owner has handled the command.
    if (post) ThreadQueue::current().postCall([s, command] { s->finish(MenuChoice::Chosen, command); });
    else s->finish(MenuChoice::Chosen, command);
  }
}

// The loop begins: it takes a driven choice waiting for it, the owner
// hears of it, and the mouse is the loop's.
void begin(Loop& l, HMENU initMenu) {
  if (!l.script && pending) {
    l.script = std::move(pending);
    l.script->done = l.bar ? 1 : 0;
  }
  send(l, WM_ENTERMENULOOP, l.tracking ? TRUE : FALSE, 0);
  send(l, WM_INITMENU, reinterpret_cast<WPARAM>(initMenu), 0);
  SetCapture(l.owner);
}

UINT loopBody(Loop& l, Loop* outer) {
  MSG m;
  while (!l.done && IsWindow(l.owner) && GetCapture() == l.owner) {
    if (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(m.wParam));
        break;
      }
      if ((m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) ||
          (m.message >= WM_NCMOUSEMOVE && m.message <= WM_NCMBUTTONDBLCLK)) {
        mouse(l, m);
      } else if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) {
        TranslateMessage(&m);
        key(l, static_cast<UINT>(m.wParam));
      } else if (m.message == WM_CHAR || m.message == WM_SYSCHAR) {
        mnemonic(l, static_cast<char>(m.wParam));
      } else if (m.message != WM_KEYUP && m.message != WM_SYSKEYUP) {
        DispatchMessageA(&m);
      }
      continue;
    }
    if (l.script && !l.script->waiting) {
      stepScript(l);
      continue;
    }
    WaitMessage();
  }
  finishLoop(l);
  active = outer;
  return l.chosen ? l.command : 0;
}

// Runs the loop until the menus close; the command chosen, or 0.
UINT run(Loop& l, HMENU initMenu, const std::function<void()>& open) {
  Loop* outer = active;
  active = &l;
  begin(l, initMenu);
  open();
  if (l.stack.empty() && !l.bar) l.done = true;
  return loopBody(l, outer);
}

}  // namespace

int barHighlight(HWND hwnd, bool* open) {
  if (!active || active->owner != hwnd || !active->bar) return -1;
  *open = !active->stack.empty();
  return active->barItem;
}

void pressMenuBar(HWND hwnd, POINT screen) {
  if (active) return;
  Loop l;
  l.owner = hwnd;
  l.bar = GetMenu(hwnd);
  int index = itemAt(barItemsOnScreen(hwnd), screen);
  if (!l.bar || index < 0) return;
  run(l, l.bar, [&] { openBar(l, index, false); });
}

bool menuKey(HWND hwnd, char c) {
  if (active) return false;
  if (c == ' ') {
    openSystemMenu(hwnd);
    return true;
  }
  HMENU bar = GetMenu(hwnd);
  auto items = menuItems(bar);
  if (!c) {
    // Keyboard mode: the first bar item highlighted, nothing open yet.
    if (!items || items->empty()) return false;
    Loop l;
    l.owner = hwnd;
    l.bar = bar;
    run(l, bar, [&] { highlightBar(l, 0); });
    return true;
  }
  char up = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (size_t i = 0; items && i < items->size(); ++i) {
    if (itemMnemonic((*items)[i].text) != up) continue;
    Loop l;
    l.owner = hwnd;
    l.bar = bar;
    run(l, bar, [&] { openBar(l, static_cast<int>(i), true); });
    return true;
  }
  return false;
}

void openSystemMenu(HWND hwnd) {
  if (active) return;
  HMENU sys = GetSystemMenu(hwnd, FALSE);
  WindowPtr w = WindowTree::get(hwnd);
  if (!sys || !w) return;
  // The system menu's items follow the window's state.
  bool iconic = IsIconic(hwnd), zoomed = IsZoomed(hwnd);
  EnableMenuItem(sys, SC_RESTORE, (iconic || zoomed) ? MF_ENABLED : MF_GRAYED);
  EnableMenuItem(sys, SC_MINIMIZE, iconic ? MF_GRAYED : MF_ENABLED);
  EnableMenuItem(sys, SC_MAXIMIZE, zoomed ? MF_GRAYED : MF_ENABLED);
  RECT r = windowRectOnScreen(*w);
  RECT f{0, 0, 0, 0};
  AdjustWindowRectEx(&f, w->style & ~WS_CAPTION, FALSE, w->exStyle);
  Loop l;
  l.owner = hwnd;
  l.system = true;
  run(l, sys, [&] { openPopup(l, sys, 0, POINT{r.left - f.left, r.top - f.top + GetSystemMetrics(SM_CYCAPTION)}, 0, false); });
}

void driveMenu(HWND hwnd, bool system, std::shared_ptr<MenuScript> script) {
  if (active) {
    // The menus open now (a pop-up the owner tracks): the path starts in
    // the first of them, or on the bar.
    if (active->script || active->owner != hwnd) return script->finish(MenuChoice::Closed, 0);
    active->script = std::move(script);
    active->script->done = 0;
    return;
  }
  if (script->path.empty()) return script->finish(MenuChoice::NotFound, 0);
  Loop opener;
  opener.owner = hwnd;
  opener.script = script;
  if (system) {
    if (!closeEnabled(hwnd) && !GetSystemMenu(hwnd, FALSE)) return script->finish(MenuChoice::NoMenu, 0);
    // Alt+Space, as the user opens the system menu.
    std::vector<InputEvent> events;
    for (auto [kind, vk, ch] : {std::tuple{InputEvent::kKeyDown, VK_MENU, 0}, {InputEvent::kKeyDown, VK_SPACE, ' '},
                                {InputEvent::kKeyUp, VK_SPACE, 0}, {InputEvent::kKeyUp, VK_MENU, 0}}) {
      InputEvent e;
      e.kind = kind;
      e.vk = static_cast<uint32_t>(vk);
      e.ch = static_cast<uint32_t>(ch);
      events.push_back(e);
    }
    script->waiting = true;
    ThreadQueue::current().postInput(std::move(events), [script] { script->waiting = false; });
  } else {
    HMENU bar = GetMenu(hwnd);
    auto items = menuItems(bar);
    std::vector<RECT> rects = barItemsOnScreen(hwnd);
    if (!items || rects.empty()) return script->finish(MenuChoice::NoMenu, 0);
    size_t i = 0;
    while (i < items->size() && !itemNamed((*items)[i].text, script->path[0])) ++i;
    // A pop-up on the way, a command at the end.
    if (i >= items->size() || i >= rects.size() || (*items)[i].popup() == (script->path.size() == 1))
      return script->finish(MenuChoice::NotFound, 0);
    if (!(*items)[i].usable()) return script->finish(MenuChoice::Grayed, 0);
    pressAt(opener, rects[i]);
  }
  // The loop the input opens takes the choice over; input that opened
  // none ends it.
  pending = script;
  std::weak_ptr<MenuScript> weak = script;
  ThreadQueue::current().postInput({}, [weak] {
    if (auto s = weak.lock(); s && pending == s) {
      pending.reset();
      s->finish(MenuChoice::NoMenu, 0);
    }
  });
}

}  // namespace vlm::user

using namespace vlm::user;

BOOL WINAPI TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int, HWND hWnd, const RECT*) {
  if (!IsMenu(hMenu)) return fail(FALSE, ERROR_INVALID_MENU_HANDLE);
  WindowPtr w = WindowTree::own(hWnd);
  if (!w) return fail(FALSE, ERROR_INVALID_WINDOW_HANDLE);
  if (active) return fail(FALSE, ERROR_POPUP_ALREADY_ACTIVE);
  Loop l;
  l.owner = hWnd;
  l.tracking = true;
  l.trackFlags = uFlags;
  UINT command = run(l, hMenu, [&] { openPopup(l, hMenu, 0, POINT{x, y}, uFlags, false); });
  if (uFlags & TPM_RETURNCMD) return static_cast<BOOL>(command);
  return l.chosen ? TRUE : FALSE;
}

BOOL WINAPI EndMenu(void) {
  if (!active) return FALSE;
  active->done = true;
  return TRUE;
}

// The process's menus and the calls that build, change and read them.
#include "menus/MenuTable.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "kernel/asciicase.h"
#include "link/Errors.h"
#include "menus/WindowMenus.h"

namespace vlm::user {

namespace {

struct MenuRecord {
  bool popup = false;
  bool system = false;
  std::vector<MenuEntry> items;
};

// One lock guards every menu. The helpers that take a Table& expect it to be held already, and the
// mutex is not recursive, so they must not call functions that lock it again, such as menuItems.
struct Table {
  std::mutex mu;
  std::map<uintptr_t, MenuRecord> menus;
  uintptr_t next = 0x00080000;  // never a window handle, never reused
};

Table& table() {
  static Table* t = new Table;  // used by windows destroyed at exit
  return *t;
}

uintptr_t key(HMENU m) { return reinterpret_cast<uintptr_t>(m); }

HMENU create(bool popup) {
  Table& t = table();
  std::lock_guard lock(t.mu);
  // Handles run 0x00080000, 0x00080004 and so on. As none is reused, a stale handle finds no
  // record rather than some newer menu.
  uintptr_t h = t.next;
  t.next += 4;
  t.menus[h].popup = popup;
  return reinterpret_cast<HMENU>(h);
}

// Adding other menus does not move a map node, so the pointer stays good until this record is
// erased; use it only under the lock.
MenuRecord* recordOf(Table& t, HMENU m) {
  auto it = t.menus.find(key(m));
  return it == t.menus.end() ? nullptr : &it->second;
}

// The item by position, or by command searched depth first; the table is
// locked.
std::optional<std::pair<MenuRecord*, size_t>> locate(Table& t, HMENU m, UINT item, UINT byFlags, int depth = 0) {
  MenuRecord* r = recordOf(t, m);
  // Nothing stops a pop-up from being inserted below itself, so the depth limit is what ends the
  // search in such a cycle.
  if (!r || depth > 32) return std::nullopt;
  if (byFlags & MF_BYPOSITION) {
    if (item >= r->items.size()) return std::nullopt;
    return std::make_pair(r, static_cast<size_t>(item));
  }
  for (size_t i = 0; i < r->items.size(); ++i) {
    const MenuEntry& e = r->items[i];
    // Pop-ups and separators never match a command. The search goes down into a pop-up before
    // looking at the items after it: with command 5 both inside the first pop-up and as the second
    // item, the one in the pop-up is found.
    if (!e.popup() && !e.separator() && e.id == item) return std::make_pair(r, i);
    if (e.popup())
      if (auto below = locate(t, e.sub, item, byFlags, depth + 1)) return below;
  }
  return std::nullopt;
}

void destroyLocked(Table& t, HMENU m, std::set<uintptr_t>& seen) {
  auto it = t.menus.find(key(m));
  if (it == t.menus.end() || !seen.insert(key(m)).second) return;
  // The items are moved out because the record is erased before the descent. A menu that contains
  // itself is then no longer found on the second visit, and the recursion ends.
  std::vector<MenuEntry> items = std::move(it->second.items);
  t.menus.erase(it);
  for (const MenuEntry& e : items)
    if (e.popup()) destroyLocked(t, e.sub, seen);
}

std::optional<MenuEntry> entryOf(Table& t, UINT flags, UINT_PTR idOrMenu, LPCSTR text) {
  MenuEntry e;
  // Only bits that describe the item are kept; MF_BYPOSITION, which says how to find a place, must
  // not end up in the entry.
  e.flags = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_SEPARATOR | MF_MENUBREAK | MF_MENUBARBREAK |
                     MF_HELP | MF_DEFAULT | MF_OWNERDRAW | MF_BITMAP);
  if (flags & MF_POPUP) {
    HMENU sub = reinterpret_cast<HMENU>(idOrMenu);
    if (!recordOf(t, sub)) return std::nullopt;
    e.flags |= MF_POPUP;
    e.sub = sub;
  } else if (!(flags & MF_SEPARATOR)) {
    // Commands keep their low 16 bits: 0x12345 is stored, and later found, as 0x2345.
    e.id = idOrMenu & 0xFFFF;
  }
  // For bitmap and owner-drawn items the text argument is a handle or the application's own value,
  // not a string, so it must not be read as one.
  if (!(flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW)) && text) e.text = text;
  return e;
}

BOOL insert(HMENU m, UINT position, UINT flags, UINT_PTR idOrMenu, LPCSTR text, bool append) {
  Table& t = table();
  std::lock_guard lock(t.mu);
  MenuRecord* r = recordOf(t, m);
  if (!r) return fail(FALSE, ERROR_INVALID_MENU_HANDLE);
  // The entry is built before anything changes, so a bad pop-up handle leaves the menu as it was.
  auto e = entryOf(t, flags, idOrMenu, text);
  if (!e) return fail(FALSE, ERROR_INVALID_MENU_HANDLE);
  size_t at = r->items.size();
  if (!append) {
    if (auto p = locate(t, m, position, flags)) {
      // A command may be found in a pop-up further down, and the new item then goes into that
      // menu. If command 5 is at index 1 of a pop-up, the item is inserted there at index 1, not
      // in the menu the caller named.
      r = p->first;
      at = p->second;
    }
  }
  r->items.insert(r->items.begin() + static_cast<long>(at), *e);
  return TRUE;
}

BOOL removeItem(HMENU m, UINT position, UINT flags, bool destroySub) {
  Table& t = table();
  std::lock_guard lock(t.mu);
  auto p = locate(t, m, position, flags);
  if (!p) return fail(FALSE, recordOf(t, m) ? ERROR_MENU_ITEM_NOT_FOUND : ERROR_INVALID_MENU_HANDLE);
  // Copied before the erase, since the pop-up's handle is still needed below. Without destroySub
  // the pop-up's menu lives on, and the caller can use its handle again.
  MenuEntry gone = p->first->items[p->second];
  p->first->items.erase(p->first->items.begin() + static_cast<long>(p->second));
  if (destroySub && gone.popup()) {
    std::set<uintptr_t> seen;
    destroyLocked(t, gone.sub, seen);
  }
  return TRUE;
}

// Changes the item's state bits in `mask` to `bits`; the previous state
// (of those bits), or -1.
DWORD setState(HMENU m, UINT item, UINT byFlags, UINT mask, UINT bits) {
  Table& t = table();
  std::lock_guard lock(t.mu);
  auto p = locate(t, m, item, byFlags);
  if (!p) return static_cast<DWORD>(-1);
  MenuEntry& e = p->first->items[p->second];
  DWORD before = e.flags & mask;
  // Bits outside the mask survive. An item with MF_CHECKED and MF_GRAYED (0x9), enabled through
  // mask 0x3 with bits 0, becomes 0x8, and 0x1 is returned as its previous state.
  e.flags = (e.flags & ~mask) | (bits & mask);
  return before;
}

}  // namespace

std::optional<std::vector<MenuEntry>> menuItems(HMENU menu) {
  Table& t = table();
  std::lock_guard lock(t.mu);
  MenuRecord* r = recordOf(t, menu);
  if (!r) return std::nullopt;
  return r->items;
}

std::optional<MenuPlace> findMenuItem(HMENU menu, UINT item, UINT byFlags) {
  Table& t = table();
  std::lock_guard lock(t.mu);
  auto p = locate(t, menu, item, byFlags);
  if (!p) return std::nullopt;
  // locate yields the record but not its handle, so the handle is recovered by comparing record
  // addresses.
  for (auto& [h, r] : t.menus)
    if (&r == p->first) return MenuPlace{reinterpret_cast<HMENU>(h), static_cast<int>(p->second)};
  return std::nullopt;
}

void markSystemMenu(HMENU menu) {
  Table& t = table();
  std::lock_guard lock(t.mu);
  if (MenuRecord* r = recordOf(t, menu)) r->system = true;
}

bool isSystemMenu(HMENU menu) {
  Table& t = table();
  std::lock_guard lock(t.mu);
  MenuRecord* r = recordOf(t, menu);
  return r && r->system;
}

// Without a tab, find gives npos and substr returns the whole text.
std::string itemLabel(const std::string& text) { return text.substr(0, text.find('\t')); }

std::string itemShortcut(const std::string& text) {
  size_t tab = text.find('\t');
  return tab == std::string::npos ? std::string() : text.substr(tab + 1);
}

// "Mi&nimize" gives 'N', and "Save && E&xit" gives 'X' because the doubled '&' is skipped as a
// pair. An '&' at the very end marks nothing.
char itemMnemonic(const std::string& text) {
  std::string label = itemLabel(text);
  for (size_t i = 0; i + 1 < label.size(); ++i) {
    if (label[i] != '&') continue;
    if (label[i + 1] != '&') return static_cast<char>(std::toupper(static_cast<unsigned char>(label[i + 1])));
    ++i;  // "&&" is an ampersand
  }
  return 0;
}

bool itemNamed(const std::string& text, const std::string& name) {
  // As shown: without the mnemonics' '&', the accelerator's text and a
  // closing "...".
  auto shown = [](const std::string& s) {
    std::string label = itemLabel(s), out;
    for (size_t i = 0; i < label.size(); ++i) {
      // Dropping the '&' and keeping the character after it also turns "&&" into a single '&'.
      if (label[i] == '&' && i + 1 < label.size()) ++i;
      out += label[i];
    }
    while (out.size() >= 3 && out.compare(out.size() - 3, 3, "...") == 0) out.resize(out.size() - 3);
    return out;
  };
  std::string item = shown(text);
  // Both sides are reduced the same way, so "&Open...\tCtrl+O" matches "open" as well as
  // "Open...". An item without text, such as a separator, matches no name, not even an empty one.
  return !item.empty() && equalsNoCase(item, shown(name));
}

}  // namespace vlm::user

using namespace vlm::user;

HMENU WINAPI CreateMenu(void) { return create(false); }
HMENU WINAPI CreatePopupMenu(void) { return create(true); }

BOOL WINAPI DestroyMenu(HMENU hMenu) {
  Table& t = table();
  std::lock_guard lock(t.mu);
  // destroyLocked passes over unknown handles silently, so the error has to be raised here.
  if (!recordOf(t, hMenu)) return fail(FALSE, ERROR_INVALID_MENU_HANDLE);
  std::set<uintptr_t> seen;
  destroyLocked(t, hMenu, seen);
  return TRUE;
}

BOOL WINAPI IsMenu(HMENU hMenu) {
  Table& t = table();
  std::lock_guard lock(t.mu);
  return recordOf(t, hMenu) ? TRUE : FALSE;
}

BOOL WINAPI AppendMenuA(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem) {
  return insert(hMenu, 0, uFlags, uIDNewItem, lpNewItem, true);
}

BOOL WINAPI InsertMenuA(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem) {
  // A position past the end, or a command not found, appends.
  return insert(hMenu, uPosition, uFlags, uIDNewItem, lpNewItem, false);
}

BOOL WINAPI ModifyMenuA(HMENU hMnu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem) {
  Table& t = table();
  std::lock_guard lock(t.mu);
  auto p = locate(t, hMnu, uPosition, uFlags);
  if (!p) return fail(FALSE, recordOf(t, hMnu) ? ERROR_MENU_ITEM_NOT_FOUND : ERROR_INVALID_MENU_HANDLE);
  auto e = entryOf(t, uFlags, uIDNewItem, lpNewItem);
  if (!e) return fail(FALSE, ERROR_INVALID_MENU_HANDLE);
  // The entry is replaced whole: a check mark or grayed state that uFlags does not repeat is gone
  // afterwards.
  p->first->items[p->second] = *e;
  return TRUE;
}

BOOL WINAPI RemoveMenu(HMENU hMenu, UINT uPosition, UINT uFlags) { return removeItem(hMenu, uPosition, uFlags, false); }
BOOL WINAPI DeleteMenu(HMENU hMenu, UINT uPosition, UINT uFlags) { return removeItem(hMenu, uPosition, uFlags, true); }

int WINAPI GetMenuItemCount(HMENU hMenu) {
  auto items = menuItems(hMenu);
  if (!items) return fail(-1, ERROR_INVALID_MENU_HANDLE);
  return static_cast<int>(items->size());
}

UINT WINAPI GetMenuItemID(HMENU hMenu, int nPos) {
  auto items = menuItems(hMenu);
  if (!items || nPos < 0 || static_cast<size_t>(nPos) >= items->size()) return static_cast<UINT>(-1);
  const MenuEntry& e = (*items)[static_cast<size_t>(nPos)];
  // A separator answers 0, its stored id; only pop-ups and bad positions answer -1.
  return e.popup() ? static_cast<UINT>(-1) : static_cast<UINT>(e.id);
}

HMENU WINAPI GetSubMenu(HMENU hMenu, int nPos) {
  auto items = menuItems(hMenu);
  if (!items || nPos < 0 || static_cast<size_t>(nPos) >= items->size()) return nullptr;
  return (*items)[static_cast<size_t>(nPos)].sub;
}

UINT WINAPI GetMenuState(HMENU hMenu, UINT uId, UINT uFlags) {
  auto place = findMenuItem(hMenu, uId, uFlags);
  if (!place) return static_cast<UINT>(-1);
  const MenuEntry e = (*menuItems(place->menu))[static_cast<size_t>(place->index)];
  UINT state = e.flags & 0xFFFF;
  // For a pop-up the high byte carries its item count: MF_POPUP (0x10) with three items gives
  // 0x310. GetMenuItemCount takes the table's lock itself, so it must not be held here.
  if (e.popup()) state = (state & 0xFF) | (static_cast<UINT>(GetMenuItemCount(e.sub)) << 8);
  return state;
}

int WINAPI GetMenuStringA(HMENU hMenu, UINT uIDItem, LPSTR lpString, int cchMax, UINT flags) {
  auto place = findMenuItem(hMenu, uIDItem, flags);
  if (!place) return 0;
  std::string text = (*menuItems(place->menu))[static_cast<size_t>(place->index)].text;
  // Without a buffer the full length is answered, so a caller can size one. Otherwise the text is
  // cut to leave room for the terminator: "&Copy" with cchMax 4 stores "&Co" and returns 3.
  if (!lpString || cchMax <= 0) return static_cast<int>(text.size());
  size_t n = std::min(text.size(), static_cast<size_t>(cchMax - 1));
  std::memcpy(lpString, text.data(), n);
  lpString[n] = '\0';
  return static_cast<int>(n);
}

DWORD WINAPI CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck) {
  // uCheck serves twice, as the way to find the item and as the new state; the mask keeps the two
  // apart.
  return setState(hMenu, uIDCheckItem, uCheck, MF_CHECKED, uCheck);
}

BOOL WINAPI EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable) {
  auto previous = setState(hMenu, uIDEnableItem, uEnable, MF_GRAYED | MF_DISABLED, uEnable);
  // A system menu's Close shows in its window's close button.
  UINT id = (uEnable & MF_BYPOSITION) ? GetMenuItemID(hMenu, static_cast<int>(uIDEnableItem)) : uIDEnableItem;
  // Only a real change redraws the frame: graying an already grayed Close leaves no differing bit.
  // The new state must be stored by now, because closeEnabled reads it from the menu.
  bool changed = static_cast<int>(previous) != -1 && ((previous ^ uEnable) & (MF_GRAYED | MF_DISABLED)) != 0;
  if (changed && id == SC_CLOSE && isSystemMenu(hMenu)) systemMenuChanged(hMenu);
  return static_cast<BOOL>(previous);
}

BOOL WINAPI CheckMenuRadioItem(HMENU hmenu, UINT first, UINT last, UINT check, UINT flags) {
  Table& t = table();
  std::lock_guard lock(t.mu);
  auto p = locate(t, hmenu, check, flags);
  if (!p) return FALSE;
  // The range lies in the menu of the checked item.
  for (size_t i = 0; i < p->first->items.size(); ++i) {
    MenuEntry& e = p->first->items[i];
    // The range is compared with positions or commands, as the flags say. For commands 10 to 12
    // with 11 chosen, 10 and 12 lose their marks and 11 gains one; pop-ups and separators in
    // between are left alone.
    UINT key = (flags & MF_BYPOSITION) ? static_cast<UINT>(i) : static_cast<UINT>(e.id);
    if (e.separator() || e.popup() || key < first || key > last) continue;
    if (i == p->second) e.flags |= MF_CHECKED;
    else e.flags &= ~static_cast<UINT>(MF_CHECKED);
  }
  return TRUE;
}

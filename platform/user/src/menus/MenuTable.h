// The process's menus: each HMENU names a record of items. The calls that
// change menus are in MenuTable.cpp; the rest of the layer reads a menu as
// a copy of its items (menus are small) and finds items by command.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "user/winuser.h"

namespace vlm::user {

struct MenuEntry {
  UINT flags = 0;       // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_POPUP, MF_SEPARATOR, breaks
  UINT_PTR id = 0;      // the command (0 for a pop-up or a separator)
  std::string text;     // with its '&' mnemonic and a '\t' before the accelerator's text
  HMENU sub = nullptr;  // a pop-up's menu

  bool separator() const { return (flags & MF_SEPARATOR) != 0; }
  bool popup() const { return sub != nullptr; }
  bool usable() const { return !separator() && !(flags & (MF_GRAYED | MF_DISABLED)); }
};

// The items of a menu, or nothing when the handle is no menu.
std::optional<std::vector<MenuEntry>> menuItems(HMENU menu);

// Where an item given by command (searched depth first, pop-ups included)
// or by position lies: its menu and index.
struct MenuPlace {
  HMENU menu = nullptr;
  int index = -1;
};
std::optional<MenuPlace> findMenuItem(HMENU menu, UINT item, UINT byFlags);

// Marks a menu as a window's system menu (WM_INITMENUPOPUP and
// WM_MENUSELECT say so, its commands come as WM_SYSCOMMAND).
void markSystemMenu(HMENU menu);
bool isSystemMenu(HMENU menu);

// The text of an item as shown: the part before the tab, and after it.
std::string itemLabel(const std::string& text);
std::string itemShortcut(const std::string& text);
// The item's mnemonic (the letter after a single '&'), upper case, or 0.
char itemMnemonic(const std::string& text);
// Whether an item's text names `name` ('&'s and the accelerator's text left
// out, ASCII case folded, "..." at the end optional).
bool itemNamed(const std::string& text, const std::string& name);

}  // namespace vlm::user

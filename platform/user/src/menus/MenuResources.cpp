// Menus and accelerator tables from the templates of a module's resources.
#include "kernel/utf.h"
#include "link/Errors.h"
#include "menus/Accelerators.h"
#include "resources/acceltable.h"
#include "resources/menutemplate.h"
#include "resources/winresrc.h"
#include "user/winuser.h"

namespace vlm::user {

namespace {

// A template is read bounded by its size (resources/menutemplate.h); the
// handle answered for a menu of the size RT_MENU's reader refuses.
constexpr size_t kMaxTemplate = 1 << 20;

void addItems(HMENU menu, const std::vector<res::MenuItem>& items) {
  for (const res::MenuItem& item : items) {
    std::string text = utf16ToUtf8(item.text);
    if (item.popup) {
      HMENU sub = CreatePopupMenu();
      addItems(sub, item.children);
      AppendMenuA(menu, MF_POPUP | item.flags, reinterpret_cast<UINT_PTR>(sub), text.c_str());
    } else if (item.isSeparator()) {
      AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    } else {
      AppendMenuA(menu, item.flags, item.id, text.c_str());
    }
  }
}

HMENU menuOfTemplate(const void* data, size_t size) {
  auto items = res::decodeMenu(data, size);
  if (!items) return fail<HMENU>(nullptr, ERROR_INVALID_DATA);
  HMENU menu = CreateMenu();
  addItems(menu, *items);
  return menu;
}

// The bytes of a resource, or nothing (with the last error).
std::optional<std::pair<const void*, size_t>> resourceBytes(HINSTANCE module, LPCSTR name, LPCSTR type) {
  HMODULE m = reinterpret_cast<HMODULE>(module);
  HRSRC found = FindResourceA(m, name, type);
  if (!found) return fail<std::optional<std::pair<const void*, size_t>>>(std::nullopt, ERROR_RESOURCE_NAME_NOT_FOUND);
  const void* data = LockResource(LoadResource(m, found));
  size_t size = SizeofResource(m, found);
  if (!data) return fail<std::optional<std::pair<const void*, size_t>>>(std::nullopt, ERROR_RESOURCE_NAME_NOT_FOUND);
  return std::make_pair(data, size);
}

}  // namespace

}  // namespace vlm::user

using namespace vlm::user;

HMENU WINAPI LoadMenuA(HINSTANCE hInstance, LPCSTR lpMenuName) {
  auto bytes = resourceBytes(hInstance, lpMenuName, RT_MENU);
  return bytes ? menuOfTemplate(bytes->first, bytes->second) : nullptr;
}

HMENU WINAPI LoadMenuIndirectA(const void* lpMenuTemplate) {
  // A template in memory carries no size: it is read up to its last item,
  // never further than a template can be.
  return lpMenuTemplate ? menuOfTemplate(lpMenuTemplate, kMaxTemplate) : nullptr;
}

HACCEL WINAPI LoadAcceleratorsA(HINSTANCE hInstance, LPCSTR lpTableName) {
  auto bytes = resourceBytes(hInstance, lpTableName, RT_ACCELERATOR);
  if (!bytes) return nullptr;
  auto entries = vlm::res::decodeAccelerators(bytes->first, bytes->second);
  if (!entries) return fail<HACCEL>(nullptr, ERROR_INVALID_DATA);
  return newAcceleratorTable(*entries);
}

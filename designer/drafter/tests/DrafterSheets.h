// What the designer's drive tests do on its property sheets from outside: a
// personal role list for the role dialog, and a role given on an open sheet's
// page as a user gives it.
#pragma once

#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <thread>

#include "kernel/desktop.h"
#include "user/vlmdrive.h"
#include "xebase/model/KvRoleArray.h"
#include "xebase/model/KvRoleInfo.h"
#include "xeglobal/KvRegData.h"

namespace drafter_sheets {

// The personal roles of the desktop, kept in `folder` (the role file's
// name is a text of the designer's language library, which must be loaded).
inline bool savePersonalRoles(const std::string& folder, std::initializer_list<const char*> names) {
  std::filesystem::create_directories(folder);
  KvRegData().setRegItem(KvRoleArray::PERSONAL_KEY, vlm::windowsPath(folder).c_str());
  KvRoleArray list;
  for (const char* name : names) list.insertRole(new KvWFRoleInfo(name, KvWFRoleInfo::PERSONAL_ROLE));
  BOOL saved = list.saveRoles(KvWFRoleInfo::PERSONAL_ROLE);
  KvRoleArray::cleanup();
  return saved;
}

// The first window below `root` with the id.
inline vlm::user::drive::WindowNode childWithId(HWND root, LONG_PTR wanted) {
  auto nodes = vlm::user::drive::tree(root);
  if (nodes)
    for (size_t i = 1; i < nodes->size(); i++)
      if ((*nodes)[i].id == wanted) return (*nodes)[i];
  return {};
}

inline HWND waitForWindow(const char* title) {
  HWND found = nullptr;
  for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
       (found = FindWindowA(nullptr, title)) == nullptr && std::chrono::steady_clock::now() < until;)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return found;
}

// A page's Roles button (the general page's by default), a role of the
// dialog's list chosen (the first, then `down` rows further by the
// keyboard), and OK.
inline bool chooseRole(HWND sheet, LONG_PTR button = 12591, int down = 0) {
  namespace drive = vlm::user::drive;
  HWND roles = childWithId(sheet, button).hwnd;
  if (roles == nullptr || !drive::click(roles, std::nullopt)) return false;
  HWND dialog = waitForWindow("Select Roles");
  if (dialog == nullptr) return false;
  auto list = childWithId(dialog, 12590);
  auto header = childWithId(list.hwnd, 0);
  if (list.hwnd == nullptr) return false;
  POINT row{20, (header.hwnd ? header.window.bottom - header.window.top : 0) + 6};
  if (!drive::click(list.hwnd, row)) return false;
  for (int i = 0; i < down; ++i)
    if (!drive::keys(list.hwnd, {"DOWN"})) return false;
  return drive::click(childWithId(dialog, IDOK).hwnd, std::nullopt);
}

}  // namespace drafter_sheets

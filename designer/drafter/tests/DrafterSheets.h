// What the designer's drive tests do on its property sheets from outside: a
// role given to the step on the open step sheet's general page as a user
// gives it.
#pragma once

#include <chrono>
#include <string>
#include <thread>

#include "user/vlmdrive.h"

namespace drafter_sheets {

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

// The general page's Roles button, the first role of the dialog's list
// clicked, and OK.
inline bool chooseFirstRole(HWND sheet) {
  namespace drive = vlm::user::drive;
  HWND roles = childWithId(sheet, 12591).hwnd;
  if (roles == nullptr || !drive::click(roles, std::nullopt)) return false;
  HWND dialog = waitForWindow("Select Roles");
  if (dialog == nullptr) return false;
  auto list = childWithId(dialog, 12590);
  auto header = childWithId(list.hwnd, 0);
  if (list.hwnd == nullptr) return false;
  POINT row{20, (header.hwnd ? header.window.bottom - header.window.top : 0) + 6};
  if (!drive::click(list.hwnd, row)) return false;
  return drive::click(childWithId(dialog, IDOK).hwnd, std::nullopt);
}

}  // namespace drafter_sheets

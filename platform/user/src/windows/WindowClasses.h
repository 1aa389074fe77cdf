// Window classes. Every process has the system's classes (the table of
// built-in classes) and registers its own; a class of the process shadows
// a system class of the same name. Names fold ASCII case. A window points
// at its class, so the class's extra bytes and what SetClassLong changes
// (cursor, background, ...) are the class's for all its windows.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "user/winuser.h"

namespace vlm::user {

struct WindowClass {
  std::string name;
  std::string menuName;
  ATOM atom = 0;
  bool system = false;  // a built-in class
  WNDCLASSEXA info{};   // lpszClassName and lpszMenuName point into this record
  std::vector<char> extra;  // the class's extra bytes (cbClsExtra)
  std::atomic<int> windows = 0;  // its windows now alive
};

// The class named by a string or an atom (MAKEINTATOM), the process's
// before the system's; null when unknown.
std::shared_ptr<WindowClass> findWindowClass(LPCSTR nameOrAtom);

// A built-in class: its description comes from the control's own file.
struct BuiltinClass {
  WNDCLASSEXA (*describe)();
};
// The table of built-in classes (windows/BuiltinClasses.cpp).
const std::vector<BuiltinClass>& builtinClasses();
// A system class added by a library as it is loaded; false when the name
// is taken by a system class already (which stays).
bool addSystemClass(const WNDCLASSEXA& wc);

}  // namespace vlm::user

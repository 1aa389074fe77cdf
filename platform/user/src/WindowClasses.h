// The window classes registered in this process (names fold ASCII case).
#pragma once

#include <string>

#include "user/winuser.h"

namespace vlm::user {

struct WindowClass {
  std::string name;
  ATOM atom = 0;
  WNDCLASSEXA info{};
  std::string menuName;
};

// The class named by a string or an atom (MAKEINTATOM); null when unknown.
const WindowClass* findWindowClass(LPCSTR nameOrAtom);

}  // namespace vlm::user

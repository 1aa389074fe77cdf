// vlmdialog: a picture of a dialog of a language library, made from its
// template as the program that owns it would make it, with what its own
// procedure would fill in left empty.
//
//   vlmdialog LIBRARY ID FILE.png
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "user/vlmdrive.h"
#include "user/winuser.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: vlmdialog LIBRARY ID FILE.png\n");
    return 2;
  }
  HMODULE library = LoadLibraryA(argv[1]);
  if (!library) {
    std::fprintf(stderr, "vlmdialog: cannot load %s\n", argv[1]);
    return 1;
  }
  HWND dialog = CreateDialogParamA(reinterpret_cast<HINSTANCE>(library), MAKEINTRESOURCE(std::atoi(argv[2])),
                                   nullptr, nullptr, 0);
  if (!dialog) {
    std::fprintf(stderr, "vlmdialog: %s has no dialog %s that can be made (error %lu)\n", argv[1], argv[2],
                 static_cast<unsigned long>(GetLastError()));
    return 1;
  }
  ShowWindow(dialog, SW_SHOW);
  UpdateWindow(dialog);
  auto png = vlm::user::drive::shot(dialog);
  DestroyWindow(dialog);
  if (!png || !(std::ofstream(argv[3], std::ios::binary) << *png)) {
    std::fprintf(stderr, "vlmdialog: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}

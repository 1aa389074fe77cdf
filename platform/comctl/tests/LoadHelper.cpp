// A program that links the window layer but not the common controls, for
// the test that loading the library by name adds its classes:
//   comctl_load_helper   prints "before:B load:L after:A window:W again:G"
#include <cstdio>

#include "kernel/winbase.h"
#include "user/winuser.h"

int main() {
  WNDCLASSEXA wc{};
  int before = GetClassInfoExA(nullptr, "SysTabControl32", &wc) ? 1 : 0;
  HMODULE lib = LoadLibraryA("COMCTL32.DLL");
  int after = GetClassInfoExA(nullptr, "SysTabControl32", &wc) ? 1 : 0;
  HWND h = CreateWindowA("SysTabControl32", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  int again = LoadLibraryA("comctl32.dll") == lib && GetClassInfoExA(nullptr, "SysTabControl32", &wc) ? 1 : 0;
  std::printf("before:%d load:%d after:%d window:%d again:%d\n", before, lib ? 1 : 0, after, h ? 1 : 0, again);
  if (h) DestroyWindow(h);
  return 0;
}

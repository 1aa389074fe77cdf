// A program for the menu tests: a framed window with the menu bar and the
// accelerators of a language library (usertestmenus.so), whose message
// loop translates the accelerators. It notes what its menus tell it in a
// hidden log window (events separated by blanks):
//   enter:<tracking>  init  popup:<first item's id>:<index>:<system>
//   select:<item>:<flags in hex> (select:end as the menus close)  exit
//   command:<id>:<1 for an accelerator>  sys:<command in hex>
// A right click in the window tracks the library's context menu there.
// Prints "HWND <window> <log>".
//   WM_USER+11 clears the log
//   WM_USER+20 grays Help/About in WM_INITMENUPOPUP (wParam 1) or not (0)
//   WM_USER+21 grays the system menu's Close (wParam 1) or enables it
#include <cstdio>
#include <string>

#include "resources/winresrc.h"
#include "user/winuser.h"

namespace {

HWND logWindow = nullptr;
HMENU contextMenu = nullptr;
bool grayAbout = false;

void note(const std::string& event) {
  char old[4096] = "";
  GetWindowTextA(logWindow, old, sizeof old);
  std::string text = old;
  if (!text.empty()) text += ' ';
  SetWindowTextA(logWindow, (text + event).c_str());
}

std::string hex(unsigned v) {
  char b[16];
  std::snprintf(b, sizeof b, "%x", v);
  return b;
}

LRESULT CALLBACK proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_ENTERMENULOOP: note("enter:" + std::to_string(wParam)); return 0;
    case WM_EXITMENULOOP: note("exit"); return 0;
    case WM_INITMENU: note("init"); return 0;
    case WM_INITMENUPOPUP: {
      HMENU m = reinterpret_cast<HMENU>(wParam);
      if (GetMenuItemID(m, 0) == 401) EnableMenuItem(m, 401, grayAbout ? MF_GRAYED : MF_ENABLED);
      note("popup:" + std::to_string(static_cast<int>(GetMenuItemID(m, 0))) + ":" + std::to_string(LOWORD(lParam)) +
           ":" + std::to_string(HIWORD(lParam)));
      return 0;
    }
    case WM_MENUSELECT:
      if (HIWORD(wParam) == 0xFFFF && !lParam) note("select:end");
      else note("select:" + std::to_string(LOWORD(wParam)) + ":" + hex(HIWORD(wParam)));
      return 0;
    case WM_COMMAND: note("command:" + std::to_string(LOWORD(wParam)) + ":" + std::to_string(HIWORD(wParam))); return 0;
    case WM_SYSCOMMAND:
      note("sys:" + hex(static_cast<unsigned>(wParam & 0xFFF0)));
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_RBUTTONUP: {
      POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      ClientToScreen(hwnd, &p);
      TrackPopupMenu(GetSubMenu(contextMenu, 0), TPM_RIGHTBUTTON, p.x, p.y, 0, hwnd, nullptr);
      return 0;
    }
    case WM_USER + 11: SetWindowTextA(logWindow, ""); return 0;
    case WM_USER + 20: grayAbout = wParam != 0; return 0;
    case WM_USER + 21: EnableMenuItem(GetSystemMenu(hwnd, FALSE), SC_CLOSE, wParam ? MF_GRAYED : MF_ENABLED); return 0;
    case WM_DESTROY:
      if (hwnd != logWindow) PostQuitMessage(0);
      return 0;
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: menu_test_helper LIBRARY\n");
    return 2;
  }
  HINSTANCE library = reinterpret_cast<HINSTANCE>(LoadLibraryA(argv[1]));
  if (!library) return 3;
  WNDCLASSA wc{};
  wc.lpfnWndProc = proc;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = "MenuHelper";
  if (!RegisterClassA(&wc)) return 4;
  HMENU bar = LoadMenuA(library, MAKEINTRESOURCE(100));
  contextMenu = LoadMenuA(library, MAKEINTRESOURCE(101));
  HACCEL keys = LoadAcceleratorsA(library, MAKEINTRESOURCE(100));
  HWND hwnd = CreateWindowA("MenuHelper", "Menus", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 60, 320, 220, nullptr, bar,
                            nullptr, nullptr);
  if (!hwnd || !bar || !contextMenu || !keys) return 5;
  logWindow = CreateWindowA("MenuHelper", "", WS_CHILD, 0, 0, 1, 1, hwnd, nullptr, nullptr, nullptr);
  UpdateWindow(hwnd);
  std::printf("HWND %lu %lu\n", static_cast<unsigned long>(VLM_HWND_TO_ULONG(hwnd)),
              static_cast<unsigned long>(VLM_HWND_TO_ULONG(logWindow)));
  std::fflush(stdout);
  MSG m;
  while (GetMessageA(&m, nullptr, 0, 0) > 0) {
    if (TranslateAcceleratorA(hwnd, keys, &m)) continue;
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  return 0;
}

// A program for the help tests: a window with an edit (id 101), a button
// (id 102) and a static (id 103) that asks for help as the system's dialogs
// do: WM_HELP with HELP_WM_HELP, WM_CONTEXTMENU with HELP_CONTEXTMENU, both
// with the table (101, 4101), (102, 4102), and HELP_QUIT when it goes.
// Prints "HWND <window> <edit> <button> <static>".
#include <cstdio>

#include "help/winhelp.h"

namespace {

const char kFile[] = "C:\\VELMORA\\US.HLP>TOPICS";
const DWORD kTable[] = {101, 4101, 102, 4102, 0, 0};

LRESULT CALLBACK proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_HELP: {
      auto* info = reinterpret_cast<HELPINFO*>(lParam);
      if (info->iContextType == HELPINFO_WINDOW)
        WinHelpA(static_cast<HWND>(info->hItemHandle), kFile, HELP_WM_HELP, reinterpret_cast<ULONG_PTR>(kTable));
      return TRUE;
    }
    case WM_CONTEXTMENU:
      WinHelpA(reinterpret_cast<HWND>(wParam), kFile, HELP_CONTEXTMENU, reinterpret_cast<ULONG_PTR>(kTable));
      return 0;
    case WM_DESTROY:
      WinHelpA(h, kFile, HELP_QUIT, 0);
      PostQuitMessage(0);
      return 0;
    default: return DefWindowProcA(h, msg, wParam, lParam);
  }
}

}  // namespace

int main() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = proc;
  wc.lpszClassName = "HelpTest";
  RegisterClassA(&wc);
  HWND w = CreateWindowA("HelpTest", "Help test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr,
                         nullptr, nullptr);
  auto child = [&](const char* cls, int id, int y) {
    return CreateWindowA(cls, "x", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, y, 120, 24, w,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  };
  HWND edit = child("Edit", 101, 10), button = child("Button", 102, 40), label = child("Static", 103, 70);
  std::printf("HWND %lu %lu %lu %lu\n", static_cast<unsigned long>(VLM_HWND_TO_ULONG(w)),
              static_cast<unsigned long>(VLM_HWND_TO_ULONG(edit)), static_cast<unsigned long>(VLM_HWND_TO_ULONG(button)),
              static_cast<unsigned long>(VLM_HWND_TO_ULONG(label)));
  std::fflush(stdout);
  MSG m;
  while (GetMessageA(&m, nullptr, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  return 0;
}

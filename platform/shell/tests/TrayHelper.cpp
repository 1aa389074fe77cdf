// For the notification area's tests: a program with a hidden window that
// shows an icon (id 7, callback message 1026) and says on its output what
// the icon tells the window.
//
//   shell_tray_helper TIP
//
// Prints "HWND <n>" once the icon is there, then "CALLBACK <id> <mouse
// message>" for each callback. WM_COPYDATA drives the icon: dwData 1 sets
// the tip to the data, 2 removes the icon, 3 adds it again (each prints
// "DONE <result>"). WM_CLOSE destroys the window (the icon goes with it)
// and the program stays until it is ended. The icon is 16 by 16: red with
// a transparent border of two pixels.
#include <cstdio>
#include <cstring>
#include <string>

#include "shell/shellapi.h"
#include "user/winuser.h"

namespace {

constexpr UINT kCallback = 1026;
constexpr UINT kId = 7;

HICON redIcon() {
  static HICON icon = [] {
    DWORD colour[16 * 16];
    for (DWORD& p : colour) p = 0x00FF0000;  // red
    // The AND mask, one bit a pixel and two bytes a row: 1 lets the
    // background show.
    BYTE mask[16 * 2];
    for (int y = 0; y < 16; ++y) {
      WORD bits = (y < 2 || y >= 14) ? 0xFFFF : 0xC003;  // left two and right two pixels
      mask[y * 2] = static_cast<BYTE>(bits >> 8);
      mask[y * 2 + 1] = static_cast<BYTE>(bits & 0xFF);
    }
    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmColor = CreateBitmap(16, 16, 1, 32, colour);
    info.hbmMask = CreateBitmap(16, 16, 1, 1, mask);
    return CreateIconIndirect(&info);
  }();
  return icon;
}

BOOL notify(HWND hwnd, DWORD what, const std::string& tip) {
  NOTIFYICONDATA nid{};
  nid.cbSize = sizeof nid;
  nid.hWnd = hwnd;
  nid.uID = kId;
  nid.uFlags = NIF_TIP;
  if (what == NIM_ADD) {
    nid.uFlags |= NIF_MESSAGE | NIF_ICON;
    nid.uCallbackMessage = kCallback;
    nid.hIcon = redIcon();
  }
  std::strncpy(nid.szTip, tip.c_str(), sizeof nid.szTip - 1);
  return Shell_NotifyIcon(what, &nid);
}

std::string firstTip;

LRESULT CALLBACK proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case kCallback:
      std::printf("CALLBACK %lu %ld\n", static_cast<unsigned long>(wParam), static_cast<long>(lParam));
      std::fflush(stdout);
      return 0;
    case WM_COPYDATA: {
      auto* cds = reinterpret_cast<COPYDATASTRUCT*>(lParam);
      std::string data(static_cast<const char*>(cds->lpData), cds->cbData);
      BOOL done = cds->dwData == 1   ? notify(hwnd, NIM_MODIFY, data)
                  : cds->dwData == 2 ? notify(hwnd, NIM_DELETE, "")
                                     : notify(hwnd, NIM_ADD, firstTip);
      std::printf("DONE %d\n", done);
      std::fflush(stdout);
      return done;
    }
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv) {
  firstTip = argc > 1 ? argv[1] : "";
  WNDCLASSA wc{};
  wc.lpfnWndProc = proc;
  wc.lpszClassName = "VlmTrayHelper";
  RegisterClassA(&wc);
  HWND hwnd = CreateWindowExA(0, wc.lpszClassName, "Tray helper", WS_OVERLAPPEDWINDOW, -100, -100, 0, 0, nullptr,
                              nullptr, nullptr, nullptr);
  if (!hwnd || !notify(hwnd, NIM_ADD, firstTip)) {
    std::printf("FAILED %lu\n", static_cast<unsigned long>(GetLastError()));
    return 1;
  }
  std::printf("HWND %lu\n", static_cast<unsigned long>(VLM_HWND_TO_ULONG(hwnd)));
  std::fflush(stdout);
  MSG m;
  while (GetMessageA(&m, nullptr, 0, 0) > 0) DispatchMessageA(&m);
  return 0;
}

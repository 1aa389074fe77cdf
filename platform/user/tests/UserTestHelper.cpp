// A program for the multi-process tests: one window of a given class and
// title, whose procedure answers the tests' messages.
//
//   user_test_helper window CLASS TITLE   prints "HWND <n>" and runs its loop
//
// Messages of its window:
//   WM_USER+1  answers wParam * 2 (+1000 while its modal loop runs)
//   WM_USER+2  sends WM_USER+1 with lParam to window wParam, answers that + 1
//   WM_USER+3  runs a modal loop until WM_USER+4 arrives, then answers 77
//   WM_USER+5  a timer of lParam ms; after three ticks posts WM_USER+6 with
//              the tick count to window wParam
//   WM_USER+7  dies at once (abort)
//   WM_USER+8  busy: sleeps lParam ms, then answers 8
//   WM_USER+9  (posted) sets its title to "posted:<wParam>"
//   WM_COPYDATA keeps at most 16 bytes, sets the title to
//              "copy:<dwData>:<bytes kept>", answers cbData
//   WM_CLOSE   destroys the window and leaves the loop
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "user/winuser.h"

namespace {

bool inModal = false;
int ticks = 0;
HWND tickTarget = nullptr;

void setTitle(HWND hwnd, const std::string& t) { SetWindowTextA(hwnd, t.c_str()); }

LRESULT CALLBACK proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_USER + 1:
      return static_cast<LRESULT>(wParam * 2 + (inModal ? 1000 : 0));
    case WM_USER + 2:
      return SendMessageA(reinterpret_cast<HWND>(wParam), WM_USER + 1,
                          static_cast<WPARAM>(lParam), 0) + 1;
    case WM_USER + 3: {
      inModal = true;
      setTitle(hwnd, "modal");
      MSG m;
      while (GetMessageA(&m, nullptr, 0, 0)) {
        if (m.message == WM_USER + 4) break;
        DispatchMessageA(&m);
      }
      inModal = false;
      setTitle(hwnd, "modal done");
      return 77;
    }
    case WM_USER + 5:
      tickTarget = reinterpret_cast<HWND>(wParam);
      ticks = 0;
      SetTimer(hwnd, 7, static_cast<UINT>(lParam), nullptr);
      return 1;
    case WM_TIMER:
      if (wParam == 7 && ++ticks == 3) {
        KillTimer(hwnd, 7);
        PostMessageA(tickTarget, WM_USER + 6, static_cast<WPARAM>(ticks), 0);
      }
      return 0;
    case WM_USER + 7:
      std::abort();
    case WM_USER + 8:
      ::usleep(static_cast<useconds_t>(lParam) * 1000);
      return 8;
    case WM_USER + 9:
      setTitle(hwnd, "posted:" + std::to_string(wParam));
      return 0;
    case WM_COPYDATA: {
      auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
      char kept[16];
      size_t n = cds->cbData < sizeof kept ? cds->cbData : sizeof kept;
      std::memcpy(kept, cds->lpData, n);
      setTitle(hwnd, "copy:" + std::to_string(cds->dwData) + ":" + std::string(kept, n));
      return static_cast<LRESULT>(cds->cbData);
    }
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 || std::strcmp(argv[1], "window") != 0) {
    std::fprintf(stderr, "usage: user_test_helper window CLASS TITLE\n");
    return 2;
  }
  WNDCLASSA wc{};
  wc.lpfnWndProc = proc;
  wc.lpszClassName = argv[2];
  if (!RegisterClassA(&wc)) return 3;
  HWND hwnd = CreateWindowA(argv[2], argv[3], WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                            nullptr, nullptr, nullptr);
  if (!hwnd) return 4;
  std::printf("HWND %lu\n", static_cast<unsigned long>(VLM_HWND_TO_ULONG(hwnd)));
  std::fflush(stdout);
  MSG m;
  while (GetMessageA(&m, nullptr, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  return 0;
}

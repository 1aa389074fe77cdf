// The fixture of the window manager's tests in one process: a window class
// whose procedure each test gives (messages it does not answer go to
// DefWindowProc), windows made and destroyed with the test, input given
// through the test driver and taken by pumping the thread's queue.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "UserTestDesktop.h"
#include "user/vlmdrive.h"
#include "user/winuser.h"

class WmTest : public UserTestDesktop {
 protected:
  using Handler = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

  void SetUp() override {
    UserTestDesktop::SetUp();
    handler() = nullptr;
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = proc;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = "WmTestWindow";
    RegisterClassA(&wc);
    wc.style = 0;
    wc.lpszClassName = "WmTestNoDoubleClicks";
    RegisterClassA(&wc);
  }
  void TearDown() override {
    handler() = nullptr;
    for (auto it = made_.rbegin(); it != made_.rend(); ++it)
      if (IsWindow(*it)) DestroyWindow(*it);
    pump();
    UnregisterClassA("WmTestWindow", nullptr);
    UnregisterClassA("WmTestNoDoubleClicks", nullptr);
    UserTestDesktop::TearDown();
  }

  static Handler& handler() {
    static Handler h;
    return h;
  }
  static LRESULT CALLBACK proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (handler())
      if (auto r = handler()(h, m, w, l)) return *r;
    return DefWindowProcA(h, m, w, l);
  }

  HWND make(const char* title, DWORD style, RECT r, HWND parent = nullptr, int id = 0, DWORD exStyle = 0,
            const char* cls = "WmTestWindow") {
    HWND h = CreateWindowExA(exStyle, cls, title, style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                             parent, reinterpret_cast<HMENU>(static_cast<LONG_PTR>(id)), nullptr, nullptr);
    EXPECT_NE(h, nullptr) << title;
    if (h && !parent) made_.push_back(h);
    return h;
  }
  // A shown top-level window (a pop-up without a frame unless asked).
  HWND top(const char* title, RECT r = {100, 100, 400, 300}, DWORD style = WS_POPUP) {
    HWND h = make(title, style | WS_VISIBLE, r);
    pump();
    return h;
  }
  HWND child(HWND parent, const char* title, RECT r, int id = 0, DWORD style = 0, DWORD exStyle = 0,
             const char* cls = "WmTestWindow") {
    return make(title, WS_CHILD | WS_VISIBLE | style, r, parent, id, exStyle, cls);
  }

  // Takes and dispatches everything the thread's queue holds now.
  static void pump() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
  }

 public:
  static std::string name(HWND h) {
    if (!h) return "-";
    char t[64] = "";
    GetWindowTextA(h, t, sizeof t);
    return t;
  }

 protected:
  std::vector<HWND> made_;
};

// The messages a test notes, each as a line.
struct Notes {
  std::vector<std::string> lines;
  void add(const std::string& line) { lines.push_back(line); }
  std::string take() {
    std::string all;
    for (auto& l : lines) all += (all.empty() ? "" : " ") + l;
    lines.clear();
    return all;
  }
};

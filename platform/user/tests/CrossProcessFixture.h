// The fixture of the tests that run window programs beside the test: helper
// processes with one window each, and a window of the test's own.
#pragma once

#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "UserTestDesktop.h"
#include "user/winuser.h"

inline LRESULT CALLBACK testProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_USER + 1) return static_cast<LRESULT>(wParam * 10);
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

class CrossProcessTest : public UserTestDesktop {
 protected:
  void SetUp() override {
    UserTestDesktop::SetUp();
    WNDCLASSA wc{};
    wc.lpfnWndProc = testProc;
    wc.lpszClassName = "CrossTestWindow";
    RegisterClassA(&wc);
  }
  void TearDown() override {
    if (mine_) DestroyWindow(mine_);
    helpers_.clear();
    UnregisterClassA("CrossTestWindow", nullptr);
    UserTestDesktop::TearDown();
  }
  // Starts a helper window process; answers its window's handle.
  HWND startHelper(const std::string& cls, const std::string& title) {
    helpers_.push_back(std::make_unique<vlm::test::ChildProcess>(
        std::vector<std::string>{binPath("user_test_helper"), "window", cls, title}));
    std::string line;
    if (!helpers_.back()->readLine(line) || line.rfind("HWND ", 0) != 0) return nullptr;
    return VLM_ULONG_TO_HWND(std::stoul(line.substr(5)));
  }
  // The same, started by a shell that first runs `limits` (ulimit ...).
  HWND startHelperLimited(const std::string& limits, const std::string& cls) {
    helpers_.push_back(std::make_unique<vlm::test::ChildProcess>(std::vector<std::string>{
        "/bin/sh", "-c", limits + " && exec \"$0\" window \"$1\" limited",
        binPath("user_test_helper"), cls}));
    std::string line;
    if (!helpers_.back()->readLine(line) || line.rfind("HWND ", 0) != 0) return nullptr;
    return VLM_ULONG_TO_HWND(std::stoul(line.substr(5)));
  }
  HWND myWindow() {
    if (!mine_)
      mine_ = CreateWindowA("CrossTestWindow", "tester", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                            nullptr);
    return mine_;
  }
  std::string titleOf(HWND h) {
    char t[256] = "";
    GetWindowTextA(h, t, sizeof t);
    return t;
  }
  // Pumps this thread's messages until the window's title is `want`.
  bool waitTitle(HWND h, const std::string& want, int ms = 5000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
      if (titleOf(h) == want) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  // The desktop's running server, from its lock file.
  pid_t serverPid() {
    pid_t server = 0;
    std::ifstream(dir_ + "/run/user.lock") >> server;
    return server;
  }
  std::vector<std::unique_ptr<vlm::test::ChildProcess>> helpers_;
  HWND mine_ = nullptr;
};

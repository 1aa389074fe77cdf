// The menu tests' helper program (MenuTestHelper.cpp) seen from a test:
// started with the tests' language library, its framed window and the
// hidden window where it notes what its menus tell it.
#pragma once

#include <chrono>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "kernel/desktop.h"
#include "testsupport/tempdesktop.h"
#include "user/winuser.h"

struct MenuHelper {
  std::unique_ptr<vlm::test::ChildProcess> process;
  HWND top = nullptr, log = nullptr;

  // Starts the program and reads its windows' handles.
  ::testing::AssertionResult start() {
    std::string bin = vlm::test::binDir() + "/";
    process = std::make_unique<vlm::test::ChildProcess>(
        std::vector<std::string>{bin + "menu_test_helper", vlm::windowsPath(bin + "usertestmenus.so")});
    std::string line;
    if (!process->readLine(line) || line.rfind("HWND ", 0) != 0)
      return ::testing::AssertionFailure() << "the helper did not start: " << line;
    std::istringstream in(line.substr(5));
    unsigned long h[2] = {};
    in >> h[0] >> h[1];
    top = VLM_ULONG_TO_HWND(h[0]);
    log = VLM_ULONG_TO_HWND(h[1]);
    return ::testing::AssertionSuccess();
  }

  // What it noted since the last call (the log is cleared).
  std::string events() const {
    char text[4096] = "";
    GetWindowTextA(log, text, sizeof text);
    SendMessageA(top, WM_USER + 11, 0, 0);
    return text;
  }
  // The same once its last event is `last`: input from outside is taken
  // in the program's own time, and a command follows the input.
  std::string eventsEndingWith(const std::string& last) const {
    char text[4096] = "";
    for (int i = 0; i < 500; ++i) {
      GetWindowTextA(log, text, sizeof text);
      std::string s = text;
      if (s.size() >= last.size() && s.compare(s.size() - last.size(), last.size(), last) == 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return events();
  }
};

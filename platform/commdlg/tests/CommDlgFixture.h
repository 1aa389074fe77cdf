// The fixture of the common dialog tests: a throw-away desktop, the helper
// program that shows a dialog, vlmctl to drive it as a user would, and the
// dialog's controls found by their ids.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>
#include <vector>

#include "testsupport/tempdesktop.h"
#include "user/msgboxlog.h"
#include "user/vlmdrive.h"
#include "user/winuser.h"

class CommDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("VELMORA_DESKTOP_IDLE_MS", "1000", 1);
    unsetenv("VELMORA_MSGBOX");
    desktop_ = std::make_unique<vlm::test::TempDesktop>();
  }
  void TearDown() override {
    helper_.reset();
    unsetenv("VELMORA_MSGBOX");
    desktop_.reset();
  }

  void startHelper(const std::vector<std::string>& args) {
    std::vector<std::string> argv{vlm::test::binDir() + "/commdlg_test_helper"};
    argv.insert(argv.end(), args.begin(), args.end());
    helper_ = std::make_unique<vlm::test::ChildProcess>(argv);
  }
  // The helper's next line that starts with `prefix` (the others before it
  // are kept in notes_); "(none)" when it ends first.
  std::string until(const std::string& prefix) {
    std::string line;
    while (helper_->readLine(line, std::chrono::seconds(20))) {
      if (line.rfind(prefix, 0) == 0) return line;
      notes_.push_back(line);
    }
    return "(none)";
  }
  HWND dialogLine() {
    std::string line = until("DIALOG ");
    return line == "(none)" ? nullptr : VLM_ULONG_TO_HWND(std::stoul(line.substr(7)));
  }
  // The dialog the helper shows (for a dialog without a hook to tell it),
  // another than `except`.
  HWND findDialog(HWND except = nullptr) {
    for (int i = 0; i < 200; ++i) {
      HWND found = nullptr;
      auto nodes = vlm::user::drive::tree();
      for (const auto& n : nodes.value_or(std::vector<vlm::user::drive::WindowNode>{}))
        if (n.depth == 0 && n.className == "#32770" && n.pid == static_cast<DWORD>(helper_->pid()) && n.hwnd != except)
          found = n.hwnd;
      if (found) return found;
      Sleep(50);
    }
    return nullptr;
  }
  // A control of the dialog (of its child dialogs too) by its id.
  static HWND item(HWND dialog, LONG_PTR id) {
    auto nodes = vlm::user::drive::tree(dialog);
    for (const auto& n : nodes.value_or(std::vector<vlm::user::drive::WindowNode>{}))
      if (n.depth > 0 && n.id == id) return n.hwnd;
    return nullptr;
  }
  static std::string text(HWND h) {
    auto nodes = vlm::user::drive::tree(h);
    return nodes && !nodes->empty() ? nodes->front().text : "(gone)";
  }
  static std::string number(HWND h) { return std::to_string(VLM_HWND_TO_ULONG(h)); }
  // vlmctl with the arguments; its exit code.
  static int vlmctl(const std::vector<std::string>& args) {
    std::vector<std::string> argv{vlm::test::binDir() + "/vlmctl"};
    argv.insert(argv.end(), args.begin(), args.end());
    auto r = vlm::test::runProgram(argv);
    if (r.exitCode != 0) ADD_FAILURE() << "vlmctl " << args.front() << ": " << r.output;
    return r.exitCode;
  }
  // Types into an edit of the dialog as a user would, over what it holds
  // (Ctrl+A first).
  void typeInto(HWND dialog, LONG_PTR id, const std::string& text) {
    HWND h = item(dialog, id);
    ASSERT_TRUE(h) << "no control " << id;
    ASSERT_EQ(vlmctl({"type", number(h), ""}), 0);
    ASSERT_EQ(vlmctl({"key", number(h), "ctrl+A"}), 0);
    ASSERT_EQ(vlmctl({"type", number(h), text}), 0);
  }
  void click(HWND dialog, LONG_PTR id) {
    HWND h = item(dialog, id);
    ASSERT_TRUE(h) << "no control " << id;
    ASSERT_EQ(vlmctl({"click", number(h)}), 0);
  }
  // The texts of the message boxes shown so far.
  static std::vector<std::string> boxes() {
    std::vector<std::string> texts;
    for (const auto& r : vlm::user::readMsgBoxLog()) texts.push_back(r.text);
    return texts;
  }

  std::unique_ptr<vlm::test::TempDesktop> desktop_;
  std::unique_ptr<vlm::test::ChildProcess> helper_;
  std::vector<std::string> notes_;
};

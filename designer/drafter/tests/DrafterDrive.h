// DRAFTER started from the installation on a throw-away desktop and driven
// from the test's process through vlmctl, as a user meets it.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "DrafterScene.h"
#include "DrafterTestDesktop.h"
#include "user/msgboxlog.h"
#include "user/vlmdrive.h"
#include "user/winuser.h"

class DrafterDrive : public DrafterTestDesktop {
 protected:
  static inline const std::string kAuthor = "QuillPost Velmora Professional Author";

  void TearDown() override {
    drafter_.reset();
    DrafterTestDesktop::TearDown();
  }

  static bool eventually(const std::function<bool()>& done) {
    using namespace std::chrono_literals;
    auto until = std::chrono::steady_clock::now() + 10s;
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(20ms);
    }
    return true;
  }
  static HWND childOf(HWND root, LONG_PTR id) {
    auto nodes = vlm::user::drive::tree(root);
    if (!nodes) return nullptr;
    for (size_t i = 1; i < nodes->size(); i++)
      if ((*nodes)[i].id == id) return (*nodes)[i].hwnd;
    return nullptr;
  }
  // Starts a designer (kept in `process`) and waits for its frame titled
  // `title`.
  static HWND start(std::unique_ptr<vlm::test::ChildProcess>& process, const std::vector<std::string>& args,
                    const std::string& title) {
    std::vector<std::string> argv{binPath("drafter")};
    argv.insert(argv.end(), args.begin(), args.end());
    process = std::make_unique<vlm::test::ChildProcess>(argv);
    return drafter_scene::frameOf(*process, title);
  }
  HWND start(const std::vector<std::string>& args, const std::string& title) { return start(drafter_, args, title); }
  static int vlmctl(std::vector<std::string> args) {
    args.insert(args.begin(), binPath("vlmctl"));
    return vlm::test::runProgram(args).exitCode;
  }
  // What vlmctl printed, for the verbs that answer.
  static std::string vlmctlOutput(std::vector<std::string> args) {
    args.insert(args.begin(), binPath("vlmctl"));
    return vlm::test::runProgram(args).output;
  }
  static std::string id(HWND h) { return std::to_string(VLM_HWND_TO_ULONG(h)); }
  // The message boxes shown since the test began.
  static std::vector<std::string> boxTexts() {
    std::vector<std::string> texts;
    for (const auto& r : vlm::user::readMsgBoxLog()) texts.push_back(r.text);
    return texts;
  }
  // Closes a designer as its user would and waits for it to end.
  static void close(HWND frame, std::unique_ptr<vlm::test::ChildProcess>& process) {
    using namespace std::chrono_literals;
    EXPECT_EQ(vlmctl({"post", id(frame), "WM_CLOSE"}), 0);
    EXPECT_EQ(process->wait(10s), 0);
  }
  void close(HWND frame) { close(frame, drafter_); }

  std::unique_ptr<vlm::test::ChildProcess> drafter_;
};

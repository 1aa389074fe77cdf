// vlmctl chooses commands of another process's menus by their path, as a
// user opens them: through the menu bar, the system menu and a context
// menu the program tracks; each choice is handled before vlmctl returns,
// and what cannot be chosen is reported. Accelerators pressed from outside
// reach the program's loop.
#include "CrossProcessFixture.h"
#include "MenuHelper.h"
#include "user/vlmdrive.h"

namespace {

class MenuDriveTest : public CrossProcessTest {
 protected:
  void start() {
    ASSERT_TRUE(helper_.start());
    top_ = helper_.top;
    log_ = helper_.log;
  }
  void TearDown() override {
    helper_.process.reset();
    CrossProcessTest::TearDown();
  }
  std::pair<int, std::string> ctl(std::vector<std::string> args) {
    args.insert(args.begin(), binPath("vlmctl"));
    auto r = vlm::test::runProgram(args);
    return {r.exitCode, r.output};
  }
  std::string id() const { return std::to_string(VLM_HWND_TO_ULONG(top_)); }
  std::string events() { return helper_.events(); }
  std::string eventsEndingWith(const std::string& last) { return helper_.eventsEndingWith(last); }
  MenuHelper helper_;
  HWND top_ = nullptr, log_ = nullptr;
};

TEST_F(MenuDriveTest, VlmctlChoosesThroughTheMenuBarAndReportsWhatItCannot) {
  start();
  events();
  auto [status, out] = ctl({"menu", id(), "File", "Open"});
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(events(), "enter:0 init select:0:8090 popup:201:0:0 select:202:8080 select:end exit command:202:0");
  EXPECT_EQ(ctl({"menu", id(), "&Edit", "&Grid"}).first, 0);
  EXPECT_NE(events().find("command:303:0"), std::string::npos);

  // A grayed item, one the owner grays as its menu opens, a name that is
  // none: nothing is chosen and the menus close.
  EXPECT_EQ(vlm::user::drive::menu(top_, {"File", "Recent", "2 second.flow"}), vlm::user::drive::MenuResult::Grayed);
  std::string n = events();
  EXPECT_NE(n.find("popup:211:3:0"), std::string::npos) << n;
  EXPECT_EQ(n.find("command"), std::string::npos) << n;
  SendMessageA(top_, WM_USER + 20, 1, 0);
  EXPECT_EQ(vlm::user::drive::menu(top_, {"Help", "About"}), vlm::user::drive::MenuResult::Grayed);
  SendMessageA(top_, WM_USER + 20, 0, 0);
  EXPECT_EQ(vlm::user::drive::menu(top_, {"Help", "About"}), vlm::user::drive::MenuResult::Chosen);
  events();
  EXPECT_EQ(vlm::user::drive::menu(top_, {"File", "Nothing"}), vlm::user::drive::MenuResult::NotFound);
  EXPECT_EQ(vlm::user::drive::menu(top_, {"Nothing"}), vlm::user::drive::MenuResult::NotFound);
  EXPECT_EQ(vlm::user::drive::menu(top_, {"File"}), vlm::user::drive::MenuResult::NotFound) << "a pop-up is no command";
  EXPECT_EQ(events().find("command"), std::string::npos);
  auto failed = ctl({"menu", id(), "Edit", "Undo"});
  EXPECT_EQ(failed.first, 1);
  EXPECT_NE(failed.second.find("grayed"), std::string::npos) << failed.second;
  EXPECT_EQ(ctl({"menu", id()}).first, 2);
  // The menus are closed after every choice: the next one opens them again.
  EXPECT_EQ(ctl({"menu", id(), "Help", "About"}).first, 0);
  EXPECT_NE(events().find("enter:0 init"), std::string::npos);
}

TEST_F(MenuDriveTest, ContextMenusTheSystemMenuAndAccelerators) {
  start();
  events();
  // A right click opens the program's context menu; vlmctl chooses in it.
  ASSERT_EQ(ctl({"rclick", id(), "30,30"}).first, 0);
  EXPECT_EQ(ctl({"menu", id(), "Delete"}).first, 0);
  EXPECT_EQ(events(), "enter:1 init popup:501:0:0 select:502:8080 select:end exit command:502:0");
  // The system menu; with its Close grayed the frame cannot close.
  SendMessageA(top_, WM_USER + 21, 1, 0);
  EXPECT_EQ(ctl({"menu", id(), "--system", "Close"}).first, 1);
  EXPECT_EQ(ctl({"key", id(), "alt+F4"}).first, 0);
  EXPECT_TRUE(IsWindow(top_));
  // Accelerators pressed from outside: the loop translates them.
  events();
  EXPECT_EQ(ctl({"key", id(), "ctrl+X"}).first, 0);
  EXPECT_EQ(events(), "init popup:301:1:0 command:302:1");
  // Close enabled again: chosen from the system menu, it closes the window.
  SendMessageA(top_, WM_USER + 21, 0, 0);
  EXPECT_EQ(ctl({"menu", id(), "--system", "Close"}).first, 0);
  for (int i = 0; i < 500 && IsWindow(top_); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(IsWindow(top_));
}

// Alt or F10 pressed and let go alone from outside: the menu bar takes the
// keys, with the owner's messages in order.
TEST_F(MenuDriveTest, VlmctlKeysWorkTheMenuBarAfterAltOrF10Alone) {
  start();
  events();
  auto [status, out] = ctl({"key", id(), "F10", "RIGHT", "DOWN", "DOWN", "RETURN"});
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(eventsEndingWith("command:302:0"), "sys:f100 enter:0 init select:0:90 select:1:90 popup:301:1:0 "
                                               "select:301:81 select:302:80 select:end exit command:302:0");
  EXPECT_EQ(ctl({"key", id(), "ALT", "ESCAPE"}).first, 0);
  EXPECT_EQ(eventsEndingWith("exit"), "sys:f100 enter:0 init select:0:90 select:end exit");
  // The system menu's Close grayed shows in the close button at once.
  auto enabled = vlm::user::drive::shot(top_);
  SendMessageA(top_, WM_USER + 21, 1, 0);
  auto grayed = vlm::user::drive::shot(top_);
  ASSERT_TRUE(enabled && grayed);
  EXPECT_NE(*enabled, *grayed);
}

}  // namespace

// vlmctl drives the windows of another process as a user would: the tree,
// clicks, double clicks, right clicks with keys held, drags, typing, keys
// and pictures, each handled by the window's own thread before vlmctl
// returns.
#include <fstream>
#include <sstream>

#include "CrossProcessFixture.h"
#include "user/vlmdrive.h"

namespace {

struct Controls {
  HWND top = nullptr, ok = nullptr, recorder = nullptr, log = nullptr;
};

class DriveTest : public CrossProcessTest {
 protected:
  Controls startControls() {
    helpers_.push_back(std::make_unique<vlm::test::ChildProcess>(
        std::vector<std::string>{binPath("user_test_helper"), "controls", "DriveHelper", "Drive me"}));
    std::string line;
    Controls c;
    if (!helpers_.back()->readLine(line) || line.rfind("HWND ", 0) != 0) return c;
    std::istringstream in(line.substr(5));
    unsigned long h[4] = {};
    in >> h[0] >> h[1] >> h[2] >> h[3];
    c = Controls{VLM_ULONG_TO_HWND(h[0]), VLM_ULONG_TO_HWND(h[1]), VLM_ULONG_TO_HWND(h[2]), VLM_ULONG_TO_HWND(h[3])};
    return c;
  }
  std::pair<int, std::string> ctl(std::vector<std::string> args) {
    args.insert(args.begin(), binPath("vlmctl"));
    auto r = vlm::test::runProgram(args);
    return {r.exitCode, r.output};
  }
  static std::string id(HWND h) { return std::to_string(VLM_HWND_TO_ULONG(h)); }
  // What the helper noted since the last call, and a fresh log.
  std::string events(const Controls& c) {
    std::string log = titleOf(c.log);
    SendMessageA(c.top, WM_USER + 11, 0, 0);
    return log;
  }
};

TEST_F(DriveTest, TheTreeShowsClassesIdsTextsRectanglesAndStates) {
  Controls c = startControls();
  ASSERT_TRUE(c.top && c.ok && c.recorder && c.log);
  auto [status, out] = ctl({"tree", id(c.top)});
  ASSERT_EQ(status, 0) << out;
  std::istringstream lines(out);
  std::string top, ok;
  std::getline(lines, top);
  std::getline(lines, ok);
  // The top-level window at 40,40, 300 x 200, shown, active in its process
  // and (as activation does) with the focus.
  EXPECT_EQ(top, id(c.top) + "\tDriveHelper\t0\t\"Drive me\"\t40,40,340,240\tvisible,active,focus") << out;
  // The button inside the sizing frame (4 pixels) and below the caption (18).
  EXPECT_EQ(ok, "  " + id(c.ok) + "\tButton\t1\t\"OK\"\t54,72,134,96\tvisible") << out;
  EXPECT_NE(out.find("  " + id(c.log) + "\tHelperRecorder\t3\t\"\""), std::string::npos) << out;
  // Every top-level window of the desktop when none is named.
  auto all = ctl({"tree"});
  EXPECT_EQ(all.first, 0);
  EXPECT_NE(all.second.find(id(c.recorder) + "\tHelperRecorder\t2"), std::string::npos) << all.second;
}

TEST_F(DriveTest, ClicksDragsTypingAndKeysReachTheWindowsAsInput) {
  Controls c = startControls();
  ASSERT_TRUE(c.top);
  events(c);
  // A click on the button: its owner hears of it before vlmctl returns.
  EXPECT_EQ(ctl({"click", id(c.ok)}).first, 0);
  EXPECT_EQ(events(c), "command:1:0");
  EXPECT_EQ(ctl({"dblclick", id(c.recorder), "5,6"}).first, 0);
  EXPECT_EQ(events(c), "down@5,6 focus up@5,6 dbl@5,6 up@5,6") << "the recorder takes the focus";
  EXPECT_EQ(ctl({"rclick", id(c.recorder), "7,8", "--shift", "--ctrl"}).first, 0);
  // Keys held around a click reach the focus too.
  EXPECT_EQ(events(c), "key:16 key:17 rdown:sc@7,8 rup@7,8");
  EXPECT_EQ(ctl({"click", id(c.recorder), "9,9", "--ctrl"}).first, 0);
  EXPECT_EQ(events(c), "key:17 down:c@9,9 up@9,9");
  // Far enough from the last click not to make a double click of it.
  EXPECT_EQ(ctl({"drag", id(c.recorder), "40,40", "50,50", "60,55"}).first, 0);
  EXPECT_EQ(events(c), "down@40,40 drag@50,50 drag@60,55 up@60,55");
  // A point of the screen: the button's centre.
  RECT ok;
  ASSERT_TRUE(GetWindowRect(c.ok, &ok));
  EXPECT_EQ(ctl({"click", std::to_string((ok.left + ok.right) / 2) + "," + std::to_string((ok.top + ok.bottom) / 2)}).first, 0);
  EXPECT_EQ(events(c), "command:1:0");

  EXPECT_EQ(ctl({"type", id(c.recorder), "Hi"}).first, 0);
  EXPECT_EQ(events(c), "focus key:16 key:72 char:H key:73 char:i");
  EXPECT_EQ(ctl({"key", id(c.top), "shift+TAB", "F4"}).first, 0);
  EXPECT_EQ(events(c), "key:16 key:9 char:\t key:115");
  EXPECT_EQ(ctl({"key", id(c.top), "NOSUCHKEY"}).first, 1);
  EXPECT_EQ(ctl({"click", "nonsense"}).first, 2);
}

TEST_F(DriveTest, APictureOfAnotherProcesssWindow) {
  Controls c = startControls();
  ASSERT_TRUE(c.top);
  std::string file = dir_ + "/top.png";
  ASSERT_EQ(ctl({"shot", id(c.top), file}).first, 0);
  std::string png = vlm::test::readFile(file);
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  auto be32 = [&](size_t at) {
    return (static_cast<uint32_t>(static_cast<unsigned char>(png[at])) << 24) |
           (static_cast<uint32_t>(static_cast<unsigned char>(png[at + 1])) << 16) |
           (static_cast<uint32_t>(static_cast<unsigned char>(png[at + 2])) << 8) |
           static_cast<uint32_t>(static_cast<unsigned char>(png[at + 3]));
  };
  EXPECT_EQ(be32(16), 300u);
  EXPECT_EQ(be32(20), 200u);
  // A child is pictured alone.
  auto button = vlm::user::drive::shot(c.ok);
  ASSERT_TRUE(button);
  EXPECT_EQ(button->substr(1, 3), "PNG");
}

}  // namespace

// Drag and drop and the clipboard through data objects, between processes
// of one desktop and within one, driven by vlmctl as a user's mouse.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "ole/ole2.h"
#include "testsupport/tempdesktop.h"

namespace {

using vlm::test::ChildProcess;

class DragDropTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("VELMORA_DESKTOP_IDLE_MS", "1000", 1);
    desktop_ = std::make_unique<vlm::test::TempDesktop>();
  }
  void TearDown() override {
    helpers_.clear();
    desktop_.reset();
  }

  ChildProcess& start(const std::vector<std::string>& args) {
    std::vector<std::string> argv{vlm::test::binDir() + "/ole_drag_helper"};
    argv.insert(argv.end(), args.begin(), args.end());
    helpers_.push_back(std::make_unique<ChildProcess>(argv));
    return *helpers_.back();
  }
  // Reads lines until one starts with `prefix` (the lines before it are
  // kept in *skipped); the line, or "(none)".
  static std::string until(ChildProcess& p, const std::string& prefix, std::vector<std::string>* skipped = nullptr,
                           std::chrono::milliseconds wait = std::chrono::seconds(10)) {
    std::string line;
    while (p.readLine(line, wait)) {
      if (line.rfind(prefix, 0) == 0) return line;
      if (skipped) skipped->push_back(line);
    }
    return "(none)";
  }
  // vlmctl drag through screen points, modifiers as given.
  static int drag(const std::vector<std::string>& points, const std::string& modifier = "") {
    std::vector<std::string> argv{vlm::test::binDir() + "/vlmctl", "drag"};
    argv.insert(argv.end(), points.begin(), points.end());
    if (!modifier.empty()) argv.push_back(modifier);
    return vlm::test::runProgram(argv).exitCode;
  }

  std::unique_ptr<vlm::test::TempDesktop> desktop_;
  std::vector<std::unique_ptr<ChildProcess>> helpers_;
};

TEST_F(DragDropTest, ADragBetweenProcessesDropsWithTheKeysEffectAndAThirdProcessPastesTheSameBytes) {
  ChildProcess& target = start({"target", "400", "100", "Velmora1.0"});
  ASSERT_EQ(until(target, "HWND").substr(0, 4), "HWND");
  ChildProcess& source = start({"source", "100", "100", "Velmora1.0", "steps of a graph"});
  ASSERT_EQ(until(source, "HWND").substr(0, 4), "HWND");

  // A plain drag moves: the target hears it enter with the button held
  // (over its child, which it is the drop target for), then the drop, and
  // reads the data back from the source.
  ASSERT_EQ(drag({"150,150", "300,150", "420,120", "450,160"}), 0);
  std::vector<std::string> heard;
  EXPECT_EQ(until(target, "DROP", &heard), "DROP 2 steps of a graph");
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard.front(), "ENTER 1 420,120");
  EXPECT_EQ(heard.back(), "OVER 1 450,160");
  EXPECT_EQ(until(source, "DRAGGED"), "DRAGGED 40100 2");

  // With Ctrl held it copies.
  ASSERT_EQ(drag({"150,150", "450,160"}, "--ctrl"), 0);
  heard.clear();
  EXPECT_EQ(until(target, "DROP", &heard), "DROP 1 steps of a graph");
  EXPECT_EQ(heard.front(), "ENTER 9 450,160");
  EXPECT_EQ(until(source, "DRAGGED"), "DRAGGED 40100 1");

  // The source put the same data object on the clipboard: a third process
  // pastes the same bytes.
  ChildProcess& paste = start({"paste", "velmora1.0"});
  EXPECT_EQ(until(paste, "PASTE"), "PASTE steps of a graph");
}

TEST_F(DragDropTest, ADragThatLeavesTheTargetOrEndsOverNothingDropsNothing) {
  ChildProcess& target = start({"target", "400", "100", "Velmora1.0"});
  ASSERT_EQ(until(target, "HWND").substr(0, 4), "HWND");
  ChildProcess& source = start({"source", "100", "100", "Velmora1.0", "data"});
  ASSERT_EQ(until(source, "HWND").substr(0, 4), "HWND");
  ASSERT_EQ(drag({"150,150", "450,160", "700,400"}), 0);
  std::vector<std::string> heard;
  EXPECT_EQ(until(target, "LEAVE", &heard), "LEAVE");
  EXPECT_EQ(heard, std::vector<std::string>{"ENTER 1 450,160"});
  EXPECT_EQ(until(source, "DRAGGED"), "DRAGGED 40101 0");
}

TEST_F(DragDropTest, ADragWithinOneProcessGoesThroughTheSamePath) {
  ChildProcess& both = start({"both", "100", "100", "Velmora1.0", "local steps"});
  ASSERT_EQ(until(both, "HWND").substr(0, 4), "HWND");
  ASSERT_EQ(until(both, "HWND").substr(0, 4), "HWND");
  ASSERT_EQ(drag({"150,150", "320,150", "350,160"}), 0);
  EXPECT_EQ(until(both, "DROP"), "DROP 2 local steps");
  EXPECT_EQ(until(both, "DRAGGED"), "DRAGGED 40100 2");
}

TEST_F(DragDropTest, ADragWhoseSourceDiesLeavesItsTarget) {
  ChildProcess& target = start({"target", "400", "100", "Velmora1.0"});
  ASSERT_EQ(until(target, "HWND").substr(0, 4), "HWND");
  ChildProcess& source = start({"source", "100", "100", "Velmora1.0", "data"});
  ASSERT_EQ(until(source, "HWND").substr(0, 4), "HWND");
  // With Shift held the source dies once the target has taken the drag in.
  EXPECT_NE(drag({"150,150", "450,160", "460,160", "470,160"}, "--shift"), 0);
  EXPECT_EQ(source.wait(std::chrono::seconds(10)), std::optional<int>(128 + SIGABRT));
  std::vector<std::string> heard;
  EXPECT_EQ(until(target, "LEAVE", &heard), "LEAVE");
  EXPECT_EQ(heard.front(), "ENTER 5 450,160");
  // The target goes on: a new source's drag drops on it.
  ChildProcess& again = start({"source", "100", "100", "Velmora1.0", "again"});
  ASSERT_EQ(until(again, "HWND").substr(0, 4), "HWND");
  ASSERT_EQ(drag({"150,150", "450,160"}), 0);
  EXPECT_EQ(until(target, "DROP"), "DROP 2 again");
}

}  // namespace

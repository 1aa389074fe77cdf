// The workflow road with TASKRUN installed on a participant's desktop:
// registered by a start of its own, the broker running, and a look at the
// TASKRUN processes that run there.
#pragma once

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <thread>

#include "WorkflowRoad.h"

class TaskrunRoad : public WorkflowRoad {
 protected:
  void TearDown() override {
    brokers_.clear();
    WorkflowRoad::TearDown();
  }
  // The client on a desktop (bob's unless told) with its script; its output.
  std::string client(std::vector<std::string> script, const std::string& desktop = "") {
    script.insert(script.begin(), "taskrun_client");
    auto result = run(desktop.empty() ? bob_ : desktop, script);
    EXPECT_EQ(0, result.exitCode) << result.output;
    return result.output;
  }
  // A desktop as an installed one: TASKRUN registered by a start of its
  // own, the broker running. The broker names its object in the running
  // object table before it makes its window: once the window is there,
  // TASKRUN finds the broker (a TASKRUN started before that refuses to
  // open the item).
  void installOn(const std::string& desktop) {
    auto registered = run(desktop, {"../bin/taskrun"});
    EXPECT_EQ(registered.exitCode, 0) << registered.output;
    brokers_.push_back(std::make_unique<vlm::test::ChildProcess>(
        std::vector<std::string>{vlm::test::binDir() + "/flowbroker"}, std::vector<std::string>{"VELMORA_DESKTOP=" + desktop}));
    auto serving = run(desktop, {"../bin/vlmctl", "wait", "-t", "KVVLM_FLOWBROKER", "--timeout", "60000"});
    EXPECT_EQ(serving.exitCode, 0) << "the broker came up" << serving.output;
  }
  void installOnBob() { installOn(bob_); }
  // Processes of TASKRUN that run on bob's desktop.
  int taskrunsOnBob() const { return static_cast<int>(taskrunPidsOnBob().size()); }
  std::vector<pid_t> taskrunPidsOnBob() const { return vlm::test::programsOnDesktop("taskrun", bob_); }
  bool noTaskrunOnBob() const {
    for (int i = 0; i < 250 && taskrunsOnBob() > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return taskrunsOnBob() == 0;
  }

  std::vector<std::unique_ptr<vlm::test::ChildProcess>> brokers_;
};

// The delivery program TASKDROP of a desktop as the tests meet it: started
// as the mail-side programs start it (from the installation, on the test
// clock), its command queue filled as they fill it, seen and closed from
// outside. Header-only.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/tempdesktop.h"

namespace taskdrop {

// The delivery program of a desktop, on the test clock (20 times faster).
inline std::unique_ptr<vlm::test::ChildProcess> startDelivery(const std::string& desktop, const std::string& argument = "") {
  std::vector<std::string> argv{vlm::test::binDir() + "/taskdrop"};
  if (!argument.empty()) argv.push_back(argument);
  return std::make_unique<vlm::test::ChildProcess>(
      argv, std::vector<std::string>{"VELMORA_DESKTOP=" + desktop, "VLM_TIME_SCALE=20"});
}

// vlmctl on a desktop; its output.
inline std::string ctl(const std::string& desktop, std::vector<std::string> argv) {
  argv.insert(argv.begin(), vlm::test::binDir() + "/vlmctl");
  return vlm::test::runProgram(argv, std::chrono::seconds(30), {"VELMORA_DESKTOP=" + desktop}).output;
}

// Queues messages of the desktop's user as the mail-side programs do, with
// the start-method bits `method` (2 deliver, 3 deliver and open).
inline void queue(const std::string& desktop, const std::string& method, const std::vector<std::string>& ids) {
  std::vector<std::string> argv{vlm::test::binDir() + "/../tests/mail_e2e_helper", "queue", method};
  argv.insert(argv.end(), ids.begin(), ids.end());
  auto result = vlm::test::runProgram(argv, std::chrono::seconds(120), {"VELMORA_DESKTOP=" + desktop});
  ASSERT_EQ("queued " + std::to_string(ids.size()) + "\n", result.output);
}

// Records left in the desktop's command queue.
inline size_t queued(const std::string& desktop) {
  size_t bytes = 0;
  for (const char* file : {"queue1.db", "queue2.db"}) {
    struct stat st {};
    if (::stat((desktop + "/drive_c/VELMORA/DB/" + file).c_str(), &st) == 0) bytes += st.st_size;
  }
  return bytes / 512;
}

inline bool waitFor(const std::function<bool()>& condition, int seconds = 30) {
  for (int i = 0; i < seconds * 50; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return condition();
}

// Closes the desktop's delivery program with an "x" start and sees it end.
inline void closeDelivery(const std::string& desktop, vlm::test::ChildProcess& running) {
  // Up first: an "x" start that finds none running starts one.
  EXPECT_TRUE(waitFor([&] { return !ctl(desktop, {"find", "-c", "KVVLM_DELIVERY_APP"}).empty(); }));
  auto closer = startDelivery(desktop, "x");
  EXPECT_EQ(0, closer->wait(std::chrono::seconds(20)).value_or(-1));
  EXPECT_EQ(0, running.wait(std::chrono::seconds(20)).value_or(-1)) << "the x start closes the running copy";
}

// Starts the delivery program, lets it work the queue empty and closes it.
inline void workQueue(const std::string& desktop) {
  auto running = startDelivery(desktop);
  EXPECT_TRUE(waitFor([&] { return queued(desktop) == 0; }, 120)) << "the delivery program left records queued";
  closeDelivery(desktop, *running);
}

}  // namespace taskdrop

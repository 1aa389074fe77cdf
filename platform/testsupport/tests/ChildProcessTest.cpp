// Programs a test starts end with the test, however the test ends (a crash
// or the harness's time-out kill runs no destructor).
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "testsupport/tempdesktop.h"

namespace {

TEST(ChildProcessTest, AProgramATestStartedDiesWithTheTest) {
  vlm::test::ChildProcess test({vlm::test::binDir() + "/child_process_helper", "/bin/sleep", "60"});
  std::string line;
  ASSERT_TRUE(test.readLine(line));
  ASSERT_EQ(line.rfind("PID ", 0), 0u) << line;
  pid_t program = std::stoi(line.substr(4));
  ASSERT_TRUE(!vlm::test::processEnds(program, std::chrono::milliseconds(0)));
  ::kill(test.pid(), SIGKILL);
  bool ended = vlm::test::processEnds(program);
  if (!ended) ::kill(program, SIGKILL);
  EXPECT_TRUE(ended) << "the program outlived the test that started it";
}

}  // namespace

// Fault injection in the file calls: which call strikes, with what, and the
// crash outcome in a real second process.
#include <gtest/gtest.h>

#include <string>

#include "FileText.h"
#include "kernel/desktop.h"
#include "kernel/faults.h"
#include "kernel/winbase.h"
#include "testsupport/tempdesktop.h"

namespace {

class FaultTest : public ::testing::Test {
 protected:
  void TearDown() override { vlm::setFaultPlan(""); }

  std::string path(const char* name) { return vlm::windowsPath(dir_.path()) + "\\" + name; }

  // Creates, writes twice, flushes and renames; answers the step that failed
  // ("" when all went through) and its error.
  std::string run(DWORD& error) {
    error = 0;
    std::string from = path("a.txt"), to = path("b.txt");
    HANDLE h = CreateFileA(from.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return error = GetLastError(), "create";
    DWORD n = 0;
    std::string step;
    if (!WriteFile(h, "one", 3, &n, nullptr)) step = "write 1";
    else if (!WriteFile(h, "two", 3, &n, nullptr)) step = "write 2";
    else if (!FlushFileBuffers(h)) step = "flush";
    if (!step.empty()) error = GetLastError();
    CloseHandle(h);
    if (step.empty() && !MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING))
      step = "rename", error = GetLastError();
    return step;
  }

  vlm::test::TempDesktop desktop_;
  vlm::test::TempDirectory dir_;
};

TEST_F(FaultTest, TheNthCallOfAKindFailsWithTheChosenErrorAndDoesNothing) {
  struct Case {
    const char* plan;
    const char* failedStep;
    DWORD error;
  } cases[] = {
      {"", "", 0},
      {"create:1:5", "create", ERROR_ACCESS_DENIED},
      {"write:1:112", "write 1", ERROR_DISK_FULL},
      {"write:2:112", "write 2", ERROR_DISK_FULL},
      {"write:3:112", "", 0},  // only two writes happen
      {"flush:1:1117", "flush", 1117},
      {"rename:1:32", "rename", ERROR_SHARING_VIOLATION},
      {"create:1:5:elsewhere", "", 0},  // the path part does not match
      {"write:1:112:a.txt", "write 1", ERROR_DISK_FULL},
      {"rename:1:5:b.txt", "rename", ERROR_ACCESS_DENIED},  // matched by the target
      {"flush:2:5,write:2:112", "write 2", ERROR_DISK_FULL},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(vlm::setFaultPlan(c.plan)) << c.plan;
    DWORD error = 0;
    EXPECT_EQ(c.failedStep, run(error)) << c.plan;
    EXPECT_EQ(c.error, error) << c.plan;
    EXPECT_EQ(*c.failedStep != 0, vlm::faultStruck()) << c.plan;
    if (std::string(c.failedStep) == "write 2") {
      EXPECT_EQ("one", vlm::test::readText(path("a.txt").c_str())) << "the failed write wrote nothing";
    }
    DeleteFileA(path("a.txt").c_str());
    DeleteFileA(path("b.txt").c_str());
  }
}

TEST_F(FaultTest, ARuleStrikesOnceAndUnreadablePlansAreRefused) {
  ASSERT_TRUE(vlm::setFaultPlan("write:1:112"));
  DWORD error = 0;
  EXPECT_EQ("write 1", run(error));
  EXPECT_EQ("", run(error));
  for (const char* bad : {"write", "write:0:5", "write:1:0", "push:1:5", "write:x:5", "write:1:oops"})
    EXPECT_FALSE(vlm::setFaultPlan(bad)) << bad;
  EXPECT_EQ("", run(error)) << "a refused plan leaves none";
}

TEST_F(FaultTest, ExitEndsTheProcessBeforeTheCallAndChildProcessesFollowThePlan) {
  // The helper writes its report aside and renames it into place: killed at
  // the rename, the report never appears.
  std::string report = path("report.txt");
  auto run = [&](const char* plan) {
    return vlm::test::runProgram({"ktesthelper", "report", report, "cwd"}, std::chrono::seconds(30),
                                 {std::string("VLM_FAULT=") + plan});
  };
  auto crashed = run("rename:1:exit");
  EXPECT_EQ(128 + 9, crashed.exitCode) << crashed.output;
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(report.c_str()));
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((report + ".part").c_str()));

  auto whole = run("rename:2:exit");
  EXPECT_EQ(0, whole.exitCode) << whole.output;
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(report.c_str()));
}

}  // namespace

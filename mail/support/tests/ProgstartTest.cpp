// Program start, process checks, the primary-machine test and loading a
// library only when it is there, against real processes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "kernel/desktop.h"
#include "kernel/winbase.h"
#include "support/xecommon.h"
#include "support/xeprimary.h"
#include "support/xeprogstart.h"
#include "testsupport/tempdesktop.h"
#include "user/msgboxlog.h"

using vlm::test::readFile;

namespace {

// The last message box of the desktop, as "caption|text".
std::string lastBox() {
  auto log = vlm::user::readMsgBoxLog();
  // An empty log gives "", so a check that expects a box fails on the comparison and never reads a
  // missing last entry.
  return log.empty() ? "" : log.back().caption + "|" + log.back().text;
}

// The directory of the test programs (this one and its helpers).
std::string testsDir() {
  char self[4096];
  // readlink writes no terminator, so the string below is built from the returned length. A
  // failure (-1) counts as length 0 and leads to an empty directory name.
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  std::string path(self, n > 0 ? static_cast<size_t>(n) : 0);
  return path.substr(0, path.rfind('/'));
}

// The fixture gives a test its own desktop settings and scratch directory. Both members exist
// before SetUp runs, so the path written there lands in the temporary desktop.
class ProgstartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The installation directory is where the helper program is.
    setRegistryString(XE_KEY_PATH, vlm::windowsPath(testsDir()).c_str());
  }
  vlm::test::TempDesktop desktop_;
  vlm::test::TempDirectory work_;
};

// The helper runs with TASKRUN as a spare argument, which its wait mode ignores. That makes one
// live process with a known executable name and a misleading command line.
TEST_F(ProgstartTest, ProcessCheckMatchesExecutableNamesNotArguments) {
  // A process whose argument names another program does not count as it.
  vlm::test::ChildProcess helper({testsDir() + "/progstart_helper", "wait", "TASKRUN"});
  std::string line;
  // READY comes from the helper's own main, so once the line is read the process already runs
  // under its own executable name. Checking earlier could miss it.
  ASSERT_TRUE(helper.readLine(line));
  // A list ends at an empty string or, as in byPart, at a null pointer. The first entry matches
  // nothing, so the search has to go on to the second, which also shows that case is ignored.
  const char* byExe[] = {"nothing", "Progstart_Helper", ""};
  const char* byPart[] = {"START_HELP", nullptr};
  const char* byArg[] = {"TASKRUN", ""};
  // The terminator comes first here, so this is an empty list. It must not be taken as a name,
  // because an empty text is a part of any name.
  const char* none[] = {""};
  EXPECT_EQ(AreProcessesActive(byExe), XE_PROC_ACTIVE);
  EXPECT_EQ(AreProcessesActive(byPart), XE_PROC_ACTIVE) << "a part of the name matches";
  EXPECT_EQ(AreProcessesActive(byArg), XE_PROC_NOT_ACTIVE);
  EXPECT_EQ(AreProcessesActive(none), XE_PROC_NOT_ACTIVE);
  EXPECT_EQ(checkWin95Process(byExe), XE_PROC_ACTIVE);
  EXPECT_EQ(checkWinNTProcess(byExe), XE_PROC_ACTIVE);
  EXPECT_EQ(isProcessActive("progstart_helper"), XE_PROC_ACTIVE);
  // Closing the input ends the helper's read loop. The wait must come before the last check, which
  // could otherwise still find the process on its way out.
  helper.closeInput();
  helper.wait();
  EXPECT_EQ(isProcessActive("progstart_helper"), XE_PROC_NOT_ACTIVE);
}

TEST_F(ProgstartTest, ForkProgramStartsFromTheInstallationDirectory) {
  std::string record = work_.path() + "/record.txt";
  char before[4096];
  ASSERT_TRUE(getcwd(before, sizeof before));
  // The quotes keep "a b" together as one argument. The helper writes what follows the file name,
  // so its lines are "-c", "1" and "a b".
  std::string line = "progstart_helper record " + record + " -c 1 \"a b\"";
  EXPECT_EQ(forkProgram(line.c_str()), 0);
  char after[4096];
  ASSERT_TRUE(getcwd(after, sizeof after));
  EXPECT_STREQ(before, after) << "the previous directory is back";
  // The start does not wait for the helper to finish, so the file may be missing or half written.
  // Its last line is the sign of completion, polled for at most 500 times 10 ms, about 5 seconds.
  for (int i = 0; i < 500 && readFile(record).find("a b\n") == std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // getcwd in the helper reports a path with symbolic links resolved, so the expected directory is
  // resolved too before the two are compared.
  char binReal[4096];
  ASSERT_TRUE(realpath(testsDir().c_str(), binReal));
  EXPECT_EQ(readFile(record), std::string(binReal) + "\n-c\n1\na b\n");
}

TEST_F(ProgstartTest, FailedStartShowsItsBoxAndTheChecksLogTheirLines) {
  std::string log = work_.path() + "/vlm.dbg";
  // The mask -1 has every bit set, so no category is filtered out. The keys take effect in this
  // process through loadDebugSettings, which therefore follows them.
  setRegistryString(XE_KEY_MAILDEBUG, "-1");
  setRegistryString(XE_KEY_DEBUGFILE, vlm::windowsPath(log).c_str());
  loadDebugSettings();
  EXPECT_EQ(forkProgram("NOSUCHPROGRAM.EXE -x"), 1);
  EXPECT_EQ(lastBox(), "ERROR!|Cannot run NOSUCHPROGRAM.EXE -x");
  std::string text = readFile(log);
  EXPECT_NE(text.find("xedbg:forkProgram, changing directory from "), std::string::npos) << text;
  EXPECT_NE(text.find("xedbg:forkProgram [NOSUCHPROGRAM.EXE -x] NOTOK, result=2\r\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\r\n<0x"), std::string::npos) << "each line ends before the next";
  // The process check names what it found; this test runs as support_tests.
  EXPECT_EQ(isProcessActive("support_tests"), XE_PROC_ACTIVE);
  // The log is read again because `text` was taken before this process check wrote its line. The
  // name appears in capitals although it was asked for in small letters.
  EXPECT_NE(readFile(log).find("xedbg:checkWinNTProcess, SUPPORT_TESTS ACTIVE\r\n"),
            std::string::npos);
  // The mask is kept per process and outlives this test's desktop. Without the reset, later tests
  // in the same program would go on logging to this scratch file.
  setRegistryString(XE_KEY_MAILDEBUG, "0");
  loadDebugSettings();
}

// The known program gives its directory and, when its file name ends in 32, that suffix:
// TASKRUN32.EXE turns MAILWATCH into MAILWATCH32. EXCHNG32 does not get a second 32, and an
// argument such as ID32 adds none. Quotes keep a directory with blanks whole, and a path among the
// arguments is not mistaken for the program's. Without a directory the bare name is started.
TEST_F(ProgstartTest, RunProgramByNameTakesTheDirectoryOfTheKnownProgram) {
  // Programs that do not exist, so the box shows what was started.
  struct Case {
    const char* commandLine;
    const char* name;
    const char* started;
  } cases[] = {
      {"C:\\Velmora\\TASKRUN32.EXE -c 1 ID", "MAILWATCH", "C:\\Velmora\\MAILWATCH32"},
      {"C:\\Velmora\\TASKRUN.EXE", "MAILWATCH", "C:\\Velmora\\MAILWATCH"},
      {"C:\\Velmora\\MAILCMD32.DLL", "EXCHNG32", "C:\\Velmora\\EXCHNG32"},
      {"\"C:\\Program Files\\Velmora\\TASKRUN32.EXE\" -p C:\\temp\\x", "flowbroker",
       "C:\\Program Files\\Velmora\\flowbroker32"},
      {"C:\\Velmora\\TASKRUN.EXE -c 1 ID32", "MAILWATCH", "C:\\Velmora\\MAILWATCH"},
      {"TASKRUN", "MAILWATCH", "MAILWATCH"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(runProgramByName(c.commandLine, c.name), 1) << c.commandLine;
    EXPECT_EQ(lastBox(), std::string("ERROR!|Cannot run ") + c.started) << c.commandLine;
  }
  // A real sibling: the helper beside a known program.
  std::string known = vlm::windowsPath(testsDir() + "/support_debughelper");
  // Started this way the helper finds no mode it knows and exits with 2. The answer is still 0,
  // since it tells whether the start succeeded and not how the program ended.
  EXPECT_EQ(runProgramByName(known.c_str(), "progstart_helper"), 0);
}

// A null field leaves its setting out of the registry. With types 1 and 4 the enabled setting
// decides, and type 3 is primary without it. A version text naming the QuillPost edition keeps
// these rules, while the full edition skips them.
TEST_F(ProgstartTest, PrimaryWorkflowMachine) {
  struct Case {
    const char* version;
    const char* type;
    const char* enabled;
    bool primary;
  } cases[] = {
      {nullptr, nullptr, nullptr, true},        // no mail type: not QuillPost mail
      {nullptr, "4", nullptr, false},           // QuillPost without workflow
      {nullptr, "1", "0", false},
      {nullptr, "4", "1", true},
      {nullptr, "3", nullptr, true},
      {"Velmora 2.1", "4", nullptr, true},      // the full edition always is
      {"QuillPost Edition", "4", "1", true},
  };
  for (const auto& c : cases) {
    // A desktop per case keeps the settings of one row from reaching the next, where a null field
    // has to mean a missing key.
    vlm::test::TempDesktop fresh;
    if (c.version) setRegistryString("Velmora1.0\\Version", c.version);
    if (c.type) setRegistryString(XE_KEY_MAILTYPE, c.type);
    if (c.enabled) setRegistryString("QPWF\\WorkflowEnabled", c.enabled);
    EXPECT_EQ(isPrimaryWorkflowMachine(), c.primary)
        << (c.version ? c.version : "-") << " " << (c.type ? c.type : "-") << " "
        << (c.enabled ? c.enabled : "-");
  }
}

TEST_F(ProgstartTest, ProductProgramsStartByTheirOwnFileNames) {
  // An installation whose directory has "32" in its name: the program is
  // still started by its own file name, with each argument whole.
  std::string install = work_.path() + "/Velmora32";
  std::filesystem::create_directories(install);
  // The copy has a name in small letters while the program is asked for as "FlowHub", so the start
  // works only if the name is converted to that form.
  std::filesystem::copy_file(testsDir() + "/progstart_helper", install + "/flowhub");
  setRegistryString(XE_KEY_PATH, vlm::windowsPath(install).c_str());
  std::string record = work_.path() + "/record.txt";
  // The list starts with the first real argument, without a program name, and ends at the null
  // pointer. The last text holds quotes and blanks and must reach the helper as one argument.
  const char* arguments[] = {"record", record.c_str(), "-c", "1", "id with \"quotes\" and blanks", nullptr};
  EXPECT_EQ(runProductProgram("FlowHub", arguments), 0);
  for (int i = 0; i < 500 && readFile(record).find("blanks\n") == std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  char real[4096];
  ASSERT_TRUE(realpath(install.c_str(), real));
  EXPECT_EQ(readFile(record), std::string(real) + "\n-c\n1\nid with \"quotes\" and blanks\n");

  // A program that is not there, and a name that is not the system's.
  EXPECT_EQ(runProductProgram("TASKRUN"), 1);
  EXPECT_EQ(lastBox(), "ERROR!|Cannot run " + vlm::windowsPath(install) + "\\taskrun");
  EXPECT_EQ(runProductProgram("..\\evil"), 1);
  EXPECT_EQ(lastBox(), "ERROR!|Cannot run " + vlm::windowsPath(install) + "\\..\\evil");
}

TEST_F(ProgstartTest, PrimaryWorkflowMachineStatusFollowsTheUsersChoice) {
  setRegistryString(XE_KEY_MAILTYPE, "1");
  setRegistryString("Velmora1.0\\Version", "QuillPost Edition");
  auto user = [](const char* name, const char* address) {
    setRegistryString("Velmora1.0\\Messaging\\UserName", name);
    setRegistryString("Velmora1.0\\Messaging\\UserAddress", address);
  };
  // The default "-" stands for a missing key, which tells "never written" apart from a stored "0".
  auto enabled = [] {
    char text[8] = "";
    getRegistryString(XE_KEY_WORKFLOW_ENABLED, text, sizeof text, "-");
    return std::string(text);
  };
  // The returned code answers the question here, not the text: a key that does not exist gives
  // something other than ERROR_SUCCESS.
  auto has = [](const std::string& key) {
    char text[8] = "";
    return getRegistryString(key.c_str(), text, sizeof text, "") == ERROR_SUCCESS;
  };
  EXPECT_EQ(CheckPrimaryWorkflowMachineStatus(), XE_PRIMARY_NO_USER);
  user("Bob Baker", "bob");
  // Entries are filed under name and address together, in the form "name(address)", so two users
  // with the same name but different addresses stay apart.
  EXPECT_EQ(primaryMachineUser(), "Bob Baker(bob)");
  EXPECT_EQ(CheckPrimaryWorkflowMachineStatus(), XE_PRIMARY_UNDECIDED);
  EXPECT_EQ(enabled(), "-") << "an undecided user sets nothing";

  SetPrimaryWorkflowMachineStatus(0);
  EXPECT_EQ(CheckPrimaryWorkflowMachineStatus(), XE_PRIMARY_NO);
  EXPECT_EQ(enabled(), "0");
  EXPECT_FALSE(isPrimaryWorkflowMachine());
  // Another user of the desktop has an entry of his own.
  user("Carol Cole", "carol");
  EXPECT_EQ(CheckPrimaryWorkflowMachineStatus(), XE_PRIMARY_UNDECIDED);
  SetPrimaryWorkflowMachineStatus(1);
  EXPECT_EQ(enabled(), "1");
  EXPECT_TRUE(isPrimaryWorkflowMachine());
  // Yes after an earlier refusal takes bob out of the refusals.
  user("Bob Baker", "bob");
  // The check writes as well as reads. Carol's yes left the enabled setting at "1", and looking up
  // Bob's stored refusal turns it back to "0".
  EXPECT_EQ(CheckPrimaryWorkflowMachineStatus(), XE_PRIMARY_NO);
  EXPECT_EQ(enabled(), "0") << "the answer follows the user tested last";
  SetPrimaryWorkflowMachineStatus(1);
  // A user's entry moves from one list to the other, so he is never in both after changing his
  // answer. Carol's entry, checked below, is not touched by that.
  EXPECT_FALSE(has(std::string(XE_KEY_NON_WORKFLOW_USERS) + "Bob Baker(bob)"));
  EXPECT_TRUE(has(std::string(XE_KEY_WORKFLOW_USERS) + "Bob Baker(bob)"));
  EXPECT_EQ(CheckPrimaryWorkflowMachineStatus(), XE_PRIMARY_YES);
  EXPECT_TRUE(has(std::string(XE_KEY_WORKFLOW_USERS) + "Carol Cole(carol)"));

  // The full edition is primary for everybody and changes nothing.
  vlm::test::TempDesktop full;
  setRegistryString("Velmora1.0\\Version", "Velmora1.0");
  user("Bob Baker", "bob");
  SetPrimaryWorkflowMachineStatus(0);
  EXPECT_EQ(CheckPrimaryWorkflowMachineStatus(), XE_PRIMARY_YES);
  EXPECT_EQ(enabled(), "-");
  EXPECT_FALSE(has(std::string(XE_KEY_NON_WORKFLOW_USERS) + "Bob Baker(bob)"));
}

TEST_F(ProgstartTest, LoadLibraryOnlyWhenFound) {
  EXPECT_EQ(myLoadLibrary("NOWHERE.DLL"), nullptr);
  // The library is given by its full path in Windows form, as a program would pass it.
  std::string lib = vlm::windowsPath(vlm::test::binDir() + "/vlmuser.so");
  HMODULE h = myLoadLibrary(lib.c_str());
  EXPECT_NE(h, nullptr);
  if (h) FreeLibrary(h);
}

}  // namespace

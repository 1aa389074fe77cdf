// The client's configuration: which handler, entry, number and command line
// each message class, menu command and event goes to.
#include <gtest/gtest.h>

#include "kernel/winbase.h"
#include "src/ClientConfig.h"
#include "testsupport/tempdesktop.h"

using vlmmail::ClientConfig;

namespace {

// A value reads library;entry;line, or library;entry;number;line when withNumber is set. The line
// is all that remains, so "/a;b" keeps its semicolon. It may be empty but its separator may not be
// missing: "101;" is valid, "MAILCMD.DLL;Command" is not. 70000 is refused because a WORD ends at
// 65535, and 12z because the whole part must be a number.
TEST(ClientConfigTest, ValuesGiveLibraryEntryNumberAndTheRestAsCommandLine) {
  struct Case {
    const char* value;
    bool withNumber;
    bool valid;
    const char* library;
    const char* entry;
    WORD command;
    const char* line;
  } cases[] = {
      {"MAILCMD.DLL;Command;C:\\V\\TASKRUN.EXE", false, true, "MAILCMD.DLL", "Command", 0, "C:\\V\\TASKRUN.EXE"},
      {"MAILCMD.DLL;Command;0xF002;C:\\V\\TASKRUN.EXE /a;b", true, true, "MAILCMD.DLL", "Command", 0xF002,
       "C:\\V\\TASKRUN.EXE /a;b"},
      {"MAILCMD.DLL;Command;101;", true, true, "MAILCMD.DLL", "Command", 101, ""},
      {"MAILCMD.DLL;Command", false, false, "", "", 0, ""},
      {";Command;x", false, false, "", "", 0, ""},
      {"MAILCMD.DLL;Command;70000;x", true, false, "", "", 0, ""},
      {"MAILCMD.DLL;Command;12z;x", true, false, "", "", 0, ""},
      {"", false, false, "", "", 0, ""},
  };
  for (const Case& c : cases) {
    auto e = ClientConfig::parse(c.value, c.withNumber);
    ASSERT_EQ(c.valid, e.has_value()) << c.value;
    // A refused value has no entry to compare, so the blank expectations in those rows are never
    // read.
    if (!e) continue;
    EXPECT_EQ(c.library, e->library);
    EXPECT_EQ(c.entry, e->entry);
    EXPECT_EQ(c.command, e->command);
    EXPECT_EQ(c.line, e->commandLine);
  }
}

TEST(ClientConfigTest, AMenuCommandWithoutALineTakesTheMessageClasssLine) {
  vlm::test::TempDesktop desktop;
  WritePrivateProfileStringA("Custom Messages", "IPM.KORVANE VLM.MONITOR", "MAILCMD.DLL;Command;C:\\V\\TRACKER.EXE",
                             "VLMMAIL.INI");
  // Nothing follows the last semicolon, so this command has an empty line of its own.
  WritePrivateProfileStringA("Custom Commands", "Delete", "MAILCMD.DLL;Command;0xF004;", "VLMMAIL.INI");
  WritePrivateProfileStringA("Events", "Exit", "MAILCMD.DLL;Command;C:\\V\\TASKRUN.EXE", "VLMMAIL.INI");

  // Asked for in lower case though configured as "Delete". The number 0xF004 comes from the
  // command's value, the line from the message class.
  auto del = ClientConfig::forCommand("delete", "IPM.KORVANE VLM.MONITOR");
  ASSERT_TRUE(del);
  EXPECT_EQ(0xF004, del->command);
  EXPECT_EQ("C:\\V\\TRACKER.EXE", del->commandLine);
  // Values for classes and events hold no number; the entry takes the one passed in, here 1 and
  // below 101.
  auto open = ClientConfig::forMessageClass("IPM.KORVANE VLM.MONITOR", 1);
  ASSERT_TRUE(open);
  EXPECT_EQ(1, open->command);
  auto exit = ClientConfig::forEvent("Exit", 101);
  ASSERT_TRUE(exit);
  EXPECT_EQ(101, exit->command);
  EXPECT_FALSE(ClientConfig::forMessageClass("IPM.NOTE", 1)) << "a class not configured";
  EXPECT_FALSE(ClientConfig::forMessageClass("", 1));
  // The class is configured but "Forward" is not: a class's line alone doesn't make a command.
  EXPECT_FALSE(ClientConfig::forCommand("Forward", "IPM.KORVANE VLM.MONITOR"));
}

}  // namespace

// The vlmreg program, run as a user would on the test's desktop.
#include <filesystem>
#include <fstream>

#include "RegistryTest.h"

namespace vlm::reg::test {
namespace {

using vlm::test::runProgram;

// Runs the real program as a separate process, so these tests also cover what passes between
// processes through the shared database. The captured output includes the error messages.
class VlmregTest : public RegistryTest {
 protected:
  vlm::test::RunResult vlmreg(std::vector<std::string> args) {
    // The program name comes first in the list, as in argv.
    args.insert(args.begin(), "vlmreg");
    return runProgram(args);
  }
};

TEST_F(VlmregTest, SetQueryAndDeleteValuesAndKeys) {
  EXPECT_EQ(0, vlmreg({"set", "HKCR\\Velmora1.0\\Path\\DB", "C:\\VELMORA\\DB"}).exitCode);
  EXPECT_EQ(0, vlmreg({"set", "HKCR\\Velmora1.0\\Messaging", "Mask", "0x10", "dword"}).exitCode);
  EXPECT_EQ(0, vlmreg({"set", "HKCR\\Velmora1.0\\Messaging", "List", "\"a\" \"b\"", "REG_MULTI_SZ"}).exitCode);

  // The empty last argument asks for the default value; without it, query would list the key
  // instead.
  EXPECT_EQ("C:\\VELMORA\\DB\n", vlmreg({"query", "HKEY_CLASSES_ROOT\\velmora1.0\\path\\db", ""}).output);
  // Data given as 0x10 is stored as a number and shown in decimal, whatever spelling was used to
  // set it.
  EXPECT_EQ("16\n", vlmreg({"query", "HKCR\\Velmora1.0\\Messaging", "mask"}).output);
  EXPECT_EQ("a\nb\n", vlmreg({"query", "HKCR\\Velmora1.0\\Messaging", "List"}).output);
  // Only direct sub-keys are listed, so Path appears and Path\DB does not. Path itself was made on
  // the way when DB was set.
  EXPECT_EQ(
      "[HKEY_CLASSES_ROOT\\Velmora1.0]\n"
      "[HKEY_CLASSES_ROOT\\Velmora1.0\\Messaging]\n"
      "[HKEY_CLASSES_ROOT\\Velmora1.0\\Path]\n",
      vlmreg({"query", "HKCR\\Velmora1.0"}).output);

  HKEY h = nullptr;
  // This handle stays open while another process deletes the key, for the last check of the test.
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CLASSES_ROOT, "Velmora1.0\\Path\\DB", 0, KEY_READ, &h));
  opened_.push_back(h);
  EXPECT_EQ(sz("C:\\VELMORA\\DB"), read(h, nullptr));

  EXPECT_EQ(0, vlmreg({"delete", "HKCR\\Velmora1.0\\Messaging", "Mask"}).exitCode);
  EXPECT_EQ(1, vlmreg({"query", "HKCR\\Velmora1.0\\Messaging", "Mask"}).exitCode);
  // Without a value name the key goes with everything below it.
  EXPECT_EQ(0, vlmreg({"delete", "HKCR\\Velmora1.0"}).exitCode);
  auto missing = vlmreg({"query", "HKCR\\Velmora1.0"});
  EXPECT_EQ(1, missing.exitCode);
  EXPECT_EQ("vlmreg: HKEY_CLASSES_ROOT\\Velmora1.0: not found\n", missing.output);
  // 1010 is ERROR_BADKEY: a handle learns of a deletion made by another process.
  EXPECT_EQ("error 1010", read(h, nullptr));
}

TEST_F(VlmregTest, ExportAndImportCarryADesktopsKeysToAnother) {
  vlmreg({"set", "HKCR\\Velmora1.0\\Language", "US"});
  vlmreg({"set", "HKCU\\Prefs", "Size", "3", "dword"});
  // Without a key, export writes all four roots, so both HKCR and HKCU values are in the text.
  auto exported = vlmreg({"export"});
  ASSERT_EQ(0, exported.exitCode) << exported.output;

  vlm::test::TempDesktop other;
  std::string file = other.path() + "/saved.txt";
  std::ofstream(file) << exported.output;
  auto imported = vlmreg({"import", file});
  EXPECT_EQ(0, imported.exitCode) << imported.output;
  EXPECT_EQ(exported.output, vlmreg({"export"}).output);
  EXPECT_EQ("US\n", vlmreg({"query", "HKCR\\Velmora1.0\\Language", ""}).output);
}

TEST_F(VlmregTest, BadCommandLinesAndFailuresExitNonZeroWithAMessage) {
  struct Case {
    std::vector<std::string> args;
    int exitCode;
  } cases[] = {
      {{}, 2},
      {{"frobnicate"}, 2},
      {{"query", "HKNOWHERE\\x"}, 2},
      {{"set", "HKCR\\x", "v", "12", "float"}, 2},
      {{"set", "HKCR\\x", "v", "twelve", "dword"}, 2},
      {{"delete", "HKCR"}, 2},
      {{"query", "HKCR\\Missing"}, 1},
      {{"delete", "HKCR\\Missing"}, 1},
      {{"export", "HKCR\\Missing"}, 1},
      {{"import", "/nonexistent/file"}, 1},
  };
  // 2 stands for a command line that cannot be carried out as written, 1 for a proper command that
  // failed. Deleting a bare root counts as the former.
  for (const Case& c : cases) {
    auto result = vlmreg(c.args);
    EXPECT_EQ(c.exitCode, result.exitCode) << (c.args.empty() ? "" : c.args[0]);
    EXPECT_NE(std::string::npos, result.output.find("vlmreg")) << result.output;
  }
}

TEST_F(VlmregTest, ACopyOfTheDatabaseFileAloneHasWhatAnEndedProcessWrote) {
  // With this handle open, vlmreg is not the last user of the database when it ends, so SQLite's
  // checkpoint on the last close does not help it.
  setString(create("Busy"), "open", "this process keeps the registry open");
  ASSERT_EQ(0, vlmreg({"set", "HKCR\\Velmora1.0\\Language", "US"}).exitCode);
  vlm::test::TempDesktop copy;
  // Only the main file is copied, without the write-ahead log beside it; "US" is found in the copy
  // only if it had already been moved into that file.
  std::filesystem::copy_file(desktop_.path() + "/registry.sqlite", copy.path() + "/registry.sqlite");
  char buffer[16] = "";
  LONG size = sizeof buffer;
  EXPECT_EQ(ERROR_SUCCESS, RegQueryValueA(HKEY_CLASSES_ROOT, "Velmora1.0\\Language", buffer, &size));
  EXPECT_STREQ("US", buffer);
}

}  // namespace
}  // namespace vlm::reg::test

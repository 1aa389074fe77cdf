// vlmsetup run as the installation does it: on a fresh desktop, and again on
// one the user has changed.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>

#include "kernel/desktop.h"
#include "registry/winreg.h"
#include "postoffice/desktopmail.h"
#include "postoffice/postoffice.h"
#include "testsupport/tempdesktop.h"

namespace {

namespace fs = std::filesystem;
using vlm::test::runProgram;

// The default value of HKEY_CLASSES_ROOT\<key>, or "(none)".
std::string setting(const std::string& key) {
  HKEY h = nullptr;
  // A missing key answers "(no key)", so that a test can tell a class nobody registered from a key
  // that merely has no default value.
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return "(no key)";
  char buffer[1024];
  DWORD size = sizeof buffer, type = 0;
  LONG r = RegQueryValueExA(h, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(h);
  // A value of another type, or one too long for the 1024 bytes, reads as "(none)" too.
  return r == ERROR_SUCCESS && type == REG_SZ ? std::string(buffer) : "(none)";
}

class VlmsetupTest : public ::testing::Test {
 protected:
  vlm::test::TempDesktop desktop_;
};

TEST_F(VlmsetupTest, MakesTheLayoutAndTheSettingsOfAFreshDesktop) {
  // A desktop that does not exist yet, named on the command line.
  std::string dir = desktop_.path() + "/fresh";
  auto run = runProgram({"vlmsetup", "--desktop", dir});
  ASSERT_EQ(0, run.exitCode) << run.output;
  EXPECT_NE(std::string::npos, run.output.find("set   Velmora1.0\\Language = US")) << run.output;

  EXPECT_TRUE(fs::is_directory(dir + "/drive_c/TEMP"));
  EXPECT_TRUE(fs::is_directory(dir + "/run"));
  EXPECT_TRUE(fs::is_regular_file(dir + "/registry.sqlite"));
  // read_symlink gives the stored text without following it, so this holds the link to a relative
  // target, which still fits when the desktop's directory is moved.
  EXPECT_EQ("../drive_c", fs::read_symlink(dir + "/dosdevices/c:").string());
  EXPECT_EQ("/", fs::read_symlink(dir + "/dosdevices/z:").string());

  // Until here only the child program knew the fresh directory, by its option; setting() and
  // hostPath run in this process and find the desktop through the variable.
  vlm::test::TempDesktop scratch;  // restores VELMORA_DESKTOP at the end
  ::setenv("VELMORA_DESKTOP", dir.c_str(), 1);
  std::map<std::string, std::string> expected = {
      {"Velmora1.0\\Path", vlm::windowsPath(vlm::test::binDir())},
      {"Velmora1.0\\Path\\DB", "C:\\VELMORA\\DB"},
      {"Velmora1.0\\Language", "US"},
      {"Velmora1.0\\Messaging\\Type", "0"},
      {"Velmora1.0\\Messaging\\MailDebug", "0"},
      {"Velmora1.0\\Messaging\\DebugFile", "="},
      {"Velmora1.0\\Workflow\\UseGraph", "1"},
  };
  for (const auto& [key, value] : expected) EXPECT_EQ(value, setting(key)) << key;
  // rfind from position 0 can match only at the start, so 0 means the path begins with Z:\, the
  // drive linked to the host's root.
  EXPECT_EQ(0u, expected["Velmora1.0\\Path"].rfind("Z:\\", 0));
  // The eight characters of "Velmora1" are compared alone, which leaves the rest of the version
  // text free to change.
  EXPECT_EQ("Velmora1", setting("Velmora1.0\\Version").substr(0, 8));
  // Every directory a setting names exists on the desktop's C: drive.
  for (const char* key : {"Velmora1.0\\Path\\DB", "Velmora1.0\\Path\\Bmp", "Velmora1.0\\Path\\Workflow",
                          "Velmora1.0\\Roles\\Personal", "Velmora1.0\\Roles\\Shared",
                          "Velmora1.0\\Agents\\Local", "Velmora1.0\\Agents\\Remote"}) {
    std::string value = setting(key);
    // An ASSERT, because hostPath needs a drive path and setting() could have answered "(no key)".
    ASSERT_EQ(0u, value.rfind("C:\\", 0)) << key << " = " << value;
    EXPECT_TRUE(fs::is_directory(vlm::hostPath(value))) << value;
  }
}

TEST_F(VlmsetupTest, ARefreshKeepsWhatTheUserSetAndRestoresWhatIsMissing) {
  ASSERT_EQ(0, runProgram({"vlmsetup"}).exitCode);
  ASSERT_EQ(ERROR_SUCCESS, RegSetValueA(HKEY_CLASSES_ROOT, "Velmora1.0\\Language", REG_SZ, "DE", 0));
  ASSERT_EQ(ERROR_SUCCESS, RegSetValueA(HKEY_CLASSES_ROOT, "Velmora1.0\\Path\\DB", REG_SZ, "C:\\MYDB", 0));
  ASSERT_EQ(ERROR_SUCCESS, RegDeleteKeyA(HKEY_CLASSES_ROOT, "Velmora1.0\\Messaging\\Type"));
  // A key the user made without a value counts as not set.
  ASSERT_EQ(ERROR_SUCCESS, RegDeleteKeyA(HKEY_CLASSES_ROOT, "Velmora1.0\\Workflow\\UseGraph"));
  HKEY h = nullptr;
  // Now the two missing settings differ: setting() would answer "(no key)" for Messaging\Type and
  // "(none)" for UseGraph, and the refresh has to fill in both.
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyA(HKEY_CLASSES_ROOT, "Velmora1.0\\Workflow\\UseGraph", &h));
  RegCloseKey(h);
  fs::remove(desktop_.path() + "/dosdevices/z:");

  auto run = runProgram({"vlmsetup"});
  ASSERT_EQ(0, run.exitCode) << run.output;
  EXPECT_EQ("DE", setting("Velmora1.0\\Language"));
  EXPECT_EQ("C:\\MYDB", setting("Velmora1.0\\Path\\DB"));
  // The test wrote only the text C:\MYDB, so the refresh must make directories from the values in
  // force, not from its defaults.
  EXPECT_TRUE(fs::is_directory(desktop_.driveC() + "/MYDB"));
  EXPECT_EQ("0", setting("Velmora1.0\\Messaging\\Type"));
  EXPECT_EQ("1", setting("Velmora1.0\\Workflow\\UseGraph"));
  EXPECT_EQ("/", fs::read_symlink(desktop_.path() + "/dosdevices/z:").string());
  for (const char* line : {"kept  Velmora1.0\\Language = DE", "set   Velmora1.0\\Messaging\\Type = 0",
                           "kept  registry.sqlite", "made  dosdevices/z: -> /"}) {
    EXPECT_NE(std::string::npos, run.output.find(line)) << line << "\n" << run.output;
  }
}

TEST_F(VlmsetupTest, SetupsRunningAtOnceOnANewDesktopAllSucceed) {
  for (int round = 0; round < 8; ++round) {
    // Only a desktop that does not exist yet makes the setups compete for its creation, hence a
    // new directory per round: 8 rounds of 6 give 48 runs.
    std::string dir = desktop_.path() + "/race" + std::to_string(round);
    std::vector<std::unique_ptr<vlm::test::ChildProcess>> setups;
    for (int i = 0; i < 6; ++i)
      setups.push_back(std::make_unique<vlm::test::ChildProcess>(
          std::vector<std::string>{"vlmsetup", "--desktop", dir}));
    // All six are started before the first is read. Each one's output is drained to its end before
    // wait, so that it cannot block on a full pipe while the test waits for it.
    for (auto& setup : setups) {
      std::string output, line;
      while (setup->readLine(line)) output += line + "\n";
      EXPECT_EQ(0, setup->wait().value_or(-1)) << output;
    }
    EXPECT_EQ("../drive_c", fs::read_symlink(dir + "/dosdevices/c:").string());
  }
}

TEST_F(VlmsetupTest, TheDesktopsMailUserOnItsPostOffice) {
  vlm::test::TempDirectory dir;
  std::string po = dir.path() + "/po";
  auto run = runProgram({"vlmsetup", "--postoffice", po, "--mail-user", "alice", "--mail-name", "Alice Able"});
  ASSERT_EQ(0, run.exitCode) << run.output;
  for (const char* line : {"made  post office ", "made  mail user alice (Alice Able)", "set   KvQP16.ToolBox = ",
                           "set   QuillPost.Session = ", "set   QuillPost.AddressBook = "})
    EXPECT_NE(std::string::npos, run.output.find(line)) << line << "\n" << run.output;
  EXPECT_TRUE(vlm::po::PostOffice(po).mailbox("alice").exists());
  auto mail = vlm::po::readDesktopMail();
  EXPECT_EQ(po, mail.postOffice);
  EXPECT_EQ("alice", mail.user);
  EXPECT_NE("(no key)", setting("KvQP16.ToolBox\\CLSID"));
  EXPECT_NE("(no key)", setting("QuillPost.Session\\CLSID"));
  EXPECT_NE("(no key)", setting("QuillPost.AddressBook\\CLSID"));

  // A refresh keeps the desktop's mail; another user on the same post
  // office joins it.
  run = runProgram({"vlmsetup"});
  ASSERT_EQ(0, run.exitCode) << run.output;
  EXPECT_NE(std::string::npos, run.output.find("kept  mail user alice (Alice Able)")) << run.output;
  // No post office is named: the one stored by the first run is used, which then holds alice and
  // bob.
  run = runProgram({"vlmsetup", "--mail-user", "bob"});
  ASSERT_EQ(0, run.exitCode) << run.output;
  EXPECT_EQ("bob", vlm::po::readDesktopMail().user);
  EXPECT_EQ(2u, vlm::po::PostOffice(po).users().size());
  // The space makes the name unacceptable, and the exit code is 1; 2 is for a command line that
  // cannot be understood.
  EXPECT_EQ(1, runProgram({"vlmsetup", "--mail-user", "no body"}).exitCode);
}

TEST_F(VlmsetupTest, ABadCommandLineIsRefused) {
  // "--desk" is the beginning of "--desktop", so this also shows that shortened options are not
  // accepted.
  auto run = runProgram({"vlmsetup", "--desk"});
  EXPECT_EQ(2, run.exitCode);
  EXPECT_NE(std::string::npos, run.output.find("usage: vlmsetup")) << run.output;
}

}  // namespace

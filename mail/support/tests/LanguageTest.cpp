// The language library binding against the real base library (usfc32.so) and
// a language library without the string loader, and a program's language
// library at start-up.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "kernel/desktop.h"
#include "kernel/winbase.h"
#include "resources/winresrc.h"
#include "support/xecommon.h"
#include "support/xelanguage.h"
#include "testsupport/tempdesktop.h"

using vlm::test::readFile;

namespace {

// Moves on by one character after each hit, so overlapping ones count too: "aa" occurs twice in
// "aaa".
size_t count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Each test gets a desktop and a work directory of its own, and starts with the debug log on and
// the installation directory set to the built binaries. TearDown unbinds the language library,
// because a binding lasts across calls and would otherwise reach the next test.
class LanguageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both debug settings are written before loadDebugSettings is called, so that it finds them.
    setRegistryString(XE_KEY_MAILDEBUG, "-1");
    setRegistryString(XE_KEY_DEBUGFILE, vlm::windowsPath(debugFile()).c_str());
    loadDebugSettings();
    installIn(vlm::test::binDir());
  }
  void TearDown() override { DeInitXELanguage(); }

  // The installation directory the binding looks in.
  void installIn(const std::string& hostDir) {
    // Takes effect at the next binding, so a test that wants another directory calls this before
    // its first request.
    setRegistryString(XE_KEY_PATH, vlm::windowsPath(hostDir).c_str());
  }
  std::string installedName(const std::string& hostDir, const std::string& file) {
    return vlm::windowsPath(hostDir) + "\\" + file;
  }
  std::string debugFile() const { return m_work.path() + "/vlm.dbg"; }
  std::string debugLog() const { return readFile(debugFile()); }
  std::string boxLog() const { return readFile(m_desktop.path() + "/msgbox.log"); }

  vlm::test::TempDesktop m_desktop;
  vlm::test::TempDirectory m_work;
};

TEST_F(LanguageTest, WithoutLanguageSettingTheUsLibraryOfTheInstallationIsBound) {
  EXPECT_EQ(InitXELanguage(), XELANG_BOUND);
  char text[64] = "";
  // The answer is the text's length without the terminator: "<Untitled>" has 10 characters.
  EXPECT_EQ(loadLanguageString(8001, text, sizeof text), 10);
  EXPECT_STREQ(text, "<Untitled>");
  std::string name = installedName(vlm::test::binDir(), "USFC32.dll");
  EXPECT_NE(debugLog().find("language:InitXELanguage, " + name + " OK(0)\r\n"), std::string::npos)
      << debugLog();

  // Bound once: a second call only says so.
  EXPECT_EQ(InitXELanguage(), XELANG_BOUND);
  // Two blanks stand before OK because the line of a repeated call has no library name.
  EXPECT_NE(debugLog().find("language:InitXELanguage,  OK(0)\r\n"), std::string::npos);
}

// InitXELanguage is deliberately not called here: the first loadLanguageString has to do the
// binding itself.
TEST_F(LanguageTest, FirstRequestBindsAndRequestsPassThrough) {
  struct Case {
    UINT id;
    int size;
    int answer;
    std::string text;
  };
  // `size` counts the terminator and `answer` does not, so a size of 5 leaves room for the 4
  // characters of "This".
  const Case cases[] = {
      {9303, 64, 20, "Cannot load \\%s.DLL."},  // the text the transport binder formats
      {10059, 64, 3, " -s"},
      {9512, 5, 4, "This"},  // cut to the buffer
      {8024, 64, 0, ""},     // no text: the buffer as LoadString leaves it
  };
  for (const Case& c : cases) {
    // Filled anew for each case, so a request that never wrote to the buffer would show. The id
    // without a text answers 0 and empties the buffer, unlike a failed binding, which answers -1
    // and leaves it alone.
    char text[64] = "unchanged";
    EXPECT_EQ(loadLanguageString(c.id, text, c.size), c.answer) << "string " << c.id;
    EXPECT_EQ(std::string(text), c.text) << "string " << c.id;
  }
  // The line of a repeated InitXELanguage call would match this text too, so a count of one also
  // shows that later requests log no further binding.
  EXPECT_EQ(count(debugLog(), " OK(0)\r\n"), 1u) << "bound once, on the first request";
}

TEST_F(LanguageTest, ConfiguredLanguageNamesTheLibrary) {
  setRegistryString(XE_KEY_LANGUAGE, "QQ");
  char text[64] = "unchanged";
  // No QQFC32.dll is installed, so the binding fails and the caller's buffer must stay as it was.
  EXPECT_EQ(loadLanguageString(8001, text, sizeof text), -1);
  EXPECT_STREQ(text, "unchanged");
  std::string name = installedName(vlm::test::binDir(), "QQFC32.dll");
  std::string log = debugLog();
  EXPECT_NE(log.find("xemutil:myLoadLibrary " + name + " FAILED\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("language:InitXELanguage, [" + name + "] err={The file cannot be found.}\r\n"),
            std::string::npos)
      << log;

  // The binding goes on without the text and tells nobody but the log.
  EXPECT_EQ(boxLog(), "");

  // Not found is not remembered: the next request looks again.
  setRegistryString(XE_KEY_LANGUAGE, "US");
  EXPECT_EQ(loadLanguageString(8001, text, sizeof text), 10);
  EXPECT_STREQ(text, "<Untitled>");
}

// The setting exists here but is empty, unlike the first test, where it is not set at all; both
// must bind.
TEST_F(LanguageTest, EmptyLanguageCountsAsUs) {
  setRegistryString(XE_KEY_LANGUAGE, "");
  EXPECT_EQ(InitXELanguage(), XELANG_BOUND);
}

TEST_F(LanguageTest, LibraryWithoutLoaderStaysLoadedAndEveryRequestFails) {
  // A language library of a program, which carries texts but no loader.
  vlm::test::TempDirectory install;
  // The copy gets the file name that language XX asks for, so the library is found and loads, and
  // only the missing string loader makes the binding fail.
  std::filesystem::copy_file(vlm::test::binDir() + "/usqz32.so", install.path() + "/xxfc32.so");
  installIn(install.path());
  setRegistryString(XE_KEY_LANGUAGE, "XX");

  EXPECT_EQ(InitXELanguage(), XELANG_NO_LOADER);
  std::string name = installedName(install.path(), "XXFC32.dll");
  EXPECT_NE(debugLog().find("language:InitXELanguage, " + name + " NOTOK(4)\r\n"),
            std::string::npos)
      << debugLog();
  // Several requests in a row, to show that each one fails alike without loading the library or
  // logging the failure again.
  for (int i = 0; i < 3; ++i) {
    char text[64] = "unchanged";
    EXPECT_EQ(loadLanguageString(8001, text, sizeof text), -1);
    EXPECT_STREQ(text, "unchanged");
  }
  // Loaded once: the later requests found it loaded.
  EXPECT_EQ(count(debugLog(), "NOTOK(4)"), 1u);
  // The failed binding keeps its library loaded; it is not released on the way out.
  EXPECT_NE(GetModuleHandleA(name.c_str()), nullptr);
}

TEST_F(LanguageTest, DeInitUnloadsAndTheNextRequestBindsAgain) {
  char text[64];
  ASSERT_EQ(loadLanguageString(8002, text, sizeof text), 10);
  EXPECT_EQ(DeInitXELanguage(), 0);
  EXPECT_NE(debugLog().find("language:DeInitXELanguage, unloading.\r\n"), std::string::npos);
  // The missing module handle proves the unloading itself, not just the log line about it.
  EXPECT_EQ(GetModuleHandleA("USFC32.DLL"), nullptr);
  EXPECT_EQ(loadLanguageString(8002, text, sizeof text), 10);
  EXPECT_STREQ(text, "Originator");
  // Two bindings, one before and one after the unloading. The library name in the searched text
  // keeps out the nameless line of a repeated call.
  EXPECT_EQ(count(debugLog(), "USFC32.dll OK(0)"), 2u);
}

// This library is loaded apart from the binding the other tests use: the test reads it with
// LoadStringA and frees it itself.
TEST_F(LanguageTest, ProgramLoadsItsLanguageLibrary) {
  HINSTANCE library = loadProgramLanguage("FC");
  ASSERT_NE(library, nullptr);
  char text[64];
  EXPECT_EQ(LoadStringA(library, 10038, text, sizeof text), 25);
  EXPECT_STREQ(text, "QuillPost Velmora Central");
  FreeLibrary(library);
  EXPECT_EQ(boxLog(), "");
}

// The file asked for is the language, the program's two letters and "32.DLL". "ENGLISH" is cut to
// "ENGL" first, which gives ENGLZQ32.DLL.
TEST_F(LanguageTest, ProgramWithoutItsLibraryIsToldAndStops) {
  struct Case {
    const char* language;  // null: not set
    const char* file;
  };
  const Case cases[] = {
      {nullptr, "USZQ32.DLL"},
      {"XX", "XXZQ32.DLL"},
      {"ENGLISH", "ENGLZQ32.DLL"},  // a program reads at most four characters
  };
  for (const Case& c : cases) {
    // The setting stays from one case to the next, so the case without a language has to come
    // first.
    if (c.language) setRegistryString(XE_KEY_LANGUAGE, c.language);
    EXPECT_EQ(loadProgramLanguage("ZQ"), nullptr) << c.file;
    // The box log grows over the cases, but each case looks for a different file name, so an
    // earlier message cannot satisfy a later check.
    EXPECT_NE(boxLog().find(std::string("Failed to load resource DLL - ") + c.file),
              std::string::npos)
        << boxLog();
  }
}

}  // namespace

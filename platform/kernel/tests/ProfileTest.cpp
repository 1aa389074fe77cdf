// Profile (INI) files.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "kernel/winbase.h"
#include "testsupport/tempdesktop.h"

using vlm::test::TempDesktop;
using namespace std::string_literals;

namespace {

// Exercises the private profile calls on a real INI file: reading strings and integers, listing
// names, and writing. SetUp lays down the same starting text before each test; get() reads one
// value through the API, while fileText() returns the raw bytes, so a write can be checked both as
// callers see it and as it lies on disk. Lookups deliberately vary the case of section, key and
// file names.
class ProfileTest : public ::testing::Test {
 protected:
  TempDesktop desktop;
  // GetWindowsDirectoryA is called for its effect on the drive; the path it fills in is dropped.
  // The host name is upper case while most tests pass "app.ini", so the file itself must be found
  // ignoring case.
  std::string iniHost() {
    char dir[MAX_PATH];
    GetWindowsDirectoryA(dir, sizeof dir);
    return desktop.driveC() + "/WINDOWS/APP.INI";
  }
  void SetUp() override {
    char dir[MAX_PATH];
    GetWindowsDirectoryA(dir, sizeof dir);  // creates C:\WINDOWS
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // test body runs.
    std::ofstream(iniHost()) << "; settings\r\n[Main]\r\nName = Velmora \r\nQuoted=\"  spaced  \"\r\n"
                                "Count=42\r\nNegative=-3\r\nJunk=abc\r\n\r\n[Other]\r\nx=1\r\n";
  }
  // The result ends at the first NUL, so this suits single values but not the NUL-separated lists,
  // which need the returned length.
  std::string get(const char* section, const char* key, const char* def = "dflt") {
    char buf[64];
    GetPrivateProfileStringA(section, key, def, buf, sizeof buf, "app.ini");
    return buf;
  }
  std::string fileText() {
    std::ifstream in(iniHost());
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

TEST_F(ProfileTest, ReadsValuesIgnoringCase) {
  EXPECT_EQ(get("MAIN", "name"), "Velmora");
  EXPECT_EQ(get("main", "QUOTED"), "  spaced  ");
  EXPECT_EQ(get("Main", "missing"), "dflt");
  EXPECT_EQ(get("Main", "missing", "with blanks  "), "with blanks");
  EXPECT_EQ(get("Nope", "x"), "dflt");
  char buf[64];
  EXPECT_EQ(GetPrivateProfileStringA("Main", "Name", "", buf, 5, "APP.INI"), 4u);  // cut to size - 1
  EXPECT_STREQ(buf, "Velm");
  // A bare file name is looked up in the Windows directory, so this full path reaches the same
  // file. The 7 is "Velmora" without the blank that follows it in the file.
  EXPECT_EQ(GetPrivateProfileStringA("Main", "Name", "", buf, sizeof buf, "C:\\WINDOWS\\app.ini"), 7u);
  EXPECT_EQ(get("Main", "x", ""), "");
  EXPECT_EQ(get("Main", "Name", nullptr), "Velmora");
}

TEST_F(ProfileTest, IntegersParseTheLeadingNumber) {
  EXPECT_EQ(GetPrivateProfileIntA("Main", "Count", 5, "app.ini"), 42u);
  // The result is unsigned, so -3 comes back wrapped, as 4294967293.
  EXPECT_EQ(GetPrivateProfileIntA("Main", "Negative", 5, "app.ini"), UINT(-3));
  // The default stands in only for a missing key or file; a key whose text has no leading number
  // gives 0.
  EXPECT_EQ(GetPrivateProfileIntA("Main", "Junk", 5, "app.ini"), 0u);
  EXPECT_EQ(GetPrivateProfileIntA("Main", "Missing", 5, "app.ini"), 5u);
  EXPECT_EQ(GetPrivateProfileIntA("Main", "Count", 5, "none.ini"), 5u);
}

TEST_F(ProfileTest, ListsSectionsAndKeys) {
  char buf[64];
  // A null section lists the section names, each ended by a NUL, with one more NUL closing the
  // list. The count leaves out that last one: 11 for "Main\0Other\0", hence n + 1 to compare all
  // 12 bytes.
  DWORD n = GetPrivateProfileStringA(nullptr, nullptr, "", buf, sizeof buf, "app.ini");
  EXPECT_EQ(std::string(buf, n + 1), "Main\0Other\0\0"s);
  n = GetPrivateProfileStringA("main", nullptr, "", buf, sizeof buf, "app.ini");
  EXPECT_EQ(std::string(buf, n), "Name\0Quoted\0Count\0Negative\0Junk\0"s);
  // A short buffer answers size - 2.
  EXPECT_EQ(GetPrivateProfileStringA("main", nullptr, "", buf, 8, "app.ini"), 6u);
}

TEST_F(ProfileTest, WritesKeepTheRestOfTheFile) {
  // The key is matched ignoring case and keeps the spelling it has in the file, "Count".
  EXPECT_TRUE(WritePrivateProfileStringA("main", "COUNT", "43", "app.ini"));
  // A new key goes after the last key of its section, ahead of the blank line that parts it from
  // the next.
  EXPECT_TRUE(WritePrivateProfileStringA("Main", "NewKey", "new", "app.ini"));
  // A null value removes the key; a null key, as in the next call, removes the whole section.
  EXPECT_TRUE(WritePrivateProfileStringA("Main", "Junk", nullptr, "app.ini"));
  EXPECT_TRUE(WritePrivateProfileStringA("Other", nullptr, nullptr, "app.ini"));
  EXPECT_TRUE(WritePrivateProfileStringA("Added", "k", "v", "app.ini"));
  EXPECT_EQ(fileText(),
            "; settings\r\n[Main]\r\nName = Velmora \r\nQuoted=\"  spaced  \"\r\nCount=43\r\n"
            "Negative=-3\r\nNewKey=new\r\n\r\n[Added]\r\nk=v\r\n");
  EXPECT_EQ(GetPrivateProfileIntA("main", "count", 0, "app.ini"), 43u);

  EXPECT_TRUE(WritePrivateProfileStringA("S", "k", "v", "C:\\fresh.ini"));
  EXPECT_EQ(GetPrivateProfileIntA("s", "K", 0, "C:\\fresh.ini"), 0u);
  char buf[8];
  GetPrivateProfileStringA("s", "K", "", buf, sizeof buf, "C:\\fresh.ini");
  EXPECT_STREQ(buf, "v");
  EXPECT_FALSE(WritePrivateProfileStringA("S", "k", "v", "C:\\nodir\\x.ini"));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));

  SetFileAttributesA("C:\\WINDOWS\\app.ini", FILE_ATTRIBUTE_READONLY);
  EXPECT_FALSE(WritePrivateProfileStringA("Main", "Count", "1", "app.ini"));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
}

}  // namespace

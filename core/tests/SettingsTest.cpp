// Settings: KvRegData, the database directory and file names, the utility
// functions that read settings.
#include <sys/stat.h>

#include <cstring>
#include <memory>
#include <utility>

#include "CoreTest.h"
#include "mpr/winnetwk.h"
#include "registry/winreg.h"
#include "support/xecommon.h"
#include "TestItem.h"
#include "xebase/foundation/KvException.h"
#include "xebase/foundation/KvUtil.h"
#include "xeglobal/KvRegData.h"

class SettingsTest : public CoreTest {
 protected:
  KvRegData registry;
};

TEST_F(SettingsTest, SetAndGetTextAndNumbers) {
  registry.setRegItem("Velmora1.0\\Test\\Text", "hello");
  CString text;
  registry.getRegItem("Velmora1.0\\Test\\Text", text);
  EXPECT_EQ(text, "hello");
  // The largest DWORD comes back as signed: 4294967295 is stored with the bits of -1 and reads as
  // "-1" in both forms. Callers can't get values above 2147483647 back unchanged as numbers.
  registry.setRegItem("Velmora1.0\\Test\\Number", static_cast<DWORD>(4294967295u));
  registry.getRegItem("Velmora1.0\\Test\\Number", text);
  EXPECT_EQ(text, "-1");
  EXPECT_EQ(registry.getRegItem("Velmora1.0\\Test\\Number"), -1);
  // No value was set for "Test" itself. The key exists because it was created on the way to its
  // subkeys.
  EXPECT_TRUE(registry.existRegItem("Velmora1.0\\Test"));
  EXPECT_FALSE(registry.existRegItem("Velmora1.0\\Missing"));
}

// Covers two ways of having no value: a key that does not exist, and one that exists just as the
// parent of "Child". Both raise the same exception with code 6001, and the text is emptied first,
// so a caller's preset default does not survive.
TEST_F(SettingsTest, MissingKeyOrValueRaisesRegistryException) {
  for (const char* key : {"Velmora1.0\\Missing", "Velmora1.0"}) {
    if (std::string(key) == "Velmora1.0") registry.setRegItem("Velmora1.0\\Child", "x");
    CString text = "unchanged";
    try {
      registry.getRegItem(key, text);
      FAIL() << key;
    } catch (CException* e) {
      ASSERT_TRUE(e->IsKindOf(RUNTIME_CLASS(KvRegistryException)));
      EXPECT_EQ(static_cast<KvException*>(e)->getErrorCode(), 6001);
      // The exception arrives as a pointer, and whoever catches it has to release it with Delete.
      e->Delete();
    }
    EXPECT_EQ(text, "");
  }
}

TEST_F(SettingsTest, SubKeysAreCountedAndDeleted) {
  EXPECT_EQ(registry.getSubKeyCnt("Velmora1.0\\Nothing"), 0);
  for (const char* sub : {"A", "B", "C"})
    registry.setRegItem((std::string("Velmora1.0\\Roles\\") + sub).c_str(), sub);
  EXPECT_EQ(registry.getSubKeyCnt("Velmora1.0\\Roles"), 3);
  // Deleting takes the subkeys along, and deleting a key that is already gone is not an error.
  registry.deleteKey("Velmora1.0\\Roles");
  EXPECT_FALSE(registry.existRegItem("Velmora1.0\\Roles"));
  EXPECT_FALSE(registry.existRegItem("Velmora1.0\\Roles\\A"));
  EXPECT_NO_THROW(registry.deleteKey("Velmora1.0\\Roles"));
}

TEST_F(SettingsTest, DatabasePathDefaultsToTheWorkingDirectory) {
  CString path = KvDatabaseDir::getDatabasePath();
  EXPECT_EQ(std::string(path), workWin() + "\\");
  // Cached for the process: a later setting is not seen.
  registry.setRegItem("Velmora1.0\\Path\\DB", "C:\\ELSEWHERE");
  EXPECT_EQ(KvDatabaseDir::getDatabasePath(), path);
}

TEST_F(SettingsTest, DatabasePathFromTheRegistryGetsABackslash) {
  // The setting has no backslash at its end and the result does, so callers can append a file name
  // directly.
  registry.setRegItem("Velmora1.0\\Path\\DB", "C:\\VELMORA\\DB");
  EXPECT_EQ(KvDatabaseDir::getDatabasePath(), "C:\\VELMORA\\DB\\");
}

// A name that is taken gets a number at the end of its base, which stays within eight characters:
// "longfile" loses its last letter and becomes "longfil1". With no base at all, as in ".hidden",
// the number is the whole base.
TEST_F(SettingsTest, CreateDbFileReservesUniqueShortNames) {
  registry.setRegItem("Velmora1.0\\Path\\DB", workWin().c_str());
  struct Case {
    const char* wanted;
    const char* existing;  // created first, or null
    const char* expected;
  } cases[] = {
      {"report.doc", "report.doc", "report1.doc"},
      {"C:\\somewhere\\longfile.txt", "longfile.txt", "longfil1.txt"},
      {"fresh.txt", nullptr, "fresh.txt"},
      {".hidden", nullptr, "1.hidden"},
  };
  for (const Case& c : cases) {
    if (c.existing) writeFile(workDir() + "/" + c.existing, "x");
    CString path;
    KvDatabaseDir::createDbFile(c.wanted, path);
    EXPECT_EQ(std::string(path), workWin(c.expected)) << c.wanted;
    // The file has to exist on return. Creating it is what reserves the name, and why the second
    // request for report.doc below gets 2.
    EXPECT_TRUE(exists(workDir() + "/" + c.expected));
  }
  // The next request for the same name takes the next number.
  CString again;
  KvDatabaseDir::createDbFile("report.doc", again);
  EXPECT_EQ(std::string(again), workWin("report2.doc"));
}

// Wanted names come from received files: whatever they hold, the file made
// is a plain name inside the database directory.
TEST_F(SettingsTest, CreateDbFileKeepsReceivedNamesInsideTheDirectory) {
  // The database directory lies one level below the working directory, so a name that climbed out
  // with ".." would land where the last loop looks for it.
  ASSERT_EQ(mkdir((workDir() + "/db").c_str(), 0755), 0);
  registry.setRegItem("Velmora1.0\\Path\\DB", workWin("db").c_str());
  writeFile(workDir() + "/db/COM.txt", "");
  struct Case {
    const char* wanted;
    // The cases share one directory, so their order counts: ".." has no usable name left and takes
    // "1", and "dots..." therefore gets "2". "NUL" is a device and is replaced by a number, while
    // a forbidden character in the extension drops the extension.
    const char* expected;
  } cases[] = {
      {"../x.doc", "x.doc"},
      {"a\\b/../../y.doc", "y.doc"},
      {"C:/x/z.doc", "z.doc"},
      {"..", "1"},
      {"NUL.doc", "1.doc"},
      {"report.d*c", "report"},
      {"COM.txt", "COM10.txt"},  // COM1 to COM9 are devices
      {"dots...", "2"},
  };
  for (const Case& c : cases) {
    CString path;
    KvDatabaseDir::createDbFile(c.wanted, path);
    EXPECT_EQ(std::string(path), workWin("db\\" + std::string(c.expected))) << c.wanted;
    EXPECT_TRUE(exists(workDir() + "/db/" + c.expected)) << c.wanted;
  }
  for (const char* outside : {"x.doc", "y.doc", "z.doc"})
    EXPECT_FALSE(exists(workDir() + "/" + outside)) << outside;
}

TEST_F(SettingsTest, CreateDbFileCountsPastEightCharacters) {
  registry.setRegItem("Velmora1.0\\Path\\DB", workWin().c_str());
  writeFile(workDir() + "/abcdefgh.x", "");
  // With 1 to 9 taken, the number needs two places and the base must give up another letter: six
  // letters and "10" make eight characters again.
  for (int i = 1; i <= 9; ++i) writeFile(workDir() + "/abcdefg" + std::to_string(i) + ".x", "");
  CString path;
  KvDatabaseDir::createDbFile("abcdefgh.x", path);
  EXPECT_EQ(std::string(path), workWin("abcdef10.x"));
}

TEST_F(SettingsTest, CreateDbFileFailsInAMissingDirectory) {
  // A missing directory must end in a file exception. A search for a free number that took this
  // failure for a taken name would not come to an end.
  registry.setRegItem("Velmora1.0\\Path\\DB", "C:\\NO\\SUCH\\DIR");
  CString path;
  try {
    KvDatabaseDir::createDbFile("a.txt", path);
    FAIL();
  } catch (CFileException* e) {
    e->Delete();
  }
}

// Missing and empty both count as 1. The answer is cached, so the cache is reset before a changed
// setting is read; the last check leaves the reset out and still gets the old 0.
TEST_F(SettingsTest, SeparateGraphSetting) {
  EXPECT_EQ(KvDatabaseDir::useSeparateGraph(), 1);
  KvDatabaseDir::resetCachedSettings();
  registry.setRegItem("Velmora1.0\\Workflow\\UseGraph", "");
  EXPECT_EQ(KvDatabaseDir::useSeparateGraph(), 1);
  KvDatabaseDir::resetCachedSettings();
  registry.setRegItem("Velmora1.0\\Workflow\\UseGraph", "0");
  EXPECT_EQ(KvDatabaseDir::useSeparateGraph(), 0);
  registry.setRegItem("Velmora1.0\\Workflow\\UseGraph", "1");
  EXPECT_EQ(KvDatabaseDir::useSeparateGraph(), 0);  // cached
}

TEST_F(SettingsTest, HelpFileNamesAndEditions) {
  registry.setRegItem("Velmora1.0\\Path", "C:\\VLM\\");
  registry.setRegItem("Velmora1.0\\Language", "DEUTSCH");
  CString help;
  getHelpFileName(help);
  EXPECT_EQ(help, "C:\\VLM\\DEUT.HLP>TOPICS");
  // This variant leaves out the ">TOPICS" part, which names a help window and does not belong to
  // the file name.
  getHelpFileNameForApp(help);
  EXPECT_EQ(help, "C:\\VLM\\DEUT.HLP");
  CString path;
  getVelmoraPath(path);
  EXPECT_EQ(path, "C:\\VLM\\");
  // A language key without a value, or with an empty one, leaves "US".
  registry.deleteKey("Velmora1.0\\Language");
  HKEY language = nullptr;
  // The key is created through the system call because setRegItem would also give it a value. The
  // language is read afresh on each call here, without a reset in between.
  ASSERT_EQ(RegCreateKeyA(HKEY_CLASSES_ROOT, "Velmora1.0\\Language", &language), ERROR_SUCCESS);
  RegCloseKey(language);
  getHelpFileNameForApp(help);
  EXPECT_EQ(help, "C:\\VLM\\US.HLP");
  registry.setRegItem("Velmora1.0\\Language", "");
  getHelpFileNameForApp(help);
  EXPECT_EQ(help, "C:\\VLM\\US.HLP");

  EXPECT_FALSE(isQuillPost5());
  registry.setRegItem("Velmora1.0\\Messaging\\Type", "4");
  EXPECT_TRUE(isQuillPost5());
}

TEST_F(SettingsTest, NetworkPathsThroughConnectedDrives) {
  ASSERT_EQ(WNetAddConnectionA("\\\\SERVER\\SHARE", nullptr, "X:"), static_cast<DWORD>(NO_ERROR));
  CString network;
  // The drive letter is matched without regard to case, and the rest of the path is appended as it
  // is. A drive alone, with no path after it, is refused.
  EXPECT_TRUE(getUNCFromLocalPath("x:\\dir\\file.txt", network));
  EXPECT_EQ(network, "\\\\SERVER\\SHARE\\dir\\file.txt");
  EXPECT_FALSE(getUNCFromLocalPath("y:\\dir", network));
  EXPECT_FALSE(getUNCFromLocalPath("x:", network));

  CString local;
  // Here the result is the first parameter. The path comes back in capitals, and that also happens
  // when no drive matches, so the output changes even if the answer is FALSE.
  EXPECT_TRUE(getLocalPathFromUNC(local, "\\\\server\\share\\dir\\file.txt"));
  EXPECT_EQ(local, "X:\\DIR\\FILE.TXT");
  EXPECT_FALSE(getLocalPathFromUNC(local, "\\\\other\\share\\a"));
  EXPECT_EQ(local, "\\\\OTHER\\SHARE\\A");
  EXPECT_FALSE(getLocalPathFromUNC(local, "c:\\a"));
}

// More drives than one batch of the enumeration holds: a late drive is found.
TEST_F(SettingsTest, NetworkPathsOfTheLastOfManyDrives) {
  std::string longName(60, 'S');
  // Connects 22 drives, D to Y, with remote names of 64 characters. Y is the last one, so a search
  // that stopped after the first batch would miss it.
  for (char letter = 'D'; letter <= 'Y'; ++letter) {
    std::string remote = "\\\\" + longName + "\\" + letter;
    std::string drive = std::string(1, letter) + ":";
    ASSERT_EQ(WNetAddConnectionA(remote.c_str(), nullptr, drive.c_str()), DWORD(NO_ERROR));
  }
  CString network;
  EXPECT_TRUE(getUNCFromLocalPath("y:\\a.doc", network));
  EXPECT_EQ(std::string(network), "\\\\" + longName + "\\Y\\a.doc");
  CString local;
  EXPECT_TRUE(getLocalPathFromUNC(local, ("\\\\" + longName + "\\Y\\a.doc").c_str()));
  EXPECT_EQ(local, "Y:\\A.DOC");
}

TEST_F(SettingsTest, DeepCopyAndFileCopy) {
  TestItem item("original", 42);
  // The copy is a new object that belongs to the caller. A null pointer is answered with null.
  std::unique_ptr<TestItem> copy(static_cast<TestItem*>(deepCopy(&item)));
  ASSERT_TRUE(copy);
  EXPECT_NE(copy.get(), &item);
  EXPECT_EQ(copy->m_name, "original");
  EXPECT_EQ(copy->m_number, 42);
  EXPECT_EQ(deepCopy(nullptr), nullptr);

  std::string content(5000, 'q');
  writeFile(workDir() + "/source.bin", content);
  EXPECT_TRUE(copyFile(workWin("source.bin").c_str(), workWin("target.bin").c_str()));
  EXPECT_EQ(readFile(workDir() + "/target.bin"), content);
  EXPECT_FALSE(copyFile(workWin("missing.bin").c_str(), workWin("t2.bin").c_str()));
}

TEST_F(SettingsTest, TimeTextIsTimeThenDate) {
  CTime time(2026, 12, 15, 12, 30, 45);
  CString text;
  cTimeToCString(time, text);
  // The default formats use a 12-hour clock without leading zeros, so seven minutes past midnight
  // is 12:07 AM and not 0:07.
  EXPECT_EQ(text, "12:30 PM 12/15/26");
  cTimeToCString(CTime(2026, 3, 5, 0, 7, 0), text);
  EXPECT_EQ(text, "12:07 AM 3/5/26");

  // The user's own formats.
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Control Panel\\International", &key), ERROR_SUCCESS);
  // The length of a registry text includes its closing zero, hence the + 1.
  for (const auto& [name, value] : {std::pair{"sTimeFormat", "HH:mm:ss"}, {"sShortDate", "yyyy-MM-dd"}})
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                   static_cast<DWORD>(std::strlen(value) + 1));
  RegCloseKey(key);
  cTimeToCString(time, text);
  // The user's time format asks for seconds, yet they are left out: "HH:mm:ss" gives "12:30".
  EXPECT_EQ(text, "12:30 2026-12-15");
}

TEST_F(SettingsTest, TimeTextFailuresAreLogged) {
  KvRegData registry;
  // The log settings must be in the registry before the helper program starts, as it runs in a
  // process of its own and finds them there.
  registry.setRegItem(XE_KEY_MAILDEBUG, "-1");
  registry.setRegItem(XE_KEY_DEBUGFILE, workWin("vlm.dbg").c_str());
  // Far beyond any calendar: neither half can be formatted.
  auto run = vlm::test::runProgram(
      {vlm::test::binDir() + "/../tests/flowcore_testhelper", "timetext", "4611686018427387904"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // Both halves are empty, and what remains is the space between them.
  EXPECT_EQ(run.output, "[ ]\n");
  std::string log = readFile(workDir() + "/vlm.dbg");
  // 87 is the system's code for an invalid parameter. It must appear twice, once for the time and
  // once for the date, so the second search starts just behind the first match.
  size_t first = log.find("TIME ERROR [87]\r\n");
  ASSERT_NE(first, std::string::npos) << log;
  EXPECT_NE(log.find("TIME ERROR [87]\r\n", first + 1), std::string::npos) << log;
}

// A fixture for the tests of attachments: a database directory of its own
// (one more can stand for another desktop's), file associations that start
// the test's helper programs, and record bytes written field by field.
#pragma once

#include <dirent.h>

#include <set>
#include <string>

#include "OdmaTest.h"
#include "registry/winreg.h"
#include "xebase/attachments/KvAttachmentRecord.h"
#include "xebase/attachments/KvFileRecord.h"
#include "xebase/foundation/KvDatabaseDir.h"

class AttachmentTest : public OdmaTest {
 protected:
  void SetUp() override {
    OdmaTest::SetUp();
    useDatabase("db");
  }

  // Makes `name` (below the work directory) the database directory.
  void useDatabase(const std::string& name) {
    ::mkdir((workDir() + "/" + name).c_str(), 0777);
    setSetting("Velmora1.0\\Path\\DB", workWin(name));
    KvDatabaseDir::resetCachedSettings();
  }
  std::set<std::string> filesIn(const std::string& name) const {
    std::set<std::string> files;
    if (DIR* dir = ::opendir((workDir() + "/" + name).c_str())) {
      while (dirent* entry = ::readdir(dir))
        if (entry->d_name[0] != '.') files.insert(entry->d_name);
      ::closedir(dir);
    }
    return files;
  }

  static void setClass(const std::string& key, const std::string& value) {
    ASSERT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, value.c_str(), 0), ERROR_SUCCESS);
  }
  // Web pages open in a browser that writes its arguments to C:\browser.txt.
  void registerBrowser() {
    setClass(".htm", "Test.Page");
    setClass("Test.Page\\shell\\open\\command", "\"" + helperPath("flowcore_testbrowser") + "\" \"%1\"");
  }
  static std::string helperPath(const char* name) {
    return vlm::windowsPath(vlm::test::binDir() + "/../tests/" + name);
  }
  // Waits for a helper's report.
  std::string awaited(const std::string& hostPath) {
    for (int i = 0; i < 600 && readFile(hostPath).empty(); ++i) Sleep(50);
    return readFile(hostPath);
  }

  // An entry with a fixed time, as records store them.
  static KvAttachmentHistory* entry(const char* user, KvChangeState state, LONG index,
                                    time_t when = 1700000000) {
    KvAttachmentHistory* history = new KvAttachmentHistory(user, state, index);
    history->setTime(CTime(when));
    return history;
  }
  static ArchiveBytes& entryBytes(ArchiveBytes& bytes, DWORD state, LONG index, const char* user,
                                  DWORD when = 1700000000) {
    return bytes.version(1).u32(state).u32(static_cast<DWORD>(index)).str(user).u32(when);
  }
};

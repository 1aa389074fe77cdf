// Received workflow files that are not what they claim: empty, not an
// archive, cut short anywhere. Delivering one reports the failure and leaves
// the store's files (dictionaries and instances) exactly as they were.
#include <dirent.h>
#include <sys/stat.h>

#include <map>
#include <memory>

#include "ModelTest.h"
#include "xebase/foundation/KvException.h"
#include "xebase/store/src/KvFileRepository.h"
#include "xebase/store/KvRuntimeControl.h"

namespace {

// Every file of a directory with its bytes.
std::map<std::string, std::string> filesOf(const std::string& dir) {
  std::map<std::string, std::string> files;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') files[e->d_name] = vlm::test::readFile(dir + "/" + e->d_name);
    closedir(d);
  }
  return files;
}

}  // namespace

class StoreInputTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    ASSERT_EQ(mkdir((workDir() + "/db").c_str(), 0755), 0);
    setSetting("Velmora1.0\\Path\\DB", workWin("db"));
    setSetting("Velmora1.0\\Workflow\\UseGraph", "0");
    KvFileRepository::resetCachedSettings();
  }
  // A work item file as it is packed for sending.
  std::string workItemBytes() {
    std::unique_ptr<KvRuntimeRoot> item = atAnn();
    std::unique_ptr<KvFileRepository> store(KvFileRepository::getRuntimeRepository());
    CString packed;
    EXPECT_TRUE(store->pack(packed, *item, KvWorkflowFile::WORK_ITEM, nullptr));
    CFile file;
    EXPECT_TRUE(file.Open(packed, CFile::modeRead));
    std::string bytes(static_cast<size_t>(file.GetLength()), '\0');
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    file.Close();
    DeleteFileA(packed);
    return bytes;
  }
  // Delivers the bytes as a received work item and a status object; true
  // when both were refused (null or an exception of the class library).
  bool refused(const std::string& bytes) {
    writeFile(workDir() + "/in.wfl", bytes);
    bool both = true;
    KvRuntimeControl control;
    CString path = workWin("in.wfl").c_str();
    for (int monitor = 0; monitor < 2; ++monitor) {
      try {
        std::unique_ptr<KvRuntimeRoot> got(monitor ? control.deliverMonitorFile(path, "m1", 0)
                                                   : control.deliverTaskwayFile(path, "m1", 0));
        both = both && !got;
      } catch (CException* e) {
        e->Delete();
      }
    }
    return both;
  }
};

TEST_F(StoreInputTest, BadWorkflowFilesAreRefusedAndTheStoreStaysAsItWas) {
  // A real work item file, packed for sending.
  std::string bytes = workItemBytes();
  ASSERT_GT(bytes.size(), 64u);

  auto before = filesOf(workDir() + "/db");
  std::vector<std::string> cases = {"", "not an archive at all", std::string(4096, '\xff')};
  for (size_t cut : {size_t(1), size_t(8), bytes.size() / 4, bytes.size() / 2, bytes.size() - 1})
    cases.push_back(bytes.substr(0, cut));
  for (const std::string& bad : cases) {
    EXPECT_TRUE(refused(bad)) << bad.size() << " bytes";
    EXPECT_EQ(filesOf(workDir() + "/db"), before) << bad.size() << " bytes";
  }
}

// A file is refused as made by an older or a newer version only by what its
// stamp says; one cut short or damaged after a current stamp says so instead.
TEST_F(StoreInputTest, VersionStampsAreToldFromDamage) {
  std::string bytes = workItemBytes();
  // The stamp's version word: the major version in the low 16 bits, the
  // minor in the high 16 bits, at byte 19.
  auto stamped = [&bytes](WORD major, WORD minor) {
    std::string file = bytes;
    file[19] = char(major & 0xFF), file[20] = char(major >> 8), file[21] = char(minor & 0xFF), file[22] = char(minor >> 8);
    return file;
  };
  std::string damaged = bytes;
  damaged.replace(27, 4, "\x7f\x7f\x7f\x7f");  // the instance's record: a class never seen
  struct Case {
    const char* what;
    std::string file;
    LONG code;
    const char* says;
  } cases[] = {
      {"older", stamped(2, 0), 5708, ""},
      {"newer", stamped(4, 0), 5709, ""},
      {"newer minor", stamped(3, 1), 5709, ""},
      {"older major, other minor", stamped(2, 1), 5709, ""},
      {"cut short in the stamp", bytes.substr(0, 21), 5707, "cut short"},
      {"cut short in the instance", bytes.substr(0, bytes.size() / 2), 5707, "cut short"},
      {"damaged", damaged, 5707, "damaged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile(workDir() + "/in.wfl", c.file);
    KvRuntimeControl control;
    LONG code = 0;
    std::string said;
    try {
      std::unique_ptr<KvRuntimeRoot> got(control.deliverTaskwayFile(workWin("in.wfl").c_str(), "m1", 0));
    } catch (KvException* e) {
      code = e->getErrorCode();
      char text[512] = "";
      e->GetErrorMessage(text, sizeof text);
      said = text;
    }
    EXPECT_EQ(code, c.code);
    EXPECT_NE(said.find(c.says), std::string::npos) << said;
  }
}

// The workflow file of each of the eleven kinds, written from fixed inputs
// (keys, times, names, one attached file) and compared byte for byte with
// the files checked in under golden/: what other desktops read. Each is read
// back by the reader of its kind. VLM_WRITE_GOLDEN=1 writes the files anew
// (to be inspected before they are checked in).
#include <stdlib.h>
#include <sys/stat.h>

#include <functional>
#include <memory>

#include "ModelTest.h"
#include "testsupport/tempdesktop.h"
#include "xebase/foundation/KvArchVersion.h"
#include "xebase/model/KvRTUserProperties.h"
#include "xebase/model/KvRuntimeRootKey.h"
#include "xebase/model/KvSnapShot.h"
#include "xebase/model/KvSnapShotKey.h"
#include "xebase/store/src/KvFileRepository.h"

namespace {

using Type = KvWorkflowFile::Type;

// The instance every kind carries: annThenBob at Ann, workflow 0x1234,
// times fixed, the originator's snapshot holding one attached file.
std::unique_ptr<KvRuntimeRoot> fixedInstance() {
  std::unique_ptr<KvRuntimeRoot> instance = atAnn();
  instance->getDatabaseKey()->setTaskwayID(0x1234);
  KvSnapShot* org = instance->getOrgStepSnapShot();
  org->setDoneTime(CTime(1700000100));
  org->getAttachments().Add(copiedFile("C:\\docs\\plan.txt", "plan of the budget"));
  instance->getCurSnapShot()->setResponse("done");
  return instance;
}

struct Kind {
  Type type;
  const char* file;
  // Writes the kind with the repository; the file's path.
  std::function<int(KvFileRepository&, KvRuntimeRoot&, CString&)> write;
};

int packAs(KvFileRepository& store, KvRuntimeRoot& instance, CString& path, Type type,
           const char* recipient = nullptr) {
  return store.pack(path, instance, type, recipient);
}

// Cy takes Ann's item over.
KvRTUserProperties* cyAfterAnn(KvRuntimeRoot& instance) {
  KvRTUserProperties* ann = instance.getCurRuntimeUser();
  return new KvRTUserProperties("Cy", "cy@x", 0, KvRTUserProperties::RT_REASSIGNED, FALSE, ann);
}

const Kind kKinds[] = {
    {KvWorkflowFile::WORK_ITEM, "00-work-item.ymr",
     [](auto& s, auto& i, auto& p) { return packAs(s, i, p, KvWorkflowFile::WORK_ITEM); }},
    {KvWorkflowFile::REASSIGNED_WORK_ITEM, "01-reassigned-work-item.ymr",
     [](auto& s, auto& i, auto& p) { return packAs(s, i, p, KvWorkflowFile::REASSIGNED_WORK_ITEM); }},
    {KvWorkflowFile::STATUS, "02-status.yms",
     [](auto& s, auto& i, auto& p) { return packAs(s, i, p, KvWorkflowFile::STATUS); }},
    {KvWorkflowFile::REASSIGNED_STATUS, "03-reassigned-status.yms",
     [](auto& s, auto& i, auto& p) { return packAs(s, i, p, KvWorkflowFile::REASSIGNED_STATUS); }},
    {KvWorkflowFile::GRAPH, "04-graph.ymg",
     [](auto& s, auto& i, auto& p) { return packAs(s, i, p, KvWorkflowFile::GRAPH, "ann@x"); }},
    {KvWorkflowFile::REASSIGN_GRAPH, "05-reassign-graph.ymg",
     [](auto& s, auto& i, auto& p) { return packAs(s, i, p, KvWorkflowFile::REASSIGN_GRAPH); }},
    {KvWorkflowFile::ROUTING_INFO, "06-routing-info.ymg",
     [](auto& s, auto& i, auto& p) { return s.packRoutingInfo(p, i); }},
    {KvWorkflowFile::RESENT_WORK_ITEM, "07-resent-work-item.ymr",
     [](auto& s, auto& i, auto& p) { return packAs(s, i, p, KvWorkflowFile::RESENT_WORK_ITEM); }},
    {KvWorkflowFile::RESEND_GRAPH, "08-resend-graph.ymg",
     [](auto& s, auto& i, auto& p) { return packAs(s, i, p, KvWorkflowFile::RESEND_GRAPH); }},
    {KvWorkflowFile::RT_REASSIGN_NOTICE, "09-work-item-reassign-notice.yms",
     [](auto& s, auto& i, auto& p) {
       CString comment = "over to Cy";
       return s.packRTReassignNotificationMsg(p, "Olga", *i.getDatabaseKey(), *cyAfterAnn(i), comment);
     }},
    {KvWorkflowFile::MON_REASSIGN_NOTICE, "10-status-reassign-notice.yms",
     [](auto& s, auto& i, auto& p) {
       CString comment = "over to Cy";
       KvSnapShotKey at = i.getCurSnapShotKey();
       return s.packMonReassignNotificationMsg(p, "Olga", *i.getDatabaseKey(), at, *cyAfterAnn(i), comment);
     }},
};

std::string goldenPath(const char* name) { return vlm::test::sourcePath(VLM_CORE_GOLDEN "/") + name; }

// The stamp 3.0 and the type word that start every kind.
std::string headOf(Type type) {
  ArchiveBytes b;
  b.newClass(1, "KvArchVersion").u16(3).u16(0).u32(type);
  return b.str();
}

// The attached file as it follows the archive: its length and bytes.
std::string carried() { return ArchiveBytes().u32(18).raw("plan of the budget").str(); }

}  // namespace

class WorkflowFileGoldenTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    ASSERT_EQ(mkdir((workDir() + "/db").c_str(), 0755), 0);
    setSetting("Velmora1.0\\Path\\DB", workWin("db"));
    KvFileRepository::resetCachedSettings();
  }
  // The kind written from a fresh fixed instance.
  std::string written(const Kind& kind) {
    std::unique_ptr<KvRuntimeRoot> instance = fixedInstance();
    std::unique_ptr<KvFileRepository> store(KvFileRepository::getRuntimeRepository());
    CString path;
    EXPECT_TRUE(kind.write(*store, *instance, path));
    std::string bytes = readFile(vlm::hostPath(static_cast<const char*>(path)));
    DeleteFileA(path);
    return bytes;
  }
};

TEST_F(WorkflowFileGoldenTest, EachKindIsWrittenAsCheckedIn) {
  bool rewrite = getenv("VLM_WRITE_GOLDEN") != nullptr;
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.file);
    std::string bytes = written(kind);
    // The same inputs give the same bytes.
    EXPECT_EQ(bytes, written(kind));
    if (rewrite) writeFile(goldenPath(kind.file), bytes);
    ASSERT_TRUE(exists(goldenPath(kind.file)));
    std::string golden = readFile(goldenPath(kind.file));
    EXPECT_EQ(hexOf(bytes), hexOf(golden));
    EXPECT_EQ(golden.substr(0, 27), headOf(kind.type));
  }
}

TEST_F(WorkflowFileGoldenTest, EachKindReadsBack) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.file);
    std::string golden = readFile(goldenPath(kind.file));
    std::string copy = workDir() + "/" + kind.file;
    writeFile(copy, golden);
    CFile file(vlm::windowsPath(copy).c_str(), CFile::modeRead | CFile::shareDenyNone);
    CArchive ar(&file, CArchive::load, 4096);
    std::unique_ptr<KvArchVersion> stamp;
    ASSERT_EQ(KvWorkflowFile::loadHead(ar, stamp), kind.type);
    KvRuntimeRootKey expectedKey = *fixedInstance()->getDatabaseKey();
    switch (kind.type) {
      case KvWorkflowFile::ROUTING_INFO: {
        KvWorkflowFile::RoutingInfo routing;
        routing.load(ar);
        EXPECT_TRUE(routing.key->isEqual(expectedKey));
        EXPECT_EQ(std::string(routing.tree->getEmailAddress()), "ann@x");
        break;
      }
      case KvWorkflowFile::RT_REASSIGN_NOTICE:
      case KvWorkflowFile::MON_REASSIGN_NOTICE: {
        KvWorkflowFile::ReassignNotice notice;
        notice.load(ar, kind.type == KvWorkflowFile::MON_REASSIGN_NOTICE);
        EXPECT_TRUE(notice.key->isEqual(expectedKey));
        EXPECT_EQ(std::string(notice.user->getEmailAddress()), "cy@x");
        EXPECT_EQ(notice.comment, "over to Cy");  // the comment comes first
        EXPECT_EQ(notice.reassigner, "Olga");
        if (notice.snapshot) {
          EXPECT_EQ(notice.snapshot->getStepIndex(), 1);
        }
        break;
      }
      default: {
        std::unique_ptr<KvRuntimeRoot> instance(KvWorkflowFile::loadInstance(ar));
        ASSERT_TRUE(instance);
        EXPECT_TRUE(instance->getDatabaseKey()->isEqual(expectedKey));
        EXPECT_EQ(instance->getCurSnapShot()->getResponse(), "done");
        // No path of the sender's database directory travels.
        auto* record = static_cast<KvFileRecord*>(instance->getOrgStepSnapShot()->getAttachment(0));
        EXPECT_FALSE(record->isDbFile());
        if (kind.type == KvWorkflowFile::GRAPH) {
          CString recipient;
          ar >> recipient;
          EXPECT_EQ(recipient, "ann@x");
        }
      }
    }
    ar.Close();
    // The attached file follows the archive for the kinds that carry it;
    // a resent item's group starts a fresh archive with the snapshot key.
    bool files = KvWorkflowFile::carriesPreviousFiles(kind.type) || kind.type == KvWorkflowFile::RESENT_WORK_ITEM;
    EXPECT_EQ(golden.size() > carried().size() && golden.substr(golden.size() - carried().size()) == carried(),
              files);
    std::string group = ArchiveBytes().newClass(1, "KvSnapShotKey").str();
    EXPECT_EQ(golden.find(group) != std::string::npos, kind.type == KvWorkflowFile::RESENT_WORK_ITEM ||
                                                       kind.type == KvWorkflowFile::MON_REASSIGN_NOTICE);
  }
}

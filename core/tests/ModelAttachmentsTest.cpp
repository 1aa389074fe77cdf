// The attachments of a workflow instance: records in snapshots merged from a
// working copy, added, deleted and collected at a step with their access
// rights, the files of status objects, and the checks that report them.
#include <memory>

#include "AttachmentTest.h"
#include "ModelTest.h"
#include "xebase/attachments/KvAttachParam.h"
#include "xebase/foundation/KvException.h"
#include "xebase/model/KvRTUserProperties.h"
#include "xebase/model/KvSnapShot.h"
#include "xebase/model/KvStepCollection.h"
#include "xebase/attachments/KvURLRecord.h"
#include "xebase/foundation/KvUtil.h"
#include "xebase/model/KvValidation.h"

namespace {

KvURLRecord* url(const char* address, const char* label) {
  auto* record = new KvURLRecord(address, "app");
  record->setLabel(label);
  return record;
}

}  // namespace

using ModelAttachmentsTest = AttachmentTest;

TEST_F(ModelAttachmentsTest, AWorkingCopyIsMergedBackRecordByRecord) {
  KvSnapShot stored;
  KvFileRecord* file = copiedFile("C:\\docs\\report.doc", "bytes");
  std::string copy = vlm::hostPath(static_cast<const char*>(file->getFileFullName()));
  ASSERT_TRUE(exists(copy));
  stored.getAttachments().Add(file);
  stored.getAttachments().Add(url("http://a", "A"));
  stored.getAttachments().Add(url("http://b", "B"));
  KvSnapShot working;
  working = stored;
  // In the working copy: the file deleted, A changed.
  KvAttachmentRecord* deleted = working.getAttachment(0);
  working.getAttachments().RemoveAt(0);
  working.getDeletedAttachments().Add(deleted);
  working.getAttachment(0)->addHistory(entry("Ann", Changed, 1));
  stored.updateData(working);
  // Every record of the working copy replaces its stored one, appended in
  // the working copy's order.
  ASSERT_EQ(stored.getAttachments().GetSize(), 2);
  EXPECT_EQ(stored.getAttachment(0)->getLabel(), "A");
  EXPECT_EQ(stored.getAttachment(0)->getHistoryArray().GetSize(), 1);
  EXPECT_EQ(stored.getAttachment(1)->getLabel(), "B");
  EXPECT_FALSE(exists(copy));
}

TEST_F(ModelAttachmentsTest, AStepAddsDeletesAndCollectsRecordsWithTheirRights) {
  auto instance = atAnn();
  KvStepData* a = instance->getCurStepData();
  KvAttachParam param;
  param.m_user = "Ann";
  param.m_attachType = KV_ATTACH_URL;
  param.m_fileName = "http://x";
  param.m_label = "Site";
  KvAttachmentRecord* added = a->addAttachment(param);
  ASSERT_NE(added, nullptr);
  EXPECT_TRUE(added->isURLRecord());
  CString key = added->getKey();
  EXPECT_EQ(key.Find("Ann"), 0);
  KvSecurityOption* option = a->getAttachSecurity().getOption(key);
  ASSERT_NE(option, nullptr);
  EXPECT_EQ(option->canView(), instance->getDefaultSecurity()->canView());
  // A second record under the same key counts the option's users.
  KvAttachParam again;
  again.m_user = "Ann";
  again.m_key = key;
  again.m_position = 0;
  KvAttachmentRecord* placeholder = a->addAttachment(again);
  EXPECT_EQ(option->getUseCount(), 1);
  KvSnapShot* snapshot = instance->getCurSnapShot();
  EXPECT_EQ(snapshot->getAttachment(0), placeholder);
  // Deleting one keeps the option for the other.
  EXPECT_EQ(a->deleteAttachment(placeholder), 0);
  EXPECT_EQ(snapshot->getDeletedAttachments().GetSize(), 1);
  EXPECT_EQ(a->getAttachSecurity().getOption(key), option);
  EXPECT_EQ(a->deleteAttachment(placeholder), -1);

  // Without an author, the mail user is asked for; without mail, refused.
  KvAttachParam anonymous;
  try {
    a->addAttachment(anonymous);
    ADD_FAILURE() << "no author, no mail: no record";
  } catch (KvGenericException* e) {
    EXPECT_EQ(e->getFileName(), "Stepdata");
    EXPECT_EQ(e->getLineNumber(), 437);
  }

  // Collecting: a record whose file the target holds already is skipped.
  KvSnapShot from;
  from.getAttachments().Add(url("http://x", "Site"));
  from.getAttachments().Add(url("http://y", "Other"));
  KvSnapShot to;
  to.getAttachments().Add(url("http://x", "Site"));
  a->collectAttachments(&from, &to);
  ASSERT_EQ(to.getAttachments().GetSize(), 2);
  EXPECT_EQ(to.getAttachment(1)->getLabel(), "Other");

  // Records the participant may not see go, with their rights.
  snapshot->clearAttachmentFlags(a, TRUE);
  a->delNonExistentAttachments();
  EXPECT_EQ(snapshot->getAttachments().GetSize(), 0);
  EXPECT_EQ(a->getAttachSecurity().getOption(key), nullptr);
}

TEST_F(ModelAttachmentsTest, StatusObjectsListOnlyFilesCopiedHere) {
  Flow flow;
  KvSnapShot* org = flow.root().getOrgStepSnapShot();
  org->getAttachments().Add(new KvFileRecord("C:\\docs\\plan.doc", "app"));
  org->getAttachments().Add(copiedFile("C:\\docs\\sheet.xls", "cells"));
  org->getAttachments().Add(url("http://x", "Site"));
  std::unique_ptr<KvRuntimeRoot> status(flow.root().asRuntimeObject("Olga", "olga@x"));
  ASSERT_TRUE(status->isMonitorObject());
  CStringArray files;
  status->getAllAttachedFiles(files);
  ASSERT_EQ(files.GetSize(), 1);
  EXPECT_EQ(files[0], workWin("db\\sheet.xls").c_str());
  // The instance's records became read-only when it was made.
  EXPECT_TRUE(status->getOrgStepSnapShot()->getAttachment(0)->isReadOnly());
  status->removeAllAttachedFiles();
  EXPECT_FALSE(exists(workDir() + "/db/sheet.xls"));
}

TEST_F(ModelAttachmentsTest, ValidationReportsAttachmentsThatCannotBeUsed) {
  for (bool assigned : {false, true}) {
    Flow flow;
    flow.step("A", {{"Ann", "ann@x"}});
    flow.route("org", "A");
    KvSnapShot* org = flow.root().getOrgStepSnapShot();
    KvAttachmentRecord* record;
    if (assigned)
      record = new KvFileRecord("C:\\nowhere\\gone.doc", "app");
    else
      record = new KvAttachmentRecord("app");
    record->setLabel("Form");
    org->getAttachments().Add(record);
    KvValidation validation;
    validation.reset(0);
    flow.root().isValid(validation);
    std::vector<KvValidationFinding> findings;
    validation.getFindings(findings);
    bool found = false;
    for (const KvValidationFinding& f : findings)
      found |= f.messageId == (assigned ? 12778u : 12779u) && f.isError == (assigned ? TRUE : FALSE);
    EXPECT_TRUE(found) << assigned;
    EXPECT_EQ(validation.hasAttachments(), 1);
  }
}

TEST_F(ModelAttachmentsTest, PastedStepsKeepTheirRightsToTheSameDocuments) {
  Flow source;
  KvSnapShot* sourceOrg = source.root().getOrgStepSnapShot();
  KvAttachmentRecord* doc = url("http://doc", "Doc");
  doc->setKey("k1");
  sourceOrg->getAttachments().Add(doc);
  KvUserStepData* step = source.step("A", {{"Ann", "ann@x"}});
  auto* rights = new KvSecurityOption;
  rights->setEdit(FALSE);
  rights->setRemove(TRUE);
  step->getAttachSecurity().addEntry("k1", rights);
  KvObjArray chosen;
  chosen.Add(step);
  std::unique_ptr<KvStepCollection> clip(source.root().createCopyOfSteps(chosen));
  ASSERT_EQ(clip->getAttachments().GetSize(), 1);
  EXPECT_NE(clip->getAttachmentRec("http://doc"), nullptr);

  // The target workflow knows the document under another key.
  Flow target;
  KvAttachmentRecord* same = url("http://doc", "Doc");
  same->setKey("k2");
  target.root().getOrgStepSnapShot()->getAttachments().Add(same);
  target["org"]->getAttachSecurity().addEntry("k2", new KvSecurityOption);
  std::unique_ptr<KvObjArray> pasted(target.root().copyStepsFromColl(*clip));
  ASSERT_EQ(pasted->GetSize(), 1);
  KvSecurityOption* merged =
      static_cast<KvStepData*>(pasted->GetAt(0))->getAttachSecurity().getOption("k2");
  ASSERT_NE(merged, nullptr);
  EXPECT_FALSE(merged->canEdit());
  EXPECT_TRUE(merged->canRemove());
}

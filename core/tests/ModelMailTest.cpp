// The workflow model with a mail system behind it: the checks with mail
// running and without (each finding has its case in the validation test),
// roles and the originator role made concrete when a workflow is sent, the
// mail user as the author of attachments and in the keys of delivered
// items, and a workflow built, checked, saved, reopened and sent.
#include <memory>
#include <vector>

#include "ModelMailTest.h"
#include "xebase/attachments/KvAttachParam.h"
#include "xebase/attachments/KvAttachmentRecord.h"
#include "xebase/model/KvEMailUserInfo.h"
#include "xebase/model/KvRTUserProperties.h"
#include "xebase/model/KvRoleArray.h"
#include "xebase/model/KvRuntimeRootKey.h"
#include "xebase/model/KvSnapShot.h"
#include "xebase/model/KvValidation.h"

TEST_F(ModelMailTest, TheChecksAskTheMailSystemAndTheRoleFiles) {
  {
    Flow flow;
    knownNames(flow);
    flow.user("A")->getProperties().getUsers().Add(new KvUserProperties("Team", KvWFRoleInfo::SHARED_ROLE));
    BOOL valid = FALSE;
    EXPECT_EQ(findingsOf(flow.root(), &valid), "");
    EXPECT_TRUE(valid);
  }
  // Without mail every name is a finding; a cancelled start shows nothing.
  ASSERT_TRUE(m_office.useAs(""));
  Flow flow;
  knownNames(flow);
  answer("CANCEL You must log in*");
  KvValidation validation;
  validation.reset(1);
  EXPECT_FALSE(flow.root().isValid(validation));
  EXPECT_EQ(validation.getWorkflowValidation().getMonitorUsers().GetSize(), 1);
  EXPECT_FALSE(boxShown("The launching of mail has been canceled."));
  // A start that fails is told once for the whole workflow, not per check.
  answer("OK You must log in*");
  flow.step("B", {{"Bob Baker", "bob"}});
  flow.route("A", "B");
  validation.reset(1);
  EXPECT_FALSE(flow.root().isValid(validation));
  int told = 0;
  for (const auto& box : vlm::user::readMsgBoxLog())
    told += box.text.find("has timed out") != std::string::npos;
  EXPECT_EQ(told, 1);
}

TEST_F(ModelMailTest, RolesBecomeTheirMembersWhenTheWorkflowIsSent) {
  Flow flow;
  KvOrgStepProperties* properties = flow.root().getOrgStepProp();
  properties->getMonitors().Add(new KvUserProperties("Bobby Tables", "bobby", 0L));
  properties->getMonitors().Add(new KvUserProperties("Team", KvWFRoleInfo::SHARED_ROLE));
  properties->getReportUsers().Add(new KvUserProperties("", KvUserProperties::ORIGINATOR_PROP));
  flow.step("A");
  flow.user("A")->getProperties().getUsers().Add(new KvUserProperties("Team", KvWFRoleInfo::SHARED_ROLE));
  flow.user("A")->getProperties().getUsers().Add(new KvUserProperties("Gone", KvWFRoleInfo::SHARED_ROLE));
  flow.route("org", "A");
  std::unique_ptr<KvRuntimeRoot> instance(flow.root().asRuntimeObject("Alice Able", "alice"));
  // The monitors: Bobby once (listed and in the team), then Bob.
  KvOwningList<KvObjArray>& monitors = instance->getOrgStepProp()->getMonitors();
  ASSERT_EQ(monitors.GetSize(), 2);
  EXPECT_EQ(static_cast<KvUserProperties*>(monitors[0])->getEmailAddress(), "bobby");
  EXPECT_EQ(static_cast<KvUserProperties*>(monitors[1])->getEmailAddress(), "bob");
  // The originator role is the current mail user.
  KvUserStepData* report = instance->getUserStepData(2);
  ASSERT_NE(report, nullptr);
  KvObjArray reportUsers;
  report->getAllRuntimeUsers(reportUsers, 0);
  ASSERT_EQ(reportUsers.GetSize(), 1);
  EXPECT_EQ(static_cast<KvRTUserProperties*>(reportUsers[0])->getEmailAddress(), "alice");
  // The team's members work at A; the role that is not there is dropped.
  KvObjArray users;
  instance->getStepData(1)->getAllRuntimeUsers(users, 0);
  ASSERT_EQ(users.GetSize(), 2);
  CString name;
  static_cast<KvRTUserProperties*>(users[0])->getDisplayName(name);
  EXPECT_EQ(name, "Team:Bob Baker");
  EXPECT_EQ(static_cast<KvRTUserProperties*>(users[1])->getEmailAddress(), "bobby");
}

TEST_F(ModelMailTest, TheMailUserAuthorsAttachmentsAndKeysDeliveredItems) {
  Flow flow;
  flow.step("A", {{"Alice", "ZQP:alice"}});
  flow.route("org", "A");
  std::unique_ptr<KvRuntimeRoot> instance(flow.root().asRuntimeObject("Olga", "olga@x"));
  KvObjArray copies;
  instance->prepForRoutingToNextSteps(copies);
  ASSERT_EQ(copies.GetSize(), 1);
  std::unique_ptr<KvRuntimeRoot> item(static_cast<KvRuntimeRoot*>(copies[0]));

  // The address form differs from the mail user's: the key takes hers.
  KvRuntimeRootKey* old = nullptr;
  CString user;
  ASSERT_TRUE(item->fixKeyOfDeliveredTway(old, user));
  std::unique_ptr<KvRuntimeRootKey> oldKey(old);
  ASSERT_TRUE(oldKey);
  EXPECT_EQ(oldKey->getUserKey().getEmailAddress(), "ZQP:alice");
  EXPECT_EQ(user, "Alice Able");
  EXPECT_EQ(item->getDatabaseKey()->getUserKey().getEmailAddress(), "alice");
  EXPECT_EQ(item->getCurSnapShotKey().getUserKey().getEmailAddress(), "alice");
  KvObjArray keys;
  item->getDatabaseKeys("ZQP:ALICE", keys);
  ASSERT_EQ(keys.GetSize(), 1);
  EXPECT_EQ(static_cast<KvRuntimeRootKey*>(keys[0])->getStepIndex(), 1);
  EXPECT_EQ(static_cast<KvRuntimeRootKey*>(keys[0])->getUserKey().getEmailAddress(), "alice");
  keys.cleanAll();

  // An attachment without an author is the mail user's.
  instance->setCurSnapShotKey(KvSnapShotKey(1, KvUserKey("ZQP:alice")));
  instance->createCurRuntimeData(nullptr, "", CTime(1700000000));
  KvAttachParam param;
  param.m_attachType = KV_ATTACH_URL;
  param.m_fileName = "http://x";
  KvAttachmentRecord* record = instance->getCurStepData()->addAttachment(param);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->getKey().Find("Alice Able"), 0);
}

TEST_F(ModelMailTest, BuiltCheckedSavedReopenedAndSent) {
  Flow flow;
  knownNames(flow);
  KvAuthorControl author;
  EXPECT_EQ(findingsOf(flow.root()), "");
  std::string path = workWin("budget.wfd");
  ASSERT_TRUE(author.saveTaskway(flow.root(), path.c_str()));
  std::unique_ptr<KvRoot> reopened(author.openTaskway(path.c_str(), TRUE));
  ASSERT_TRUE(reopened);
  EXPECT_EQ(findingsOf(*reopened), "");
  KvEMailUserInfo me;
  ASSERT_EQ(KvMailMgr().mailWhoami(me), 0u);
  std::unique_ptr<KvRuntimeRoot> instance(reopened->asRuntimeObject(me.getName(), me.getEmailAddress()));
  ASSERT_TRUE(instance);
  KvObjArray copies;
  instance->prepForRoutingToNextSteps(copies);
  ASSERT_EQ(copies.GetSize(), 1);
  std::unique_ptr<KvRuntimeRoot> bob(static_cast<KvRuntimeRoot*>(copies[0]));
  EXPECT_EQ(bob->getDatabaseKey()->getUserKey().getEmailAddress(), "bob");
  EXPECT_EQ(bob->getDatabaseKey()->getName(), "Alice Able");
}

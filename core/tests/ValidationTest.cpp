// Checking a workflow before it is sent, with mail running and role files
// behind it: the exact findings of the check dialog's problem list for each
// defect, with their severity.
#include <sys/stat.h>

#include <functional>

#include "ModelMailTest.h"
#include "xebase/model/KvAgentInfo.h"
#include "xebase/attachments/KvAttachmentRecord.h"
#include "xebase/foundation/KvDbFile.h"
#include "xebase/attachments/KvFileRecord.h"
#include "xebase/model/KvSnapShot.h"
#include "xebase/model/KvValidation.h"

// Starts from a workflow that passes the check, breaks it in one way at a time and compares the
// list of findings that comes back. The fixture adds an agents directory with one saved agent,
// scan.agt, whose field Invoice the agent cases depend on. Findings are written as numbers in the
// order they are reported, and a question mark after a number marks a warning. Warnings count too:
// a workflow is valid only when the list is empty.
class ValidationTest : public ModelMailTest {
 protected:
  void SetUp() override {
    ModelMailTest::SetUp();
    ASSERT_EQ(mkdir((workDir() + "/agents").c_str(), 0755), 0);
    setting(KvAgentItem::REMOTE_KEY, workWin("agents"));
    KvAgentInfo info;
    info.setFileName("scan.agt");
    info.setLabel("Scanner");
    auto* field = new KvAgentInfoField;
    field->setName("Invoice");
    info.getFieldArray().Add(field);
    KvDbFile::saveObject(&info, workWin("agents\\scan.agt").c_str());
  }
};

TEST_F(ValidationTest, EveryFindingWithItsSeverity) {
  // The return types are spelled out because a lambda would otherwise return the list by value,
  // and the defects must change the list inside the flow.
  auto users = [](Flow& f) -> KvOwningList<KvObjArray>& { return f.user("A")->getProperties().getUsers(); };
  auto monitors = [](Flow& f) -> KvOwningList<KvObjArray>& { return f.root().getOrgStepProp()->getMonitors(); };
  auto reportUsers = [](Flow& f) -> KvOwningList<KvObjArray>& {
    return f.root().getOrgStepProp()->getReportUsers();
  };
  auto attach = [](Flow& f, KvAttachmentRecord* record) {
    record->setLabel("Plan");
    f.root().getOrgStepSnapShot()->getAttachments().Add(record);
  };
  struct Case {
    const char* findings;
    std::function<void(Flow&)> defect;
  } cases[] = {
      {"", [](Flow&) {}},
      {"", [&](Flow& f) { users(f).Add(new KvUserProperties("Team", KvWFRoleInfo::SHARED_ROLE)); }},
      {"12777", [](Flow& f) { f.root().getOrgStepProp()->setSubject(""); }},
      {"12792", [&](Flow& f) { reportUsers(f).cleanAll(); }},
      {"12789?", [&](Flow& f) { monitors(f).cleanAll(); }},
      {"12779?", [&](Flow& f) { attach(f, new KvAttachmentRecord("app")); }},  // no file yet
      {"12778", [&](Flow& f) { attach(f, new KvFileRecord("C:\\gone\\plan.doc", "app")); }},
      {"12790", [&](Flow& f) { monitors(f).Add(new KvUserProperties("Gone", KvWFRoleInfo::SHARED_ROLE)); }},
      {"12791", [&](Flow& f) { monitors(f).Add(new KvUserProperties("Nobody", "nobody", 0L)); }},
      {"12793", [&](Flow& f) { reportUsers(f).Add(new KvUserProperties("Empty", KvWFRoleInfo::SHARED_ROLE)); }},
      {"12794", [&](Flow& f) { reportUsers(f).Add(new KvUserProperties("Nobody", "nobody", 0L)); }},
      {"12780", [](Flow& f) {
         // CTime(1000) lies in the first hour of 1970, so the absolute due time has long passed.
         KvDeadline& d = f.user("A")->getProperties().getDeadline();
         d.setKind(KvDeadline::ABSOLUTE_DEADLINE);
         d.setDueTime(CTime(1000));
       }},
      {"12781", [](Flow& f) {
         // The alarm span of 7200 seconds is longer than the 3600 seconds allowed for the step, so
         // the alarm would have to come before the step begins.
         KvDeadline& d = f.user("A")->getProperties().getDeadline();
         d.setKind(KvDeadline::RELATIVE_DEADLINE);
         d.setDueSpan(CTimeSpan(3600));
         d.setAlarm(TRUE);
         d.setAlarmSpan(CTimeSpan(7200));
       }},
      {"12775", [](Flow& f) { f.step("B", {{"Bob Baker", "bob"}}); }},
      {"12776?", [](Flow& f) { f.user("A")->getProperties().setInstructions(""); }},
      {"12774?", [](Flow& f) {
         // Only Yes gets a route to B, which leaves No leading nowhere. B itself is reached, so
         // 12775 does not appear as well.
         f.user("A")->getProperties().getResponses().Add("Yes");
         f.user("A")->getProperties().getResponses().Add("No");
         f.step("B", {{"Bob Baker", "bob"}});
         f.route("A", "B", {"Yes"});
       }},
      {"12782", [](Flow& f) {
         // No file of this name is in the agents directory; the fixture saves only scan.agt.
         KvAgentInfo info;
         info.setFileName("missing.agt");
         f["A"]->setAgentInfo(&info);
       }},
      {"12783?", [](Flow& f) {  // the agent's field names an attachment the workflow lacks
         KvAgentInfo info;
         info.setFileName("scan.agt");
         f["A"]->setAgentInfo(&info);
       }},
      {"12788", [&](Flow& f) { users(f).cleanAll(); }},
      {"12786", [&](Flow& f) { users(f).Add(new KvUserProperties("Strangers", KvWFRoleInfo::SHARED_ROLE)); }},
      {"12785", [&](Flow& f) { users(f).Add(new KvUserProperties("Empty", KvWFRoleInfo::SHARED_ROLE)); }},
      {"12784", [&](Flow& f) { users(f).Add(new KvUserProperties("Gone", KvWFRoleInfo::SHARED_ROLE)); }},
      {"12787", [&](Flow& f) { users(f).Add(new KvUserProperties("Nobody", "nobody", 0L)); }},
      // Findings come in the dialog's order: the workflow's, then the steps'.
      {"12777 12789? 12775 12787", [&](Flow& f) {
         // The defects at B are a missing route into it (12775) and an unknown user (12787), and
         // both follow the two findings of the workflow itself.
         f.root().getOrgStepProp()->setSubject("");
         monitors(f).cleanAll();
         f.step("B", {{"Nobody", "nobody"}});
       }},
  };
  // Each case gets a flow of its own, so defects cannot add up. The cases with an empty string
  // show that the starting flow has no findings, and so that each number comes from its defect
  // alone.
  for (const Case& c : cases) {
    Flow flow;
    knownNames(flow);
    c.defect(flow);
    // Starts as FALSE so that a valid workflow passes only if the check really sets it.
    BOOL valid = FALSE;
    EXPECT_EQ(findingsOf(flow.root(), &valid), c.findings);
    EXPECT_EQ(valid, *c.findings == '\0') << c.findings;
  }
}

TEST_F(ValidationTest, AWorkflowOfOneStepAndAStepWithWarningsOnly) {
  Flow single;
  // Starts as TRUE, the opposite of the expected result, so a check that left it alone would be
  // noticed.
  BOOL valid = TRUE;
  // This flow is used as built, without the known names, so subject, report users and monitors are
  // missing too. 12773 is the finding for having just one step.
  EXPECT_EQ(findingsOf(single.root(), &valid), "12773 12777 12792 12789?");
  EXPECT_FALSE(valid);

  // Only a warning at A (no instructions): still a step record, still not
  // valid. The originator role as report user is no role to look up.
  Flow flow;
  knownNames(flow);
  flow.root().getOrgStepProp()->getReportUsers().cleanAll();
  // The list is emptied first so that the originator is the only report user; left empty, it would
  // give 12792.
  flow.root().getOrgStepProp()->getReportUsers().Add(new KvUserProperties("", KvUserProperties::ORIGINATOR_PROP));
  flow.user("A")->getProperties().setInstructions("");
  // A has a response but no step after it, and still no 12774 is expected.
  flow.user("A")->getProperties().getResponses().Add("Yes");
  EXPECT_EQ(findingsOf(flow.root(), &valid), "12776?");
  EXPECT_FALSE(valid);
  KvValidation validation;
  // The check is run again directly, because the string of findings does not show the records
  // behind it.
  validation.reset(0);
  EXPECT_FALSE(flow.root().isValid(validation));
  // Only A has a record, so a step without findings adds none.
  ASSERT_EQ(validation.getStepValidations().GetSize(), 1);
  // An end step with responses counts as routable.
  EXPECT_TRUE(static_cast<KvStepValidation*>(validation.getStepValidations()[0])->areResponsesRoutable());
  // Checking again starts afresh.
  validation.reset(0);
  // The reset alone must clear both the step records and the workflow's checked object, or the
  // results of one check would show up in the next.
  EXPECT_EQ(validation.getStepValidations().GetSize(), 0);
  EXPECT_EQ(validation.getWorkflowValidation().getCheckedObject(), nullptr);
}

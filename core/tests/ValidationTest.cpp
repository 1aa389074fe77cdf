// Checking a workflow before it is sent: every finding of the check
// dialog's problem list, with its severity.
#include <sys/stat.h>

#include <functional>
#include <vector>

#include "ModelTest.h"
#include "xebase/KvAgentInfo.h"
#include "xebase/KvDbFile.h"
#include "xebase/KvValidation.h"

namespace {

bool has(const std::string& findings, const std::string& id) {
  return (" " + findings + " ").find(" " + id + " ") != std::string::npos;
}

// A workflow with subject, report user and monitor, and one participant
// step that is routed, instructed and without deadline.
void base(Flow& flow) {
  KvOrgStepProperties* properties = flow.root().getOrgStepProp();
  properties->setSubject("Budget");
  properties->getReportUsers().Add(new KvUserProperties("Olga", "olga@x", 0L));
  properties->getMonitors().Add(new KvUserProperties("Mia", "mia@x", 0L));
  flow.step("A", {{"Ann", "ann@x"}}, {"Yes"});
  flow.route("org", "A");
}

}  // namespace

class ValidationTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    ASSERT_EQ(mkdir((workDir() + "/agents").c_str(), 0755), 0);
    setSetting(KvAgentItem::REMOTE_KEY, workWin("agents"));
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
  struct Case {
    const char* id;
    std::function<void(Flow&)> defect;
  } cases[] = {
      {"12777", [](Flow& f) { f.root().getOrgStepProp()->setSubject(""); }},
      {"12792", [](Flow& f) { f.root().getOrgStepProp()->getReportUsers().cleanAll(); }},
      {"12789?", [](Flow& f) { f.root().getOrgStepProp()->getMonitors().cleanAll(); }},
      {"12790", [](Flow& f) {
         f.root().getOrgStepProp()->getMonitors().Add(
             new KvUserProperties("Auditors", KvWFRoleInfo::SHARED_ROLE));
       }},
      {"12791", [](Flow&) {}},  // mail is not running: every monitor is unknown
      {"12793", [](Flow& f) {
         f.root().getOrgStepProp()->getReportUsers().Add(
             new KvUserProperties("Board", KvWFRoleInfo::PERSONAL_ROLE));
       }},
      {"12794", [](Flow&) {}},
      {"12780", [](Flow& f) {
         KvDeadline& d = f.user("A")->getProperties().getDeadline();
         d.setKind(KvDeadline::ABSOLUTE_DEADLINE);
         d.setDueTime(CTime(1000));
       }},
      {"12781", [](Flow& f) {
         KvDeadline& d = f.user("A")->getProperties().getDeadline();
         d.setKind(KvDeadline::RELATIVE_DEADLINE);
         d.setDueSpan(CTimeSpan(3600));
         d.setAlarm(TRUE);
         d.setAlarmSpan(CTimeSpan(7200));
       }},
      {"12775", [](Flow& f) { f.step("B", {{"Bob", "bob@x"}}); }},
      {"12776?", [](Flow& f) { f.user("A")->getProperties().setInstructions(""); }},
      {"12774?", [](Flow& f) {
         f.user("A")->getProperties().getResponses().Add("No");
         f.step("B", {{"Bob", "bob@x"}});
         f.route("A", "B", {"Yes"});
       }},
      {"12782", [](Flow& f) {
         KvAgentInfo info;
         info.setFileName("missing.agt");
         f["A"]->setAgentInfo(&info);
       }},
      {"12783?", [](Flow& f) {
         KvAgentInfo info;
         info.setFileName("scan.agt");
         f["A"]->setAgentInfo(&info);
       }},
      {"12788", [](Flow& f) { f.user("A")->getProperties().getUsers().cleanAll(); }},
      {"12786", [](Flow& f) {
         f.user("A")->getProperties().getUsers().Add(
             new KvUserProperties("Sales", KvWFRoleInfo::SHARED_ROLE));
       }},
      {"12787", [](Flow&) {}},
  };
  for (const Case& c : cases) {
    Flow flow;
    base(flow);
    c.defect(flow);
    BOOL valid = TRUE;
    std::string findings = findingsOf(flow.root(), &valid);
    EXPECT_TRUE(has(findings, c.id)) << c.id << " in [" << findings << "]";
    EXPECT_FALSE(valid) << c.id;
    EXPECT_FALSE(has(findings, "12773")) << c.id;
  }
}

TEST_F(ValidationTest, AWorkflowOfOneStepAndAStepWithWarningsOnly) {
  Flow single;
  BOOL valid = TRUE;
  EXPECT_EQ(findingsOf(single.root(), &valid), "12773 12777 12792 12789?");
  EXPECT_FALSE(valid);

  // Only warnings at A: still a step record, still not valid.
  Flow flow;
  base(flow);
  flow.root().getOrgStepProp()->getMonitors().cleanAll();
  flow.root().getOrgStepProp()->getReportUsers().cleanAll();
  flow.root().getOrgStepProp()->getReportUsers().Add(
      new KvUserProperties("", KvUserProperties::ORIGINATOR_PROP));
  flow.user("A")->getProperties().getUsers().cleanAll();
  KvValidation validation;
  validation.reset(0);
  EXPECT_FALSE(flow.root().isValid(validation));
  ASSERT_EQ(validation.getStepValidations().GetSize(), 1);
  // An end step with responses counts as routable.
  EXPECT_TRUE(static_cast<KvStepValidation*>(validation.getStepValidations()[0])->areResponsesRoutable());
  // Checking again starts afresh.
  validation.reset(0);
  EXPECT_EQ(validation.getStepValidations().GetSize(), 0);
  EXPECT_EQ(validation.getWorkflowValidation().getCheckedObject(), nullptr);
}

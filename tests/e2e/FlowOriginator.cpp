// The workflow driver's originator and tracker: sending the workflow,
// showing its status objects, and reassigning or resending a step's work
// item from its holder.
#include <cstdio>
#include <memory>

#include "FlowDriver.h"
#include "xebase/attachments/KvAttachParam.h"
#include "xebase/attachments/KvAttachmentRecord.h"
#include "xebase/model/KvAuthorControl.h"
#include "xebase/model/KvEMailUserInfo.h"
#include "xebase/mail/KvMailMgr.h"
#include "xebase/model/KvOrgStepData.h"
#include "xebase/model/KvOrgStepProperties.h"
#include "xebase/model/KvRTUserProperties.h"
#include "xebase/store/KvRuntimeControl.h"
#include "xebase/model/KvRuntimeRoot.h"
#include "xebase/model/KvSnapShot.h"
#include "xebase/model/KvTwayRecordSet.h"
#include "xebase/model/KvTwayRouteData.h"
#include "xebase/model/KvUserProperties.h"
#include "xebase/model/KvUserStepData.h"

namespace {

using flow::text;

KvUserStepData* step(KvRuntimeRoot& root, const char* name, const char* user, const char* address,
                     std::initializer_list<const char*> responses) {
  KvUserStepData* step = root.newUserStepData(name, KvStepData::ORDINARY_STEP);
  step->getProperties().getUsers().Add(new KvUserProperties(user, address, 0L));
  for (const char* response : responses) step->getProperties().getResponses().Add(response);
  return step;
}

const char* stateText(LONG state) {
  switch (state) {
    case KvStepData::STATE_ROUTED_HERE: return "work routed here";
    case KvStepData::STATE_SOME_DONE: return "some done";
    case KvStepData::STATE_ALL_DONE: return "done";
    default: return "waiting";
  }
}

// The tracker's work on the holder of a step's work item in each status
// object: its leaf user who has not finished.
template <class Work>
int eachHolder(const char* stepName, Work work) {
  KvRuntimeControl control;
  KvTwayRecordSet set;
  control.getAllMonitorObjects(set);
  int failures = 0, found = 0;
  while (std::unique_ptr<KvRuntimeRoot> object{set.getNext()}) {
    KvObjArray steps;
    object->getAllUserStepData(steps);
    for (int i = 0; i < steps.GetSize(); ++i) {
      auto* at = static_cast<KvUserStepData*>(steps[i]);
      if (at->getName() != stepName) continue;
      KvObjArray users;
      at->getAllLeafRTUsers(users, 0);
      for (int u = 0; u < users.GetSize(); ++u) {
        auto* user = static_cast<KvRTUserProperties*>(users[u]);
        if (user->getSnapShot() && user->getSnapShot()->getState() != KvSnapShot::OPEN) continue;
        ++found;
        failures += !work(control, *at, *user);
        break;
      }
    }
  }
  if (!found) std::printf("  nobody holds %s\n", stepName);
  return failures || !found ? 2 : 0;
}

// The two-step workflow "Budget": Review by bob with the responses approve
// and reject; approve routes on to Sign by carol. The sender tracks it (with
// the monitors named by their addresses) and receives its final report.
std::unique_ptr<KvRuntimeRoot> budget(KvEMailUserInfo& me, char** monitors, int monitorCount, int steps) {
  CString name = "Budget", user = me.getName(), address = me.getEmailAddress();
  std::unique_ptr<KvRuntimeRoot> definition(
      KvAuthorControl().createTaskway(name, KvRoot::OWNER_LOCAL_STORE, user, address, KvRoot::TYPE_NEW));
  KvOrgStepProperties& org = *definition->getOrgStepProp();
  org.setSubject("Budget 2027");
  org.getMonitors().Add(new KvUserProperties(me.getName(), me.getEmailAddress(), 0L));
  for (int i = 0; i < monitorCount; ++i) org.getMonitors().Add(new KvUserProperties(monitors[i], monitors[i], 0L));
  // The workflow ends with the report step, which goes to its report users.
  org.getReportUsers().Add(new KvUserProperties(me.getName(), me.getEmailAddress(), 0L));
  KvUserStepData* review = step(*definition, "Review", "Bob Baker", "bob", {"approve", "reject"});
  KvUserStepData* sign = step(*definition, "Sign", "Carol Cole", "carol", {"done"});
  // Each step at a place of its own on the designer's canvas, left to right
  // (the canvas's units: hundredths of an inch, y upwards).
  definition->getOrgStepData()->setPosition(30, -150);
  review->setPosition(200, -150);
  sign->setPosition(370, -150);
  definition->newKvTwayRouteData("", definition->getOrgStepData(), review);
  definition->newKvTwayRouteData("", review, sign)->getResponses().Add("approve");
  // Longer workflows (for measuring) go on from Sign, one step after another.
  for (int i = 3; i <= steps; ++i) {
    CString name;
    name.Format("Step %d", i);
    KvUserStepData* next = step(*definition, name, "Carol Cole", "carol", {"done"});
    next->setPosition(30 + 170 * (i % 4), -150 - 150 * (i / 4));
    definition->newKvTwayRouteData("", sign, next);
    sign = next;
  }
  return definition;
}

// The file as the workflow's attachment "budget.txt", added by the user.
std::unique_ptr<KvAttachParam> budgetAttachment(KvEMailUserInfo& me, const char* file) {
  auto attach = std::make_unique<KvAttachParam>();
  attach->m_attachType = KV_ATTACH_FILE;
  attach->m_fileName = file;
  attach->m_label = "budget.txt";
  attach->m_user = me.getName();
  return attach;
}

}  // namespace

int flow::send(const char* file, char** monitors, int monitorCount, int steps) {
  KvMailMgr mail;
  KvEMailUserInfo me;
  UINT said = 0;
  if (!mail.isMailRunning(said, FALSE) || mail.mailWhoami(me) != 0) return std::printf("no mail user\n"), 1;
  // A send that stopped part-way left its definition, as the designer's
  // open document keeps it: sending it again goes on with that workflow.
  const char* kept = "C:\\Budget.wfd";
  std::unique_ptr<KvRuntimeRoot> definition(KvRuntimeRoot::loadFromFile(kept));
  if (!definition) definition = budget(me, monitors, monitorCount, steps);
  KvOrgStepProperties& org = *definition->getOrgStepProp();
  // With the file attached to the originator's step on its way out.
  std::unique_ptr<KvAttachParam> attach = budgetAttachment(me, file);
  bool attached = true;
  KvRuntimeControl control;
  int sent = control.executeTaskway(*definition, [&](KvRuntimeRoot& instance) {
    attached = instance.getCurStepData()->addAttachment(*attach) != nullptr;
    return attached;
  });
  if (!attached) return std::printf("cannot attach %s\n", file), 1;
  if (sent)
    DeleteFileA(kept);
  else
    definition->saveObject(kept);
  std::printf("%s sent \"%s\" with %s: Review by Bob Baker, then on approve Sign by Carol Cole, "
              "then the report to %s; %s\n",
              text(me.getName()), text(org.getSubject()), text(attach->m_label), text(me.getName()),
              sent ? "every message went out" : "a message failed");
  return sent ? 0 : 2;
}

int flow::status() {
  KvRuntimeControl control;
  KvTwayRecordSet set;
  control.getAllMonitorObjects(set);
  while (std::unique_ptr<KvRuntimeRoot> object{set.getNext()}) {
    std::printf("  \"%s\"%s:", text(object->getOrgStepProp()->getSubject()),
                object->isCompleted() ? " (finished)" : "");
    // The participants' steps, without the report.
    KvObjArray steps;
    object->getAllUserStepData(steps);
    for (int i = 0; i < steps.GetSize(); ++i) {
      auto* s = static_cast<KvStepData*>(steps[i]);
      if (s->getStepDataType() != KvStepData::ORDINARY_STEP) continue;
      std::printf(" %s %s;", text(s->getName()), stateText(s->getStepTwayState()));
    }
    std::printf("\n");
  }
  return 0;
}


int flow::reassign(const char* stepName, const char* address) {
  return eachHolder(stepName, [&](KvRuntimeControl& control, KvUserStepData& at,
                                  KvRTUserProperties& holder) {
    CString from = holder.getAuthoredName();
    int done = control.reassignWorkItemFromMonitorObject(at, holder, address, address, "please take this over");
    std::printf("  reassigned %s from %s to %s: %s\n", stepName, text(from), address,
                done ? "every message went out" : "FAILED");
    return done != 0;
  });
}

int flow::resend(const char* stepName) {
  return eachHolder(stepName, [&](KvRuntimeControl& control, KvUserStepData& at,
                                  KvRTUserProperties& holder) {
    int done = control.resendWorkItemFromMonitorObject(at, holder);
    std::printf("  resent %s to %s: %s\n", stepName, text(holder.getAuthoredName()),
                done ? "every message went out" : "FAILED");
    return done != 0;
  });
}

// Drives FLOWCORE's run-time control on one desktop the way the programs
// will, and prints each stage in a few lines:
//   send FILE         the desktop's user sends the two-step workflow "Budget"
//                     (Review by bob with the responses approve and reject;
//                     approve routes on to Sign by carol) with FILE attached
//   deliver           each new workflow message of the inbox is read as the
//                     delivery program reads it (custom message, attachment)
//                     and handed to the deliver operation of its class
//   complete RESPONSE each open work item of the store is completed with the
//                     response, which selects the routes it goes on by
//   status            the status objects of the store, step by step
#include <cstdio>
#include <memory>
#include <set>
#include <string>

#include "afx/afx.h"
#include "mailbind/xemapi.h"
#include "postoffice/mailsession.h"
#include "xebase/KvAttachParam.h"
#include "xebase/KvAttachmentRecord.h"
#include "xebase/KvAuthorControl.h"
#include "xebase/KvEMailUserInfo.h"
#include "xebase/KvMailMgr.h"
#include "xebase/KvOrgStepData.h"
#include "xebase/KvOrgStepProperties.h"
#include "xebase/KvRTUserProperties.h"
#include "xebase/KvRuntimeControl.h"
#include "xebase/KvRuntimeRoot.h"
#include "xebase/KvRuntimeRootKey.h"
#include "xebase/KvSnapShot.h"
#include "xebase/KvTwayRecordSet.h"
#include "xebase/KvTwayRouteData.h"
#include "xebase/KvUserProperties.h"
#include "xebase/KvUserStepData.h"

namespace {

const char* text(const CString& s) { return static_cast<const char*>(s); }

KvUserStepData* step(KvRuntimeRoot& root, const char* name, const char* user, const char* address,
                     std::initializer_list<const char*> responses) {
  KvUserStepData* step = root.newUserStepData(name, KvStepData::ORDINARY_STEP);
  step->getProperties().getUsers().Add(new KvUserProperties(user, address, 0L));
  for (const char* response : responses) step->getProperties().getResponses().Add(response);
  return step;
}

int send(const char* file) {
  KvMailMgr mail;
  KvEMailUserInfo me;
  UINT said = 0;
  if (!mail.isMailRunning(said, FALSE) || mail.mailWhoami(me) != 0) return std::printf("no mail user\n"), 1;
  CString name = "Budget", user = me.getName(), address = me.getEmailAddress();
  std::unique_ptr<KvRuntimeRoot> definition(
      KvAuthorControl().createTaskway(name, KvRoot::OWNER_LOCAL_STORE, user, address, KvRoot::TYPE_NEW));
  KvOrgStepProperties& org = *definition->getOrgStepProp();
  org.setSubject("Budget 2027");
  org.getMonitors().Add(new KvUserProperties(me.getName(), me.getEmailAddress(), 0L));
  KvUserStepData* review = step(*definition, "Review", "Bob Baker", "bob", {"approve", "reject"});
  KvUserStepData* sign = step(*definition, "Sign", "Carol Cole", "carol", {"done"});
  definition->newKvTwayRouteData("", definition->getOrgStepData(), review);
  definition->newKvTwayRouteData("", review, sign)->getResponses().Add("approve");

  // What the control's executeTaskway does, with the file attached to the
  // originator's step on its way out.
  std::unique_ptr<KvRuntimeRoot> instance(definition->asRuntimeObject(me.getName(), me.getEmailAddress()));
  if (!instance) return std::printf("cannot make the instance\n"), 1;
  KvAttachParam attach;
  attach.m_attachType = KV_ATTACH_FILE;
  attach.m_fileName = file;
  attach.m_label = "budget.txt";
  attach.m_user = me.getName();
  if (!instance->getCurStepData()->addAttachment(attach)) return std::printf("cannot attach %s\n", file), 1;
  KvRuntimeControl control;
  int sent = control.routeTaskway(*instance);
  std::printf("%s sent \"%s\" with %s: Review by Bob Baker, then on approve Sign by Carol Cole; %s\n",
              text(me.getName()), text(org.getSubject()), text(attach.m_label),
              sent ? "every message went out" : "a message failed");
  return sent ? 0 : 2;
}

// ", attached: NAME (N bytes)" for each attached file the item holds.
std::string attachments(KvRuntimeRoot& item) {
  std::string said;
  std::set<std::string> keys;
  KvObjArray snapshots;
  item.getAllPrevSnapShots(snapshots);
  for (int i = 0; i < snapshots.GetSize(); ++i) {
    auto* snapshot = static_cast<KvSnapShot*>(snapshots[i]);
    for (int j = 0; j < snapshot->getAttachments().GetSize(); ++j) {
      KvAttachmentRecord* record = snapshot->getAttachment(j);
      if (!keys.insert(text(record->getKey())).second) continue;
      CFileStatus file;
      LONG size = CFile::GetStatus(record->getFileFullName(), file) ? LONG(file.m_size) : -1;
      said += ", attached: " + std::string(text(record->getLabel())) + " (" + std::to_string(size) + " bytes)";
    }
  }
  return said;
}

int deliver() {
  std::unique_ptr<vlm::po::MailSession> session;
  if (vlm::po::MailSession::logon("", session) != vlm::po::Status::Ok) return std::printf("no mailbox\n"), 1;
  KvRuntimeControl control;
  int failures = 0;
  for (const auto& entry : session->inbox().list()) {
    std::string id = entry.id;
    WORD kind = 0;
    char path[MAX_PATH] = "", cls[XEMAPI_CLASS_SIZE] = "";
    time_t received = 0;
    if (XEMAPIProcessCustomMessages(id.data(), 7, &kind, path, sizeof path, &received, cls) != 0) continue;
    std::string type = cls;
    int exists = 0;
    try {
      if (type.find("VLM.GRAPH") != std::string::npos) {
        // A graph is applied once; its message is then marked read.
        if (entry.flags.find('S') != std::string::npos) continue;
        int ok = control.deliverGraphFile(path);
        XEMAPIMarkAsRead(id.data());
        std::printf("  graph stored: %s\n", ok ? "yes" : "FAILED");
        failures += !ok;
      } else if (type.find("VLM.READER") != std::string::npos) {
        if (control.taskwayObjectExist(id.c_str(), exists, nullptr) && exists) continue;
        std::unique_ptr<KvRuntimeRoot> item(control.deliverTaskwayFile(path, id.c_str(), LONG(received)));
        KvStepData* at = item ? item->getCurStepData() : nullptr;
        std::printf("  work item delivered: step %s of \"%s\"%s\n", at ? text(at->getName()) : "?",
                    item ? text(item->getOrgStepProp()->getSubject()) : "?", item ? attachments(*item).c_str() : "");
        failures += !item;
      } else if (type.find("VLM.MONITOR") != std::string::npos) {
        if (control.monitorObjectExist(id.c_str(), exists, nullptr) && exists) continue;
        std::unique_ptr<KvRuntimeRoot> status(control.deliverMonitorFile(path, id.c_str(), LONG(received)));
        std::printf("  status collated for \"%s\"\n", status ? text(status->getOrgStepProp()->getSubject()) : "?");
        failures += !status;
      }
    } catch (CException* e) {
      char why[256] = "";
      e->GetErrorMessage(why, sizeof why);
      std::printf("  refused: %s\n", why);
      e->Delete();
    }
    DeleteFileA(path);
  }
  return failures ? 2 : 0;
}

int complete(const char* response) {
  KvRuntimeControl control;
  KvTwayRecordSet set;
  control.getAllTaskwayObjects(set);
  int failures = 0;
  while (std::unique_ptr<KvRuntimeRoot> item{set.getNext()}) {
    KvSnapShot* snapshot = item->getCurSnapShot();
    if (!snapshot || snapshot->getState() != KvSnapShot::OPEN) continue;
    snapshot->setResponse(response);
    snapshot->setState(KvSnapShot::COMPLETED);
    CString step = item->getCurStepData()->getName();
    int done = control.completeTaskway(*item);
    std::printf("  completed %s with \"%s\": %s\n", text(step), response,
                done ? "routed on, the item leaves the store" : "routing FAILED, the item stays");
    failures += !done;
  }
  return failures ? 2 : 0;
}

const char* stateText(LONG state) {
  switch (state) {
    case KvStepData::STATE_ROUTED_HERE: return "work routed here";
    case KvStepData::STATE_SOME_DONE: return "some done";
    case KvStepData::STATE_ALL_DONE: return "done";
    default: return "waiting";
  }
}

int status() {
  KvRuntimeControl control;
  KvTwayRecordSet set;
  control.getAllMonitorObjects(set);
  while (std::unique_ptr<KvRuntimeRoot> object{set.getNext()}) {
    std::printf("  \"%s\"%s:", text(object->getOrgStepProp()->getSubject()),
                object->isCompleted() ? " (finished)" : "");
    KvObjArray steps;
    object->getAllStepData(steps);
    for (int i = 0; i < steps.GetSize(); ++i) {
      auto* s = static_cast<KvStepData*>(steps[i]);
      if (s->getStepDataType() != KvStepData::ORDINARY_STEP || s->getName().IsEmpty()) continue;
      std::printf(" %s %s;", text(s->getName()), stateText(s->getStepTwayState()));
    }
    std::printf("\n");
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string command = argc > 1 ? argv[1] : "";
  if (!XEMAPIIsMailRunning(0)) return std::printf("mail does not run\n"), 3;
  int rc = 64;
  if (command == "send" && argc == 3) rc = send(argv[2]);
  else if (command == "deliver") rc = deliver();
  else if (command == "complete" && argc == 3) rc = complete(argv[2]);
  else if (command == "status") rc = status();
  else std::fprintf(stderr, "usage: flow_driver send FILE | deliver | complete RESPONSE | status\n");
  KvMailMgr::logoff();
  return rc;
}

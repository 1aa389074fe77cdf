// The workflow mail: each sender turns a workflow event into messages, one
// per recipient, each carrying a workflow file made for it. The message
// class tells the receiving side what the message carries.
#include <ctime>
#include <memory>

#include "cmdqueue/cmdqueue.h"
#include "support/xecommon.h"
#include "xebase/model/KvDeadline.h"
#include "xebase/model/KvEMailUserInfo.h"
#include "xebase/store/src/KvFileRepository.h"
#include "xebase/mail/KvMailMgr.h"
#include "xebase/model/KvModelMail.h"
#include "xebase/model/KvOrgStepData.h"
#include "xebase/model/KvOrgStepProperties.h"
#include "xebase/model/KvRTUserProperties.h"
#include "xebase/store/KvRuntimeControl.h"
#include "xebase/model/KvRuntimeRoot.h"
#include "xebase/model/KvRuntimeRootKey.h"
#include "xebase/store/KvSendJournal.h"
#include "xebase/model/KvSnapShotKey.h"
#include "xebase/foundation/KvStoreNames.h"
#include "xebase/model/KvUserStepData.h"

namespace {

// The classes the senders give, from the one table of workflow classes.
constexpr const WorkflowMessageClass& ROW_WORKITEM = workflowClassOfKind(CMD_KIND_READER);
constexpr const WorkflowMessageClass& ROW_STATUS = workflowClassOfKind(CMD_KIND_MONITOR);
constexpr const WorkflowMessageClass& ROW_GRAPH = workflowClassOfKind(CMD_KIND_GRAPH);
// The senders below name a class from the table and pack a file type of their own; this stops the
// build when the two no longer match.
static_assert(ROW_WORKITEM.fileType == KvWorkflowFile::WORK_ITEM && ROW_STATUS.fileType == KvWorkflowFile::STATUS &&
              ROW_GRAPH.fileType == KvWorkflowFile::GRAPH);
constexpr const char* CLASS_WORKITEM = ROW_WORKITEM.name;
constexpr const char* CLASS_STATUS = ROW_STATUS.name;
constexpr const char* CLASS_STATUS_IPC = ROW_STATUS.ipcName;
constexpr const char* CLASS_GRAPH = ROW_GRAPH.name;
constexpr const char* CLASS_GRAPH_IPC = ROW_GRAPH.ipcName;
constexpr const char* GRAPH_BODY =
    "Custom message type is lost.  Please open attached file to update workflow database.";

using TaskwayFile = KvFileRepository::TaskwayFile;

// An instance without originator step properties gives an empty subject, and the message then
// shows the prefix alone.
CString subjectOf(KvRuntimeRoot& instance) {
  KvOrgStepProperties* properties = instance.getOrgStepProp();
  return properties ? properties->getSubject() : CString();
}

// A null step is accepted and is no report step.
bool isReportStep(KvStepData* step) {
  return step && (step->getStepDataType() == KvStepData::REPORT_STEP ||
                  step->getStepDataType() == KvStepData::VISIBLE_REPORT_STEP);
}

// Either mail test selects the IPC name here, while statusClass asks only for isQuillPostMail.
const char* graphClass() {
  return KvMailMgr::isQuillPostMail() || KvMailMgr::isQuillPostXTD() ? CLASS_GRAPH_IPC : CLASS_GRAPH;
}

// The status class: the partner's 16-bit transport takes the IPC class
// unless the workflow says otherwise (or, for the plain status message,
// the originator's own step reports).
const char* statusClass(const KvOrgStepProperties* properties, bool fromOriginatorStep) {
  // Missing properties do not prevent the IPC class. With isQuillPostMail true, a flag of 1 or a
  // report from the originator's step gives CLASS_STATUS; with it false the other two conditions
  // do not matter.
  bool ipc = KvMailMgr::isQuillPostMail() && (!properties || properties->getStatusClassFlag() != 1) &&
             !fromOriginatorStep;
  return ipc ? CLASS_STATUS_IPC : CLASS_STATUS;
}

// The body of a work item: the due-date marker when its step has a
// deadline.
CString dueDateBody(KvRuntimeRoot& copy) {
  writeDebugLog(DBG_FAILURE, "runcntrl:setDueDateInMsgBody(E)\r\n");
  CString body;
  KvUserStepData* step = copy.getCurUserStepData();
  // No current step, or a step without a deadline, leaves the body empty.
  const KvDeadline* deadline = step ? &step->getProperties().getDeadline() : nullptr;
  if (deadline && deadline->getKind() != KvDeadline::NO_DEADLINE) {
    // An absolute deadline is taken as it stands; any other kind is a span counted from now, so it
    // starts when the message is built.
    CTime due = deadline->getKind() == KvDeadline::ABSOLUTE_DEADLINE
                    ? deadline->getDueTime()
                    : CTime::GetCurrentTime() + deadline->getDueSpan();
    time_t t = due.GetTime();
    struct tm local {};
    localtime_r(&t, &local);
    // tm_year counts from 1900 and tm_mon from 0. A deadline of 5 March 2024 at 14:30 has 124 and
    // 2 there and gives the marker followed by 2024 3 5 14 30, in the sender's local time and
    // without seconds.
    body.Format("%s %d %d %d %d %d", KvMessage::DUE_DATE_MARKER, local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min);
    writeDebugLog(DBG_FAILURE, "runcntrl:setDueDateInMsgBody -- %s\r\n", static_cast<const char*>(body));
  }
  writeDebugLog(DBG_FAILURE, "runcntrl:setDueDateInMsgBody(X)\r\n");
  return body;
}

// One message of the common build: recipient, subject (prefix and the
// workflow's subject), class, the packed file with its title, body. True
// when sent.
bool sendOne(KvMailMgr& mail, const KvUserProperties& to, UINT prefix, const CString& subject,
             const char* messageClass, const CString& path, UINT title, const CString& body) {
  KvMessage& message = mail.message();
  // The message belongs to the mail manager and serves one recipient after another, so it is reset
  // before it is filled.
  message.reset();
  message.to(to.getAuthoredName(), to.getEmailAddress());
  message.subject(kvStoreText(prefix) + subject);
  message.messageType(messageClass);
  message.attachFile(path, kvStoreText(title));
  message.messageBody(body);
  // send gives 0 for success. The bool turns that round, so senders returning it as int give 1 for
  // sent and 0 for failed, like their other results.
  return message.send() == 0;
}

// The name of a message in the record of the routing under way: its kind
// and its recipient.
CString sentName(const char* kind, const CString& recipient) {
  // The kind keeps different messages to one recipient apart, and upper case makes the spelling of
  // the recipient irrelevant: graph and Ann give GRAPH ANN. Changing the form would stop names
  // already recorded from matching.
  CString name;
  name.Format("%s %s", kind, static_cast<const char*>(recipient));
  name.MakeUpper();
  return name;
}

// The user index is part of the text, so two users behind one mail address stay distinct.
CString userText(const KvUserProperties& user) {
  CString text;
  text.Format("%s\\%ld", static_cast<const char*>(user.getEmailAddress()), static_cast<long>(user.getUserIndex()));
  return text;
}

// The file a sender packed, deleted when the sender is done with it.
struct Packed {
  // Empty until a pack fills it, and then there is nothing to delete. A Packed must outlive the
  // sends that attach its file.
  CString path;
  ~Packed() {
    if (!path.IsEmpty()) DeleteFileA(path);
  }
};

}  // namespace

// Mails the graph to the participants when the instance leaves the originator's step. Having
// nothing to send counts as success, so the early exits return 1.
int KvRuntimeControl::routeTaskwayGraphMsg(KvRuntimeRoot& instance) {
  if (!KvFileRepository::useSeparateGraph()) return 1;
  KvOrgStepData* org = instance.getOrgStepData();
  // Only the originator's own step sends graphs; at a later step the participants are not mailed
  // again.
  if (!org || instance.getCurSnapShotKey().getStepIndex() != org->getIndex()) return 1;
  CString originator = org->getProperties().getOriginator().getEmailAddress();
  // The originator keeps the graph for the status objects to come.
  KvFileRepository::collateGraphObject(instance, originator);
  std::unique_ptr<KvObjArray> participants(instance.getAllParticipants());
  KvMailMgr mail;
  int result = 1;
  for (int i = 0; i < participants->GetSize(); ++i) {
    auto* user = static_cast<KvUserProperties*>(participants->GetAt(i));
    // The originator got the graph through collateGraphObject above and needs no mail.
    if (user->isSameEmailAddress(originator)) continue;
    CString sent = sentName("graph", user->getEmailAddress());
    // A recipient recorded earlier is passed over, so repeating the call after a failure sends
    // only what is still missing.
    if (m_journal && m_journal->wasSent(sent)) continue;
    CString path;
    if (!m_runtime->pack(path, instance, KvWorkflowFile::GRAPH, user->getEmailAddress())) {
      // A file that cannot be packed costs only this participant the graph; the others are still
      // served, and the final result is 0. A failed send ends the loop instead.
      result = 0;
      continue;
    }
    if (!sendOne(mail, *user, IDS_SUBJECT_GRAPH, subjectOf(instance), graphClass(), path, IDS_TASKWAY_WFL,
                 GRAPH_BODY)) {
      // The file stays for the user to send again.
      return 0;
    }
    // Recorded only after the send succeeded; recorded earlier, a failed message would be skipped
    // on the next attempt.
    if (m_journal) m_journal->recordSent(sent);
    DeleteFileA(path);
  }
  return result;
}

// Sends one work item for each copy prepared for the next steps. The first failure ends the loop,
// and items already recorded in the journal are not sent again on a repeat.
int KvRuntimeControl::routeTaskwayDataMsg(KvRuntimeRoot& instance) {
  KvObjArray copies;
  instance.prepForRoutingToNextSteps(copies);
  KvMailMgr mail;
  int result = 1;
  for (int i = 0; i < copies.GetSize() && result; ++i) {
    auto* copy = static_cast<KvRuntimeRoot*>(copies[i]);
    CString key;
    copy->getKeyString(key);
    // Named by the key of the copy and not by the address, so two items for one user count as two
    // messages.
    CString sent = sentName("item", key);
    if (m_journal && m_journal->wasSent(sent)) continue;
    // Declared inside the loop, so each copy's file is deleted before the next copy is packed,
    // whether or not it was sent.
    Packed packed;
    if (!m_runtime->pack(packed.path, *copy, KvWorkflowFile::WORK_ITEM, nullptr)) {
      result = 0;
      break;
    }
    KvRTUserProperties* to = copy->getCurRuntimeUser();
    UINT prefix = isReportStep(copy->getCurStepData()) ? IDS_SUBJECT_REPORT : IDS_SUBJECT_WORKITEM;
    // A copy without a current user has no recipient and counts as a failure.
    if (!to || !sendOne(mail, *to, prefix, subjectOf(*copy), CLASS_WORKITEM, packed.path, IDS_TASKWAY_WFL,
                        dueDateBody(*copy)))
      result = 0;
    else if (m_journal)
      m_journal->recordSent(sent);
  }
  // The loop is left by break and not by return, so the copies are cleaned up after a failure too.
  copies.cleanAll();
  return result;
}

// Packs one status file and mails it to each monitor. A workflow without monitors has nothing to
// report and returns 1.
int KvRuntimeControl::routeMonitorDataMsg(KvRuntimeRoot& instance) {
  KvOrgStepProperties* properties = instance.getOrgStepProp();
  if (!properties || properties->getMonitors().GetSize() == 0) return 1;
  std::unique_ptr<KvRuntimeRoot> status(instance.prepForRoutingToMonitor());
  // The step is taken from the instance being routed, not from the status copy made of it.
  status->completed(isReportStep(instance.getCurStepData()));
  // One file serves the whole list, so it lives until the method returns; deleting it in the loop
  // would leave later monitors without an attachment.
  Packed packed;
  if (!m_monitor->pack(packed.path, *status, KvWorkflowFile::STATUS, nullptr)) return 0;
  KvOrgStepData* org = instance.getOrgStepData();
  // True while the instance stands at the originator's step; statusClass then keeps the plain
  // class.
  bool fromOriginator = org && instance.getCurSnapShotKey().getStepIndex() == org->getIndex();
  KvOwningList<KvObjArray>& monitors = status->getOrgStepProp()->getMonitors();
  KvMailMgr mail;
  for (int i = 0; i < monitors.GetSize(); ++i) {
    auto* monitor = static_cast<KvUserProperties*>(monitors[i]);
    CString sent = sentName("status", monitor->getEmailAddress());
    if (m_journal && m_journal->wasSent(sent)) continue;
    // The first failed send ends the run. Monitors served before it are in the journal, when there
    // is one, and a repeat goes on from the failed one.
    if (!sendOne(mail, *monitor, IDS_SUBJECT_STATUS, subjectOf(*status),
                 statusClass(status->getOrgStepProp(), fromOriginator), packed.path, IDS_TASKWAY_MON, ""))
      return 0;
    if (m_journal) m_journal->recordSent(sent);
  }
  return 1;
}

// Sends the routing information to the users given by getUsersForCountMeOut. Unlike
// routeTaskwayGraphMsg, it stops at the first file that cannot be packed.
int KvRuntimeControl::sendRoutingInfoMsg(KvRuntimeRoot& instance) {
  std::unique_ptr<KvObjArray> users(instance.getUsersForCountMeOut());
  KvMailMgr mail;
  for (int i = 0; i < users->GetSize(); ++i) {
    auto* user = static_cast<KvRTUserProperties*>(users->GetAt(i));
    // Uses the address with the user index, where the graph and status messages use the address
    // alone.
    CString sent = sentName("routing", userText(*user));
    if (m_journal && m_journal->wasSent(sent)) continue;
    CString path;
    // Packed anew for each user, so a failed send leaves behind just the file of that user.
    if (!m_runtime->packRoutingInfo(path, instance)) return 0;
    if (!sendOne(mail, *user, IDS_SUBJECT_GRAPH, subjectOf(instance), graphClass(), path, IDS_TASKWAY_WFL,
                 GRAPH_BODY))
      return 0;  // the file stays
    if (m_journal) m_journal->recordSent(sent);
    DeleteFileA(path);
  }
  return 1;
}

// Sends the graph to the new holder of a reassigned item. The journal is not consulted, so a
// repeated call mails it again, and the file is deleted even when the send fails.
int KvRuntimeControl::routeReassignGraphMsg(KvRuntimeRoot& instance, CString newName, CString newAddress) {
  if (!KvFileRepository::useSeparateGraph()) return 1;
  std::unique_ptr<KvRuntimeRoot> graph(instance.createReassignGraph());
  Packed packed;
  if (!m_runtime->pack(packed.path, *graph, KvWorkflowFile::REASSIGN_GRAPH, newAddress)) return 0;
  // Built from the name and address alone; the index 0 stands in for a user not looked up here.
  KvUserProperties to(newName, newAddress, 0L);
  KvMailMgr mail;
  return sendOne(mail, to, IDS_SUBJECT_GRAPH, subjectOf(*graph), graphClass(), packed.path, IDS_TASKWAY_WFL,
                 GRAPH_BODY);
}

int KvRuntimeControl::routeReassignTaskwayMsg(KvRuntimeRoot& instance, CString newName, CString newAddress) {
  std::unique_ptr<KvRuntimeRoot> item(instance.createReassignTway());
  Packed packed;
  // The message class is that of an ordinary work item; the file type is what marks it as
  // reassigned.
  if (!m_runtime->pack(packed.path, *item, KvWorkflowFile::REASSIGNED_WORK_ITEM, nullptr)) return 0;
  KvUserProperties to(newName, newAddress, 0L);
  UINT prefix = isReportStep(item->getCurStepData()) ? IDS_SUBJECT_REPORT : IDS_SUBJECT_WORKITEM;
  KvMailMgr mail;
  return sendOne(mail, to, prefix, subjectOf(*item), CLASS_WORKITEM, packed.path, IDS_TASKWAY_WFL,
                 dueDateBody(*item));
}

// Like routeMonitorDataMsg, packs one file for the whole list, but keeps no record: a repeat after
// a failure also mails the monitors already served.
int KvRuntimeControl::routeReassignMonitorMsg(KvRuntimeRoot& instance) {
  KvOrgStepProperties* properties = instance.getOrgStepProp();
  if (!properties || properties->getMonitors().GetSize() == 0) return 1;
  std::unique_ptr<KvRuntimeRoot> status(instance.createReassignMonitor());
  Packed packed;
  if (!m_monitor->pack(packed.path, *status, KvWorkflowFile::REASSIGNED_STATUS, nullptr)) return 0;
  KvOwningList<KvObjArray>& monitors = status->getOrgStepProp()->getMonitors();
  KvMailMgr mail;
  for (int i = 0; i < monitors.GetSize(); ++i)
    if (!sendOne(mail, *static_cast<KvUserProperties*>(monitors[i]), IDS_SUBJECT_STATUS, subjectOf(*status),
                 statusClass(status->getOrgStepProp(), false), packed.path, IDS_TASKWAY_MON, ""))
      return 0;
  return 1;
}

int KvRuntimeControl::routeRemoteResendGraphMsg(KvUserStepData& step, KvRTUserProperties& user) {
  // Tested before the root: with no separate graph there is nothing to resend, and the result is 1
  // even for a step without a root.
  if (!KvFileRepository::useSeparateGraph()) return 1;
  KvRuntimeRoot* root = step.getRoot();
  if (!root) return 0;
  // The step index and the user together pick the snapshot for which the graph is made.
  std::unique_ptr<KvRuntimeRoot> graph(root->createResendGraph(KvSnapShotKey(step.getIndex(), user)));
  Packed packed;
  if (!m_runtime->pack(packed.path, *graph, KvWorkflowFile::RESEND_GRAPH, nullptr)) return 0;
  KvMailMgr mail;
  return sendOne(mail, user, IDS_SUBJECT_GRAPH, subjectOf(*graph), graphClass(), packed.path, IDS_TASKWAY_WFL,
                 GRAPH_BODY);
}

// Does not depend on useSeparateGraph: the work item is resent in both settings.
int KvRuntimeControl::routeRemoteResendWorkItem(KvUserStepData& step, KvRTUserProperties& user) {
  KvRuntimeRoot* root = step.getRoot();
  if (!root) return 0;
  std::unique_ptr<KvRuntimeRoot> item(root->prepForResendingWorkItem(KvSnapShotKey(step.getIndex(), user)));
  Packed packed;
  if (!m_runtime->pack(packed.path, *item, KvWorkflowFile::RESENT_WORK_ITEM, nullptr)) return 0;
  KvMailMgr mail;
  return sendOne(mail, user, IDS_SUBJECT_WORKITEM, subjectOf(*item), CLASS_WORKITEM, packed.path,
                 IDS_TASKWAY_WFL, dueDateBody(*item));
}

int KvRuntimeControl::routeRTReassignmentNotification(CString reassigner, KvRuntimeRootKey& key,
                                                      CString subject, KvRTUserProperties& newUser,
                                                      CString comment) {
  // The notice goes to the previous holder, while the new user only travels inside the file.
  KvRTUserProperties* holder = newUser.getPrevAssignedUser();
  // Nobody held the item before: nobody loses it.
  if (!holder) return 1;
  Packed packed;
  if (!m_runtime->packRTReassignNotificationMsg(packed.path, reassigner, key, newUser, comment)) return 0;
  KvMailMgr mail;
  return sendOne(mail, *holder, IDS_SUBJECT_WORKITEM, subject, CLASS_WORKITEM, packed.path, IDS_TASKWAY_WFL,
                 "");
}

// The subject and properties come from the caller, since there is no instance here to take them
// from.
int KvRuntimeControl::routeMonReassignmentNotification(CString reassigner, KvRuntimeRootKey& key,
                                                       KvOrgStepProperties& properties, CString subject,
                                                       KvSnapShotKey& snapshot, KvRTUserProperties& newUser,
                                                       CString comment) {
  Packed packed;
  if (!m_monitor->packMonReassignNotificationMsg(packed.path, reassigner, key, snapshot, newUser, comment))
    return 0;
  // Without mail or a mail user nothing is sent: that is a failure, not a
  // success.
  KvEMailUserInfo me;
  // The file is packed by now; Packed deletes it on this exit too.
  if (!kvMailCurrentUser(me, nullptr, TRUE)) return 0;
  KvOwningList<KvObjArray>& monitors = properties.getMonitors();
  KvMailMgr mail;
  for (int i = 0; i < monitors.GetSize(); ++i) {
    auto* monitor = static_cast<KvUserProperties*>(monitors[i]);
    // The current mail user gets no notice, even when listed as a monitor. If nobody else is
    // listed, nothing is sent and the result is 1.
    if (monitor->isSameEmailAddress(me.getEmailAddress())) continue;
    if (!sendOne(mail, *monitor, IDS_SUBJECT_STATUS, subject, statusClass(&properties, false), packed.path,
                 IDS_TASKWAY_MON, ""))
      return 0;
  }
  return 1;
}

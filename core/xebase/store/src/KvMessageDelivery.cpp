#include "xebase/store/KvMessageDelivery.h"

#include <memory>

#include "cmdqueue/cmdqueue.h"
#include "mailbind/xemapi.h"
#include "mapi/mapi.h"
#include "support/xecommon.h"
#include "xebase/foundation/KvArchVersion.h"
#include "xebase/foundation/KvException.h"
#include "xebase/store/KvKeyToMsgIdDictionary.h"
#include "xebase/foundation/KvLogger.h"
#include "xebase/mail/KvMailMgr.h"
#include "xebase/model/KvOrgStepProperties.h"
#include "xebase/store/KvRuntimeControl.h"
#include "xebase/model/KvRuntimeRoot.h"
#include "xebase/store/KvWorkflowFile.h"

namespace {

// The command of the mail layer that saves a message's workflow file.
constexpr WORD kDeliverCommand = 7;
// Velmora1.0\Messaging\SingleItem: with the partner's 16-bit transport, a
// further message of a workflow that has one is taken out of the mailbox.
const char kSingleItemKey[] = "Velmora1.0\\Messaging\\SingleItem";
// The originator's setting that sends status reports as ordinary mail.
constexpr LONG kStatusAsMail = 1;

// Whether a workflow file of the type may travel in a message of the kind.
bool typeFits(KvMessageDelivery::Kind kind, KvWorkflowFile::Type type) {
  switch (type) {
    case KvWorkflowFile::GRAPH:
    case KvWorkflowFile::REASSIGN_GRAPH:
    case KvWorkflowFile::ROUTING_INFO:
    case KvWorkflowFile::RESEND_GRAPH:
      return kind == KvMessageDelivery::GRAPH;
    case KvWorkflowFile::WORK_ITEM:
    case KvWorkflowFile::REASSIGNED_WORK_ITEM:
    case KvWorkflowFile::RESENT_WORK_ITEM:
    case KvWorkflowFile::RT_REASSIGN_NOTICE:
      return kind == KvMessageDelivery::WORK_ITEM;
    case KvWorkflowFile::STATUS:
    case KvWorkflowFile::REASSIGNED_STATUS:
    case KvWorkflowFile::MON_REASSIGN_NOTICE:
      return kind == KvMessageDelivery::STATUS;
    default:
      return false;
  }
}

// The text of a refusal or failure the store raised.
CString messageOf(CException* e) {
  char text[1024] = "";
  e->GetErrorMessage(text, sizeof text);
  CString said = text;
  said.Replace("\n", " ");
  return said;
}

// Reads the head of a workflow file: its type, or a reason it cannot be
// delivered (its stamp names another version, or it is no workflow file).
bool readHead(const CString& path, KvWorkflowFile::Type& type, CString& reason, LONG& code) {
  CFile file;
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone)) {
    reason = "The workflow file cannot be opened.";
    return false;
  }
  CArchive ar(&file, CArchive::load);
  bool read = false;
  try {
    std::unique_ptr<KvArchVersion> stamp;
    type = KvWorkflowFile::loadHead(ar, stamp);
    read = true;
  } catch (CException* e) {
    // What the store says of a file that does not read: cut short or
    // damaged, or made by another version by its stamp.
    if (!e->IsKindOf(RUNTIME_CLASS(KvArchVersionException))) {
      try {
        KvWorkflowFile::throwUnreadable(e);
      } catch (CException* unreadable) {
        e = unreadable;
      }
    }
    reason = messageOf(e);
    if (e->IsKindOf(RUNTIME_CLASS(KvException))) code = static_cast<KvException*>(e)->getErrorCode();
    e->Delete();
  }
  ar.Abort();
  file.Abort();
  return read;
}

// Records a delivered message under its item's key in KEY2MID.DB, keeping
// one visible message per workflow where the mail transport allows it.
// Answers true when the new message is to leave the mailbox.
bool recordMessage(KvRuntimeRoot& item, const char* messageId, const CString& messageClass, KvMailMgr& mail) {
  CString key;
  item.getKeyString(key);
  // A message of a class the partner client hides is made visible when it
  // becomes the workflow's one message.
  bool hidden = messageClass.Find("32QP") >= 0 || (KvMailMgr::isQuillPostXTD() && messageClass.Find("IPC") >= 0);
  std::unique_ptr<KvKeyToMsgIdDictionary> keys(KvKeyToMsgIdDictionary::loadFromFile(TRUE));
  if (!keys) return false;
  CStringArray* list = keys->getMessages(key);
  if (!list) {
    keys->addMessage(key, messageId);
    keys->saveAndUnlockObject();
    if (hidden) mail.markHidden(messageId, 0);
    return false;
  }
  for (int i = 0; i < list->GetSize(); ++i)
    if (list->GetAt(i).Mid(1) == messageId) return false;  // recorded by an earlier delivery
  CString entry = CString(KvKeyToMsgIdDictionary::FLAG_DELIVERED) + messageId;
  if (KvMailMgr::isQuillPostMail()) {
    LONG single = 0;
    getRegistryNumber(kSingleItemKey, &single, 0);
    if (single) return true;  // the workflow keeps its recorded message
    list->Add(entry);
    keys->saveAndUnlockObject();
    return false;
  }
  if (KvMailMgr::isQuillPostXTD()) {
    // The older message stays the workflow's one item, unread again; when
    // it is gone, the new one takes its place.
    if (mail.markRead(list->GetAt(0).Mid(1), 0) == 0) return true;
    list->SetAt(0, entry);
    keys->saveAndUnlockObject();
    mail.markHidden(messageId, 0);
    return false;
  }
  // Other transports keep every message: opening the item marks each read,
  // completing it each completed.
  list->Add(entry);
  keys->saveAndUnlockObject();
  return false;
}

// A status report after the first of a workflow that does not send status
// reports as ordinary mail: its message need not stay.
bool isLaterStatusReport(KvRuntimeRoot& item) {
  KvOrgStepProperties* properties = item.getOrgStepProp();
  return properties && properties->getStatusClassFlag() != kStatusAsMail && !item.isFirstMonitor();
}

KvMessageDelivery::Outcome said(KvMessageDelivery::Result result, KvMessageDelivery::Kind kind,
                                const CString& reason, LONG code = 0) {
  KvMessageDelivery::Outcome outcome;
  outcome.result = result;
  outcome.kind = kind;
  outcome.reason = reason;
  outcome.code = code;
  return outcome;
}

// A message not delivered goes to the application log with its reason.
void logged(const KvMessageDelivery::Outcome& outcome, const char* messageId) {
  if (outcome.result != KvMessageDelivery::REFUSED && outcome.result != KvMessageDelivery::FAILED) return;
  CString entry;
  entry.Format("Workflow message %s %s: %s", messageId,
               outcome.result == KvMessageDelivery::REFUSED ? "refused" : "not delivered",
               static_cast<const char*>(outcome.reason));
  kvLogger.log("Delivery", __LINE__, entry, FALSE);
}

}  // namespace

KvMessageDelivery::Kind KvMessageDelivery::kindOfClass(const CString& messageClass) {
  const WorkflowMessageClass* row = workflowClassTagged(static_cast<const char*>(messageClass));
  if (!row) return ANY_KIND;
  switch (row->kind) {
    case CMD_KIND_GRAPH: return GRAPH;
    case CMD_KIND_READER: return WORK_ITEM;
    case CMD_KIND_MONITOR: return STATUS;
  }
  return ANY_KIND;
}

bool KvMessageDelivery::isGraphLike(const CString& messageClass) {
  const char* text = messageClass;
  return workflowClassIsGraph(text) || (KvMailMgr::isQuillPostMail() && workflowClassIsHidden(text));
}

KvMessageDelivery::Outcome KvMessageDelivery::deliver(const char* messageId, Kind only) {
  // The class first, from the envelope alone: other mail is left as it is,
  // and a message whose content cannot be read still tells it.
  KvMailMgr mail;
  CString messageClass;
  mail.messageClass(messageId, messageClass);
  Kind kind = kindOfClass(messageClass);
  // A notice travels under the class of what it changes.
  bool wanted = only == ANY_KIND || only == kind || (only == NOTICE && kind != GRAPH);
  if (kind == ANY_KIND || !wanted) return said(SKIPPED, kind, "");

  WORD command = 0;
  char path[MAX_PATH] = "";
  char type[XEMAPI_CLASS_SIZE] = "";
  time_t received = 0;
  ULONG fetched = mail.processCustomMessages(messageId, kDeliverCommand, &command, path, sizeof path, &received, type);
  // The class the mail layer gives with the file may say more (the partner
  // client's hidden kind).
  if (fetched == 0 && type[0]) messageClass = type;
  Outcome outcome = fetched == 0
                        ? deliverFile(messageId, kind, only, messageClass, path, static_cast<LONG>(received))
                        : notFetched(messageId, messageClass, fetched);
  if (path[0]) DeleteFileA(path);
  if (fetched == 0) logged(outcome, messageId);
  return outcome;
}

KvMessageDelivery::Outcome KvMessageDelivery::deliverFile(const char* messageId, const CString& messageClass,
                                                          const CString& path, LONG received) {
  Outcome outcome = deliverFile(messageId, kindOfClass(messageClass), ANY_KIND, messageClass, path, received);
  logged(outcome, messageId);
  return outcome;
}

KvMessageDelivery::Outcome KvMessageDelivery::notFetched(const char* messageId, const CString& messageClass,
                                                         ULONG answer) {
  Kind kind = kindOfClass(messageClass);
  Outcome outcome;
  if (answer == XEMAPI_E_INVALIDMSG || answer == KV_MAIL_E_NOATTACHMENT) {
    outcome = said(REFUSED, kind, "The message carries no workflow file.");
  } else {
    CString reason;
    // The message reads without its attachments: it is whole, and its
    // workflow file could not be saved on this desktop.
    bool unsaved = answer == MAPI_E_ATTACHMENT_WRITE_FAILURE || answer == MAPI_E_DISK_FULL ||
                   answer == XEMAPI_E_OUTOFSPACE || KvMailMgr().readWithoutAttachments(messageId) == 0;
    reason.Format(unsaved ? "Its workflow file cannot be saved here (%s)." : "The message cannot be read (%s).",
                  XEMAPIErrorString(answer));
    outcome = said(unsaved ? FAILED : REFUSED, kind, reason);
  }
  logged(outcome, messageId);
  return outcome;
}

KvMessageDelivery::Outcome KvMessageDelivery::deliverFile(const char* messageId, Kind kind, Kind only,
                                                          const CString& messageClass, const CString& path,
                                                          LONG received) {
  if (kind == ANY_KIND) return said(REFUSED, kind, "Its message class names no workflow mail.");
  KvWorkflowFile::Type type = KvWorkflowFile::WORK_ITEM;
  CString reason;
  LONG code = 0;
  if (!readHead(path, type, reason, code)) return said(REFUSED, kind, reason, code);
  if (!typeFits(kind, type)) {
    reason.Format("Its workflow file (of type %u) is not what its message class says.", static_cast<unsigned>(type));
    return said(REFUSED, kind, reason);
  }
  if (type == KvWorkflowFile::RT_REASSIGN_NOTICE || type == KvWorkflowFile::MON_REASSIGN_NOTICE) kind = NOTICE;
  if (only != ANY_KIND && only != kind) return said(SKIPPED, kind, "");
  bool monitor = type == KvWorkflowFile::STATUS || type == KvWorkflowFile::REASSIGNED_STATUS ||
                 type == KvWorkflowFile::MON_REASSIGN_NOTICE;
  KvMailMgr mail;
  try {
    if (kind == GRAPH) {
      if (!m_control.deliverGraphFile(path))
        return said(FAILED, kind, "The graph cannot be stored: this desktop's graph database cannot be written.");
      // Applied: its message leaves the mailbox.
      Outcome outcome = said(DELIVERED, kind, "");
      outcome.messageDeleted = mail.deleteMessage(messageId) == 0;
      return outcome;
    }
    int exists = 0;
    if (m_control.taskwayObjectExist(messageId, exists, nullptr) && exists) return said(KNOWN, kind, "");
    Outcome outcome;
    outcome.kind = kind;
    outcome.item.reset(monitor ? m_control.deliverMonitorFile(path, messageId, received)
                               : m_control.deliverTaskwayFile(path, messageId, received));
    if (!outcome.item) {
      bool lasting = false;
      reason = m_control.whyNotDelivered(monitor, lasting);
      // A notice that changes nothing here is delivered all the same.
      if (kind == NOTICE && reason.IsEmpty()) return said(DELIVERED, kind, "");
      if (reason.IsEmpty()) reason = "The store did not take it.";
      return said(lasting ? REFUSED : FAILED, kind, reason);
    }
    outcome.result = DELIVERED;
    bool takeOut = false;
    if (isGraphLike(messageClass)) {
      takeOut = true;
    } else {
      takeOut = recordMessage(*outcome.item, messageId, messageClass, mail);
      if (kind == STATUS && isLaterStatusReport(*outcome.item)) {
        writeDebugLog(DBG_TRACE, "taskdrop:deliveMonitorMsg, DELETE MSG\r\n");
        takeOut = true;
      }
    }
    if (takeOut) outcome.messageDeleted = mail.deleteMessage(messageId) == 0;
    return outcome;
  } catch (CException* e) {
    reason = messageOf(e);
    Outcome outcome = said(REFUSED, kind, reason);
    if (e->IsKindOf(RUNTIME_CLASS(KvException))) outcome.code = static_cast<KvException*>(e)->getErrorCode();
    outcome.graveMarker = e->IsKindOf(RUNTIME_CLASS(KvTwayGraveMarkerException));
    e->Delete();
    return outcome;
  }
}

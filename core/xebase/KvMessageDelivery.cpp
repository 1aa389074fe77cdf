#include "xebase/KvMessageDelivery.h"

#include <memory>

#include "mailbind/xemapi.h"
#include "mapi/mapi.h"
#include "support/xecommon.h"
#include "xebase/KvArchVersion.h"
#include "xebase/KvException.h"
#include "xebase/KvKeyToMsgIdDictionary.h"
#include "xebase/KvLogger.h"
#include "xebase/KvMailMgr.h"
#include "xebase/KvRuntimeControl.h"
#include "xebase/KvRuntimeRoot.h"
#include "xebase/KvWorkflowFile.h"

namespace {

// The command of the mail layer that saves a message's workflow file.
constexpr WORD kDeliverCommand = 7;

// The kind of workflow mail a message class names; ANY_KIND for other
// mail. Reassign notices travel under the class of what they change and
// are told by their file.
KvMessageDelivery::Kind kindOfClass(const CString& messageClass) {
  if (messageClass.Find("VLM.GRAPH") >= 0) return KvMessageDelivery::GRAPH;
  if (messageClass.Find("VLM.READER") >= 0) return KvMessageDelivery::WORK_ITEM;
  if (messageClass.Find("VLM.MONITOR") >= 0) return KvMessageDelivery::STATUS;
  return KvMessageDelivery::ANY_KIND;
}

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
bool readHead(const CString& path, KvWorkflowFile::Type& type, CString& reason) {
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
    e->Delete();
  }
  ar.Abort();
  file.Abort();
  return read;
}

// What the delivery programs record after a delivery that gave an item:
// the message under the item's key in KEY2MID.DB.
void recordMessage(KvRuntimeRoot& item, const char* messageId) {
  CString key;
  item.getKeyString(key);
  std::unique_ptr<KvKeyToMsgIdDictionary> keys(KvKeyToMsgIdDictionary::loadFromFile(TRUE));
  if (!keys) return;
  keys->addMessage(key, messageId);
  keys->saveAndUnlockObject();
}

KvMessageDelivery::Outcome said(KvMessageDelivery::Result result, KvMessageDelivery::Kind kind,
                                const CString& reason) {
  KvMessageDelivery::Outcome outcome;
  outcome.result = result;
  outcome.kind = kind;
  outcome.reason = reason;
  return outcome;
}

}  // namespace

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
  Outcome outcome;
  if (fetched == 0) {
    outcome = deliverFile(messageId, kind, only, path, static_cast<LONG>(received));
  } else if (fetched == XEMAPI_E_INVALIDMSG) {
    outcome = said(REFUSED, kind, "The message carries no workflow file.");
  } else {
    CString reason;
    // The message reads without its attachments: it is whole, and its
    // workflow file could not be saved on this desktop.
    bool unsaved = fetched == MAPI_E_ATTACHMENT_WRITE_FAILURE || fetched == MAPI_E_DISK_FULL ||
                   fetched == XEMAPI_E_OUTOFSPACE || mail.readWithoutAttachments(messageId) == 0;
    reason.Format(unsaved ? "Its workflow file cannot be saved here (%s)." : "The message cannot be read (%s).",
                  XEMAPIErrorString(fetched));
    outcome = said(unsaved ? FAILED : REFUSED, kind, reason);
  }
  if (path[0]) DeleteFileA(path);
  if (outcome.result == REFUSED || outcome.result == FAILED) {
    CString entry;
    entry.Format("Workflow message %s %s: %s", messageId,
                 outcome.result == REFUSED ? "refused" : "not delivered", static_cast<const char*>(outcome.reason));
    kvLogger.log("Delivery", __LINE__, entry, FALSE);
  }
  return outcome;
}

KvMessageDelivery::Outcome KvMessageDelivery::deliverFile(const char* messageId, Kind kind, Kind only,
                                                          const CString& path, LONG received) {
  KvWorkflowFile::Type type = KvWorkflowFile::WORK_ITEM;
  CString reason;
  if (!readHead(path, type, reason)) return said(REFUSED, kind, reason);
  if (!typeFits(kind, type)) {
    reason.Format("Its workflow file (of type %u) is not what its message class says.", static_cast<unsigned>(type));
    return said(REFUSED, kind, reason);
  }
  if (type == KvWorkflowFile::RT_REASSIGN_NOTICE || type == KvWorkflowFile::MON_REASSIGN_NOTICE) kind = NOTICE;
  if (only != ANY_KIND && only != kind) return said(SKIPPED, kind, "");
  bool monitor = type == KvWorkflowFile::STATUS || type == KvWorkflowFile::REASSIGNED_STATUS ||
                 type == KvWorkflowFile::MON_REASSIGN_NOTICE;
  try {
    if (kind == GRAPH) {
      if (!m_control.deliverGraphFile(path))
        return said(FAILED, kind, "The graph cannot be stored: this desktop's graph database cannot be written.");
      // Applied: its message leaves the mailbox.
      KvMailMgr().deleteMessage(messageId);
      return said(DELIVERED, kind, "");
    }
    int exists = 0;
    if (m_control.taskwayObjectExist(messageId, exists, nullptr) && exists) return said(KNOWN, kind, "");
    Outcome outcome;
    outcome.kind = kind;
    outcome.item.reset(monitor ? m_control.deliverMonitorFile(path, messageId, received)
                               : m_control.deliverTaskwayFile(path, messageId, received));
    if (outcome.item) {
      outcome.result = DELIVERED;
      recordMessage(*outcome.item, messageId);
      return outcome;
    }
    bool lasting = false;
    reason = m_control.whyNotDelivered(monitor, lasting);
    // A notice that changes nothing here is delivered all the same.
    if (kind == NOTICE && reason.IsEmpty()) return said(DELIVERED, kind, "");
    if (reason.IsEmpty()) reason = "The store did not take it.";
    return said(lasting ? REFUSED : FAILED, kind, reason);
  } catch (CException* e) {
    reason = messageOf(e);
    e->Delete();
    return said(REFUSED, kind, reason);
  }
}

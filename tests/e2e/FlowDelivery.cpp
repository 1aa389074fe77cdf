// The workflow driver's delivery program: each workflow message of the
// inbox read as the delivery program reads it and handed to the deliver
// operation of its kind, with the records the delivery program keeps.
#include <cstdio>
#include <memory>
#include <set>
#include <string>

#include "FlowDriver.h"
#include "mailbind/xemapi.h"
#include "postoffice/mailsession.h"
#include "xebase/KvAttachmentRecord.h"
#include "xebase/KvKeyToMsgIdDictionary.h"
#include "xebase/KvMailMgr.h"
#include "xebase/KvOrgStepProperties.h"
#include "xebase/KvRuntimeControl.h"
#include "xebase/KvRuntimeRoot.h"
#include "xebase/KvSnapShot.h"
#include "xebase/KvStepData.h"
#include "xebase/KvWorkflowFile.h"

namespace {

using flow::text;

bool isReport(KvStepData& step) {
  return step.getStepDataType() == KvStepData::REPORT_STEP || step.getStepDataType() == KvStepData::VISIBLE_REPORT_STEP;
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

// The type word of a workflow file; ~0 when it cannot be read.
DWORD fileType(const char* path) {
  CFile file;
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone)) return ~0u;
  CArchive ar(&file, CArchive::load);
  DWORD type = ~0u;
  try {
    std::unique_ptr<KvArchVersion> stamp;
    type = KvWorkflowFile::loadHead(ar, stamp);
  } catch (CException* e) {
    e->Delete();
  }
  ar.Abort();
  return type;
}

// What a workflow message carries, by its class; reassign notices travel
// under the class of the item they take away.
std::string kindOf(const std::string& messageClass, const char* path) {
  if (messageClass.find("VLM.GRAPH") != std::string::npos) return "graph";
  bool item = messageClass.find("VLM.READER") != std::string::npos;
  if (!item && messageClass.find("VLM.MONITOR") == std::string::npos) return "";
  DWORD type = fileType(path);
  if (type == KvWorkflowFile::RT_REASSIGN_NOTICE || type == KvWorkflowFile::MON_REASSIGN_NOTICE) return "notice";
  return item ? "item" : "status";
}

// What the delivery program records after a delivery that gave an item:
// the message under the item's key in KEY2MID.DB, unless the key has its
// message already.
void recordMessage(KvRuntimeRoot& item, const std::string& id) {
  CString key;
  item.getKeyString(key);
  std::unique_ptr<KvKeyToMsgIdDictionary> keys(KvKeyToMsgIdDictionary::loadFromFile(TRUE));
  if (!keys) return;
  if (!keys->getMessages(key)) keys->addMessage(key, id.c_str());
  keys->saveAndUnlockObject();
}

KvRuntimeRoot* deliverOne(KvRuntimeControl& control, const std::string& kind, const std::string& messageClass,
                          const std::string& id, const char* path, LONG received) {
  if (kind == "item" || (kind == "notice" && messageClass.find("VLM.READER") != std::string::npos))
    return control.deliverTaskwayFile(path, id.c_str(), received);
  return control.deliverMonitorFile(path, id.c_str(), received);
}

void report(const std::string& kind, KvRuntimeRoot* item) {
  KvStepData* at = item ? item->getCurStepData() : nullptr;
  const char* subject = item ? text(item->getOrgStepProp()->getSubject()) : "?";
  if (kind == "item")
    std::printf("  work item delivered: %s%s of \"%s\"%s\n", at && !isReport(*at) ? "step " : "",
                at ? flow::stepOf(*item).c_str() : "?", subject,
                item ? attachments(*item).c_str() : "");
  else if (kind == "status")
    std::printf("  status collated for \"%s\"\n", subject);
  else
    std::printf("  reassign notice applied to \"%s\"\n", subject);
}

}  // namespace

int flow::deliver(const std::string& only) {
  std::unique_ptr<vlm::po::MailSession> session;
  if (vlm::po::MailSession::logon("", session) != vlm::po::Status::Ok) return std::printf("no mailbox\n"), 1;
  KvRuntimeControl control;
  KvMailMgr mail;
  int failures = 0;
  for (const auto& entry : session->inbox().list()) {
    std::string id = entry.id;
    WORD command = 0;
    char path[MAX_PATH] = "", cls[XEMAPI_CLASS_SIZE] = "";
    time_t received = 0;
    if (XEMAPIProcessCustomMessages(id.data(), 7, &command, path, sizeof path, &received, cls) != 0) continue;
    std::string messageClass = cls, kind = kindOf(messageClass, path);
    if (kind.empty() || (!only.empty() && kind != only)) {
      DeleteFileA(path);
      continue;
    }
    int exists = 0;
    try {
      if (kind == "graph") {
        // The delivery program takes a graph's message out of the mailbox
        // once the graph is applied: killed in between, it applies the graph
        // again rather than losing it.
        int ok = control.deliverGraphFile(path);
        if (ok) mail.deleteMessage(id.c_str());
        std::printf("  graph stored: %s\n", ok ? "yes" : "FAILED");
        failures += !ok;
      } else if (!(control.taskwayObjectExist(id.c_str(), exists, nullptr) && exists)) {
        std::unique_ptr<KvRuntimeRoot> item(deliverOne(control, kind, messageClass, id, path, LONG(received)));
        report(kind, item.get());
        if (item) recordMessage(*item, id);
        failures += !item;
      }
    } catch (CException* e) {
      std::printf("  refused: %s\n", why(e).c_str());
      e->Delete();
    }
    DeleteFileA(path);
  }
  return failures ? 2 : 0;
}


std::string flow::why(CException* e) {
  char text[512] = "";
  e->GetErrorMessage(text, sizeof text);
  return text;
}

std::string flow::stepOf(KvRuntimeRoot& item) {
  KvStepData* step = item.getCurStepData();
  if (!step) return "?";
  if (isReport(*step)) return "the report";
  return text(step->getName());
}

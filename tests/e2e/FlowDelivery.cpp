// The workflow driver's delivery program: each message of the inbox handed
// to the store's delivery of workflow mail, and what became of it shown.
#include <cstdio>
#include <memory>
#include <set>
#include <string>

#include "FlowDriver.h"
#include "postoffice/mailsession.h"
#include "xebase/attachments/KvAttachmentRecord.h"
#include "xebase/store/KvMessageDelivery.h"
#include "xebase/model/KvOrgStepProperties.h"
#include "xebase/store/KvRuntimeControl.h"
#include "xebase/model/KvRuntimeRoot.h"
#include "xebase/model/KvSnapShot.h"
#include "xebase/model/KvStepData.h"

namespace {

using flow::text;

// Both report step types count as the report. stepOf and report() share this test, so "step " is
// never put before "the report".
bool isReport(KvStepData& step) {
  return step.getStepDataType() == KvStepData::REPORT_STEP || step.getStepDataType() == KvStepData::VISIBLE_REPORT_STEP;
}

}  // namespace

std::string flow::attachedFiles(KvRuntimeRoot& item) {
  std::string said;
  // Keys already told. One attachment can turn up in several snapshots; insert() answers false in
  // .second for a key met before, so only its first record is printed.
  std::set<std::string> keys;
  KvObjArray snapshots;
  item.getAllPrevSnapShots(snapshots);
  for (int i = 0; i < snapshots.GetSize(); ++i) {
    auto* snapshot = static_cast<KvSnapShot*>(snapshots[i]);
    for (int j = 0; j < snapshot->getAttachments().GetSize(); ++j) {
      KvAttachmentRecord* record = snapshot->getAttachment(j);
      if (!keys.insert(text(record->getKey())).second) continue;
      CFileStatus file;
      // A file whose status cannot be read is still listed, with "(-1 bytes)", which keeps it
      // apart from an empty file's "(0 bytes)".
      LONG size = CFile::GetStatus(record->getFileFullName(), file) ? LONG(file.m_size) : -1;
      said += ", attached: " + std::string(text(record->getLabel())) + " (" + std::to_string(size) + " bytes)";
    }
  }
  return said;
}

namespace {

// Called for DELIVERED outcomes only. The item stays owned by the outcome, and may be null except
// for a work item, whose case dereferences it.
void report(const KvMessageDelivery::Outcome& outcome) {
  KvRuntimeRoot* item = outcome.item.get();
  const char* subject = item ? text(item->getOrgStepProp()->getSubject()) : "";
  switch (outcome.kind) {
    case KvMessageDelivery::GRAPH:
      std::printf("  graph stored: yes\n");
      break;
    case KvMessageDelivery::WORK_ITEM: {
      KvStepData* at = item->getCurStepData();
      // Step "Review" of "Budget 2027" reads: step Review of "Budget 2027"; a report step reads:
      // the report of "Budget 2027". Without a current step, stepOf's "?" stands alone.
      std::printf("  work item delivered: %s%s of \"%s\"%s\n", at && !isReport(*at) ? "step " : "",
                  flow::stepOf(*item).c_str(), subject, flow::attachedFiles(*item).c_str());
      break;
    }
    case KvMessageDelivery::STATUS:
      std::printf("  status collated for \"%s\"\n", subject);
      break;
    // Without an item the three inserts are empty, leaving just "reassign notice applied".
    default:
      std::printf("  reassign notice applied%s%s%s\n", item ? " to \"" : "", subject, item ? "\"" : "");
      break;
  }
}

}  // namespace

// Answers 1 without a mailbox, 2 when at least one delivery failed, else 0.
int flow::deliver(const std::string& only) {
  std::unique_ptr<vlm::po::MailSession> session;
  if (vlm::po::MailSession::logon("", session) != vlm::po::Status::Ok) return std::printf("no mailbox\n"), 1;
  // Any other word, the empty string included, selects ANY_KIND, so a misspelt kind does not
  // narrow the delivery.
  KvMessageDelivery::Kind kind = only == "graph"    ? KvMessageDelivery::GRAPH
                                 : only == "item"   ? KvMessageDelivery::WORK_ITEM
                                 : only == "status" ? KvMessageDelivery::STATUS
                                 : only == "notice" ? KvMessageDelivery::NOTICE
                                                    : KvMessageDelivery::ANY_KIND;
  KvRuntimeControl control;
  KvMessageDelivery delivery(control);
  int failures = 0;
  for (const auto& entry : session->inbox().list()) {
    KvMessageDelivery::Outcome outcome = delivery.deliver(entry.id.c_str(), kind);
    switch (outcome.result) {
      case KvMessageDelivery::DELIVERED: report(outcome); break;
      // A refusal is told but not counted: an inbox with refusals and no failures still answers 0.
      case KvMessageDelivery::REFUSED: std::printf("  refused: %s\n", text(outcome.reason)); break;
      case KvMessageDelivery::FAILED:
        std::printf("  not delivered: %s\n", text(outcome.reason));
        // The loop goes on to the next message; one failure or five give the same exit code 2.
        ++failures;
        break;
      default: break;  // delivered before, or not workflow mail of the kind
    }
  }
  return failures ? 2 : 0;
}


std::string flow::why(CException* e) {
  // Starts empty, so the answer is "" if no message is written. The exception is not deleted here;
  // that stays with the caller.
  char text[512] = "";
  e->GetErrorMessage(text, sizeof text);
  return text;
}

std::string flow::stepOf(KvRuntimeRoot& item) {
  KvStepData* step = item.getCurStepData();
  // Must come before isReport, which takes the step by reference.
  if (!step) return "?";
  if (isReport(*step)) return "the report";
  return text(step->getName());
}

// What the workflow driver tells of a stored item: where it stands and what
// it carries, and the text of a refusal.
#include <cstdio>
#include <set>
#include <string>

#include "FlowDriver.h"
#include "xebase/attachments/KvAttachmentRecord.h"
#include "xebase/model/KvOrgStepProperties.h"
#include "xebase/model/KvRuntimeRoot.h"
#include "xebase/model/KvSnapShot.h"
#include "xebase/model/KvStepData.h"

namespace {

using flow::text;

bool isReport(KvStepData& step) {
  return step.getStepDataType() == KvStepData::REPORT_STEP || step.getStepDataType() == KvStepData::VISIBLE_REPORT_STEP;
}

}  // namespace

// Each entry brings its own leading ", ", so callers can append the result to a line as it is; an
// item without attachments gives "".
std::string flow::attachedFiles(KvRuntimeRoot& item) {
  std::string said;
  std::set<std::string> keys;
  KvObjArray snapshots;
  item.getAllPrevSnapShots(snapshots);
  for (int i = 0; i < snapshots.GetSize(); ++i) {
    auto* snapshot = static_cast<KvSnapShot*>(snapshots[i]);
    for (int j = 0; j < snapshot->getAttachments().GetSize(); ++j) {
      KvAttachmentRecord* record = snapshot->getAttachment(j);
      // Skips an attachment already told from an earlier snapshot, going by its key and not its
      // label: two files with the same label are both listed.
      if (!keys.insert(text(record->getKey())).second) continue;
      CFileStatus file;
      LONG size = CFile::GetStatus(record->getFileFullName(), file) ? LONG(file.m_size) : -1;
      said += ", attached: " + std::string(text(record->getLabel())) + " (" + std::to_string(size) + " bytes)";
    }
  }
  return said;
}

std::string flow::why(CException* e) {
  // The buffer is copied into the returned string, so nothing points at it after the return.
  char text[512] = "";
  e->GetErrorMessage(text, sizeof text);
  return text;
}

std::string flow::stepOf(KvRuntimeRoot& item) {
  KvStepData* step = item.getCurStepData();
  if (!step) return "?";
  // storedByKey compares with this exact text to decide whether to put "step " in front; change
  // both together.
  if (isReport(*step)) return "the report";
  return text(step->getName());
}

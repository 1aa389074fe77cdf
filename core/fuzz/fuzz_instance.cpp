// Loads arbitrary bytes as a received workflow instance (the version stamp,
// then the instance) and, when one loads, walks it the way the programs do:
// step states, the collector rule, the copies for the next steps and the
// status trackers, and merging a copy back. Whatever the bytes, loading ends
// with an instance or a class-library exception, every walk ends, and the
// store beside it does not change.
#include <cstdint>
#include <memory>

#include "FuzzStore.h"
#include "afx/afx.h"
#include "xebase/foundation/KvArchVersion.h"
#include "xebase/attachments/KvAttachmentRecord.h"
#include "xebase/model/KvRuntimeRoot.h"
#include "xebase/model/KvSnapShot.h"
#include "xebase/model/KvStepData.h"

namespace {

void walk(KvRuntimeRoot& instance) {
  KvObjArray steps;
  instance.getAllStepData(steps);
  for (int i = 0; i < steps.GetSize(); ++i) {
    auto* step = static_cast<KvStepData*>(steps[i]);
    step->getStepTwayState();
    step->waitForMoreTway();
    step->isCollector();
    step->getContainer();
    std::unique_ptr<KvObjArray> refused(step->unroutableSteps());
    KvObjArray ancestors;
    step->collectAllAncestorUserSteps(ancestors);
  }
  KvObjArray snapshots;
  instance.getAllPrevSnapShots(snapshots);
  instance.hasAllSnapShots();
  std::unique_ptr<KvObjArray> participants(instance.getAllParticipants());
  std::unique_ptr<KvObjArray> countedOut(instance.getUsersForCountMeOut());
  CString key;
  instance.getKeyString(key);
  KvObjArray copies;
  instance.prepForRoutingToNextSteps(copies);
  for (int i = 0; i < copies.GetSize(); ++i) {
    auto* copy = static_cast<KvRuntimeRoot*>(copies[i]);
    instance.copyAllRuntimeData(*copy);
    delete copy;
  }
  std::unique_ptr<KvRuntimeRoot> status(instance.prepForRoutingToMonitor());
  status->updateMonitorData(instance);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzstore::setUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::unique_ptr<KvRuntimeRoot> instance = fuzzstore::readArrivingInstance(data, size);
  if (instance) walk(*instance);
  fuzzstore::checkAndRestore(nullptr);
  return 0;
}

// Loads arbitrary bytes as a received workflow instance (the version stamp,
// then the instance) and, when one loads, makes the copies the status
// tracker and the participant send from it: a resent work item and its
// graph, and a reassignment by the tracker, for each run-time user of each
// step; the participant's reassigned work item, graph and status. Its
// routing information then goes into a copy of it and, through the graph
// dictionary, into the instance kept as alice's graph and into the store.
// Whatever the bytes, every copy ends, and the store beside it changes only
// for the instance's own workflow process.
#include <cstdint>
#include <memory>

#include "FuzzStore.h"
#include "afx/afx.h"
#include "xebase/foundation/KvArchVersion.h"
#include "xebase/attachments/KvAttachmentRecord.h"
#include "xebase/store/src/KvFileRepository.h"
#include "xebase/model/KvRTUserProperties.h"
#include "xebase/model/KvRuntimeRoot.h"
#include "xebase/model/KvRuntimeRootKey.h"
#include "xebase/model/KvStepData.h"
#include "xebase/foundation/KvUtil.h"

namespace {

// Users of the whole instance whose copies are made: enough to reach every
// kind of user, bounded so that one input costs little.
constexpr int kUsers = 16;

KvRuntimeRoot* copyOf(KvRuntimeRoot& instance) { return static_cast<KvRuntimeRoot*>(deepCopy(&instance)); }

void trackerCopies(KvRuntimeRoot& instance) {
  KvObjArray steps;
  instance.getAllStepData(steps);
  int made = 0;
  for (int s = 0; s < steps.GetSize() && made < kUsers; ++s) {
    auto* step = static_cast<KvStepData*>(steps[s]);
    KvObjArray users;
    step->getAllRuntimeUsers(users, 0);
    for (int u = 0; u < users.GetSize() && made < kUsers; ++u, ++made) {
      KvSnapShotKey key(step->getIndex(), *static_cast<KvRTUserProperties*>(users[u]));
      delete instance.prepForResendingWorkItem(key);
      delete instance.createResendGraph(key);
      delete instance.reassignFromMonitorObject("Tracker", key, "Newcomer", "newcomer", "over to you");
    }
  }
}

void reassignedCopies(KvRuntimeRoot& instance) {
  if (!instance.getCurRuntimeUser()) return;
  std::unique_ptr<KvRuntimeRoot> handedOn(copyOf(instance));
  handedOn->reassignTway("Participant", 0, "Newcomer", "newcomer", 0, "yours now");
  delete handedOn->createReassignTway();
  delete handedOn->createReassignGraph();
  delete handedOn->createReassignMonitor();
}

void routingInformation(KvRuntimeRoot& instance) {
  KvRTUserProperties* current = instance.getCurRuntimeUser();
  KvRuntimeRootKey* key = instance.getDatabaseKey();
  if (!current || !key) return;
  KvRTUserProperties& tree = *current->getFirstRuntimeUser();
  std::unique_ptr<KvRuntimeRoot> routed(copyOf(instance));
  routed->addRoutingInfo(key->getStepIndex(), tree);
  std::unique_ptr<KvRuntimeRoot> graph(copyOf(instance));
  KvFileRepository::collateGraphObject(*graph, "alice");
  std::unique_ptr<KvFileRepository> store(KvFileRepository::getRuntimeRepository());
  store->addRoutingInfo(*key, tree);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzstore::setUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::unique_ptr<KvRuntimeRoot> instance = fuzzstore::readArrivingInstance(data, size);
  if (instance) {
    for (void (*make)(KvRuntimeRoot&) : {trackerCopies, reassignedCopies, routingInformation}) {
      try {
        make(*instance);
      } catch (CException* e) {
        e->Delete();
      }
    }
  }
  fuzzstore::checkAndRestore(instance ? instance->getDatabaseKey() : nullptr);
  return 0;
}

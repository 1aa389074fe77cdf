// Delivers arbitrary bytes as a received workflow file, the way the delivery
// programs hand one to the run-time control: as a work item, a status object
// and a graph, into a store that holds another workflow; what is stored is
// then removed, as its user may. Whatever the bytes, each delivery ends with
// an instance, a refusal (null or 0) or a class-library exception, and
// nothing of the store changes but the input's own new files and the
// dictionaries' entries of its own workflow process.
#include <cstdint>
#include <memory>

#include "FuzzStore.h"
#include "afx/afx.h"
#include "xebase/store/KvRuntimeControl.h"
#include "xebase/model/KvRuntimeRoot.h"
#include "xebase/model/KvRuntimeRootKey.h"

namespace {

// What was delivered is then removed, as its user may; between the two the
// store holds no new file under a name of its own.
void removeDelivered(KvRuntimeControl& control, KvRuntimeRoot* delivered, bool status) {
  std::unique_ptr<KvRuntimeRoot> owned(delivered);
  fuzzstore::checkNewNames();
  if (!owned) return;
  CString key;
  owned->getKeyString(key);
  if (status)
    control.removeMonitor(key);
  else
    control.removeTaskway(key);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzstore::setUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CString file = fuzzstore::inputFile(data, size);
  {
    KvRuntimeControl control;
    for (int kind = 0; kind < 3; ++kind) {
      try {
        // A status report from this desktop's own hand (no message) passes
        // the sender's check and reaches the merge.
        if (kind == 0) removeDelivered(control, control.deliverTaskwayFile(file, "fuzz", 0), false);
        if (kind == 1) removeDelivered(control, control.deliverMonitorFile(file, "", 0), true);
        if (kind == 2) control.deliverGraphFile(file);
      } catch (CException* e) {
        e->Delete();
      }
    }
  }
  std::unique_ptr<KvRuntimeRootKey> process = fuzzstore::processOfWorkflowFile(data, size);
  fuzzstore::checkAndRestore(process.get());
  return 0;
}

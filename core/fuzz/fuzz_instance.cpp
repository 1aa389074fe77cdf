// Loads arbitrary bytes as a received workflow instance (the version stamp,
// then the instance) and, when one loads, walks it the way the programs do:
// step states, the collector rule, the copies for the next steps and the
// status trackers, and merging a copy back. Whatever the bytes, loading ends
// with an instance or a class-library exception, and every walk ends.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "afx/afx.h"
#include "kernel/desktop.h"
#include "xebase/KvArchVersion.h"
#include "xebase/KvRuntimeRoot.h"
#include "xebase/KvSnapShot.h"
#include "xebase/KvStepData.h"

namespace {

std::string g_desktop;

void removeDesktop() {
  std::error_code ignored;
  std::filesystem::remove_all(g_desktop, ignored);
}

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
  char desktop[] = "/tmp/vlm-fuzz-desktop-XXXXXX";
  if (!mkdtemp(desktop)) std::abort();
  g_desktop = desktop;
  std::atexit(removeDesktop);
  setenv("VELMORA_DESKTOP", desktop, 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CMemFile file(const_cast<BYTE*>(data), static_cast<UINT>(size));
  std::unique_ptr<KvArchVersion> stamp;
  std::unique_ptr<KvRuntimeRoot> instance;
  {
    CArchive ar(&file, CArchive::load, 512);
    try {
      stamp.reset(static_cast<KvArchVersion*>(ar.ReadObject(RUNTIME_CLASS(KvArchVersion))));
      instance.reset(static_cast<KvRuntimeRoot*>(ar.ReadObject(RUNTIME_CLASS(KvRuntimeRoot))));
    } catch (CException* e) {
      e->Delete();
    }
    ar.Abort();
  }
  file.Detach();
  if (instance) walk(*instance);
  return 0;
}

// Collating a received work item into the local store of a desktop whose
// store already holds N work items (N = 100, 1,000, 10,000), each recorded
// with its file and its message. The store is filled once per N directly
// through its dictionaries (one save each), so the large case builds
// quickly; each iteration then packs a new work item for the desktop's user
// (not timed) and times its delivery, the way a delivery program hands the
// attachment to the run-time control. Beside it the floor the disk sets: one
// append of the item's bytes made durable with fdatasync in the same
// directory; and, for 10,000 items, the time as a multiple of 1,000's.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "afx/afx.h"
#include "kernel/desktop.h"
#include "mailbind/xemapi.h"
#include "postoffice/testpostoffice.h"
#include "registry/winreg.h"
#include "xebase/model/KvAuthorControl.h"
#include "xebase/store/KvDbDictionaries.h"
#include "xebase/model/KvEMailUserInfo.h"
#include "xebase/store/src/KvFileRepository.h"
#include "xebase/store/src/KvReceivedFile.h"
#include "xebase/model/KvModelMail.h"
#include "xebase/store/KvMsgIdDictionary.h"
#include "xebase/model/KvOrgStepData.h"
#include "xebase/store/KvRuntimeControl.h"
#include "xebase/model/KvRuntimeRoot.h"
#include "xebase/model/KvRuntimeRootKey.h"
#include "xebase/model/KvTwayRouteData.h"
#include "xebase/store/KvUserDBDictionary.h"
#include "xebase/model/KvUserStepData.h"

namespace {

// A throw-away desktop and post office whose user is bob, with the store in
// the database directory an installation has (C:\VELMORA\DB), so the path
// is found as it is on a user's machine and not through the temporary
// directory the desktop lives in.
struct StoreDesk {
  vlm::test::TempDesktop desktop;
  vlm::test::TempPostOffice office{{{"bob", "Bob Baker"}}};
  vlm::test::MailInstallation installation;
  std::unique_ptr<KvRuntimeRoot> definition;
  CString address;
  StoreDesk() {
    office.useAs("bob");
    installation.install();
    RegSetValueA(HKEY_CLASSES_ROOT, "Velmora1.0\\Messaging\\MailActive", REG_SZ, "1", 0);
    vlm::desktopSubdirectory("drive_c/VELMORA/DB");
    RegSetValueA(HKEY_CLASSES_ROOT, "Velmora1.0\\Path\\DB", REG_SZ, "C:\\VELMORA\\DB", 0);
    RegSetValueA(HKEY_CLASSES_ROOT, "Velmora1.0\\Workflow\\UseGraph", REG_SZ, "0", 0);
    KvFileRepository::resetCachedSettings();
    KvEMailUserInfo me;
    if (kvMailCurrentUser(me, nullptr, FALSE)) address = me.getEmailAddress();
    CString name = "Budget", org = "Olga", orgAddress = "olga@x";
    definition.reset(KvAuthorControl().createTaskway(name, KvRoot::OWNER_LOCAL_STORE, org, orgAddress,
                                                     KvRoot::TYPE_NEW));
    definition->getOrgStepProp()->setSubject("Budget");
    KvUserStepData* review = definition->newUserStepData("Review", KvStepData::ORDINARY_STEP);
    review->getProperties().getUsers().Add(new KvUserProperties("Bob Baker", address, 0L));
    review->getProperties().getResponses().Add("approve");
    definition->newKvTwayRouteData("", definition->getOrgStepData(), review);
  }
  // A new instance at its Review step, as bob's work item.
  std::unique_ptr<KvRuntimeRoot> workItem() {
    std::unique_ptr<KvRuntimeRoot> item(definition->asRuntimeObject("Olga", "olga@x"));
    item->setCurSnapShotKey(KvSnapShotKey(1, KvUserKey(address)));
    item->createCurRuntimeData(nullptr, "", CTime(1700000000));
    return item;
  }
  // Stores n work items with their files and messages; true when saved.
  bool fill(int n) {
    std::unique_ptr<KvDbDictionaries> store(KvDbDictionaries::loadRuntime(TRUE));
    std::unique_ptr<KvMsgIdDictionary> messages(KvMsgIdDictionary::loadFromFile(TRUE));
    if (!store || !messages) return false;
    KvUserDBDictionary* dictionary = store->getDictionary(address);
    for (int i = 0; i < n; ++i) {
      std::unique_ptr<KvRuntimeRoot> item = workItem();
      CString name, path, key, id;
      name.Format("b%07x.yfr", i);
      KvFileRepository::createDbFile(name, path);
      if (!item->saveObject(path)) return false;
      item->getDatabaseKey()->getKeyString(key);
      dictionary->setAt(key, path);
      id.Format("filled-%d", i);
      messages->addMsgId(id, *item->getDatabaseKey());
    }
    return store->saveAndUnlockObject() && messages->saveAndUnlockObject();
  }
};

void CollateWorkItem(benchmark::State& state) {
  StoreDesk desk;
  if (!XEMAPIIsMailRunning(0) || desk.address.IsEmpty()) {
    state.SkipWithError("mail does not run");
    return;
  }
  if (!desk.fill(int(state.range(0)))) {
    state.SkipWithError("the store could not be filled");
    return;
  }
  std::unique_ptr<KvFileRepository> repository(KvFileRepository::getRuntimeRepository());
  KvRuntimeControl control;
  int delivered = 0;
  std::vector<double> times;
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<KvRuntimeRoot> item = desk.workItem();
    CString packed, id;
    if (!repository->pack(packed, *item, KvWorkflowFile::WORK_ITEM, nullptr)) state.SkipWithError("pack");
    id.Format("received-%d", delivered++);
    state.ResumeTiming();
    auto start = std::chrono::steady_clock::now();
    std::unique_ptr<KvRuntimeRoot> stored(control.deliverTaskwayFile(packed, id, 0));
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    state.PauseTiming();
    if (!stored) state.SkipWithError("the work item was not delivered");
    DeleteFileA(packed);
    state.ResumeTiming();
  }
  state.counters["instances"] = double(state.range(0));
  // The median delivery of each size, and 10,000 items against 1,000.
  static std::map<int64_t, double> medians;
  if (times.empty()) return;
  std::sort(times.begin(), times.end());
  medians[state.range(0)] = times[times.size() / 2];
  state.counters["median_ms"] = medians[state.range(0)];
  if (state.range(0) == 10000 && medians.count(1000) && medians[1000] > 0)
    state.counters["x_1000"] = medians[10000] / medians[1000];
}
// A few dozen deliveries per N, so the store stays at about its size.
BENCHMARK(CollateWorkItem)->Arg(100)->Arg(1000)->Arg(10000)->Iterations(40)->Unit(benchmark::kMillisecond);

// The disk's floor for one delivery: the bytes of a packed work item appended
// to a file in the store's directory and made durable, as a save must.
void FsyncFloor(benchmark::State& state) {
  StoreDesk desk;
  std::unique_ptr<KvFileRepository> repository(KvFileRepository::getRuntimeRepository());
  std::unique_ptr<KvRuntimeRoot> item = desk.workItem();
  CString packed, name = "floor.bin", path;
  if (!repository->pack(packed, *item, KvWorkflowFile::WORK_ITEM, nullptr)) {
    state.SkipWithError("pack");
    return;
  }
  std::string bytes;
  kvReadWholeFile(packed, bytes);
  DeleteFileA(packed);
  KvFileRepository::createDbFile(name, path);
  int fd = ::open(vlm::hostPath(std::string(path)).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (bytes.empty() || fd < 0) {
    state.SkipWithError("no file to append to");
    return;
  }
  for (auto _ : state) {
    if (::write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size()) || ::fdatasync(fd) != 0)
      state.SkipWithError("append");
  }
  ::close(fd);
  state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(FsyncFloor)->Iterations(40)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

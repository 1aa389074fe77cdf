// TASKRUN's attachments page over a work item that carries 200 attachments
// of 1 KB each (files on the participant's disk): the page made, filled
// and painted; and the checks before the item is left (every file there,
// none still open) with the rows written back into the step, their history
// settled. Each iteration starts from a page made afresh (not timed).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "KvAttachmentPageBase.h"
#include "afx/afx.h"
#include "kernel/desktop.h"
#include "mailbind/xemapi.h"
#include "postoffice/testpostoffice.h"
#include "registry/winreg.h"
#include "testsupport/tempdesktop.h"
#include "xebase/attachments/KvAttachParam.h"
#include "xebase/attachments/KvAttachmentHistory.h"
#include "xebase/model/KvAuthorControl.h"
#include "xebase/model/KvEMailUserInfo.h"
#include "xebase/model/KvModelMail.h"
#include "xebase/model/KvOrgStepData.h"
#include "xebase/model/KvRuntimeRoot.h"
#include "xebase/model/KvRuntimeRootKey.h"
#include "xebase/model/KvTwayRouteData.h"
#include "xebase/model/KvUserStepData.h"

namespace {

constexpr int kAttachments = 200;
constexpr UINT IDD_HOST = 100, IDD_PAGE = 14003;

class BenchPage : public KvAttachmentPageBase {
 public:
  BenchPage() : KvAttachmentPageBase(IDD_PAGE) {}
};

// bob's desktop and mailbox, and his work item at its Review step with the
// attachments added in it.
struct AttachmentDesk {
  vlm::test::TempDesktop desktop;
  vlm::test::TempPostOffice office{{{"bob", "Bob Baker"}}};
  vlm::test::MailInstallation installation;
  std::unique_ptr<KvRuntimeRoot> definition;
  std::unique_ptr<KvRuntimeRoot> item;
  CDialog host;

  AttachmentDesk() {
    office.useAs("bob");
    installation.install();
    RegSetValueA(HKEY_CLASSES_ROOT, "Velmora1.0\\Messaging\\MailActive", REG_SZ, "1", 0);
    KvEMailUserInfo me;
    CString address;
    if (kvMailCurrentUser(me, nullptr, FALSE)) address = me.getEmailAddress();
    CString name = "Budget", org = "Olga", orgAddress = "olga@x";
    definition.reset(KvAuthorControl().createTaskway(name, KvRoot::OWNER_LOCAL_STORE, org, orgAddress,
                                                     KvRoot::TYPE_NEW));
    KvUserStepData* review = definition->newUserStepData("Review", KvStepData::ORDINARY_STEP);
    review->getProperties().getUsers().Add(new KvUserProperties("Bob Baker", address, 0L));
    definition->newKvTwayRouteData("", definition->getOrgStepData(), review);
    item.reset(definition->asRuntimeObject("Olga", "olga@x"));
    item->setCurSnapShotKey(KvSnapShotKey(1, KvUserKey(address)));
    item->createCurRuntimeData(nullptr, "", CTime(1700000000));
    vlm::desktopSubdirectory("drive_c/att");
    KvStepData* step = item->getCurStepData();
    std::string kilobyte(1024, 'x');
    for (int i = 0; step && i < kAttachments; ++i) {
      char file[64];
      std::snprintf(file, sizeof file, "C:\\att\\file%03d.txt", i);
      vlm::test::writeFile(vlm::hostPath(file), kilobyte);
      KvAttachParam param;
      param.m_fileName = file;
      param.m_attachType = 0;
      param.m_label.Format("Attach%d", i + 1);
      param.m_user = "Bob Baker";
      param.m_history.addHistory(new KvAttachmentHistory("Bob Baker", Added, step->getIndex()));
      step->addAttachment(param);
    }
    host.Create(IDD_HOST);
  }
  // A page over the item, made and filled.
  std::unique_ptr<BenchPage> page() {
    auto p = std::make_unique<BenchPage>();
    p->setData(host.GetFont(), item.get(), item->getCurStepData(), item->getCurSnapShot());
    if (!p->loadTemplate(MAKEINTRESOURCE(IDD_PAGE)) || !p->createPage(&host)) return nullptr;
    p->ShowWindow(SW_SHOW);
    return p;
  }
  bool ready() { return item && item->getCurSnapShot() && host.GetSafeHwnd(); }
};

AttachmentDesk* desk(benchmark::State& state) {
  // One desktop for the whole run, removed at its end.
  static std::unique_ptr<AttachmentDesk> made;
  if (!made) made = std::make_unique<AttachmentDesk>();
  if (!XEMAPIIsMailRunning(0) || !made->ready()) {
    state.SkipWithError("the work item could not be made");
    return nullptr;
  }
  return made.get();
}

void PageFilledAndPainted(benchmark::State& state) {
  AttachmentDesk* d = desk(state);
  if (!d) return;
  for (auto _ : state) {
    std::unique_ptr<BenchPage> page = d->page();
    if (!page) {
      state.SkipWithError("no page");
      break;
    }
    page->UpdateWindow();
    state.PauseTiming();
    if (page->getList().getCount() != kAttachments) state.SkipWithError("rows missing");
    page->DestroyWindow();
    page.reset();
    state.ResumeTiming();
  }
  state.counters["rows"] = kAttachments;
}
BENCHMARK(PageFilledAndPainted)->Iterations(20)->Unit(benchmark::kMillisecond);

void LeaveChecksWithHistoryWritten(benchmark::State& state) {
  AttachmentDesk* d = desk(state);
  if (!d) return;
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<BenchPage> page = d->page();
    if (!page) {
      state.SkipWithError("no page");
      break;
    }
    state.ResumeTiming();
    bool left = page->checkFilesExist() && page->canLeave(FALSE) && page->saveAttachments(TRUE) == 0;
    state.PauseTiming();
    if (!left) state.SkipWithError("the leave was refused");
    page->DestroyWindow();
    page.reset();
    state.ResumeTiming();
  }
  state.counters["rows"] = kAttachments;
}
BENCHMARK(LeaveChecksWithHistoryWritten)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// The designer's check of a workflow of 200 steps, none of which has a
// participant (an error on every step): validating it, filling the check
// dialog's problem list and painting the dialog. The check runs as under
// automation, without the animation window, which by design stays a second
// on the screen whatever the check costs.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <memory>
#include <string>

#include "testsupport/tempdesktop.h"
#include "vlmui/KvCheckWorkflowDialog.h"
#include "xebase/model/KvAuthorControl.h"
#include "xebase/model/KvOrgStepData.h"
#include "xebase/model/KvOrgStepProperties.h"
#include "xebase/model/KvRuntimeRoot.h"
#include "xebase/model/KvTwayRouteData.h"
#include "xebase/model/KvUserStepData.h"

namespace {

class Host : public KvCheckWorkflowHost {
 public:
  BOOL isUserControl() const override { return FALSE; }
  void setBusy(BOOL) override {}
  BOOL isCheckedOK() const override { return checkedOK; }
  void setCheckedOK(BOOL ok) override { checkedOK = ok; }
  CString getTitle() const override { return "Chain.wf"; }
  void enableClose(BOOL) override {}
  CWnd* getActiveView() const override { return nullptr; }
  void checkDialogGone() override {}
  BOOL checkedOK = FALSE;
};

// The origin step and `steps` user steps in a chain, without participants.
KvRuntimeRoot* chain(int steps) {
  CString name = "Chain", org = "Olga", address = "olga@x";
  KvRuntimeRoot* root =
      KvAuthorControl().createTaskway(name, KvRoot::OWNER_LOCAL_STORE, org, address, KvRoot::TYPE_NEW);
  root->getOrgStepProp()->setSubject("Chain");
  KvStepData* last = root->getOrgStepData();
  for (int i = 1; i <= steps; ++i) {
    KvUserStepData* step = root->newUserStepData(("Step " + std::to_string(i)).c_str(), KvStepData::ORDINARY_STEP);
    root->newKvTwayRouteData("", last, step);
    last = step;
  }
  return root;
}

void BM_CheckUntilPainted(benchmark::State& state) {
  ::setenv("VELMORA_DESKTOP_IDLE_MS", "5000", 1);
  auto desktop = std::make_unique<vlm::test::TempDesktop>();
  std::unique_ptr<KvRuntimeRoot> root(chain(static_cast<int>(state.range(0))));
  Host host;
  int rows = 0;
  for (auto _ : state) {
    auto* dialog = new KvCheckWorkflowDialog(host, nullptr);
    dialog->checkWorkflow(root.get());
    dialog->Create(IDD_KV_CHECK_WORKFLOW);
    dialog->ShowWindow(SW_SHOW);
    dialog->UpdateWindow();
    rows = dialog->getProblemList().getProblemCount();
    dialog->DestroyWindow();  // deletes itself
  }
  state.counters["rows"] = rows;
}
BENCHMARK(BM_CheckUntilPainted)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

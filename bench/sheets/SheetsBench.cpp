// The user-step sheet of a step with 100 participants (60 people, 40 roles)
// and 50 responses, with the designer's language library: the sheet made
// and shown with its first page painted, and OK once every tab has been
// shown (every page applies its data).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <memory>
#include <string>

#include "afx/afxwin.h"
#include "canvas/KvUIWflStep.h"
#include "testsupport/tempdesktop.h"
#include "vlmui/KvUserStepPropSheet.h"
#include "xebase/model/KvAuthorControl.h"
#include "xebase/model/KvEMailUserInfo.h"
#include "xebase/model/KvRoleInfo.h"
#include "xebase/model/KvRuntimeRoot.h"
#include "xebase/model/KvUserStepData.h"

namespace {

constexpr UINT IDS_STEP_SHEET = 12709;

// Fixture both benchmarks build once, before their loops: a root with one step, and the node that
// hands that step and its 100 participants to a sheet. Iterations share it, so a step changed by
// OK stays changed for the next one.
struct Step {
  Step() {
    ::setenv("VELMORA_DESKTOP_IDLE_MS", "5000", 1);
    desktop = std::make_unique<vlm::test::TempDesktop>();
    texts = LoadLibraryA((vlm::test::binDir() + "/usdf32.so").c_str());
    // Must come before any sheet is made, because AFX loads dialogs and strings from this handle.
    AfxSetResourceHandle(texts);
    CString name = "Budget", org = "Olga", address = "olga@x";
    root.reset(KvAuthorControl().createTaskway(name, KvRoot::OWNER_LOCAL_STORE, org, address, KvRoot::TYPE_NEW));
    step = root->newUserStepData("Check", KvStepData::ORDINARY_STEP);
    for (int i = 0; i < 50; ++i) step->getProperties().getResponses().Add(("Response " + std::to_string(i)).c_str());
    node.setStepData(step);
    node.setParticipants(new KvObjArray);
    // 60 people here and 40 roles below make the 100 users that BM_UserStepSheetOk expects on the
    // step after OK.
    for (int i = 0; i < 60; ++i) {
      std::string who = "Person " + std::to_string(i);
      node.getParticipants()->Add(new KvEMailUserInfo(who.c_str(), (who + "@x").c_str(), 0));
    }
    for (int i = 0; i < 40; ++i)
      node.getParticipants()->Add(new KvWFRoleInfo(("Role " + std::to_string(i)).c_str(), KvWFRoleInfo::PERSONAL_ROLE));
  }
  ~Step() {
    // The node is a member and outlives this body, so it drops its step pointer before the root
    // that made the step goes.
    node.setStepData(nullptr);
    root.reset();
    // Cleared before FreeLibrary, so AFX is not left with the handle of an unloaded library.
    AfxSetResourceHandle(nullptr);
    if (texts) FreeLibrary(texts);
    desktop.reset();
  }
  // The sheet made and shown, everything of it painted.
  void open(KvUserStepPropSheet& sheet) {
    sheet.setStepNode(&node);
    sheet.setRoot(root.get());
    sheet.Create(IDD_KV_USER_STEP_SHEET);
    sheet.ShowWindow(SW_SHOW);
    // RDW_UPDATENOW paints before the call returns, which keeps painting inside the timed span
    // instead of leaving it to a later message loop.
    sheet.RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  }
  static void pump() {
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageA(&msg);
  }
  std::unique_ptr<vlm::test::TempDesktop> desktop;
  HINSTANCE texts = nullptr;
  std::unique_ptr<KvRoot> root;
  KvUserStepData* step = nullptr;
  KvUIWflUserStep node;
};

void BM_UserStepSheetOpenUntilPainted(benchmark::State& state) {
  Step s;
  for (auto _ : state) {
    KvUserStepPropSheet sheet(IDS_STEP_SHEET);
    s.open(sheet);
    state.PauseTiming();
    if (sheet.GetSafeHwnd() == nullptr) state.SkipWithError("the sheet was not made");
    sheet.DestroyWindow();
    Step::pump();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_UserStepSheetOpenUntilPainted)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_UserStepSheetOk(benchmark::State& state) {
  Step s;
  for (auto _ : state) {
    state.PauseTiming();
    KvUserStepPropSheet sheet(IDS_STEP_SHEET);
    s.open(sheet);
    // Starts at 1 because open has already shown page 0.
    for (int i = 1; i < sheet.getPageCount(); ++i) sheet.activatePage(sheet.getPage(i));
    Step::pump();
    state.ResumeTiming();
    // SendMessage returns only after the OK handler has run, so the timed span covers all of it.
    sheet.SendMessage(WM_COMMAND, IDOK);
    state.PauseTiming();
    if (s.step->getProperties().getUsers().GetSize() != 100) state.SkipWithError("the step did not take its participants");
    // Destroys the window only if OK has left it standing.
    if (sheet.GetSafeHwnd()) sheet.DestroyWindow();
    Step::pump();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_UserStepSheetOk)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace

BENCHMARK_MAIN();

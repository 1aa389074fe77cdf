// The designer's print of a 200-step workflow without the dialog onto the
// desktop's PDF printer: the graph's pages (steps on a grid, 25 to a row,
// 2 inches apart, each routed to the next in its row and the one below)
// and the report of the workflow, of every step (two participants, two
// responses, a deadline) and of every route. Time and page count.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <memory>
#include <string>
#include <vector>

#include "KvWorkflowReport.h"
#include "canvas/KvCanvasState.h"
#include "canvas/KvCanvasView.h"
// The canvas tests' graph document (needs the view declared first).
#include "GraphDoc.h"
#include "testsupport/tempdesktop.h"
#include "xebase/model/KvAuthorControl.h"
#include "xebase/model/KvOrgStepData.h"
#include "xebase/model/KvRuntimeRoot.h"
#include "xebase/model/KvTwayRouteData.h"
#include "xebase/model/KvUserProperties.h"
#include "xebase/model/KvUserStepData.h"

namespace {

class ReportView : public KvCanvasView {
 public:
  void printReportSection1(CDC* dc, CPrintInfo*, BOOL draw) override { KvWorkflowReport(*this).printWorkflow(dc, draw); }
  void printReportSection2(CDC* dc, CPrintInfo*, BOOL draw) override { KvWorkflowReport(*this).printSteps(dc, draw); }
  void printReportSection3(CDC* dc, CPrintInfo*, BOOL draw) override { KvWorkflowReport(*this).printRoutes(dc, draw); }
};

KvRoot* grid(int steps) {
  CString name = "Grid", org = "Olga", address = "olga@x";
  KvRuntimeRoot* root = KvAuthorControl().createTaskway(name, KvRoot::OWNER_LOCAL_STORE, org, address, KvRoot::TYPE_NEW);
  root->getOrgStepData()->getProperties().setSubject("A workflow of 200 steps");
  std::vector<KvStepData*> all{root->getOrgStepData()};
  root->getOrgStepData()->setPosition(30, -30);
  for (int i = 1; i < steps; ++i) {
    KvUserStepData* step = root->newUserStepData(("Step " + std::to_string(i)).c_str(), KvStepData::ORDINARY_STEP);
    step->setPosition(30 + (i % 25) * 200, -30 - (i / 25) * 200);
    step->getProperties().getUsers().Add(new KvUserProperties("Ann", "ann@x", KvUserProperties::USER_PROP));
    step->getProperties().getUsers().Add(new KvUserProperties("Clerks", KvUserProperties::SHARED_ROLE_PROP));
    step->getProperties().getResponses().Add("approve");
    step->getProperties().getResponses().Add("reject");
    all.push_back(step);
  }
  for (int i = 0; i < steps; ++i) {
    if ((i + 1) % 25 != 0 && i + 1 < steps) root->newKvTwayRouteData("", all[i], all[i + 1])->getResponses().Add("approve");
    if (i + 25 < steps && i + 1 < steps) root->newKvTwayRouteData("", all[i], all[i + 25]);
  }
  return root;
}

void BM_PrintWorkflowAndReport(benchmark::State& state) {
  ::setenv("VELMORA_DESKTOP_IDLE_MS", "5000", 1);
  auto desktop = std::make_unique<vlm::test::TempDesktop>();
  HINSTANCE texts = LoadLibraryA((vlm::test::binDir() + "/usdf32.so").c_str());
  if (!texts) {
    state.SkipWithError("no language library");
    return;
  }
  AfxSetResourceHandle(texts);
  {
    KvCanvasState::get().statusMode = FALSE;
    CWnd frame;
    frame.CreateEx(0, nullptr, "designer", WS_POPUP | WS_VISIBLE, CRect(0, 0, 640, 480), nullptr, 0);
    auto* doc = new GraphDoc;
    doc->m_bAutoDelete = FALSE;
    auto* view = new ReportView;
    doc->AddView(view);
    view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 640, 480), &frame, 0xE900);
    doc->setRoot(grid(static_cast<int>(state.range(0))));
    doc->createNodeWindows(view);
    doc->createRouteObjects(view);
    doc->setExtent(0, 0);
    doc->SetPathName("C:\\flows\\Grid.wf", FALSE);
    view->OnUpdate(nullptr, 0, nullptr);
    for (auto _ : state) view->printWithoutDialog();
    state.counters["pages"] = view->getTotalPages();
    state.counters["graph pages"] = view->getGraphPageCount();
    doc->deleteGraph();
    frame.DestroyWindow();
    delete doc;
  }
  AfxSetResourceHandle(nullptr);
  FreeLibrary(texts);
  desktop.reset();
}
BENCHMARK(BM_PrintWorkflowAndReport)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();

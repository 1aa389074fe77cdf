// A workflow of n steps on a grid, 25 to a row, 2 inches apart, each step
// routed to the next one in its row and the one below it (1,000 routes for
// 500 steps), on a 640 by 480 canvas: opening it (node windows, labels and
// route objects made), painting one screen (which must cost what is shown,
// whatever the workflow holds), hit-testing a point against every route,
// dropping 100 selected nodes (moved, routes laid out again, repainted), and
// printing a 200-step workflow to PDF without the dialog: the graph's pages
// and a report of every step by name with its routes by target, laid out
// through the canvas's layout services (time and page count).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <memory>

#include "xebase/foundation/KvObjArray.h"

#include "canvas/KvCanvasState.h"
#include "canvas/KvCanvasView.h"
#include "canvas/KvServerDoc.h"
#include "canvas/KvServerItem.h"
#include "canvas/KvUIWflRoute.h"
#include "canvas/KvUIWflStep.h"
#include "GraphDoc.h"
#include "testsupport/tempdesktop.h"
#include "user/vlmdrive.h"
#include "xebase/model/KvAuthorControl.h"
#include "xebase/model/KvOrgStepData.h"
#include "xebase/model/KvRuntimeRoot.h"
#include "xebase/model/KvStepCollection.h"
#include "xebase/model/KvTwayRouteData.h"
#include "xebase/model/KvUserStepData.h"

namespace {

constexpr int PER_ROW = 25;
constexpr int SPACING = 200;

KvRoot* grid(int steps) {
  CString name = "Grid", org = "Olga", address = "olga@x";
  KvRuntimeRoot* root = KvAuthorControl().createTaskway(name, KvRoot::OWNER_LOCAL_STORE, org, address, KvRoot::TYPE_NEW);
  std::vector<KvStepData*> all{root->getOrgStepData()};
  root->getOrgStepData()->setPosition(30, -30);
  for (int i = 1; i < steps; ++i) {
    KvUserStepData* step = root->newUserStepData(("Step " + std::to_string(i)).c_str(), KvStepData::ORDINARY_STEP);
    step->setPosition(30 + (i % PER_ROW) * SPACING, -30 - (i / PER_ROW) * SPACING);
    all.push_back(step);
  }
  for (int i = 0; i < steps; ++i) {
    if ((i + 1) % PER_ROW != 0 && i + 1 < steps) root->newKvTwayRouteData("", all[i], all[i + 1]);
    if (i + PER_ROW < steps && i + 1 < steps) root->newKvTwayRouteData("", all[i], all[i + PER_ROW]);
  }
  return root;
}

// A canvas whose report lists every step by name, then every step's routes
// by the name of their targets, each entry a block kept whole.
class ReportingCanvas : public KvCanvasView {
 public:
  void printReportSection2(CDC* dc, CPrintInfo*, BOOL draw) override {
    KvObjArray steps, sorted;
    getDocument()->getRoot()->getAllUserStepData(steps);
    sortByName(steps, sorted);
    CPoint at(0, flowTop());
    for (int i = 0; i < sorted.GetSize(); ++i) {
      auto* step = static_cast<KvStepData*>(sorted[i]);
      CRect rect;
      drawTextBlock(dc, step->getName() + "\nSubject of " + step->getName(), at.x, at.y, rect, FALSE);
      keepTogether(at, rect);
      drawTextBlock(dc, step->getName() + "\nSubject of " + step->getName(), at.x, at.y, rect, draw);
      advancePage(rect);
      at = CPoint(0, rect.bottom);
    }
    sorted.RemoveAll();
  }
  void printReportSection3(CDC* dc, CPrintInfo*, BOOL draw) override {
    KvObjArray steps, sorted;
    getDocument()->getRoot()->getAllUserStepData(steps);
    sortByName(steps, sorted);
    CPoint at(0, flowTop());
    for (int i = 0; i < sorted.GetSize(); ++i) {
      auto* step = static_cast<KvStepData*>(sorted[i]);
      CObArray routes, byTarget;
      const KvMapObjToObj& next = step->nextRoutes();
      for (int n = 0; n < next.getCount(); ++n) routes.Add(next.getEntry(n)->getValue());
      sortRoutesByTarget(routes, byTarget);
      for (int r = 0; r < byTarget.GetSize(); ++r) {
        CString line = step->getName() + " -> " + static_cast<KvTwayRouteData*>(byTarget[r])->nextStep()->getName();
        CRect rect;
        drawTextBlock(dc, line, at.x, at.y, rect, FALSE);
        keepTogether(at, rect);
        drawTextBlock(dc, line, at.x, at.y, rect, draw);
        advancePage(rect);
        at = CPoint(0, rect.bottom);
      }
    }
    sorted.RemoveAll();
  }
};

struct Canvas {
  Canvas() {
    ::setenv("VELMORA_DESKTOP_IDLE_MS", "5000", 1);
    desktop = std::make_unique<vlm::test::TempDesktop>();
    frame.CreateEx(0, nullptr, "canvas", WS_POPUP | WS_VISIBLE, CRect(0, 0, 640, 480), nullptr, 0);
    doc = new GraphDoc;
    doc->m_bAutoDelete = FALSE;
    view = new ReportingCanvas;
    doc->AddView(view);
    view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 640, 480), &frame, 0xE900);
  }
  ~Canvas() {
    doc->deleteGraph();
    frame.DestroyWindow();
    delete doc;
    desktop.reset();
  }
  void open(int steps) {
    doc->setRoot(grid(steps));
    doc->createNodeWindows(view);
    doc->createRouteObjects(view);
    doc->setExtent(0, 0);
    view->setScrollSizes(doc->getExtent());
  }
  std::unique_ptr<vlm::test::TempDesktop> desktop;
  CWnd frame;
  GraphDoc* doc = nullptr;
  KvCanvasView* view = nullptr;
};

void BM_CanvasOpen(benchmark::State& state) {
  Canvas c;
  for (auto _ : state) {
    c.open(static_cast<int>(state.range(0)));
    state.PauseTiming();
    c.doc->deleteGraph();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CanvasOpen)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_CanvasPaintScreen(benchmark::State& state) {
  Canvas c;
  c.open(static_cast<int>(state.range(0)));
  if (!vlm::user::drive::shot(c.frame.GetSafeHwnd())) state.SkipWithError("no picture of the canvas");
  c.view->UpdateWindow();
  for (auto _ : state) {
    c.view->Invalidate(TRUE);
    c.view->UpdateWindow();
  }
}
BENCHMARK(BM_CanvasPaintScreen)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CanvasHitTest(benchmark::State& state) {
  Canvas c;
  c.open(500);
  int hits = 0;
  for (auto _ : state) {
    // A point between the routes of the first screen: every route tested.
    for (int i = 0; i < c.doc->getRoutes().GetSize(); ++i)
      hits += static_cast<KvUIWflRoute*>(c.doc->getRoutes().GetAt(i))->hitTest(CPoint(100, 100));
  }
  benchmark::DoNotOptimize(hits);
  state.counters["routes"] = c.doc->getRoutes().GetSize();
}
BENCHMARK(BM_CanvasHitTest)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_CanvasDropHundredNodes(benchmark::State& state) {
  Canvas c;
  c.open(500);
  KvObjArray steps;
  for (int i = 1; i <= 100; ++i) steps.Add(static_cast<KvUIWflStep*>(c.doc->getNodes().GetAt(i))->getStepData());
  int dx = 20;
  for (auto _ : state) {
    state.PauseTiming();
    KvServerItem item(c.doc, steps, 0, 0, 33, new CObArray);
    item.moveBy(dx, 0);
    dx = -dx;
    state.ResumeTiming();
    c.doc->moveNodes(item.getCopiedSteps(), c.view);
    c.view->UpdateWindow();
  }
}
BENCHMARK(BM_CanvasDropHundredNodes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PrintWorkflowToPdf(benchmark::State& state) {
  Canvas c;
  c.open(static_cast<int>(state.range(0)));
  for (auto _ : state) c.view->printWithoutDialog();
  state.counters["pages"] = c.view->getTotalPages();
  state.counters["graph pages"] = c.view->getGraphPageCount();
}
BENCHMARK(BM_PrintWorkflowToPdf)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();

// A workflow on a canvas, headless: node windows and route objects built
// for its records, positions in MM_LOENGLISH, selection, the extent, routes
// that follow moved nodes, drops that move or paste (and foreign groups
// that never move this workflow's nodes), status mode, and discarding the
// graph with its records.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "canvas/KvCanvasState.h"
#include "canvas/KvCanvasView.h"
#include "canvas/KvDragRects.h"
#include "canvas/KvServerDoc.h"
#include "canvas/KvServerItem.h"
#include "canvas/KvUILabel.h"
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

// The graph document, recording the pastes asked of it.
class PastingDoc : public GraphDoc {
 public:
  void pasteSteps(KvStepCollection* steps, KvCanvasView*, int x, int y) override {
    KvObjArray all;
    steps->getAllSteps(all);
    pastes.push_back(std::to_string(all.GetSize()) + " steps at " + std::to_string(x) + "," + std::to_string(y));
  }
  std::vector<std::string> pastes;
};

// The canvas with its drop path reachable: a dragged group is handed in as
// if it had been read from the drag's data.
class TestCanvas : public KvCanvasView {
 public:
  BOOL dropGroup(KvServerItem* item, DWORD keyState, CPoint point) {
    m_dragItem = item;
    m_lastDragPoint = point;
    CClientDC dc(this);
    OnPrepareDC(&dc);
    dc.DPtoLP(&m_lastDragPoint);
    shownEffect = OnDragOver(nullptr, keyState, point);
    return OnDrop(nullptr, shownEffect, point);
  }
  DROPEFFECT shownEffect = DROPEFFECT_NONE;
};

class CanvasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("VELMORA_DESKTOP_IDLE_MS", "1000", 1);
    desktop_ = std::make_unique<vlm::test::TempDesktop>();
    KvCanvasState::get().statusMode = FALSE;
    doc_ = new PastingDoc;
    view_ = new TestCanvas;
    ASSERT_TRUE(showCanvas(frame_, doc_, view_, "canvas"));
    view_->setScrollSizes(CSize(850, 1100));
  }
  void TearDown() override {
    closeCanvas(frame_, doc_);
    desktop_.reset();
  }

  // Originator at (30, -150), Ann at (300, -150) and Bob at (300, -400);
  // routes originator -> Ann -> Bob, the second with a response.
  KvRoot* threeSteps() {
    CString name = "Review", org = "Olga", address = "olga@x";
    KvRuntimeRoot* root = KvAuthorControl().createTaskway(name, KvRoot::OWNER_LOCAL_STORE, org, address,
                                                          KvRoot::TYPE_NEW);
    root->getOrgStepData()->setName("Start");
    root->getOrgStepData()->setPosition(30, -150);
    KvUserStepData* ann = root->newUserStepData("Ann", KvStepData::ORDINARY_STEP);
    ann->setPosition(300, -150);
    KvUserStepData* bob = root->newUserStepData("Bob", KvStepData::ORDINARY_STEP);
    bob->setPosition(300, -400);
    root->newKvTwayRouteData("", root->getOrgStepData(), ann);
    root->newKvTwayRouteData("", ann, bob)->getResponses().Add("done");
    return root;
  }
  void open(KvRoot* root) {
    doc_->setRoot(root);
    doc_->createNodeWindows(view_);
    doc_->createRouteObjects(view_);
  }
  KvUIWflStep* node(int i) { return static_cast<KvUIWflStep*>(doc_->getNodes().GetAt(i)); }
  KvUIWflRoute* route(int i) { return static_cast<KvUIWflRoute*>(doc_->getRoutes().GetAt(i)); }
  static std::string text(POINT p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
  CPoint windowPos(CWnd* w) {
    CRect r;
    w->GetWindowRect(&r);
    view_->ScreenToClient(&r);
    return r.TopLeft();
  }

  std::unique_ptr<vlm::test::TempDesktop> desktop_;
  CWnd frame_;
  PastingDoc* doc_ = nullptr;
  TestCanvas* view_ = nullptr;
};

TEST_F(CanvasTest, NodesAndRoutesStandWhereTheRecordsSay) {
  open(threeSteps());
  ASSERT_EQ(doc_->getNodes().GetSize(), 3);
  ASSERT_EQ(doc_->getRoutes().GetSize(), 2);
  EXPECT_TRUE(node(0)->IsKindOf(RUNTIME_CLASS(KvUIWflOrgStep)));
  EXPECT_EQ(doc_->getOriginNode(), node(0));
  // 0.01 inch at 96 pixels an inch: (300, -150) is pixel (288, 144).
  EXPECT_EQ(text(windowPos(node(1))), "288,144");
  EXPECT_EQ(node(1)->getX(), 300);
  EXPECT_EQ(node(1)->getY(), -150);
  // Each label sits centred below its node; the origin's is not editable.
  ASSERT_NE(node(1)->getLabel(), nullptr);
  EXPECT_EQ(node(1)->getLabel()->getText(), "Ann");
  EXPECT_FALSE(node(0)->getLabel()->isEditable());
  EXPECT_TRUE(node(1)->getLabel()->isEditable());
  CPoint label = windowPos(node(1)->getLabel());
  CRect nodeRect(windowPos(node(1)), CSize(0, 0));
  EXPECT_GT(label.y, nodeRect.top);
  // The route from Ann down to Bob is vertical: out at Ann's bottom, in
  // above Bob's top.
  KvUIWflRoute* annToBob = route(1);
  EXPECT_EQ(annToBob->getSourceNode(), node(1));
  EXPECT_EQ(annToBob->getTargetNode(), node(2));
  EXPECT_EQ(annToBob->getStart().x, annToBob->getEnd().x);
  EXPECT_LT(annToBob->getStart().y, annToBob->getEnd().y);
  EXPECT_TRUE(annToBob->hitTest(CPoint(annToBob->getStart().x + 10, (annToBob->getStart().y + annToBob->getEnd().y) / 2)));
  EXPECT_FALSE(annToBob->hitTest(CPoint(annToBob->getStart().x + 11, (annToBob->getStart().y + annToBob->getEnd().y) / 2)));
  // Only the route with a response has a list box.
  EXPECT_EQ(route(0)->getResponseList(), nullptr);
  ASSERT_NE(annToBob->getResponseList(), nullptr);
  EXPECT_EQ(annToBob->getResponseList()->GetCount(), 1);
  // The extent: the right-most and the lowest edge of nodes and labels.
  CSize extent = doc_->getExtent();
  EXPECT_GT(extent.cx, 300);
  EXPECT_GT(extent.cy, 400);
  EXPECT_EQ(doc_->getExtent(), extent);
  doc_->growExtent(10, 5000);
  EXPECT_EQ(doc_->getExtent(), CSize(extent.cx, 5000));

  // What it looks like, for a person to check: VLM_CANVAS_SHOT names a PNG.
  KvCanvasView::setActivePane(view_);
  doc_->clickRoute(annToBob);
  doc_->selectAdd(node(1));
  view_->UpdateWindow();
  std::optional<std::string> png = vlm::user::drive::shot(frame_.GetSafeHwnd());
  ASSERT_TRUE(png.has_value());
  if (const char* path = ::getenv("VLM_CANVAS_SHOT")) std::ofstream(path, std::ios::binary) << *png;

  // Scrolled down an inch: the route is hit where it now shows, painted or
  // not.
  CPoint middle(annToBob->getStart().x, (annToBob->getStart().y + annToBob->getEnd().y) / 2);
  view_->ScrollToPosition(CPoint(0, -100));
  EXPECT_TRUE(annToBob->hitTest(middle - CPoint(0, 96)));
  EXPECT_TRUE(annToBob->hitTest(middle - CPoint(-10, 96)));
  EXPECT_FALSE(annToBob->hitTest(middle - CPoint(-11, 96)));
  view_->UpdateWindow();
  EXPECT_TRUE(annToBob->hitTest(middle - CPoint(-10, 96)));
  EXPECT_FALSE(annToBob->hitTest(middle - CPoint(-11, 96)));
}

TEST_F(CanvasTest, SelectionOfNodesAndRoutes) {
  open(threeSteps());
  doc_->selectOnly(node(1));
  EXPECT_TRUE(node(1)->isSelected());
  doc_->selectAdd(node(2));
  EXPECT_EQ(doc_->countSelectedUserSteps(), 2);
  doc_->clickRoute(route(0));
  EXPECT_TRUE(route(0)->isSelected());
  EXPECT_FALSE(doc_->hasSelectedNodes());
  doc_->selectOnly(node(0));
  EXPECT_FALSE(doc_->hasSelectedRoutes());
  EXPECT_EQ(doc_->countSelectedUserSteps(), 0);
  doc_->deselectAll();
  EXPECT_FALSE(doc_->hasSelection());
  // A band (logical, y up) around Bob alone; one that meets nothing.
  doc_->selectInRect(CRect(280, -380, 400, -500));
  std::unique_ptr<KvObjArray> selected(doc_->getSelectedNodes());
  ASSERT_EQ(selected->GetSize(), 1);
  EXPECT_EQ(selected->GetAt(0), node(2));
  doc_->deselectAll();
  doc_->selectInRect(CRect(600, -600, 700, -700));
  EXPECT_FALSE(doc_->hasSelection());
}

TEST_F(CanvasTest, ADropFromThisDocumentMovesItsNodesAndRoutesFollow) {
  open(threeSteps());
  CPoint before = route(1)->getStart();
  KvObjArray steps;
  steps.Add(node(1)->getStepData());
  KvCanvasState::get().internalDrag = TRUE;
  KvCanvasState::get().dragDocument = doc_;
  auto* item = new KvServerItem(doc_, steps, 300, -150, 33, new CObArray);
  item->moveBy(400, -100);  // the group dragged by 4 inches right, 1 down
  EXPECT_TRUE(view_->dropGroup(item, 0, CPoint(100, 100)));
  KvCanvasState::get().internalDrag = FALSE;
  EXPECT_EQ(view_->shownEffect, static_cast<DROPEFFECT>(DROPEFFECT_MOVE));
  EXPECT_EQ(node(1)->getStepData()->getX(), 400);
  EXPECT_EQ(node(1)->getStepData()->getY(), -100);
  EXPECT_EQ(text(windowPos(node(1))), "384,96");
  EXPECT_NE(route(1)->getStart(), before);
  EXPECT_TRUE(doc_->IsModified());
  EXPECT_TRUE(doc_->pastes.empty());
}

TEST_F(CanvasTest, AGroupFromElsewhereIsPastedAndNeverMovesNodes) {
  open(threeSteps());
  // Another workflow whose step indices are the same as this one's.
  std::unique_ptr<KvRoot> other(threeSteps());
  PastingDoc otherDoc;
  otherDoc.m_bAutoDelete = FALSE;
  otherDoc.setRoot(other.release());
  struct Case {
    const char* name;
    bool withUser;
    BOOL statusMode;
    const char* paste;
  } cases[] = {
      {"user steps of another designer", true, FALSE, "1 steps at 0,0"},
      {"the origin of another designer", false, FALSE, nullptr},
      {"user steps in status mode", true, TRUE, nullptr},
  };
  for (const Case& c : cases) {
    KvCanvasState::get().statusMode = c.statusMode;
    doc_->pastes.clear();
    KvObjArray steps;
    KvRoot* root = otherDoc.getRoot();
    steps.Add(c.withUser ? static_cast<CObject*>(root->getUserStepData(1)) : root->getOrgStepData());
    auto* item = new KvServerItem(&otherDoc, steps, 0, 0, 33, new CObArray);
    item->moveBy(500, -500);
    EXPECT_EQ(view_->dropGroup(item, MK_CONTROL, CPoint(200, 200)), c.paste != nullptr) << c.name;
    EXPECT_EQ(doc_->pastes.size(), c.paste ? 1u : 0u) << c.name;
    if (c.paste && !doc_->pastes.empty()) {
      EXPECT_EQ(doc_->pastes[0], c.paste) << c.name;
    }
    // Nothing of this workflow moved.
    EXPECT_EQ(node(0)->getStepData()->getX(), 30) << c.name;
    EXPECT_EQ(node(1)->getStepData()->getX(), 300) << c.name;
  }
  KvCanvasState::get().statusMode = FALSE;
  otherDoc.deleteGraph();
}

TEST_F(CanvasTest, DiscardingTheGraphDeletesTheRecordsWithTheirObjects) {
  open(threeSteps());
  KvRoot* root = doc_->getRoot();
  KvObjArray steps;
  root->getAllStepData(steps);
  EXPECT_EQ(steps.GetSize(), 3);
  doc_->deleteGraph();
  EXPECT_EQ(doc_->getRoot(), nullptr);
  EXPECT_EQ(doc_->getNodes().GetSize(), 0);
  EXPECT_EQ(doc_->getRoutes().GetSize(), 0);
  // A node's own deletion takes its routes with it.
  open(threeSteps());
  node(1)->deleteStep();
  EXPECT_EQ(doc_->getRoutes().GetSize(), 0);
  KvObjArray left;
  doc_->getRoot()->getAllStepData(left);
  EXPECT_EQ(left.GetSize(), 2);
  doc_->removeNode(node(1));
  EXPECT_EQ(doc_->getNodes().GetSize(), 2);
}

}  // namespace

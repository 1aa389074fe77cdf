// The workflow document on its canvas, in process: the node windows and
// route objects of a new and of an opened workflow, the originator role in
// a new workflow's monitors and report users, a paste of copied steps with
// the route between them (each new step that waits for its properties is
// offered for confirmation, and one cancelled goes again), and deleting
// the selection with both questions.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CDrafterDoc.h"
#include "CDrafterView.h"
#include "DrafterTestDesktop.h"
#include "canvas/KvCanvasState.h"
#include "canvas/KvCanvasView.h"
#include "canvas/KvUIWflRoute.h"
#include "canvas/KvUIWflStep.h"
#include "support/xelanguage.h"
#include "user/msgboxlog.h"
#include "xebase/model/KvOrgStepData.h"
#include "xebase/model/KvOrgStepProperties.h"
#include "xebase/model/KvRoot.h"
#include "xebase/model/KvStepCollection.h"
#include "xebase/model/KvTwayRouteData.h"
#include "xebase/model/KvUserProperties.h"
#include "xebase/model/KvUserStepData.h"

namespace {

// A canvas that records the steps offered for confirmation and cancels
// those named in `cancel`, as a user closing their property sheet would.
class ConfirmingCanvas : public KvCanvasView {
 public:
  void confirmNewStep(KvUIWflStep* node) override {
    std::string name = static_cast<const char*>(node->getLabelText());
    offered.push_back(name);
    if (cancel.count(name) != 0) static_cast<CDrafterDoc*>(getDocument())->deleteNode(node);
    else node->setRecordFlag(0);
  }
  std::vector<std::string> offered;
  std::set<std::string> cancel;
};

class DrafterGraphTest : public DrafterTestDesktop {
 protected:
  void SetUp() override {
    DrafterTestDesktop::SetUp();
    texts_ = loadProgramLanguage("DF");
    ASSERT_NE(texts_, nullptr);
    AfxSetResourceHandle(texts_);
    ASSERT_TRUE(frame_.CreateEx(0, nullptr, "designer", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 600), nullptr, 0));
    doc_ = new CDrafterDoc;
    doc_->m_bAutoDelete = FALSE;
    view_ = new ConfirmingCanvas;
    doc_->AddView(view_);
    ASSERT_TRUE(view_->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 600), &frame_, 0xE900));
    KvCanvasView::setActivePane(view_);
  }
  void TearDown() override {
    if (frame_.GetSafeHwnd()) frame_.DestroyWindow();
    delete doc_;
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    AfxSetResourceHandle(nullptr);
    if (texts_) FreeLibrary(texts_);
    DrafterTestDesktop::TearDown();
  }

  // The answers the user gives to the boxes whose texts match.
  void answer(const std::string& rules) { std::ofstream(vlm::user::msgBoxPolicyPath(), std::ios::app) << rules; }
  std::vector<std::string> boxesSince(size_t from) {
    std::vector<std::string> texts;
    auto log = vlm::user::readMsgBoxLog();
    for (size_t i = from; i < log.size(); ++i) texts.push_back(log[i].text);
    return texts;
  }

  // Saved by a document of its own: the origin, Ann at (300, -150) and Bob
  // at (300, -400), routes origin -> Ann -> Bob.
  std::string savedThreeSteps() {
    std::string path = vlm::windowsPath(flows_ + "/three.wf");
    CDrafterDoc doc;
    EXPECT_TRUE(doc.OnNewDocument());
    KvRoot* root = doc.getRoot();
    KvUserStepData* ann = root->newUserStepData("Ann", KvStepData::ORDINARY_STEP);
    ann->setPosition(300, -150);
    KvUserStepData* bob = root->newUserStepData("Bob", KvStepData::ORDINARY_STEP);
    bob->setPosition(300, -400);
    root->newKvTwayRouteData("", root->getOrgStepData(), ann);
    root->newKvTwayRouteData("", ann, bob);
    EXPECT_TRUE(doc.OnSaveDocument(path.c_str()));
    return path;
  }
  KvUIWflStep* node(int i) { return static_cast<KvUIWflStep*>(doc_->getNodes().GetAt(i)); }
  KvUIWflStep* nodeNamed(const char* name) {
    for (int i = 0; i < doc_->getNodes().GetSize(); ++i)
      if (node(i)->getLabelText() == name) return node(i);
    return nullptr;
  }
  KvUIWflRoute* route(int i) { return static_cast<KvUIWflRoute*>(doc_->getRoutes().GetAt(i)); }

  HINSTANCE texts_ = nullptr;
  CWnd frame_;
  CDrafterDoc* doc_ = nullptr;
  ConfirmingCanvas* view_ = nullptr;
};

TEST_F(DrafterGraphTest, ANewWorkflowShowsItsOriginStepAndTracksItsOriginator) {
  ASSERT_TRUE(doc_->OnNewDocument());
  ASSERT_EQ(doc_->getNodes().GetSize(), 1);
  EXPECT_EQ(doc_->getRoutes().GetSize(), 0);
  EXPECT_TRUE(node(0)->IsKindOf(RUNTIME_CLASS(KvUIWflOrgStep)));
  EXPECT_EQ(node(0)->getX(), 30);
  EXPECT_EQ(node(0)->getY(), -150);
  EXPECT_FALSE(doc_->getExtent() == CSize(0, 0));
  // The system role list's originator role, once among the monitors and
  // once among the report users.
  KvOrgStepProperties* properties = doc_->getRoot()->getOrgStepProp();
  for (auto* list : {&properties->getMonitors(), &properties->getReportUsers()}) {
    ASSERT_EQ(list->GetSize(), 1);
    auto* entry = static_cast<KvUserProperties*>(list->GetAt(0));
    EXPECT_TRUE(entry->isOriginator());
    EXPECT_FALSE(entry->getRoleName().IsEmpty());
  }
  // A second new workflow starts over.
  ASSERT_TRUE(doc_->OnNewDocument());
  EXPECT_EQ(doc_->getNodes().GetSize(), 1);
  EXPECT_EQ(doc_->getRoot()->getOrgStepProp()->getMonitors().GetSize(), 1);
}

TEST_F(DrafterGraphTest, AnOpenedWorkflowGetsANodePerStepAndARoutePerRoute) {
  std::string path = savedThreeSteps();
  ASSERT_TRUE(doc_->OnNewDocument());
  ASSERT_TRUE(doc_->OnOpenDocument(path.c_str()));
  ASSERT_EQ(doc_->getNodes().GetSize(), 3);
  ASSERT_EQ(doc_->getRoutes().GetSize(), 2);
  EXPECT_TRUE(node(0)->IsKindOf(RUNTIME_CLASS(KvUIWflOrgStep)));
  EXPECT_EQ(nodeNamed("Bob")->getY(), -400);
  EXPECT_EQ(route(1)->getSourceNode(), nodeNamed("Ann"));
  EXPECT_EQ(route(1)->getTargetNode(), nodeNamed("Bob"));
  EXPECT_FALSE(doc_->IsModified());
  // Opening what is not there keeps the graph shown.
  EXPECT_FALSE(doc_->OnOpenDocument(vlm::windowsPath(flows_ + "/none.wf").c_str()));
  EXPECT_EQ(doc_->getNodes().GetSize(), 3);
}

TEST_F(DrafterGraphTest, PastedStepsComeWithTheirRouteAndEachNewOneIsConfirmed) {
  std::string path = savedThreeSteps();
  ASSERT_TRUE(doc_->OnOpenDocument(path.c_str()));
  // Ann and Bob copied as steps made from address-book entries that still
  // wait for their properties.
  KvObjArray records;
  for (const char* name : {"Ann", "Bob"}) {
    nodeNamed(name)->setRecordFlag(1);
    records.Add(nodeNamed(name)->getStepData());
  }
  std::unique_ptr<KvStepCollection> copied(doc_->getRoot()->createCopyOfSteps(records));
  nodeNamed("Ann")->setRecordFlag(0);
  nodeNamed("Bob")->setRecordFlag(0);

  view_->cancel = {"Bob"};
  doc_->pasteSteps(copied.get(), view_, 500, -100);
  // Both new steps were offered, not only the last; Bob's was cancelled.
  ASSERT_EQ(view_->offered.size(), 2u);
  EXPECT_EQ(doc_->getNodes().GetSize(), 4);
  EXPECT_TRUE(doc_->IsModified());
  KvUIWflStep* pasted = node(3);
  EXPECT_EQ(pasted->getLabelText(), "Ann");
  EXPECT_EQ(pasted->getX(), 800);
  EXPECT_EQ(pasted->getY(), -250);
  EXPECT_TRUE(pasted->isSelected());
  EXPECT_FALSE(nodeNamed("Bob")->isSelected());
  EXPECT_EQ(doc_->getRoutes().GetSize(), 2) << "the pasted route went with the cancelled Bob";

  // Pasted again without cancelling: both stay with the route between them.
  view_->offered.clear();
  view_->cancel.clear();
  doc_->pasteSteps(copied.get(), view_, 0, -600);
  EXPECT_EQ(view_->offered.size(), 2u);
  EXPECT_EQ(doc_->getNodes().GetSize(), 6);
  ASSERT_EQ(doc_->getRoutes().GetSize(), 3);
  EXPECT_EQ(route(2)->getSourceNode(), node(4));
  EXPECT_EQ(route(2)->getTargetNode(), node(5));
  EXPECT_EQ(node(5)->getY(), -1000);
}

TEST_F(DrafterGraphTest, DeletingAsksForRoutesThenStepsAndTheOriginStays) {
  std::string path = savedThreeSteps();
  struct Case {
    const char* name;
    const char* rules;
    int nodesLeft;
    int routesLeft;
  } cases[] = {
      // Route Ann -> Bob and the steps origin and Bob selected.
      {"no to routes, yes to steps", "NO Delete the selected routes?\nYES Delete the selected steps*\n", 2, 1},
      {"yes to routes, no to steps", "YES Delete the selected routes?\nNO Delete the selected steps*\n", 3, 1},
      {"no to both", "NO *\n", 3, 2},
  };
  for (const Case& c : cases) {
    std::remove(vlm::user::msgBoxPolicyPath().c_str());
    answer(c.rules);
    ASSERT_TRUE(doc_->OnOpenDocument(path.c_str())) << c.name;
    doc_->clickRoute(route(1));
    doc_->selectAdd(node(0));
    doc_->selectAdd(nodeNamed("Bob"));
    size_t before = vlm::user::readMsgBoxLog().size();
    doc_->deleteSelection(TRUE);
    EXPECT_EQ(doc_->getNodes().GetSize(), c.nodesLeft) << c.name;
    EXPECT_EQ(doc_->getRoutes().GetSize(), c.routesLeft) << c.name;
    EXPECT_TRUE(doc_->getOriginNode() != nullptr) << c.name;
    auto boxes = boxesSince(before);
    ASSERT_GE(boxes.size(), 2u) << c.name;
    EXPECT_EQ(boxes[0], "Delete the selected routes?") << c.name;
    EXPECT_EQ(boxes[1], "Delete the selected steps and their routes?") << c.name;
    // The origin step said so only when the steps were to go.
    EXPECT_EQ(boxes.size(), c.nodesLeft == 2 ? 3u : 2u) << c.name;
    EXPECT_EQ(doc_->IsModified(), c.routesLeft != 2) << c.name;
  }
  // Without asking (a cut) nothing is said; nor while another pane is
  // active, when nothing goes.
  ASSERT_TRUE(doc_->OnOpenDocument(path.c_str()));
  doc_->selectOnly(nodeNamed("Ann"));
  KvCanvasView::setActivePane(&frame_);
  EXPECT_FALSE(doc_->deleteSelection(FALSE));
  KvCanvasView::setActivePane(view_);
  size_t before = vlm::user::readMsgBoxLog().size();
  EXPECT_TRUE(doc_->deleteSelection(FALSE));
  EXPECT_EQ(vlm::user::readMsgBoxLog().size(), before);
  EXPECT_EQ(doc_->getNodes().GetSize(), 2);
  EXPECT_EQ(doc_->getRoutes().GetSize(), 0);
}

// Drawing a route in the designer's view: the pointer held below the
// window scrolls the canvas a line at each move the program hears (the
// idle time sends them while the pointer rests) until the canvas ends; let
// go on a step that already follows, nothing is made; on one that may
// follow, one route.
TEST_F(DrafterGraphTest, ARouteDrawnPastTheEdgeScrollsTheCanvasLineByLine) {
  CWnd frame;
  ASSERT_TRUE(frame.CreateEx(0, nullptr, "designer view", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
  auto* doc = new CDrafterDoc;
  doc->m_bAutoDelete = FALSE;
  auto* view = new CDrafterView;
  doc->AddView(view);
  ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, CRect(0, 0, 400, 300),
                           &frame, 0xE900));
  ASSERT_TRUE(doc->OnOpenDocument(savedThreeSteps().c_str()));
  view->OnInitialUpdate();
  auto nodeNamedIn = [&](const char* name) -> KvUIWflStep* {
    for (int i = 0; i < doc->getNodes().GetSize(); ++i) {
      auto* n = static_cast<KvUIWflStep*>(doc->getNodes().GetAt(i));
      if (n->getLabelText() == name) return n;
    }
    return nullptr;
  };
  KvUIWflStep* origin = nodeNamedIn("Workflow");
  KvUIWflStep* ann = nodeNamedIn("Ann");
  KvUIWflStep* bob = nodeNamedIn("Bob");
  ASSERT_TRUE(origin && ann && bob);

  view->onRouteZonePressed(ann);
  EXPECT_TRUE(view->isDrawingRoute());
  std::vector<LONG> positions;
  for (int i = 0; i < 8; ++i) {
    view->trackRoute(CPoint(100, 350));
    positions.push_back(view->GetScrollPosition().y);
  }
  // One line (60 units, y up) at a time, then the canvas's end holds it.
  EXPECT_NEAR(positions[0], -60, 1);
  EXPECT_NEAR(positions[1], -120, 1);
  EXPECT_EQ(positions.back(), positions[positions.size() - 2]);
  EXPECT_LT(positions.back(), -120);

  // Bob follows Ann already: no second route.
  CPoint onBob = bob->getCenter();
  view->finishRoute(onBob);
  EXPECT_FALSE(view->isDrawingRoute());
  EXPECT_EQ(doc->getRoutes().GetSize(), 2);
  EXPECT_FALSE(doc->IsModified());
  // From the origin step to Bob, both in sight: one route.
  view->ScrollToPosition(CPoint(0, -160));
  view->onRouteZonePressed(origin);
  view->trackRoute(bob->getCenter());
  view->finishRoute(bob->getCenter());
  ASSERT_EQ(doc->getRoutes().GetSize(), 3);
  EXPECT_TRUE(doc->IsModified());
  auto* made = static_cast<KvUIWflRoute*>(doc->getRoutes().GetAt(2));
  EXPECT_EQ(made->getSourceNode(), origin);
  EXPECT_EQ(made->getTargetNode(), bob);

  frame.DestroyWindow();
  delete doc;
}

}  // namespace

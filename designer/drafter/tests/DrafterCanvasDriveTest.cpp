// DRAFTER's canvas as a user meets it, driven from the test's process: a
// workflow opened with its steps and routes, a step dragged (its routes
// follow), a route drawn from a step's outer quarter (one, never to the step
// itself, never twice), a step renamed in its label, cut, copy and paste,
// deleting with both questions, and a save that opens again with the same
// step records.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CDrafterDoc.h"
#include "DrafterDrive.h"
#include "DrafterScene.h"
#include "Pictures.h"
#include "afx/afxres.h"
#include "help/helplog.h"
#include "support/xelanguage.h"
#include "xebase/model/KvOrgStepData.h"
#include "xebase/model/KvRoot.h"
#include "xebase/model/KvTwayRouteData.h"
#include "xebase/model/KvUserStepData.h"

namespace {

namespace drive = vlm::user::drive;
using drafter_scene::canvasOf;
using drafter_scene::centre;
using drafter_scene::nodeRect;
using namespace std::chrono_literals;

constexpr DWORD kHelpRoute = 112598;
constexpr DWORD kHelpRouteWithResponses = 112597;
constexpr DWORD kHelpCanvas = 100000;

// A step as its record holds it.
struct Step {
  std::string name;
  int x, y;
  std::string bmpDir, bmpFile;
  bool operator==(const Step&) const = default;
};
// What a saved workflow holds: its steps by name and its routes as
// "from->to".
struct Workflow {
  std::map<std::string, Step> steps;
  std::vector<std::string> routes;
  std::vector<std::string> names;  // every step's, sorted, twins included
};

std::ostream& operator<<(std::ostream& out, const Step& s) {
  return out << s.name << "@" << s.x << "," << s.y << " " << s.bmpDir << "|" << s.bmpFile;
}

class DrafterCanvasDriveTest : public DrafterDrive {
 protected:
  void SetUp() override {
    DrafterDrive::SetUp();
    useDesignerTexts();
    // Wide enough for the canvas's first page break (8.5 inches).
    setting("Velmora1.0\\Preferences\\Author\\WindowPlacement", drafter_scene::kPicturePlacement);
  }

  // Origin (30, -150), Ann (300, -150), Bob (300, -400) and Cy (900, -150):
  // routes origin -> Ann and Ann -> Bob (with the response "done").
  std::string savedFourSteps(const std::string& file) {
    std::string path = vlm::windowsPath(flows_ + "/" + file);
    CDrafterDoc doc;
    EXPECT_TRUE(doc.OnNewDocument());
    KvRoot* root = doc.getRoot();
    root->getOrgStepData()->setName("Start");
    auto add = [&](const char* name, int x, int y) {
      KvUserStepData* step = root->newUserStepData(name, KvStepData::ORDINARY_STEP);
      step->setPosition(x, y);
      step->setBmpFile("person.bmp");
      return step;
    };
    KvUserStepData* ann = add("Ann", 300, -150);
    KvUserStepData* bob = add("Bob", 300, -400);
    add("Cy", 900, -150);
    root->newKvTwayRouteData("", root->getOrgStepData(), ann);
    root->newKvTwayRouteData("", ann, bob)->getResponses().Add("done");
    EXPECT_TRUE(doc.OnSaveDocument(path.c_str()));
    return path;
  }
  static Workflow readBack(const std::string& path) {
    Workflow flow;
    CDrafterDoc doc;
    EXPECT_TRUE(doc.OnOpenDocument(path.c_str()));
    if (!doc.getRoot()) return flow;
    KvObjArray steps;
    doc.getRoot()->getAllStepData(steps);
    for (int i = 0; i < steps.GetSize(); ++i) {
      auto* s = static_cast<KvStepData*>(steps[i]);
      std::string name = static_cast<const char*>(s->getName());
      flow.names.push_back(name);
      flow.steps[name] = Step{name, static_cast<int>(s->getX()), static_cast<int>(s->getY()),
                              static_cast<const char*>(s->getBmpDir()), static_cast<const char*>(s->getBmpFile())};
    }
    std::unique_ptr<KvObjArray> routes(doc.getRoot()->getTwayRoutes());
    for (int i = 0; i < routes->GetSize(); ++i) {
      auto* r = static_cast<KvTwayRouteData*>(routes->GetAt(i));
      if (!r->prevStep() || !(r->prevStep()->isOrgStepData() || r->prevStep()->isUserStepData())) continue;
      flow.routes.push_back(std::string(static_cast<KvStepData*>(r->prevStep())->getName()) + "->" +
                            std::string(r->nextStep()->getName()));
    }
    routes->RemoveAll();
    std::sort(flow.routes.begin(), flow.routes.end());
    std::sort(flow.names.begin(), flow.names.end());
    return flow;
  }

  // The help context of a point of the canvas: it names a route under it.
  static DWORD helpAt(HWND canvas, POINT p) {
    return static_cast<DWORD>(std::atol(
        vlmctlOutput({"send", id(canvas), std::to_string(WM_HELPHITTEST), "0", std::to_string(MAKELPARAM(p.x, p.y))})
            .c_str()));
  }
  // Two clicks in a row are two single clicks, not a double click (which
  // opens a step's or a route's sheet).
  static void apartFromDoubleClick() { std::this_thread::sleep_for(std::chrono::milliseconds(GetDoubleClickTime() + 50)); }
  // Waits until the designer handled everything sent before.
  static void settle(HWND frame) { vlmctl({"send", id(frame), "WM_NULL"}); }
  static void save(HWND frame) {
    ASSERT_TRUE(drive::keys(frame, {"ctrl+S"}));
    settle(frame);
  }

};

TEST_F(DrafterCanvasDriveTest, StepsAreMovedJoinedRenamedAndDeletedAndTheSaveKeepsThem) {
  std::string path = savedFourSteps("four.wf");
  Workflow before = readBack(path);
  HWND frame = start({"-s", path}, "four.wf - " + kAuthor);
  ASSERT_NE(frame, nullptr);
  HWND canvas = canvasOf(frame);
  ASSERT_NE(canvas, nullptr);
  RECT ann{}, bob{}, cy{}, start{};
  ASSERT_TRUE(eventually([&] { return nodeRect(frame, "Ann", ann); }));
  ASSERT_TRUE(nodeRect(frame, "Bob", bob));
  ASSERT_TRUE(nodeRect(frame, "Cy", cy));
  ASSERT_TRUE(nodeRect(frame, "Start", start));
  // 0.01 inch at 96 pixels an inch: Ann's (300, -150) is pixel (288, 144).
  EXPECT_EQ(ann.left, 288);
  EXPECT_EQ(ann.top, 144);
  // The route Ann -> Bob runs down between them and carries a response.
  POINT between{(ann.left + ann.right) / 2, (ann.bottom + bob.top) / 2};
  EXPECT_EQ(helpAt(canvas, between), kHelpRouteWithResponses);

  // Ann dragged 96 pixels right by her middle: the route follows her.
  POINT grip = centre(ann);
  ASSERT_TRUE(drive::drag(canvas, {grip, {grip.x + 30, grip.y}, {grip.x + 96, grip.y}}));
  settle(frame);
  ASSERT_TRUE(eventually([&] { return nodeRect(frame, "Ann", ann) && ann.left == 384; }));
  EXPECT_EQ(ann.top, 144);
  POINT slanted{(centre(ann).x + centre(bob).x) / 2, (ann.bottom + bob.top) / 2};
  EXPECT_EQ(helpAt(canvas, between), kHelpCanvas);
  EXPECT_EQ(helpAt(canvas, slanted), kHelpRouteWithResponses);

  // Routes drawn from Bob's outer quarter: to Cy, once; to himself, and to
  // Cy a second time, nothing.
  POINT bobEdge{bob.left + 2, bob.top + 2};
  for (POINT target : {centre(cy), centre(bob), centre(cy)}) {
    ASSERT_TRUE(drive::drag(canvas, {bobEdge, {bobEdge.x + 40, bobEdge.y - 10}, target}));
    settle(frame);
    apartFromDoubleClick();
  }
  POINT onNewRoute{(bob.right + cy.left) / 2, ((bob.top + bob.bottom) / 2 + (cy.top + cy.bottom) / 2) / 2};
  EXPECT_EQ(helpAt(canvas, onNewRoute), kHelpRoute);

  // Ann renamed in her label: a click selects her, a click on the label of
  // the selected step opens its editor.
  ASSERT_TRUE(drive::click(canvas, centre(ann)));
  settle(frame);
  apartFromDoubleClick();
  POINT label{(ann.left + ann.right) / 2, ann.bottom + 14};
  ASSERT_TRUE(drive::click(canvas, label));
  settle(frame);
  HWND editor = nullptr;
  ASSERT_TRUE(eventually([&] {
    auto nodes = drive::tree(frame);
    for (const auto& n : *nodes)
      if (n.id == 11421 && (n.style & WS_VISIBLE)) editor = n.hwnd;
    return editor != nullptr;
  }));
  ASSERT_TRUE(drive::type(editor, "Anna"));
  ASSERT_TRUE(drive::keys(editor, {"RETURN"}));
  settle(frame);
  EXPECT_TRUE(eventually([&] { return nodeRect(frame, "Anna", ann); }));

  save(frame);
  Workflow saved = readBack(path);
  close(frame);
  ASSERT_EQ(saved.steps.size(), 4u);
  Step anna = before.steps["Ann"];
  anna.name = "Anna";
  anna.x = 400;
  EXPECT_EQ(saved.steps["Anna"], anna);
  for (const char* name : {"Start", "Bob", "Cy"}) EXPECT_EQ(saved.steps[name], before.steps[name]);
  EXPECT_EQ(saved.routes, (std::vector<std::string>{"Anna->Bob", "Bob->Cy", "Start->Anna"}));
}

// Cut, copy and paste within one designer, and deleting with both
// questions: No to the routes still deletes the steps after Yes.
TEST_F(DrafterCanvasDriveTest, CutCopyPasteAndDeleteWithBothQuestions) {
  std::string path = savedFourSteps("clip.wf");
  HWND frame = start({"-s", path}, "clip.wf - " + kAuthor);
  ASSERT_NE(frame, nullptr);
  HWND canvas = canvasOf(frame);
  RECT ann{}, bob{}, cy{}, origin{};
  ASSERT_TRUE(eventually([&] { return nodeRect(frame, "Ann", ann); }));
  ASSERT_TRUE(nodeRect(frame, "Bob", bob));
  ASSERT_TRUE(nodeRect(frame, "Cy", cy));
  ASSERT_TRUE(nodeRect(frame, "Start", origin));

  // The origin step alone copies an empty group: its paste changes
  // nothing, so the designer closes without asking to save.
  ASSERT_TRUE(drive::click(canvas, centre(origin)));
  ASSERT_TRUE(drive::keys(frame, {"ctrl+C", "ctrl+V"}));
  settle(frame);
  size_t boxesBefore = boxTexts().size();
  close(frame);
  EXPECT_EQ(boxTexts().size(), boxesBefore);
  frame = start({"-s", path}, "clip.wf - " + kAuthor);
  ASSERT_NE(frame, nullptr);
  canvas = canvasOf(frame);
  ASSERT_TRUE(eventually([&] { return nodeRect(frame, "Ann", ann); }));

  // Ann and Bob copied and pasted at the scroll origin, with the route
  // between them.
  ASSERT_TRUE(drive::click(canvas, centre(ann)));
  ASSERT_TRUE(drive::click(canvas, centre(bob), drive::Button::Left, drive::kControl));
  ASSERT_TRUE(drive::keys(frame, {"ctrl+C", "ctrl+V"}));
  settle(frame);
  // Cy cut and pasted back at the origin too.
  ASSERT_TRUE(drive::click(canvas, centre(cy)));
  ASSERT_TRUE(drive::keys(frame, {"ctrl+X"}));
  settle(frame);
  EXPECT_FALSE(nodeRect(frame, "Cy", cy));
  ASSERT_TRUE(drive::keys(frame, {"ctrl+V"}));
  settle(frame);
  EXPECT_TRUE(eventually([&] { return nodeRect(frame, "Cy", cy); }));
  save(frame);
  Workflow pasted = readBack(path);
  EXPECT_EQ(pasted.names, (std::vector<std::string>{"Ann", "Ann", "Bob", "Bob", "Cy", "Start"}));
  EXPECT_EQ(pasted.routes, (std::vector<std::string>{"Ann->Bob", "Ann->Bob", "Start->Ann"}));
  EXPECT_EQ(pasted.steps["Cy"].x, 0);
  EXPECT_EQ(pasted.steps["Cy"].y, 0);

  // The route Ann -> Bob and the steps Bob and Start selected; Delete asks
  // for the routes (No) and then for the steps (Yes): Bob goes with his
  // route, the origin step stays and says so.
  ASSERT_EQ(vlmctl({"answer", "NO", "Delete the selected routes?"}), 0);
  ASSERT_EQ(vlmctl({"answer", "YES", "Delete the selected steps*"}), 0);
  ASSERT_TRUE(nodeRect(frame, "Start", origin));
  RECT annNow{}, bobNow{};
  ASSERT_TRUE(nodeRect(frame, "Ann", annNow) && nodeRect(frame, "Bob", bobNow));
  if (annNow.left < 200) {  // the pasted twins lie at the origin: take the first ones
    annNow = ann;
    bobNow = bob;
  }
  POINT between{(annNow.left + annNow.right) / 2, (annNow.bottom + bobNow.top) / 2};
  ASSERT_TRUE(drive::click(canvas, between));
  ASSERT_TRUE(drive::click(canvas, centre(bob), drive::Button::Left, drive::kShift));
  ASSERT_TRUE(drive::click(canvas, centre(origin), drive::Button::Left, drive::kShift));
  size_t before = boxTexts().size();
  ASSERT_TRUE(drive::keys(canvas, {"DELETE"}));
  settle(frame);
  auto boxes = boxTexts();
  ASSERT_EQ(boxes.size(), before + 3);
  EXPECT_EQ(boxes[before], "Delete the selected routes?");
  EXPECT_EQ(boxes[before + 1], "Delete the selected steps and their routes?");
  EXPECT_EQ(boxes[before + 2], "The originator step cannot be deleted.");
  save(frame);
  Workflow left = readBack(path);
  close(frame);
  EXPECT_EQ(left.names, (std::vector<std::string>{"Ann", "Ann", "Bob", "Cy", "Start"}));
  EXPECT_EQ(left.routes, (std::vector<std::string>{"Ann->Bob", "Start->Ann"}));
}

// Two designers side by side: steps copied in one are pasted into the
// other with the route between them, at the paste point; a step dragged
// from one canvas to the other is copied there; a paste whose source has
// died adds nothing and leaves the designer working.
TEST_F(DrafterCanvasDriveTest, StepsTravelBetweenTwoDesigners) {
  std::string path = savedFourSteps("source.wf");
  const std::string placement = "Velmora1.0\\Preferences\\Author\\WindowPlacement";
  setting(placement, "0,1,-1,-1,-1,-1,0,0,620,560");
  HWND source = start({"-s", path}, "source.wf - " + kAuthor);
  ASSERT_NE(source, nullptr);
  setting(placement, "0,1,-1,-1,-1,-1,640,0,1260,560");
  std::unique_ptr<vlm::test::ChildProcess> second;
  HWND target = start(second, {"-s"}, "Workflow - " + kAuthor);
  ASSERT_NE(target, nullptr);
  HWND sourceCanvas = canvasOf(source), targetCanvas = canvasOf(target);
  RECT ann{}, bob{};
  ASSERT_TRUE(eventually([&] { return nodeRect(source, "Ann", ann); }));
  ASSERT_TRUE(nodeRect(source, "Bob", bob));
  auto labelsNamed = [&](HWND frame, const std::string& name) {
    auto nodes = drive::tree(frame);
    return std::count_if(nodes->begin(), nodes->end(), [&](const auto& n) { return n.id == 11434 && n.text == name; });
  };

  ASSERT_TRUE(drive::click(sourceCanvas, centre(ann)));
  ASSERT_TRUE(drive::click(sourceCanvas, centre(bob), drive::Button::Left, drive::kControl));
  ASSERT_TRUE(drive::keys(source, {"ctrl+C"}));
  settle(source);
  ASSERT_TRUE(drive::keys(target, {"ctrl+V"}));
  settle(target);
  RECT pastedAnn{}, pastedBob{};
  ASSERT_TRUE(eventually([&] { return nodeRect(target, "Ann", pastedAnn); }));
  ASSERT_TRUE(nodeRect(target, "Bob", pastedBob));
  // The group's top-left lands on the paste point, the scroll origin.
  EXPECT_EQ(pastedAnn.left, 0);
  EXPECT_EQ(pastedAnn.top, 0);
  EXPECT_EQ(pastedBob.top - pastedAnn.top, bob.top - ann.top);
  POINT between{(pastedAnn.left + pastedAnn.right) / 2, (pastedAnn.bottom + pastedBob.top) / 2};
  EXPECT_EQ(helpAt(targetCanvas, between), kHelpRouteWithResponses);

  // Ann dragged from the first canvas onto the second, on the screen.
  RECT sourceView{}, targetView{};
  GetWindowRect(sourceCanvas, &sourceView);
  GetWindowRect(targetCanvas, &targetView);
  POINT from{sourceView.left + centre(ann).x, sourceView.top + centre(ann).y};
  POINT to{targetView.left + 300, targetView.top + 200};
  ASSERT_TRUE(drive::drag(nullptr, {from, {from.x + 20, from.y}, {to.x - 40, to.y}, to}));
  settle(target);
  EXPECT_TRUE(eventually([&] { return labelsNamed(target, "Ann") == 2; }));
  EXPECT_EQ(labelsNamed(source, "Ann"), 1) << "a drag to another designer copies";

  // Copied, then the source killed before the paste: nothing arrives.
  auto nodeCount = [&](HWND frame) {
    auto nodes = drive::tree(frame);
    return std::count_if(nodes->begin(), nodes->end(), [](const auto& n) { return n.text == "KvUIWflNode"; });
  };
  auto before = nodeCount(target);
  ASSERT_TRUE(drive::click(sourceCanvas, centre(ann)));
  ASSERT_TRUE(drive::keys(source, {"ctrl+C"}));
  settle(source);
  ::kill(drafter_->pid(), SIGKILL);
  drafter_->wait(10s);
  ASSERT_TRUE(drive::keys(target, {"ctrl+V"}));
  settle(target);
  EXPECT_EQ(nodeCount(target), before);
  EXPECT_TRUE(IsWindow(target));
  vlmctl({"answer", "NO", "*"});
  close(target, second);
}

// The main frame with a three-step workflow as the golden picture shows
// it: toolbar and status bar, the page's right edge, labels, arrowheads, and
// the route Ann -> Bob selected with its responses beside it.
TEST_F(DrafterCanvasDriveTest, TheFrameShowsAWorkflowWithASelectedRoute) {
  std::string path = vlm::windowsPath(flows_ + "/picture.wf");
  ASSERT_TRUE(drafter_scene::saveThreeSteps(path));
  HWND frame = start({"-s", path}, "picture.wf - " + kAuthor);
  ASSERT_NE(frame, nullptr);
  HWND canvas = canvasOf(frame);
  RECT ann{}, bob{};
  ASSERT_TRUE(eventually([&] { return nodeRect(frame, "Ann", ann); }));
  ASSERT_TRUE(nodeRect(frame, "Bob", bob));
  POINT middle{(centre(ann).x + centre(bob).x) / 2, (centre(ann).y + centre(bob).y) / 2};
  EXPECT_EQ(helpAt(canvas, middle), kHelpRouteWithResponses);
  // The first click makes the canvas the active pane, the second selects.
  ASSERT_TRUE(drive::click(canvas, middle));
  apartFromDoubleClick();
  ASSERT_TRUE(drive::click(canvas, middle));
  EXPECT_TRUE(eventually([&] {
    vlmctl({"post", id(frame), "WM_NULL"});
    return differencesFromGolden(frame, "drafter-three-steps.png") == 0;
  }));
  close(frame);
}

// The context menus: help on a route with responses names such a route;
// Paste Here on the canvas pastes where the menu was asked for; Delete
// Route deletes the route once the user agrees.
TEST_F(DrafterCanvasDriveTest, TheCanvasAndRouteMenus) {
  std::string path = vlm::windowsPath(flows_ + "/menu.wf");
  ASSERT_TRUE(drafter_scene::saveThreeSteps(path));
  HWND frame = start({"-s", path}, "menu.wf - " + kAuthor);
  ASSERT_NE(frame, nullptr);
  HWND canvas = canvasOf(frame);
  RECT ann{}, bob{};
  ASSERT_TRUE(eventually([&] { return nodeRect(frame, "Ann", ann); }));
  ASSERT_TRUE(nodeRect(frame, "Bob", bob));
  // A quarter of the way along, clear of the responses box.
  POINT onRoute{(3 * centre(ann).x + centre(bob).x) / 4, (3 * centre(ann).y + centre(bob).y) / 4};
  ASSERT_EQ(helpAt(canvas, onRoute), kHelpRouteWithResponses);

  ASSERT_TRUE(drive::click(canvas, onRoute, drive::Button::Right));
  EXPECT_EQ(drive::menu(frame, {"What's This?"}), drive::MenuResult::Chosen);
  std::vector<vlm::help::HelpRecord> log;
  ASSERT_TRUE(eventually([&] { return !(log = vlm::help::readHelpLog()).empty(); }));
  EXPECT_EQ(log.back().context.value_or(0), kHelpRouteWithResponses);

  // Ann copied and pasted where the canvas's menu was asked for.
  ASSERT_TRUE(drive::click(canvas, centre(ann)));
  ASSERT_TRUE(drive::keys(frame, {"ctrl+C"}));
  POINT empty{400, 420};
  ASSERT_EQ(helpAt(canvas, empty), kHelpCanvas);
  ASSERT_TRUE(drive::click(canvas, empty, drive::Button::Right));
  EXPECT_EQ(drive::menu(frame, {"Paste Here"}), drive::MenuResult::Chosen);
  settle(frame);
  auto nodes = drive::tree(frame);
  ASSERT_TRUE(nodes.has_value());
  RECT view{};
  GetWindowRect(canvas, &view);
  bool pastedThere = std::any_of(nodes->begin(), nodes->end(), [&](const auto& n) {
    return n.text == "KvUIWflNode" && std::abs(n.window.left - view.left - empty.x) <= 1 &&
           std::abs(n.window.top - view.top - empty.y) <= 1;
  });
  EXPECT_TRUE(pastedThere);

  ASSERT_EQ(vlmctl({"answer", "YES", "Delete the selected routes?"}), 0);
  ASSERT_TRUE(drive::click(canvas, onRoute, drive::Button::Right));
  EXPECT_EQ(drive::menu(frame, {"Delete Route"}), drive::MenuResult::Chosen);
  settle(frame);
  EXPECT_EQ(helpAt(canvas, onRoute), kHelpCanvas);
  save(frame);
  Workflow left = readBack(path);
  close(frame);
  EXPECT_EQ(left.routes, (std::vector<std::string>{"Request->Ann"}));
  EXPECT_EQ(left.names, (std::vector<std::string>{"Ann", "Ann", "Bob", "Request"}));
}

}  // namespace

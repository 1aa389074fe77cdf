// DRAFTER's property sheets as a user meets them, driven from the test's
// process: a route's responses chosen on its sheet show in the route's box
// on the canvas and are saved in that order; a step's sheet filled on its
// tabs (subject, a role, picture, a new response, 90 minutes allowed with a
// reminder 30 minutes before, an agent started on opening) stores exactly
// that; the workflow sheet takes the subject, report users, monitors and
// attachments; pictures of every tab; a sheet confirmed without
// effect leaves the workflow unmodified (no question at exit), one that
// changed it does not.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "CDrafterDoc.h"
#include "DrafterDrive.h"
#include "DrafterScene.h"
#include "DrafterSheets.h"
#include "Pictures.h"
#include "support/xelanguage.h"
#include "testsupport/tempdesktop.h"
#include "xebase/foundation/KvDbFile.h"
#include "xebase/model/KvAgentInfo.h"
#include "xebase/model/KvAgentItem.h"
#include "xebase/model/KvOrgStepData.h"
#include "xebase/model/KvOrgStepProperties.h"
#include "xebase/model/KvSnapShot.h"
#include "xebase/attachments/KvAttachmentRecord.h"
#include "xebase/model/KvRoot.h"
#include "xebase/model/KvTwayRouteData.h"
#include "xebase/model/KvUserProperties.h"
#include "xebase/model/KvUserStepData.h"

namespace {

namespace drive = vlm::user::drive;
using drafter_scene::canvasOf;
using drafter_scene::centre;
using drafter_scene::nodeRect;
using Texts = std::vector<std::string>;

constexpr int IDC_AVAILABLE = 12506, IDC_CHOSEN = 12524, IDC_ADD = 12525, IDC_REMOVE = 12526;

class DrafterSheetsDriveTest : public DrafterDrive {
 protected:
  void SetUp() override {
    DrafterDrive::SetUp();
    useDesignerTexts();
    setting("Velmora1.0\\Preferences\\Author\\WindowPlacement", drafter_scene::kPicturePlacement);
  }

  // Request -> Ann -> Bob. Ann offers two responses that differ only in
  // case, and the route to Bob takes one of them and one Ann no longer
  // offers.
  std::string saved(const std::string& file) {
    std::string path = vlm::windowsPath(flows_ + "/" + file);
    CDrafterDoc doc;
    EXPECT_TRUE(doc.OnNewDocument());
    KvRoot* root = doc.getRoot();
    root->getOrgStepData()->setName("Request");
    KvUserStepData* ann = root->newUserStepData("Ann", KvStepData::ORDINARY_STEP);
    ann->setPosition(300, -150);
    ann->getProperties().getUsers().Add(new KvUserProperties("Reviewers", KvUserProperties::PERSONAL_ROLE_PROP));
    for (const char* response : {"approved", "Approved", "rejected", "done"})
      ann->getProperties().getResponses().Add(response);
    KvUserStepData* bob = root->newUserStepData("Bob", KvStepData::ORDINARY_STEP);
    bob->setPosition(300, -450);
    root->newKvTwayRouteData("", root->getOrgStepData(), ann);
    KvTwayRouteData* annToBob = root->newKvTwayRouteData("", ann, bob);
    annToBob->getResponses().Add("approved");
    annToBob->getResponses().Add("gone");
    EXPECT_TRUE(doc.OnSaveDocument(path.c_str()));
    return path;
  }
  static Texts routeResponses(const std::string& path) {
    Texts texts;
    CDrafterDoc doc;
    EXPECT_TRUE(doc.OnOpenDocument(path.c_str()));
    if (doc.getRoot() == nullptr) return texts;
    std::unique_ptr<KvObjArray> routes(doc.getRoot()->getTwayRoutes());
    for (int i = 0; i < routes->GetSize(); ++i) {
      auto* route = static_cast<KvTwayRouteData*>(routes->GetAt(i));
      if (route->nextStep() == nullptr || route->nextStep()->getName() != "Bob") continue;
      for (int k = 0; k < route->getResponses().GetSize(); ++k) texts.emplace_back(route->getResponses()[k]);
    }
    routes->RemoveAll();
    return texts;
  }
  // The route's box of responses on the canvas.
  static HWND routeBox(HWND frame) {
    auto nodes = drive::tree(canvasOf(frame));
    if (!nodes) return nullptr;
    for (const auto& n : *nodes)
      if (n.className == "ListBox" && (n.style & WS_VISIBLE)) return n.hwnd;
    return nullptr;
  }
  static int countOf(HWND list) {
    return std::atoi(vlmctlOutput({"send", id(list), std::to_string(LB_GETCOUNT)}).c_str());
  }
  static HWND sheetTitled(const char* title) {
    HWND sheet = nullptr;
    eventually([&] { return (sheet = FindWindowA(nullptr, title)) != nullptr; });
    return sheet;
  }
  static void press(HWND sheet, int button) { ASSERT_TRUE(drive::click(childOf(sheet, button), std::nullopt)); }
  static bool gone(const char* title) {
    return eventually([&] { return FindWindowA(nullptr, title) == nullptr; });
  }
  // The route's sheet, opened by a double click on the route's box.
  static HWND openRouteSheet(HWND frame) {
    HWND box = nullptr;
    eventually([&] { return (box = routeBox(frame)) != nullptr; });
    if (box == nullptr || !drive::click(box, std::nullopt, drive::Button::Left, 0, 2)) return nullptr;
    return sheetTitled("Route Properties");
  }
  // Each tab of a tabbed sheet, chosen from the keyboard as a user may, in
  // its golden picture `<name>-<tab>.png`.
  static void expectTabPictures(HWND sheet, const std::string& name, int tabs) {
    HWND tabControl = childOf(sheet, 10151);
    ASSERT_TRUE(drive::click(tabControl, POINT{12, 8}));
    for (int tab = 0; tab < tabs; ++tab) {
      if (tab > 0) {
        ASSERT_TRUE(drive::keys(tabControl, {"RIGHT"}));
      }
      std::string golden = name + "-" + std::to_string(tab + 1) + ".png";
      EXPECT_TRUE(eventually([&] { return differencesFromGolden(sheet, golden) == 0; })) << golden;
    }
  }
  static bool askedToSave() {
    for (const std::string& text : boxTexts())
      if (text.find("Save changes") != std::string::npos) return true;
    return false;
  }

};

TEST_F(DrafterSheetsDriveTest, TheRouteSheetsResponsesShowInTheRoutesBoxAndAreSavedInItsOrder) {
  std::string path = saved("route.wf");
  HWND frame = start({"-s", path}, "route.wf - " + kAuthor);
  ASSERT_NE(frame, nullptr);
  HWND sheet = openRouteSheet(frame);
  ASSERT_NE(sheet, nullptr);
  // The route's "approved" leaves Ann's "Approved" on the left; "gone",
  // which Ann no longer offers, is the route's still.
  EXPECT_EQ(countOf(childOf(sheet, IDC_AVAILABLE)), 3);
  EXPECT_EQ(countOf(childOf(sheet, IDC_CHOSEN)), 2);
  EXPECT_TRUE(eventually([&] { return differencesFromGolden(sheet, "sheet-route.png") == 0; }));

  // Two responses chosen together move together.
  HWND available = childOf(sheet, IDC_AVAILABLE);
  ASSERT_TRUE(drive::select(available, "rejected"));
  ASSERT_TRUE(drive::select(available, "Approved", -1, drive::kControl));
  press(sheet, IDC_ADD);
  EXPECT_EQ(countOf(available), 1);
  press(sheet, IDOK);
  ASSERT_TRUE(gone("Route Properties"));
  HWND box = nullptr;
  EXPECT_TRUE(eventually([&] { return (box = routeBox(frame)) != nullptr && countOf(box) == 4; }));
  ASSERT_TRUE(drive::keys(frame, {"ctrl+S"}));
  vlmctl({"send", id(frame), "WM_NULL"});
  close(frame);
  EXPECT_EQ(routeResponses(path), (Texts{"approved", "gone", "rejected", "Approved"}));
}

TEST_F(DrafterSheetsDriveTest, ASheetConfirmedWithoutEffectLeavesTheWorkflowUnmodified) {
  std::string path = saved("same.wf");
  HWND frame = start({"-s", path}, "same.wf - " + kAuthor);
  ASSERT_NE(frame, nullptr);
  // A response moved away and back: the page was changed, the route not.
  HWND sheet = openRouteSheet(frame);
  ASSERT_NE(sheet, nullptr);
  ASSERT_TRUE(drive::select(childOf(sheet, IDC_CHOSEN), "gone"));
  press(sheet, IDC_REMOVE);
  ASSERT_TRUE(drive::select(childOf(sheet, IDC_AVAILABLE), "gone"));
  press(sheet, IDC_ADD);
  press(sheet, IDOK);
  ASSERT_TRUE(gone("Route Properties"));
  // Ann's sheet: its pages write the step on every apply.
  RECT ann{};
  ASSERT_TRUE(nodeRect(frame, "Ann", ann));
  ASSERT_TRUE(drive::click(canvasOf(frame), centre(ann), drive::Button::Left, 0, 2));
  sheet = sheetTitled("Step Properties");
  ASSERT_NE(sheet, nullptr);
  press(sheet, IDOK);
  ASSERT_TRUE(gone("Step Properties"));
  close(frame);
  EXPECT_FALSE(askedToSave());

  // A response really added: the question comes.
  frame = start({"-s", path}, "same.wf - " + kAuthor);
  ASSERT_NE(frame, nullptr);
  sheet = openRouteSheet(frame);
  ASSERT_NE(sheet, nullptr);
  ASSERT_TRUE(drive::select(childOf(sheet, IDC_AVAILABLE), "done"));
  press(sheet, IDC_ADD);
  press(sheet, IDOK);
  ASSERT_TRUE(gone("Route Properties"));
  close(frame);
  EXPECT_TRUE(askedToSave());
}

TEST_F(DrafterSheetsDriveTest, TheStepAndWorkflowSheetsOnEachTab) {
  std::string path = saved("tabs.wf");
  HWND frame = start({"-s", path}, "tabs.wf - " + kAuthor);
  ASSERT_NE(frame, nullptr);
  RECT ann{};
  ASSERT_TRUE(eventually([&] { return nodeRect(frame, "Ann", ann); }));
  ASSERT_TRUE(drive::click(canvasOf(frame), centre(ann), drive::Button::Left, 0, 2));
  HWND sheet = sheetTitled("Step Properties");
  ASSERT_NE(sheet, nullptr);
  expectTabPictures(sheet, "sheet-user-step", 6);
  press(sheet, IDCANCEL);
  ASSERT_TRUE(gone("Step Properties"));
  // The workflow's properties command of the main menu.
  vlmctl({"post", id(frame), "WM_COMMAND", "12417"});
  sheet = sheetTitled("Workflow Properties");
  ASSERT_NE(sheet, nullptr);
  expectTabPictures(sheet, "sheet-workflow", 5);
  press(sheet, IDCANCEL);
  ASSERT_TRUE(gone("Workflow Properties"));
  close(frame);
}

// The workflow's participants as saved: each entry's role or name.
std::vector<std::string> namesOf(KvObjArray& list) {
  std::vector<std::string> names;
  for (int i = 0; i < list.GetSize(); ++i) {
    auto* p = static_cast<KvUserProperties*>(list.GetAt(i));
    names.emplace_back(p->isRoleProp() ? p->getRoleName() : p->getAuthoredName());
  }
  return names;
}

TEST_F(DrafterSheetsDriveTest, TheWorkflowSheetTakesSubjectReportUsersMonitorsAndAttachments) {
  ASSERT_TRUE(drafter_sheets::savePersonalRoles(dir_ + "/roles", {"Auditors", "Reviewers"}));
  std::string path = saved("workflow.wf");
  HWND frame = start({"-s", path}, "workflow.wf - " + kAuthor);
  ASSERT_NE(frame, nullptr);
  vlmctl({"post", id(frame), "WM_COMMAND", "12417"});
  HWND sheet = sheetTitled("Workflow Properties");
  ASSERT_NE(sheet, nullptr);
  ASSERT_TRUE(drive::type(childOf(sheet, 11400), "Budget 2027"));
  HWND tabs = childOf(sheet, 10151);
  // The tab `n` places right of the first, by the keyboard.
  auto showTab = [&](int n) {
    ASSERT_TRUE(drive::click(tabs, POINT{12, 8}));
    for (int i = 0; i < n; ++i) ASSERT_TRUE(drive::keys(tabs, {"RIGHT"}));
  };
  // Report users: the second role of the dialog (the first personal one);
  // monitors: the third.
  showTab(1);
  ASSERT_TRUE(drafter_sheets::chooseRole(sheet, 12623, 1));
  showTab(2);
  ASSERT_TRUE(drafter_sheets::chooseRole(sheet, 12596, 2));
  // Attachments: a file, then the same file again, which is refused.
  std::string memo = flows_ + "/memo.txt";
  vlm::test::writeFile(memo, "memo");
  showTab(4);
  for (const char* name : {"Plan", "Again"}) {
    ASSERT_TRUE(drive::click(childOf(sheet, 11403), std::nullopt));
    HWND dialog = sheetTitled("New Attachment");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(drive::select(childOf(dialog, 11464), "File"));
    ASSERT_TRUE(drive::type(childOf(dialog, 11468), name));
    // The file's path replaces what the field shows.
    HWND file = childOf(dialog, 11470);
    ASSERT_TRUE(drive::click(file, std::nullopt));
    ASSERT_TRUE(drive::keys(file, {"HOME", "shift+END", "DELETE"}));
    ASSERT_TRUE(drive::type(file, vlm::windowsPath(memo)));
    press(dialog, IDOK);
    vlmctl({"send", id(frame), "WM_NULL"});
    if (FindWindowA(nullptr, "New Attachment") != nullptr) press(dialog, IDCANCEL);
    ASSERT_TRUE(gone("New Attachment"));
  }
  Texts texts = boxTexts();
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "This file or document is already attached."), 1);
  press(sheet, IDOK);
  ASSERT_TRUE(gone("Workflow Properties"));
  vlmctl({"send", id(frame), "WM_COMMAND", std::to_string(ID_FILE_SAVE)});
  close(frame);

  CDrafterDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
  KvOrgStepProperties* properties = doc.getRoot()->getOrgStepProp();
  EXPECT_EQ(std::string(properties->getSubject()), "Budget 2027");
  EXPECT_EQ(namesOf(properties->getReportUsers()), (Texts{"Auditors", "Originator"}));
  EXPECT_EQ(namesOf(properties->getMonitors()), (Texts{"Originator", "Reviewers"}));
  KvSnapShot* snapshot = doc.getRoot()->getOrgStepSnapShot();
  ASSERT_EQ(snapshot->getAttachments().GetSize(), 1);
  EXPECT_EQ(std::string(snapshot->getAttachment(0)->getLabel()), "Plan");
}

TEST_F(DrafterSheetsDriveTest, AStepsSheetFilledOnItsTabsStoresExactlyThatInTheStep) {
  // An agent in the remote agent directory, and a picture.
  std::string agents = dir_ + "/agents";
  std::filesystem::create_directories(agents);
  setting(KvAgentItem::REMOTE_KEY, vlm::windowsPath(agents) + "\\");
  KvAgentInfo agent;
  agent.setFileName("agt00001.shr");
  agent.setLabel("Mailer");
  agent.setType(KvAgentInfo::WORKFLOW_AGENT);
  agent.setExecutable("C:\\TOOLS\\MAIL.EXE");
  KvDbFile::saveObject(&agent, vlm::windowsPath(agents + "/agt00001.shr").c_str());
  std::string picture = dir_ + "/ann.bmp";
  std::filesystem::copy_file(vlm::test::sourcePath(VLM_KIT_PICTURE), picture);

  std::string path = saved("filled.wf");
  HWND frame = start({"-s", path}, "filled.wf - " + kAuthor);
  ASSERT_NE(frame, nullptr);
  RECT ann{};
  ASSERT_TRUE(eventually([&] { return nodeRect(frame, "Ann", ann); }));
  ASSERT_TRUE(drive::click(canvasOf(frame), centre(ann), drive::Button::Left, 0, 2));
  HWND sheet = sheetTitled("Step Properties");
  ASSERT_NE(sheet, nullptr);
  HWND tabs = childOf(sheet, 10151);
  auto showTab = [&](int n) {
    ASSERT_TRUE(drive::click(tabs, POINT{12, 8}));
    for (int i = 0; i < n; ++i) ASSERT_TRUE(drive::keys(tabs, {"RIGHT"}));
  };
  // General: a subject, and the originator role beside Ann's reviewers.
  ASSERT_TRUE(drive::type(childOf(sheet, 12534), "Check the budget"));
  ASSERT_TRUE(drafter_sheets::chooseRole(sheet));
  // Image: the picture's path.
  showTab(1);
  ASSERT_TRUE(drive::type(childOf(sheet, 12521), vlm::windowsPath(picture)));
  // Responses: a new one typed.
  showTab(2);
  ASSERT_TRUE(drive::type(childOf(sheet, 12528), "escalate"));
  ASSERT_TRUE(drive::click(childOf(sheet, 12529), std::nullopt));
  // Deadline: 90 minutes allowed, a reminder 30 minutes before.
  showTab(3);
  ASSERT_TRUE(drive::click(childOf(sheet, 12550), std::nullopt));
  ASSERT_TRUE(drive::click(childOf(sheet, 12539), std::nullopt));
  HWND span = sheetTitled("Time Allowed");
  ASSERT_NE(span, nullptr);
  auto retype = [&](int edit, const std::string& text) {
    HWND field = childOf(span, edit);
    ASSERT_TRUE(drive::click(field, std::nullopt));
    ASSERT_TRUE(drive::keys(field, {"HOME", "shift+END", "DELETE"}));
    ASSERT_TRUE(drive::type(field, text));
  };
  retype(12627, "90");
  ASSERT_TRUE(drive::select(childOf(span, 12628), "minutes"));
  ASSERT_TRUE(drive::click(childOf(span, 12630), std::nullopt));
  retype(12598, "30");
  ASSERT_TRUE(drive::select(childOf(span, 12600), "minutes"));
  press(span, IDOK);
  ASSERT_TRUE(gone("Time Allowed"));
  // Agent: the directory's agent (after the "no agent" entry), started
  // when the work item is opened.
  showTab(4);
  ASSERT_TRUE(drive::select(childOf(sheet, 12618), "", 1));
  ASSERT_TRUE(drive::select(childOf(sheet, 12619), "When the work item is opened"));
  press(sheet, IDOK);
  ASSERT_TRUE(gone("Step Properties"));
  vlmctl({"send", id(frame), "WM_COMMAND", std::to_string(ID_FILE_SAVE)});
  close(frame);

  CDrafterDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
  KvUserStepData* step = nullptr;
  KvObjArray users;
  doc.getRoot()->getAllUserStepData(users);
  for (int i = 0; i < users.GetSize(); ++i)
    if (static_cast<KvUserStepData*>(users[i])->getName() == "Ann") step = static_cast<KvUserStepData*>(users[i]);
  ASSERT_NE(step, nullptr);
  EXPECT_EQ(std::string(step->getProperties().getInstructions()), "Check the budget");
  EXPECT_EQ(namesOf(step->getProperties().getUsers()), (Texts{"Originator", "Reviewers"}));
  Texts responses;
  for (int i = 0; i < step->getProperties().getResponses().GetSize(); ++i)
    responses.emplace_back(step->getProperties().getResponses()[i]);
  EXPECT_EQ(responses, (Texts{"approved", "Approved", "rejected", "done", "escalate"}));
  EXPECT_EQ(std::string(step->getBmpFile()), "ann.bmp");
  EXPECT_EQ(std::string(step->getAgentItem().getAgentLabel()), "Mailer");
  EXPECT_EQ(step->getAgentItem().getStartMethod(), KvAgentItem::START_OPEN);
  const KvDeadline& deadline = step->getProperties().getDeadline();
  EXPECT_EQ(deadline.getDueSpan().GetTotalSeconds(), 5400);
  EXPECT_EQ(deadline.getDueSpanUnit(), 0);
  EXPECT_EQ(deadline.getAlarmSpan().GetTotalSeconds(), 1800);
}

}  // namespace

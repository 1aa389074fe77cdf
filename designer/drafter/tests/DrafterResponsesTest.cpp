// The designer's standard responses dialog, opened from the Tools menu and
// driven from this process through vlmctl: the list read from the registry,
// a response typed and added with Return, one removed, OK storing the list
// (Cancel keeping the stored one), and its help topic; a standard response
// chosen for a step stays standard through the step's sheet, a save and a
// reopening.
#include <gtest/gtest.h>

#include "DrafterDrive.h"
#include "DrafterScene.h"
#include "Pictures.h"
#include "help/helplog.h"
#include "help/winhelp.h"
#include "xebase/model/KvTwayRouteData.h"
#include "xebase/model/KvUserProperties.h"
#include "xebase/model/KvUserStepData.h"

namespace {

const std::string kList = "Velmora1.0\\Preferences\\Author\\StandardResponses";

class DrafterResponsesTest : public DrafterDrive {
 protected:
  static std::vector<std::string> stored() {
    std::vector<std::string> texts;
    for (int i = 0;; ++i) {
      HKEY key = nullptr;
      if (RegOpenKeyExA(HKEY_CLASSES_ROOT, (kList + "\\" + std::to_string(i)).c_str(), 0, KEY_READ, &key) !=
          ERROR_SUCCESS)
        return texts;
      RegCloseKey(key);
      texts.push_back(setting(kList + "\\" + std::to_string(i)));
    }
  }
  // The number of entries of a list box.
  static int countOf(HWND list) { return static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0)); }
  // Whether the sheet is gone.
  static bool closed(const char* title) {
    return eventually([&] { return FindWindowA(nullptr, title) == nullptr; });
  }
  // Ann's sheet, opened by a double click on her node, on its responses tab.
  static HWND openAnnsResponses(HWND frame) {
    namespace drive = vlm::user::drive;
    RECT ann{};
    if (!eventually([&] { return drafter_scene::nodeRect(frame, "Ann", ann); })) return nullptr;
    drive::click(drafter_scene::canvasOf(frame), drafter_scene::centre(ann), drive::Button::Left, 0, 2);
    HWND sheet = nullptr;
    eventually([&] { return (sheet = FindWindowA(nullptr, "Step Properties")) != nullptr; });
    HWND tabs = sheet != nullptr ? childOf(sheet, 10151) : nullptr;
    if (tabs == nullptr || !drive::click(tabs, POINT{12, 8}) || !drive::keys(tabs, {"RIGHT", "RIGHT"})) return nullptr;
    return sheet;
  }
  // Ann's responses in the workflow file.
  static std::vector<std::string> annsResponses(const std::string& path) {
    std::vector<std::string> texts;
    CDrafterDoc doc;
    EXPECT_TRUE(doc.OnOpenDocument(path.c_str()));
    if (doc.getRoot() == nullptr) return texts;
    KvObjArray steps;
    doc.getRoot()->getAllUserStepData(steps);
    for (int i = 0; i < steps.GetSize(); ++i) {
      auto* step = static_cast<KvUserStepData*>(steps[i]);
      if (step->getName() != "Ann") continue;
      const CStringArray& responses = step->getProperties().getResponses();
      for (int k = 0; k < responses.GetSize(); ++k) texts.emplace_back(responses[k]);
    }
    return texts;
  }
  // Opens the dialog from the frame's Tools menu.
  static HWND openDialog(HWND frame) {
    EXPECT_EQ(vlmctl({"menu", id(frame), "Tools", "Standard Responses..."}), 0);
    HWND dialog = nullptr;
    eventually([&] { return (dialog = FindWindowA(nullptr, "Standard Responses")) != nullptr; });
    return dialog;
  }
};

TEST_F(DrafterResponsesTest, TheToolsMenuEditsTheStandardResponsesAndOkStoresThem) {
  setting(kList, "");
  setting(kList + "\\0", "Approve");
  setting(kList + "\\1", "Reject");
  HWND frame = start({"-s"}, "Workflow - " + kAuthor);
  ASSERT_NE(frame, nullptr);

  for (bool ok : {false, true}) {
    SCOPED_TRACE(ok);
    HWND dialog = openDialog(frame);
    ASSERT_NE(dialog, nullptr);
    HWND edit = childOf(dialog, 12528);
    HWND list = childOf(dialog, 12506);
    EXPECT_EQ(vlmctl({"type", id(edit), "Escalate"}), 0);
    EXPECT_EQ(vlmctl({"key", id(edit), "RETURN"}), 0);
    EXPECT_EQ(vlmctl({"select", id(list), "Reject"}), 0);
    EXPECT_EQ(vlmctl({"click", id(childOf(dialog, 12511))}), 0);
    if (ok) {
      EXPECT_EQ(vlmctl({"send", id(dialog), std::to_string(WM_COMMAND), "57670", "0"}), 0);
      EXPECT_EQ(differencesFromGolden(dialog, "std-responses.png"), 0);
    }
    EXPECT_EQ(vlmctl({"click", id(childOf(dialog, ok ? IDOK : IDCANCEL))}), 0);
    EXPECT_TRUE(eventually([&] { return !IsWindow(dialog); }));
    EXPECT_EQ(stored(), ok ? (std::vector<std::string>{"Approve", "Escalate"})
                           : (std::vector<std::string>{"Approve", "Reject"}));
  }
  bool asked = false;
  for (const auto& record : vlm::help::readHelpLog())
    asked = asked || (record.command == HELP_CONTEXT && record.context == 1012219u);
  EXPECT_TRUE(asked);
  for (const std::string& text : boxTexts()) EXPECT_EQ(text.find("response"), std::string::npos) << text;
  close(frame);
}

// The author makes "Escalate" a standard response, gives it to Ann from the
// standard list of her sheet, and saves. Reopened, the sheet shows it as
// Ann's and not among the responses still to choose, and taking it away
// from Ann puts it back there without asking: it is still a standard
// response, and the registry keeps it all along.
TEST_F(DrafterResponsesTest, AStandardResponseChosenForAStepStaysStandardWhenSavedAndReopened) {
  useDesignerTexts();
  setting("Velmora1.0\\Preferences\\Author\\WindowPlacement", drafter_scene::kPicturePlacement);
  setting(kList, "");
  setting(kList + "\\0", "Approve");
  // Request -> Ann, who is the reviewers' role and offers no response yet.
  std::string path = vlm::windowsPath(flows_ + "/standard.wf");
  {
    CDrafterDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    KvRoot* root = doc.getRoot();
    KvUserStepData* ann = root->newUserStepData("Ann", KvStepData::ORDINARY_STEP);
    ann->setPosition(300, -300);
    ann->getProperties().getUsers().Add(new KvUserProperties("Reviewers", KvUserProperties::PERSONAL_ROLE_PROP));
    root->newKvTwayRouteData("", root->getOrgStepData(), ann);
    ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
  }
  HWND frame = start({"-s", path}, "standard.wf - " + kAuthor);
  ASSERT_NE(frame, nullptr);
  HWND dialog = openDialog(frame);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(vlmctl({"type", id(childOf(dialog, 12528)), "Escalate"}), 0);
  EXPECT_EQ(vlmctl({"key", id(childOf(dialog, 12528)), "RETURN"}), 0);
  EXPECT_EQ(vlmctl({"click", id(childOf(dialog, IDOK))}), 0);
  EXPECT_TRUE(eventually([&] { return !IsWindow(dialog); }));
  const std::vector<std::string> standard{"Approve", "Escalate"};
  EXPECT_EQ(stored(), standard);

  HWND sheet = openAnnsResponses(frame);
  ASSERT_NE(sheet, nullptr);
  HWND step = childOf(sheet, 12524), offered = childOf(sheet, 12506);
  EXPECT_EQ(countOf(offered), 2);
  EXPECT_EQ(vlmctl({"select", id(offered), "Escalate"}), 0);
  EXPECT_EQ(vlmctl({"click", id(childOf(sheet, 12525))}), 0);
  EXPECT_EQ(countOf(step), 1);
  EXPECT_EQ(countOf(offered), 1);
  EXPECT_EQ(vlmctl({"click", id(childOf(sheet, IDOK))}), 0);
  EXPECT_TRUE(closed("Step Properties"));
  EXPECT_EQ(stored(), standard);
  EXPECT_EQ(vlmctl({"send", id(frame), "WM_COMMAND", std::to_string(ID_FILE_SAVE)}), 0);
  close(frame);
  // What TASKRUN offers Ann is what the file holds for her.
  EXPECT_EQ(annsResponses(path), std::vector<std::string>{"Escalate"});

  // Reopened: Ann's, and no longer offered; taken from Ann it is offered
  // again, without a question.
  frame = start({"-s", path}, "standard.wf - " + kAuthor);
  ASSERT_NE(frame, nullptr);
  sheet = openAnnsResponses(frame);
  ASSERT_NE(sheet, nullptr);
  std::vector<std::string> boxes = boxTexts();
  step = childOf(sheet, 12524);
  offered = childOf(sheet, 12506);
  EXPECT_EQ(countOf(step), 1);
  EXPECT_EQ(countOf(offered), 1);
  EXPECT_NE(vlmctl({"select", id(offered), "Escalate"}), 0);
  EXPECT_EQ(vlmctl({"select", id(step), "Escalate"}), 0);
  EXPECT_EQ(vlmctl({"click", id(childOf(sheet, 12526))}), 0);
  EXPECT_EQ(countOf(step), 0);
  EXPECT_EQ(countOf(offered), 2);
  EXPECT_EQ(vlmctl({"select", id(offered), "Escalate"}), 0);
  EXPECT_EQ(boxTexts(), boxes) << "a standard response goes back without a question";
  EXPECT_EQ(vlmctl({"click", id(childOf(sheet, IDOK))}), 0);
  EXPECT_TRUE(closed("Step Properties"));
  EXPECT_EQ(stored(), standard);
  close(frame);
}

}  // namespace

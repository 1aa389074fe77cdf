// The designer's standard responses dialog, opened from the Tools menu and
// driven from this process through vlmctl: the list read from the registry,
// a response typed and added with Return, one removed, OK storing the list
// (Cancel keeping the stored one), and its help topic.
#include <gtest/gtest.h>

#include "DrafterDrive.h"
#include "Pictures.h"
#include "help/helplog.h"
#include "help/winhelp.h"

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

}  // namespace

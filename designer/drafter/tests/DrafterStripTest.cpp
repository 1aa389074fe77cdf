// DRAFTER's address-book strip as a user meets it: docked at the left of
// the frame, the book sorted under its two special entries, small and large
// icons, entries selected and deleted, and the book written back at exit
// only when that loses nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <thread>

#include "CDrafterDoc.h"
#include "DrafterScene.h"
#include "DrafterSheets.h"
#include "DrafterTestDesktop.h"
#include "Pictures.h"
#include "afx/afxres.h"
#include "resource.h"
#include "strip/KvAddressBookFile.h"
#include "strip/KvAddressItemArray.h"
#include "strip/KvUIAddressList.h"
#include "testsupport/tempdesktop.h"
#include "user/msgboxlog.h"
#include "user/vlmdrive.h"
#include "support/xelanguage.h"
#include "user/winuser.h"
#include "xebase/foundation/KvDatabaseDir.h"
#include "xebase/foundation/KvDbFile.h"
#include "xebase/model/KvAgentInfo.h"
#include "xebase/model/KvAgentItem.h"
#include "xebase/model/KvRoleArray.h"
#include "xeglobal/KvRegData.h"
#include "xebase/model/KvRoot.h"
#include "xebase/model/KvUserProperties.h"
#include "xebase/model/KvUserStepData.h"

namespace {

using namespace std::chrono_literals;

// The frame's title when no workflow file is given, which start() looks for by default; a test
// that opens a file passes that file's own title instead.
const std::string kFrameTitle = "Workflow - QuillPost Velmora Professional Author";

// Polls because the designer runs in another process and shows its effects some time after a
// command. The condition is tested before the clock, so it runs at least once and a slow check
// that succeeds late still counts. It may run many times, so it must bear repeating; callers use
// this to refresh captured variables such as `shown` or `sheet` until they hold a usable value.
bool eventually(const std::function<bool()>& done) {
  auto until = std::chrono::steady_clock::now() + 10s;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

// Read in binary so that comparisons see the exact bytes. A file that cannot be opened gives an
// empty string, not an error.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Runs the designer as a child process, works it from outside through vlmctl and the window tree,
// and judges it by its windows, its logged message boxes and the files it leaves. The order
// matters: book, settings and workflow are prepared before start(), and the files are read back
// after close(), since the book is written when the designer exits. Reading back is done with the
// designer's own classes inside the test's process, so that process needs the same settings and,
// for documents, the language library.
class DrafterStripTest : public DrafterTestDesktop {
 protected:
  // The base sets up first; then the database settings cached in this process are dropped, so that
  // book paths and loads here do not rest on values cached before this test.
  void SetUp() override {
    DrafterTestDesktop::SetUp();
    KvDatabaseDir::resetCachedSettings();
  }
  // The child process object goes before the desktop it was started on is taken down, also when a
  // failed ASSERT left the test before close().
  void TearDown() override {
    drafter_.reset();
    KvDatabaseDir::resetCachedSettings();
    DrafterTestDesktop::TearDown();
  }

  // A null result means no frame with that title was found, so callers check it before use. The
  // new process is created before the assignment drops the former one; a test that starts twice
  // must close() in between or two designers overlap on one book.
  HWND start(const std::string& workflow = "", const std::string& title = kFrameTitle) {
    std::vector<std::string> argv{binPath("drafter"), "-s"};
    if (!workflow.empty()) argv.push_back(workflow);
    drafter_ = std::make_unique<vlm::test::ChildProcess>(argv);
    return drafter_scene::frameOf(*drafter_, title);
  }
  // The close is posted, so vlmctl does not wait for the designer to handle it; the wait for the
  // process does. Once it has returned 0 the exit work, including the writing of the book, is over
  // and the files may be read.
  void close(HWND frame) {
    EXPECT_EQ(vlmctl({"post", id(frame), "WM_CLOSE"}), 0);
    EXPECT_EQ(drafter_->wait(10s), 0);
  }
  // Taken by value because the program's path is put in front of the arguments. Only the exit code
  // comes back; where the output matters, the program is run directly.
  static int vlmctl(std::vector<std::string> args) {
    args.insert(args.begin(), binPath("vlmctl"));
    return vlm::test::runProgram(args).exitCode;
  }
  static std::string id(HWND h) { return std::to_string(VLM_HWND_TO_ULONG(h)); }
  // The log also holds boxes from earlier in the test, so a caller looks for a particular text or
  // compares the count before and after a step.
  static std::vector<std::string> boxTexts() {
    std::vector<std::string> texts;
    for (const auto& r : vlm::user::readMsgBoxLog()) texts.push_back(r.text);
    return texts;
  }
  // The windows below `root` with the id, in the tree's order.
  static std::vector<vlm::user::drive::WindowNode> windowsWithId(HWND root, LONG_PTR wanted) {
    std::vector<vlm::user::drive::WindowNode> found;
    auto nodes = vlm::user::drive::tree(root);
    if (nodes)
      for (const auto& node : *nodes)
        if (node.id == wanted && node.hwnd != root) found.push_back(node);
    return found;
  }
  // The entries' windows in the strip's column, visible ones, top to bottom.
  static std::vector<vlm::user::drive::WindowNode> entries(HWND frame) {
    std::vector<vlm::user::drive::WindowNode> shown;
    auto bars = windowsWithId(frame, KvUIAddressList::IDD_BAR);
    // Anything but one strip, or one view in it, gives an empty list instead of a failure, so a
    // caller polling for a number of entries simply goes on waiting while the windows are being
    // built.
    if (bars.size() != 1) return shown;
    auto views = windowsWithId(bars[0].hwnd, 1);
    if (views.size() != 1) return shown;
    auto nodes = vlm::user::drive::tree(views[0].hwnd);
    if (!nodes) return shown;
    for (const auto& node : *nodes)
      if (node.text == "KvUIWflNode" && (node.style & WS_VISIBLE)) shown.push_back(node);
    // The window tree's order need not be the order on screen. Tests pick entries by index, so
    // they are sorted by their top edge: index 0 is the topmost entry.
    std::sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) { return a.window.top < b.window.top; });
    return shown;
  }

  std::string bookPath() const { return vlm::windowsPath(db_ + "/VELMORA.ADR"); }
  // The book's host file, in whatever case the designer made it.
  std::string bookHost() const {
    // The host's file names may be case-sensitive while the designer's are not, so the name is
    // compared without case. If there is no such file yet, the upper-case path is returned.
    for (const auto& entry : std::filesystem::directory_iterator(db_))
      if (strcasecmp(entry.path().filename().c_str(), "VELMORA.ADR") == 0) return entry.path().string();
    return db_ + "/VELMORA.ADR";
  }
  // A book of ordinary entries with these labels, each placed as a new entry
  // is (case-sensitively) and without the special entries.
  void prepareBook(const std::vector<const char*>& labels) {
    KvAddressBookFile file(bookPath().c_str());
    std::unique_ptr<KvAddressItemArray> book(file.load());
    for (const char* label : labels)
      book->insertItem(new KvAddressItemData(nullptr, label, "", "", KvAddressItemData::ORDINARY_ITEM));
    // A failed ASSERT here only leaves this helper; the test that called it goes on, though it is
    // marked as failed.
    ASSERT_EQ(file.save(*book), KvAddressBookFile::SAVE_WRITTEN);
  }
  // Gives the labels in the order the loaded array has them, which differs from the order the
  // strip shows when labels mix upper and lower case.
  std::vector<std::string> labelsOnFile() {
    KvAddressBookFile file(bookPath().c_str());
    std::unique_ptr<KvAddressItemArray> book(file.load());
    std::vector<std::string> labels;
    for (int i = 0; i < book->getSize(); ++i) labels.emplace_back(book->getAt(i)->getLabel());
    return labels;
  }

  // The visible user steps of a workflow file, read by the designer's
  // document in this process, given to `look` one by one.
  static void forEachUserStep(const std::string& path, const std::function<void(KvUserStepData&)>& look) {
    // The document takes its texts from the designer's language library, so that is made the
    // resource source first. The inner block makes the document go before the handle is cleared
    // and the library freed.
    HINSTANCE texts = loadProgramLanguage("DF");
    AfxSetResourceHandle(texts);
    {
      CDrafterDoc doc;
      EXPECT_TRUE(doc.OnOpenDocument(path.c_str()));
      // The array is this function's to delete, but the steps in it belong to the document, so it
      // is emptied before it goes. `look` must copy what it wants to keep, as the steps end with
      // the document.
      std::unique_ptr<KvObjArray> users(doc.getRoot()->getVisibleUserStepData());
      for (int i = 0; users && i < users->GetSize(); ++i) look(*static_cast<KvUserStepData*>(users->GetAt(i)));
      if (users) users->RemoveAll();
    }
    AfxSetResourceHandle(nullptr);
    FreeLibrary(texts);
  }
  // Each user step's name and its participants' names.
  static std::vector<std::pair<std::string, std::vector<std::string>>> userStepsOf(const std::string& path) {
    std::vector<std::pair<std::string, std::vector<std::string>>> steps;
    forEachUserStep(path, [&](KvUserStepData& step) {
      std::vector<std::string> who;
      KvObjArray& people = step.getProperties().getUsers();
      for (int j = 0; j < people.GetSize(); ++j) {
        auto* person = static_cast<KvUserProperties*>(people.GetAt(j));
        // The prefix keeps a role and a user of the same name apart: the originator role reads
        // "role Originator", a user Ann would read "user Ann".
        who.emplace_back(std::string(person->isRoleProp() ? "role " : "user ") +
                         static_cast<const char*>(person->isRoleProp() ? person->getRoleName()
                                                                       : person->getAuthoredName()));
      }
      steps.emplace_back(static_cast<const char*>(step.getName()), who);
    });
    // Sorted by step name, so that expectations do not depend on the order in which the document
    // lists its steps.
    std::sort(steps.begin(), steps.end());
    return steps;
  }
  // The "x,y" text vlmctl takes for a screen point: a rectangle from 10 to 30 across and 40 to 60
  // down gives "20,50".
  static std::string centreOf(const RECT& r) {
    return std::to_string((r.left + r.right) / 2) + "," + std::to_string((r.top + r.bottom) / 2);
  }

  // Owns the designer of the latest start(); null until then. close() waits for the process but
  // leaves the object here.
  std::unique_ptr<vlm::test::ChildProcess> drafter_;
};

TEST_F(DrafterStripTest, AFirstStartDocksTheStripLeftWithTheTwoSpecialEntriesInSmallAndLargeIcons) {
  HWND frame = start();
  ASSERT_NE(frame, nullptr);
  auto bars = windowsWithId(frame, KvUIAddressList::IDD_BAR);
  ASSERT_EQ(bars.size(), 1u);
  auto panes = windowsWithId(frame, AFX_IDW_PANE_FIRST);
  ASSERT_EQ(panes.size(), 1u);
  // Docked left means the strip ends at or before the point where the canvas pane begins.
  EXPECT_LE(bars[0].window.right, panes[0].window.left);
  EXPECT_EQ(bars[0].text, "Address Book");
  EXPECT_TRUE(eventually([&] { return entries(frame).size() == 2; }));
  // WM_NULL has no effect of its own; posted on each try, it gives the designer's message loop
  // something to wake for, so pending painting can go on before the picture is compared.
  EXPECT_TRUE(eventually([&] {
    vlmctl({"post", id(frame), "WM_NULL"});
    return differencesFromGolden(frame, "drafter-strip-small.png") == 0;
  }));
  EXPECT_EQ(vlmctl({"post", id(frame), "WM_COMMAND", std::to_string(ID_DRAFTER_LARGE_ICONS)}), 0);
  EXPECT_TRUE(eventually([&] {
    vlmctl({"post", id(frame), "WM_NULL"});
    return differencesFromGolden(frame, "drafter-strip-large.png") == 0;
  }));
  close(frame);
  // No book was prepared, so these two entries come from the designer itself and were written at
  // exit.
  EXPECT_EQ(labelsOnFile(), (std::vector<std::string>{"New User", "Originator"}));
}

TEST_F(DrafterStripTest, APreparedBookShowsSortedAndSelectedEntriesAreDeletedButTheSpecialOnes) {
  // On file: A, B, a, b (placed case-sensitively); shown: A, a, B, b.
  prepareBook({"b", "A", "a", "B"});
  // Capitals sort before small letters by character code, hence A, B, a, b whatever order they
  // were inserted in.
  EXPECT_EQ(labelsOnFile(), (std::vector<std::string>{"A", "B", "a", "b"}));
  HWND frame = start();
  ASSERT_NE(frame, nullptr);
  std::vector<vlm::user::drive::WindowNode> shown;
  // Four prepared entries and the two special ones: New User, Originator, A, a, B, b. Index 1
  // below is therefore the originator and index 3 is "a".
  ASSERT_TRUE(eventually([&] { return (shown = entries(frame)).size() == 6; }));
  // The originator and the entry "a" (the fourth), then Delete answered Yes.
  EXPECT_EQ(vlmctl({"answer", "yes", "Delete the selected address book entries?"}), 0);
  EXPECT_EQ(vlmctl({"click", id(shown[1].hwnd)}), 0);
  EXPECT_EQ(vlmctl({"click", id(shown[3].hwnd), "--ctrl"}), 0);
  EXPECT_EQ(vlmctl({"post", id(frame), "WM_COMMAND", std::to_string(ID_DRAFTER_ADDRESS_DELETE)}), 0);
  // Two entries were selected but only one may go, so the count falls from 6 to 5, not to 4.
  EXPECT_TRUE(eventually([&] { return entries(frame).size() == 5; }));
  auto texts = boxTexts();
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "The New User and Originator entries cannot be deleted."), 1);
  close(frame);
  // The special entries lead and the others keep their case-sensitive order, so "b" comes after
  // "B" with "a" gone.
  EXPECT_EQ(labelsOnFile(), (std::vector<std::string>{"New User", "Originator", "A", "B", "b"}));
}

TEST_F(DrafterStripTest, EntriesDraggedTogetherBecomeOneUserStepEachAndTheNewUserEntrysStepStaysOnlyAfterItsSheetsOK) {
  prepareBook({"Carol", "Bob", "Ann"});
  const std::string path = vlm::windowsPath(flows_ + "/drop.wf");
  {
    HINSTANCE texts = loadProgramLanguage("DF");
    AfxSetResourceHandle(texts);
    {
      CDrafterDoc doc;
      ASSERT_TRUE(doc.OnNewDocument());
      ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
    }
    AfxSetResourceHandle(nullptr);
    FreeLibrary(texts);
  }
  HWND frame = start(path, "drop.wf - QuillPost Velmora Professional Author");
  ASSERT_NE(frame, nullptr);
  std::vector<vlm::user::drive::WindowNode> shown;
  // Three people and the two special entries: index 0 is New User, 1 Originator, 2 Ann, 3 Bob and
  // 4 Carol.
  ASSERT_TRUE(eventually([&] { return (shown = entries(frame)).size() == 5; }));
  auto panes = windowsWithId(frame, AFX_IDW_PANE_FIRST);
  ASSERT_EQ(panes.size(), 1u);
  const RECT canvas = panes[0].window;
  // Points are taken from the canvas's middle and from 80 pixels above its bottom edge. For a
  // canvas from 200 to 800 across with its bottom at 600, canvasAt(-60, -10) is "440,510".
  auto canvasAt = [&](int dx, int dy) {
    return std::to_string((canvas.left + canvas.right) / 2 + dx) + "," + std::to_string(canvas.bottom - 80 + dy);
  };

  // The three people and the originator at once, dragged by one of them
  // (not the one clicked last: a press there so soon would be a double
  // click).
  EXPECT_EQ(vlmctl({"click", id(shown[2].hwnd)}), 0);
  // The plain click before this starts a new selection and the ctrl clicks add to it. The
  // originator (index 1) comes last, which leaves Bob (index 3) free to be the one dragged.
  for (int i : {3, 4, 1}) EXPECT_EQ(vlmctl({"click", id(shown[i].hwnd), "--ctrl"}), 0);
  EXPECT_EQ(vlmctl({"drag", centreOf(shown[3].window), canvasAt(-60, -10), canvasAt(-40, 0), canvasAt(0, 0)}), 0);
  // The new-user entry's step waits for the step sheet: cancelled, the
  // step goes again. OK without a participant is refused and the sheet
  // stays, the step still waiting; with a role chosen (the system's
  // originator role, first in the role dialog), OK confirms the step.
  auto dropNewUser = [&] {
    EXPECT_EQ(vlmctl({"drag", centreOf(shown[0].window), canvasAt(40, -10), canvasAt(60, 0), canvasAt(100, 0)}), 0);
    // Waits up to ten seconds and gives null if no sheet came, which the callers assert.
    return drafter_sheets::waitForWindow("Step Properties");
  };
  auto press = [&](HWND sheet, int button) {
    EXPECT_EQ(vlmctl({"click", id(drafter_sheets::childWithId(sheet, button).hwnd)}), 0);
  };
  auto sheetGone = [] { return eventually([] { return FindWindowA(nullptr, "Step Properties") == nullptr; }); };
  HWND sheet = dropNewUser();
  ASSERT_NE(sheet, nullptr);
  press(sheet, IDCANCEL);
  ASSERT_TRUE(sheetGone());
  sheet = dropNewUser();
  ASSERT_NE(sheet, nullptr);
  // Counted before OK is pressed, because the log is not emptied between steps; a higher count
  // afterwards shows that the refusal was reported.
  size_t boxesBefore = boxTexts().size();
  press(sheet, IDOK);
  EXPECT_TRUE(eventually([&] { return boxTexts().size() > boxesBefore; }));
  // The same handle, not merely a window of the same title, shows that the sheet stayed open and
  // was not closed and opened again.
  EXPECT_EQ(FindWindowA(nullptr, "Step Properties"), sheet);
  ASSERT_TRUE(drafter_sheets::chooseRole(sheet));
  press(sheet, IDOK);
  ASSERT_TRUE(sheetGone());
  // Both this command and the close that follows are posted to the frame, and posted messages are
  // taken in order, so the save is handled first.
  EXPECT_EQ(vlmctl({"post", id(frame), "WM_COMMAND", std::to_string(ID_FILE_SAVE)}), 0);
  close(frame);

  using Steps = std::vector<std::pair<std::string, std::vector<std::string>>>;
  // New User stands here once although it was dropped twice: the cancelled drop left nothing. The
  // three people have no participants because prepareBook() gives its entries none.
  EXPECT_EQ(userStepsOf(path), (Steps{{"Ann", {}},
                                      {"Bob", {}},
                                      {"Carol", {}},
                                      {"New User", {"role Originator"}},
                                      {"Originator", {"role Originator"}}}));
}

TEST_F(DrafterStripTest, ANewEntryWithARolePictureAndAgentTakesItsPlaceAndDropsAsSuchAStep) {
  prepareBook({"Ann", "Zed"});
  std::filesystem::create_directories(dir_ + "/bmp");
  std::filesystem::copy_file(vlm::test::sourcePath(VLM_SAMPLE_BITMAP), dir_ + "/bmp/face.bmp");
  const std::string path = vlm::windowsPath(flows_ + "/entry.wf");
  std::filesystem::create_directories(dir_ + "/roles");
  std::filesystem::create_directories(dir_ + "/agents");
  // The folders are set before the role and agent are saved and before the designer starts, so
  // both processes use the same ones.
  KvRegData().setRegItem(KvRoleArray::PERSONAL_KEY, vlm::windowsPath(dir_ + "/roles").c_str());
  KvRegData().setRegItem(KvAgentItem::REMOTE_KEY, (vlm::windowsPath(dir_ + "/agents") + "\\").c_str());
  {
    // Saving the role needs the language library, since the role file's name is one of its texts.
    // The inner block lets the roles, the agent and the document go before the library is freed.
    HINSTANCE texts = loadProgramLanguage("DF");
    AfxSetResourceHandle(texts);
    {
      KvRoleArray roles;
      roles.insertRole(new KvWFRoleInfo("Reviewers", KvWFRoleInfo::PERSONAL_ROLE));
      ASSERT_TRUE(roles.saveRoles(KvWFRoleInfo::PERSONAL_ROLE));
      KvRoleArray::cleanup();
      KvAgentInfo agent;
      agent.setFileName("agt00001.shr");
      agent.setLabel("Filer");
      agent.setType(KvAgentInfo::APPLICATION_AGENT);
      agent.setExecutable("C:\\TOOLS\\FILE.EXE");
      KvDbFile::saveObject(&agent, vlm::windowsPath(dir_ + "/agents/agt00001.shr").c_str());
      CDrafterDoc doc;
      ASSERT_TRUE(doc.OnNewDocument());
      ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
    }
    AfxSetResourceHandle(nullptr);
    FreeLibrary(texts);
  }
  HWND frame = start(path, "entry.wf - QuillPost Velmora Professional Author");
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(eventually([&] { return entries(frame).size() == 4; }));
  auto bars = windowsWithId(frame, KvUIAddressList::IDD_BAR);
  ASSERT_EQ(bars.size(), 1u);
  auto newButton = windowsWithId(bars[0].hwnd, KvUIAddressList::IDC_NEW_ITEM);
  ASSERT_EQ(newButton.size(), 1u);
  EXPECT_EQ(vlmctl({"click", id(newButton[0].hwnd)}), 0);
  HWND sheet = nullptr;
  ASSERT_TRUE(eventually([&] { return (sheet = FindWindowA(nullptr, "Address Book Entry")) != nullptr; }));
  // Null unless exactly one window has the id. Inside eventually() this waits for a page of the
  // sheet to appear, since its fields cannot be found before that.
  auto only = [&](HWND root, LONG_PTR wanted) {
    auto found = windowsWithId(root, wanted);
    return found.size() == 1 ? found[0].hwnd : nullptr;
  };
  // The general tab: a name in place of the new entry's, and a role.
  HWND name = only(sheet, 12500);
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(vlm::test::runProgram({binPath("vlmctl"), "text", id(name)}).output, "New entry\n");
  // EM_SETSEL from 0 to -1 selects the whole text, so what is typed next replaces "New entry"
  // instead of being added to it.
  EXPECT_EQ(vlmctl({"send", id(name), std::to_string(EM_SETSEL), "0", "-1"}), 0);
  EXPECT_EQ(vlmctl({"type", id(name), "Mia"}), 0);
  EXPECT_EQ(vlmctl({"click", id(only(sheet, 12532))}), 0);
  HWND roles = nullptr;
  ASSERT_TRUE(eventually([&] { return (roles = FindWindowA(nullptr, "Select Roles")) != nullptr; }));
  // END goes to the last row of the list, where the personal role "Reviewers" stands, after the
  // system's own roles.
  EXPECT_EQ(vlmctl({"key", id(only(roles, 12590)), "END"}), 0);
  EXPECT_EQ(vlmctl({"click", id(only(roles, IDOK))}), 0);
  ASSERT_TRUE(eventually([&] { return FindWindowA(nullptr, "Select Roles") == nullptr; }));
  // The image tab, second of the tab control: a picture of the bitmap
  // folder. The agent tab, third: the agent after "(No agent)".
  auto tabs = windowsWithId(sheet, 10151);
  ASSERT_EQ(tabs.size(), 1u);
  // The tabs are hit by fixed distances from the control's left edge, 75 pixels here and 116 for
  // the agent tab. With the left edge at 100 that is x = 175 and x = 216. Changed tab labels or
  // another font would shift the tabs and these numbers with them.
  EXPECT_EQ(vlmctl({"click", std::to_string(tabs[0].window.left + 75) + "," + std::to_string(tabs[0].window.top + 10)}),
            0);
  HWND picture = nullptr;
  ASSERT_TRUE(eventually([&] { return (picture = only(sheet, 12521)) != nullptr; }));
  EXPECT_EQ(vlmctl({"send", id(picture), std::to_string(EM_SETSEL), "0", "-1"}), 0);
  EXPECT_EQ(vlmctl({"type", id(picture), "face.bmp"}), 0);
  EXPECT_EQ(vlmctl({"click", std::to_string(tabs[0].window.left + 116) + "," + std::to_string(tabs[0].window.top + 10)}),
            0);
  HWND agents = nullptr;
  ASSERT_TRUE(eventually([&] { return (agents = only(sheet, 12618)) != nullptr; }));
  // Index 0 is "(No agent)", so index 1 is the one agent saved above.
  EXPECT_EQ(vlmctl({"select", id(agents), "--index", "1"}), 0);
  EXPECT_EQ(vlmctl({"click", id(only(sheet, IDOK))}), 0);
  ASSERT_TRUE(eventually([&] { return FindWindowA(nullptr, "Address Book Entry") == nullptr; }));

  // The new entry stands at its place, selected: dragged onto the canvas
  // it becomes a step of its name, its role, its picture and its agent.
  std::vector<vlm::user::drive::WindowNode> shown;
  ASSERT_TRUE(eventually([&] { return (shown = entries(frame)).size() == 5; }));
  auto panes = windowsWithId(frame, AFX_IDW_PANE_FIRST);
  ASSERT_EQ(panes.size(), 1u);
  const RECT canvas = panes[0].window;
  auto canvasAt = [&](int dx) {
    return std::to_string((canvas.left + canvas.right) / 2 + dx) + "," + std::to_string(canvas.bottom - 80);
  };
  // In New User, Originator, Ann, Mia, Zed the new entry is index 3. It is dragged at once,
  // without a click to select it first.
  EXPECT_EQ(vlmctl({"drag", centreOf(shown[3].window), canvasAt(-40), canvasAt(-20), canvasAt(0)}), 0);
  EXPECT_EQ(vlmctl({"post", id(frame), "WM_COMMAND", std::to_string(ID_FILE_SAVE)}), 0);
  close(frame);

  EXPECT_EQ(labelsOnFile(), (std::vector<std::string>{"New User", "Originator", "Ann", "Mia", "Zed"}));
  using Steps = std::vector<std::pair<std::string, std::vector<std::string>>>;
  // Only Mia was dropped, so she is the only step, and the checks in the loop below run for her
  // alone.
  EXPECT_EQ(userStepsOf(path), (Steps{{"Mia", {"role Reviewers"}}}));
  forEachUserStep(path, [](KvUserStepData& step) {
    EXPECT_EQ(step.getBmpFile(), "face.bmp");
    EXPECT_EQ(step.getAgentItem().getAgentFilename(), "agt00001.shr");
  });
  KvAddressBookFile file(bookPath().c_str());
  std::unique_ptr<KvAddressItemArray> book(file.load());
  ASSERT_NE(book, nullptr);
  // Index 3 holds on file too, as the label list above shows; the book must keep picture and
  // agent, not just the step made from the entry.
  EXPECT_EQ(book->getAt(3)->getBmpFile(), "face.bmp");
  EXPECT_EQ(book->getAt(3)->getAgentItem().getAgentFilename(), "agt00001.shr");
}

TEST_F(DrafterStripTest, ABookThatCannotBeReadIsUnchangedAfterTheDesignerExits) {
  prepareBook({"Ann"});
  // Taken from a book saved properly, so that each case differs from a readable file only by the
  // change made to it.
  const std::string good = readFile(bookHost());
  std::string newer = good;
  newer[19 + 2] = 1;  // stamp 3.1
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {{"damaged", good.substr(0, good.size() - 7)}, {"newer stamp", newer}};
  for (const auto& c : cases) {
    // The stream is a temporary and is closed at the end of this statement, so the bytes are on
    // file before the designer starts.
    std::ofstream(bookHost(), std::ios::binary | std::ios::trunc) << c.bytes;
    HWND frame = start();
    ASSERT_NE(frame, nullptr) << c.name;
    // Two entries mean that the special ones are shown and Ann is not: nothing of the unreadable
    // book was taken over.
    EXPECT_TRUE(eventually([&] { return entries(frame).size() == 2; })) << c.name;
    EXPECT_TRUE(eventually([&] {
      for (const auto& text : boxTexts())
        if (text.find("cannot be read") != std::string::npos) return true;
      return false;
    })) << c.name;
    close(frame);
    // Compared byte by byte after exit, the moment at which a book is otherwise written; saving
    // the two entries shown would have replaced the user's file.
    EXPECT_EQ(readFile(bookHost()), c.bytes) << c.name;
  }
}

TEST_F(DrafterStripTest, ABookThatCannotBeSavedIsSaidSoAtExit) {
  // The database directory is not there: the book starts new and its save
  // fails when the designer closes.
  setting("Velmora1.0\\Path\\DB", vlm::windowsPath(dir_ + "/gone"));
  HWND frame = start();
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(eventually([&] { return entries(frame).size() == 2; }));
  // close() expects exit code 0 here as well: the failed save is told in a message box, not by the
  // exit code.
  close(frame);
  // The whole sentence is compared, so the path must read as the designer puts it together: the
  // folder from the setting, a backslash and the book's name in capitals.
  const std::string said = "The address book could not be saved to " + vlm::windowsPath(dir_ + "/gone") + "\\VELMORA.ADR.";
  auto texts = boxTexts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), said), texts.end()) << said;
}

}  // namespace

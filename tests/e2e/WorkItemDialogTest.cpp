// The work item dialog as a participant meets it: TASKRUN started by the
// mail hooks with the item's key, driven from another process through
// vlmctl. The dialog shows the item, completes it with a response (which
// routes the workflow on), refuses OK without one, and suspends it with
// Cancel; a second start brings the open dialog to the front.
#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "TaskrunRoad.h"
#include "gdi/devicetarget.h"
#include "kernel/desktop.h"
#include "kernel/winbase.h"
#include "odma/odmastore.h"
#include "postoffice/mailmessage.h"
#include "testsupport/tempdesktop.h"
#include "user/winuser.h"
// The X server of the test that shows a question on a screen. Xlib names a
// type Status with a macro, which would rename the post office's.
#include "X11Fixture.h"
#undef Status
#include "xebase/foundation/KvDbFile.h"
#include "xebase/model/KvAgentInfo.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* kTitle = "QuillPost Velmora Professional Work Item";

// The desktops of the road with the programs on them driven through vlmctl:
// `at_` names the desktop whose windows the helpers look at.
class DesktopDriveTest : public TaskrunRoad {
 protected:
  void SetUp() override {
    TaskrunRoad::SetUp();
    at_ = bob_;
  }
  void TearDown() override {
    taskruns_.clear();
    // Trackers outlive the TASKRUN that started them when it was killed:
    // those of the log that still run the stand-in end.
    for (const auto& [pid, what] : trackerLog()) {
      std::error_code ec;
      auto exe = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec);
      if (what.rfind("start", 0) == 0 && !ec && exe.filename() == "vlm_standin") ::kill(pid, SIGKILL);
    }
    TaskrunRoad::TearDown();
  }
  // TASKRUN as the mail hooks start it for the item; the dialog's handle.
  std::string openItem() { return openItem(key_); }
  std::string openItem(const std::string& key, std::vector<std::string> env = {},
                       const std::string& title = kTitle) {
    env.push_back("VELMORA_DESKTOP=" + at_);
    taskruns_.push_back(std::make_unique<vlm::test::ChildProcess>(
        std::vector<std::string>{vlm::test::binDir() + "/taskrun", "-k", key}, env));
    if (ctl({"wait", "-t", title, "--timeout", "60000"}).empty()) {
      // What the desktop shows and logged, to tell a start that ended from
      // one that hangs.
      std::optional<int> ended = taskruns_.back()->wait(std::chrono::milliseconds(0));
      std::string log = vlm::test::readFile(at_ + "/drive_c/velmora.log");
      ADD_FAILURE() << "TASKRUN " << (ended ? "ended with " + std::to_string(*ended) : std::string("still runs"))
                    << "\nwindows:\n" << ctl({"list"}) << "\nboxes:\n" << ctl({"boxes"}) << "\nlog tail:\n"
                    << log.substr(log.size() > 4000 ? log.size() - 4000 : 0);
      return "";
    }
    std::string dialog;
    waitFor([&] { return !(dialog = dialogTitled(title)).empty(); });
    return dialog;
  }
  // The top-level window of that title that has pages: the program's message
  // boxes carry the dialog's title too, and one the start leaves may come
  // first.
  std::string dialogTitled(const std::string& title) {
    std::istringstream lines(ctl({"list"}));
    std::string row, candidate;
    while (std::getline(lines, row)) {
      std::vector<std::string> fields;
      std::istringstream cells(row);
      for (std::string cell; std::getline(cells, cell, '\t');) fields.push_back(cell);
      if (row.rfind("  ", 0) != 0) {
        candidate = fields.size() >= 5 && fields[4] == title ? fields[0] : "";
      } else if (!candidate.empty() && fields.size() >= 4 && fields[3] == "SysTabControl32") {
        return candidate;
      }
    }
    return "";
  }
  // The status tracker's stand-in where the desktop's programs are found.
  void placeTracker() {
    std::string dir = at_ + "/drive_c/WINDOWS";
    std::filesystem::create_directories(dir);
    std::filesystem::create_symlink(helperPath("vlm_standin"), dir + "/tracker");
  }
  // What the trackers noted, by process: (pid, "start -R ...", "got 2025", ...).
  std::vector<std::pair<pid_t, std::string>> trackerLog() const {
    std::vector<std::pair<pid_t, std::string>> lines;
    std::istringstream in(vlm::test::readFile(at_ + "/drive_c/standins.log"));
    for (std::string l; std::getline(in, l);) {
      if (l.rfind("tracker ", 0) != 0) continue;
      size_t at = l.find(' ', 8);
      if (at != std::string::npos) lines.push_back({std::atoi(l.c_str() + 8), l.substr(at + 1)});
    }
    return lines;
  }
  // How many of the trackers' lines begin with `what`.
  int noted(const std::string& what) const {
    int n = 0;
    for (const auto& line : trackerLog()) n += line.second.rfind(what, 0) == 0;
    return n;
  }
  static bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds within = 20s) {
    for (auto end = std::chrono::steady_clock::now() + within; !condition();) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(20ms);
    }
    return true;
  }
  // The copies of instances in the desktop's temporary folder.
  int instanceCopies() const {
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(at_ + "/drive_c")) {
      std::string name = entry.path().filename().string();
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (name != "temp") continue;
      for (const auto& file : std::filesystem::directory_iterator(entry.path())) {
        std::string f = file.path().filename().string();
        n += f.size() > 6 && (f[0] == 'X' || f[0] == 'x') && (f[1] == 'E' || f[1] == 'e') &&
             f.compare(f.size() - 4, 4, ".tmp") == 0;
      }
    }
    return n;
  }
  // A key's default value below HKEY_CLASSES_ROOT on a desktop.
  static std::string classesValue(const std::string& desktop, const std::string& key) {
    std::string previous = ::getenv("VELMORA_DESKTOP");
    ::setenv("VELMORA_DESKTOP", desktop.c_str(), 1);
    char text[64] = "";
    LONG size = sizeof text;
    LONG r = RegQueryValueA(HKEY_CLASSES_ROOT, key.c_str(), text, &size);
    ::setenv("VELMORA_DESKTOP", previous.c_str(), 1);
    return r == ERROR_SUCCESS ? text : "(missing)";
  }
  // The number of boxes the desktop's programs showed with this text.
  int boxesSaying(const std::string& text) {
    std::string log = ctl({"boxes"});
    int n = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
    return n;
  }
  // vlmctl on the participant's desktop; its output without the last
  // newline.
  std::string ctl(std::vector<std::string> args) {
    args.insert(args.begin(), "../bin/vlmctl");
    auto result = run(at_, args);
    EXPECT_EQ(result.exitCode, 0) << ::testing::PrintToString(args) << result.output;
    std::string out = result.output;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
  }
  // The windows of the dialog's tree: handle, id and rectangle on the
  // screen, the dialog first.
  struct Node {
    std::string handle;
    int id = 0;
    long left = 0, top = 0, right = 0, bottom = 0;
    std::string text;  // without its quotes
    std::string states;
  };
  std::vector<Node> tree(const std::string& dialog) {
    std::vector<Node> nodes;
    std::istringstream lines(ctl({"tree", dialog}));
    for (std::string l; std::getline(lines, l);) {
      std::vector<std::string> fields;
      std::istringstream cells(l.substr(l.find_first_not_of(' ')));
      for (std::string cell; std::getline(cells, cell, '\t');) fields.push_back(cell);
      if (fields.size() < 5) continue;
      Node n;
      n.handle = fields[0];
      n.id = std::atoi(fields[2].c_str());
      std::sscanf(fields[4].c_str(), "%ld,%ld,%ld,%ld", &n.left, &n.top, &n.right, &n.bottom);
      n.text = fields[3].size() >= 2 ? fields[3].substr(1, fields[3].size() - 2) : fields[3];
      if (fields.size() > 5) n.states = fields[5];
      nodes.push_back(n);
    }
    return nodes;
  }
  // A control of the dialog (or of one of its pages) by its id.
  std::string control(const std::string& dialog, int id) {
    for (const Node& n : tree(dialog))
      if (n.id == id) return n.handle;
    return "";
  }
  std::string text(const std::string& dialog, int id) { return ctl({"text", control(dialog, id)}); }
  // The states vlmctl shows of a control ("visible,disabled", ...).
  std::string states(const std::string& dialog, int id) {
    std::string handle = control(dialog, id);
    std::istringstream lines(ctl({"tree", dialog}));
    for (std::string l; std::getline(lines, l);)
      if (!handle.empty() && l.find(handle + "\t") != std::string::npos) return l.substr(l.rfind('\t') + 1);
    return "";
  }
  // Differing pixels between the window's picture and the golden file
  // (VLM_UPDATE_GOLDEN=1 writes the golden file first); -1 without a
  // picture or when the sizes differ. Times change from run to run: the
  // field of the time the workflow was sent is not compared, nor the right
  // part of each control in `timeColumns` (from the given share of its
  // width on).
  int differencesFromGolden(const std::string& dialog, const std::string& name,
                            std::vector<std::pair<int, double>> timeColumns = {}) {
    std::string shot = dir_.path() + "/" + name;
    ctl({"shot", dialog, shot});
    auto picture = vlm::gdi::Image::readPng(shot);
    if (!picture) return -1;
    std::string golden = vlm::test::sourcePath(VLM_E2E_PICTURES_DIR "/") + name;
    const char* update = std::getenv("VLM_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") picture->writePng(golden);
    auto expected = vlm::gdi::Image::readPng(golden);
    if (!expected || expected->width() != picture->width() || expected->height() != picture->height()) return -1;
    std::vector<Node> nodes = tree(dialog);
    timeColumns.push_back({14041, 0.0});
    std::vector<Node> masks;
    for (const Node& n : nodes)
      for (const auto& [id, from] : timeColumns)
        if (n.id == id) {
          Node mask = n;
          mask.left += static_cast<long>((n.right - n.left) * from);
          masks.push_back(mask);
        }
    int differing = 0;
    for (int y = 0; y < picture->height(); ++y)
      for (int x = 0; x < picture->width(); ++x) {
        long sx = nodes[0].left + x, sy = nodes[0].top + y;
        bool masked = false;
        for (const Node& m : masks) masked = masked || (sx >= m.left && sx < m.right && sy >= m.top && sy < m.bottom);
        if (!masked && picture->pixel(x, y) != expected->pixel(x, y)) ++differing;
      }
    return differing;
  }
  // Whether the work item's dialog goes within the time.
  bool gone(std::chrono::milliseconds within = 20s, const std::string& title = kTitle) {
    auto result = run(at_, {"../bin/vlmctl", "wait", "-t", title, "--gone", "--timeout", std::to_string(within.count())});
    return result.exitCode == 0;
  }
  size_t itemsToCarol() {
    Lines carol = traffic("carol");
    return static_cast<size_t>(std::count(carol.begin(), carol.end(), "IPM.KORVANE VLM.READER|Work Item: Budget 2027"));
  }

  // Shows the page of the tab, counted from the left.
  void showTab(const std::string& dialog, int tab) {
    std::string tabs = control(dialog, 10151);
    ctl({"click", tabs, "20,10"});
    for (int i = 0; i < tab; ++i) ctl({"key", tabs, "RIGHT"});
  }

  // Reassign pressed in the dialog: the reassign dialog's handle.
  std::string openReassign(const std::string& dialog) {
    ctl({"click", control(dialog, 14049)});
    return ctl({"wait", "-t", kReassignTitle, "--timeout", "30000"});
  }
  // A name typed into the reassign dialog's address field in place of what
  // it holds, and OK pressed.
  void reassignTo(const std::string& reassign, const std::string& name) {
    std::string field = control(reassign, 10153);
    ctl({"key", field, "HOME", "shift+END"});
    ctl({"type", field, name});
    ctl({"click", control(reassign, IDOK)});
  }
  bool windowThere(const char* title) { return run(at_, {"../bin/vlmctl", "find", "-t", title}).exitCode == 0; }
  size_t itemsTo(const std::string& user) {
    Lines mail = traffic(user);
    return static_cast<size_t>(std::count(mail.begin(), mail.end(), "IPM.KORVANE VLM.READER|Work Item: Budget 2027"));
  }

  static constexpr const char* kReassignTitle = "Reassign Work Item";

  // A workflow agent in a directory of bob's: the test client, which
  // records its arguments into the log and opens the item it is given
  // through the work item's automation object.
  void writeAgent(const std::string& directory, const std::string& file, const char* label, const std::string& log) {
    KvAgentInfo info;
    info.setFileName(file.c_str());
    info.setLabel(label);
    info.setType(KvAgentInfo::WORKFLOW_AGENT);
    info.setExecutable(vlm::windowsPath(helperPath("taskrun_client")).c_str());
    info.setCommandLine(("log \"" + log + "\" open").c_str());
    KvDbFile::saveObject(&info, vlm::windowsPath(directory + "/" + file).c_str());
  }
  // The lines an agent wrote once it has opened the item (up to a minute).
  std::vector<std::string> agentLog(const std::string& log) {
    std::vector<std::string> lines;
    for (int i = 0; i < 600; ++i) {
      lines.clear();
      std::ifstream in(log);
      for (std::string l; std::getline(in, l);) lines.push_back(l);
      if (!lines.empty() && lines.back().rfind("SUBJECT", 0) == 0) break;
      std::this_thread::sleep_for(100ms);
    }
    return lines;
  }

  std::string key_;
  std::string at_;  // the desktop whose TASKRUN the test drives
  std::vector<std::unique_ptr<vlm::test::ChildProcess>> taskruns_;
};

// The work item of the workflow alice sent, delivered to bob, whose
// desktop is the one driven.
class WorkItemDialogTest : public DesktopDriveTest {
 protected:
  void SetUp() override {
    DesktopDriveTest::SetUp();
    send();
    drive(bob_, {"receive"});
    key_ = line(client({"key"}), "KEY");
    ASSERT_NE(key_, "(missing)");
    installOnBob();
  }
};

TEST_F(WorkItemDialogTest, AResponseChosenAndOkCompletesTheItemAndRoutesTheWorkflow) {
  std::string dialog = openItem();
  ASSERT_FALSE(dialog.empty());
  EXPECT_EQ(ctl({"text", dialog}), kTitle);
  EXPECT_EQ(text(dialog, 14037), "Budget 2027");
  EXPECT_EQ(text(dialog, 14039), "Alice Able");
  EXPECT_EQ(differencesFromGolden(dialog, "workitem-open.png"), 0);
  // A step reached from the originator's has no previous users: response,
  // attachments, agents and progress.
  showTab(dialog, 3);
  EXPECT_EQ(differencesFromGolden(dialog, "workitem-progress.png"), 0);
  showTab(dialog, 0);

  // OK without a response is refused, and says why.
  ctl({"answer", "OK", "You must select a response."});
  ctl({"click", control(dialog, IDOK)});
  EXPECT_NE(ctl({"boxes"}).find("You must select a response."), std::string::npos);
  EXPECT_FALSE(gone(2s));

  ctl({"select", control(dialog, 14054), "--index", "0"});  // approve
  ctl({"type", control(dialog, 14056), "Looks fine"});
  ctl({"click", control(dialog, IDOK)});
  EXPECT_TRUE(gone());
  EXPECT_TRUE(noTaskrunOnBob());
  EXPECT_EQ(itemsToCarol(), 1u);
  EXPECT_EQ(line(client({"key"}), "KEY"), "") << "bob's item left the store";

  // carol's item lists bob on its previous-users page: his answer, when he
  // gave it, and his comments below.
  drive(carol_, {"receive"});
  installOn(carol_);
  at_ = carol_;
  std::string carols = openItem(line(client({"key"}, carol_), "KEY"));
  ASSERT_FALSE(carols.empty());
  showTab(carols, 4);
  EXPECT_EQ(text(carols, 11414), "Looks fine");
  EXPECT_EQ(differencesFromGolden(carols, "workitem-previous-users.png", {{11413, 2.0 / 3}}), 0);
  ctl({"click", control(carols, IDCANCEL)});
  EXPECT_TRUE(gone());
}

TEST_F(WorkItemDialogTest, CancelSuspendsTheItemAndASecondStartBringsTheDialogForward) {
  std::string dialog = openItem();
  ASSERT_FALSE(dialog.empty());
  // A second start for the same key hands over to the open dialog and ends.
  taskruns_.push_back(std::make_unique<vlm::test::ChildProcess>(
      std::vector<std::string>{vlm::test::binDir() + "/taskrun", "-k", key_},
      std::vector<std::string>{"VELMORA_DESKTOP=" + bob_}));
  EXPECT_TRUE(taskruns_.back()->wait(30s).has_value());
  EXPECT_EQ(taskrunsOnBob(), 1);

  ctl({"click", control(dialog, IDCANCEL)});
  EXPECT_TRUE(gone());
  EXPECT_TRUE(noTaskrunOnBob());
  EXPECT_EQ(itemsToCarol(), 0u);
  // Still bob's: it opens again, suspended, nothing lost.
  EXPECT_EQ(line(client({"key"}), "KEY"), key_);
}

// The mail side's close request (2030) suspends the item like Cancel, from
// any process of the desktop; the status tracker's window closing is heard
// only from the tracker it started.
TEST_F(WorkItemDialogTest, TheCloseRequestSuspendsTheItem) {
  std::string dialog = openItem();
  ASSERT_FALSE(dialog.empty());
  EXPECT_EQ(ctl({"send", dialog, "2031", "0", "12345"}), "0");
  ctl({"post", dialog, "2030"});
  EXPECT_TRUE(gone());
  EXPECT_TRUE(noTaskrunOnBob());
  EXPECT_EQ(line(client({"key"}), "KEY"), key_);
}

// The close request while the reassign dialog is open ends that dialog as
// cancelled, then suspends the item.
TEST_F(WorkItemDialogTest, TheCloseRequestEndsAnOpenReassignAndSuspendsTheItem) {
  std::string dialog = openItem();
  ASSERT_FALSE(dialog.empty());
  ASSERT_FALSE(openReassign(dialog).empty());
  ctl({"post", dialog, "2030"});
  EXPECT_TRUE(gone());
  EXPECT_TRUE(noTaskrunOnBob());
  EXPECT_EQ(line(client({"key"}), "KEY"), key_);
}

// Reassign: a typed name the mail system does not know is refused and the
// dialog stays for a correction; a name it resolves takes the item, with
// the note, to that user's mailbox, and the work item dialog goes.
TEST_F(WorkItemDialogTest, ReassignSendsTheItemToTheUserWhoseTypedNameResolves) {
  std::string dave = other("dave", "Dave Dunn");
  std::string dialog = openItem();
  ASSERT_FALSE(dialog.empty());
  std::string reassign = openReassign(dialog);
  ASSERT_FALSE(reassign.empty());
  EXPECT_EQ(differencesFromGolden(reassign, "reassign.png"), 0);

  reassignTo(reassign, "Nobody Known");
  std::string boxes = ctl({"boxes"});
  EXPECT_NE(boxes.find("Recipient name is not valid."), std::string::npos) << boxes;
  EXPECT_NE(boxes.find("Please enter the name of the user"), std::string::npos) << boxes;
  EXPECT_TRUE(windowThere(kReassignTitle));
  EXPECT_EQ(text(reassign, 10153), "Nobody Known");

  ctl({"type", control(reassign, 11449), "Over to you, Dave"});
  reassignTo(reassign, "Dave Dunn");
  EXPECT_TRUE(gone());
  EXPECT_TRUE(noTaskrunOnBob());
  EXPECT_EQ(itemsTo("dave"), 1u);
  EXPECT_EQ(itemsTo("carol"), 0u);
  // The item is Dave's to work on now.
  std::string received = drive(dave, {"receive"});
  EXPECT_NE(received.find("in the in-box: step Review"), std::string::npos) << received;
}

// The partner edition (mail type 4) reassigns through the partner's entry:
// a name it cannot resolve is refused, and the first letters of a name in
// the post office's address book hand the item to that user. Of several
// names the entry keeps the first of its sorted list, and says so.
TEST_F(WorkItemDialogTest, ThePartnerEditionReassignsToACompletedName) {
  std::string dave = other("dave", "Dave Dunn");
  other("eve", "Eve Evans");
  setting(bob_, "Velmora1.0\\Messaging\\Type", "4");
  std::string dialog = openItem();
  ASSERT_FALSE(dialog.empty());
  std::string reassign = openReassign(dialog);
  ASSERT_FALSE(reassign.empty());
  // The help of the field the user types in, the partner control's own,
  // is the entry's.
  ctl({"rclick", control(reassign, 1001)});
  std::string help;
  waitFor([&] { return (help = ctl({"help-log"})).find("3311446") != std::string::npos; }, 5s);
  EXPECT_NE(help.find("3311446"), std::string::npos) << help;

  reassignTo(reassign, "Nobody Known");
  std::string boxes = ctl({"boxes"});
  EXPECT_NE(boxes.find("Recipient name is not valid."), std::string::npos) << boxes;
  EXPECT_TRUE(windowThere(kReassignTitle));
  EXPECT_EQ(text(reassign, 10153), "Nobody Known");

  ctl({"type", control(reassign, 11449), "Over to you, Dave"});
  reassignTo(reassign, "Eve Evans; Dav");
  EXPECT_TRUE(gone());
  EXPECT_TRUE(noTaskrunOnBob());
  EXPECT_NE(ctl({"boxes"}).find("A work item can be reassigned to one user only: the first name is kept."),
            std::string::npos);
  EXPECT_TRUE(traffic("eve").empty());
  // The edition sends the item as the partner client's task.
  EXPECT_EQ(traffic("dave"), (Lines{"QP.MESSAGE.TASK.IPC.KORVANE VLM.GRAPH|Graph: Budget 2027",
                                    "QP.MESSAGE.TASK.IPM.KORVANE VLM.READER|Work Item: Budget 2027"}));
}

// A cancelled reassign leaves the item as it was, the status tracker still
// open; a hand-over that could not be sent (the new user's mailbox is not
// there) is told, and the item stays open with its participant, who
// reassigns it again once the mailbox is back.
TEST_F(WorkItemDialogTest, ACancelledOrUnsentReassignKeepsTheItem) {
  other("dave", "Dave Dunn");
  std::string dialog = openItem();
  ASSERT_FALSE(dialog.empty());
  // A status tracker: the stand-in under its name, which closes on the
  // close request.
  std::string tracker = dir_.path() + "/tracker";
  std::filesystem::create_symlink(vlm::test::binDir() + "/../tests/vlm_standin", tracker);
  taskruns_.push_back(std::make_unique<vlm::test::ChildProcess>(std::vector<std::string>{tracker},
                                                                std::vector<std::string>{"VELMORA_DESKTOP=" + bob_}));
  constexpr const char* kTrackerTitle = "QuillPost Velmora Professional Status Tracking";
  std::string trackerWindow = ctl({"wait", "-t", kTrackerTitle, "--timeout", "30000"});
  ctl({"send", dialog, "2032", "0", std::to_string(std::stoul(trackerWindow, nullptr, 0))});

  std::string reassign = openReassign(dialog);
  ASSERT_FALSE(reassign.empty());
  ctl({"click", control(reassign, IDCANCEL)});
  EXPECT_EQ(run(at_, {"../bin/vlmctl", "wait", "-t", kReassignTitle, "--gone", "--timeout", "20000"}).exitCode, 0);
  EXPECT_FALSE(gone(1s));
  EXPECT_TRUE(windowThere(kTrackerTitle)) << "the tracker was closed by a cancelled reassign";

  std::string mailbox = po().mailbox("dave").directory();
  std::filesystem::rename(mailbox, mailbox + ".away");
  reassign = openReassign(dialog);
  ASSERT_FALSE(reassign.empty());
  reassignTo(reassign, "Dave Dunn");
  EXPECT_EQ(run(at_, {"../bin/vlmctl", "wait", "-t", kReassignTitle, "--gone", "--timeout", "20000"}).exitCode, 0);
  for (int i = 0; i < 100 && ctl({"boxes"}).find("could not be sent") == std::string::npos; ++i)
    std::this_thread::sleep_for(100ms);
  EXPECT_NE(ctl({"boxes"}).find("The work item could not be sent to the new user."), std::string::npos);
  EXPECT_FALSE(gone(1s));

  std::filesystem::rename(mailbox + ".away", mailbox);
  EXPECT_EQ(itemsTo("dave"), 0u);
  reassign = openReassign(dialog);
  ASSERT_FALSE(reassign.empty());
  reassignTo(reassign, "Dave Dunn");
  EXPECT_TRUE(gone());
  EXPECT_TRUE(noTaskrunOnBob());
  EXPECT_EQ(itemsTo("dave"), 1u);
}

// A new progress status from the progress page: an empty status line is
// refused; a status and its text join the history and go to the monitors,
// and a send that fails is told while the dialog stays.
TEST_F(WorkItemDialogTest, ANewProgressStatusReachesTheMonitors) {
  std::string dialog = openItem();
  ASSERT_FALSE(dialog.empty());
  showTab(dialog, 3);
  const std::string kStatus = "IPM.KORVANE VLM.MONITOR|Status: Budget 2027";
  auto statuses = [&] {
    Lines mail = traffic("alice");
    return static_cast<size_t>(std::count(mail.begin(), mail.end(), kStatus));
  };
  size_t before = statuses();
  auto newStatus = [&](const std::string& line, const std::string& text) {
    ctl({"click", control(dialog, 14095)});
    std::string status = ctl({"wait", "-t", "Progress Status", "--timeout", "30000"});
    if (!line.empty()) ctl({"type", control(status, 14094), line});
    ctl({"type", control(status, 11480), text});
    ctl({"click", control(status, IDOK)});
    return status;
  };

  std::string status = newStatus("", "nothing yet");
  EXPECT_NE(ctl({"boxes"}).find("Please enter a status line."), std::string::npos);
  EXPECT_TRUE(windowThere("Progress Status"));
  ctl({"click", control(status, IDCANCEL)});
  EXPECT_EQ(run(at_, {"../bin/vlmctl", "wait", "-t", "Progress Status", "--gone", "--timeout", "20000"}).exitCode, 0);

  // The send runs in a small window of its own, which ends by itself.
  auto sendWindowGone = [&] {
    return run(at_, {"../bin/vlmctl", "wait", "-t", "Velmora Work Item", "--gone", "--timeout", "20000"}).exitCode == 0;
  };
  newStatus("Halfway", "Figures checked");
  EXPECT_EQ(run(at_, {"../bin/vlmctl", "wait", "-t", "Progress Status", "--gone", "--timeout", "20000"}).exitCode, 0);
  EXPECT_TRUE(sendWindowGone());
  for (int i = 0; i < 300 && statuses() == before; ++i) std::this_thread::sleep_for(100ms);
  EXPECT_EQ(statuses(), before + 1);
  std::string history = text(dialog, 11480);
  EXPECT_NE(history.find("Halfway"), std::string::npos) << history;
  EXPECT_NE(history.find("Figures checked"), std::string::npos) << history;

  std::string mailbox = po().mailbox("alice").directory();
  std::filesystem::rename(mailbox, mailbox + ".away");
  newStatus("Nearly there", "");
  for (int i = 0; i < 300 && ctl({"boxes"}).find("could not be sent to the monitors") == std::string::npos; ++i)
    std::this_thread::sleep_for(100ms);
  std::filesystem::rename(mailbox + ".away", mailbox);
  EXPECT_NE(ctl({"boxes"}).find("The progress report could not be sent to the monitors."), std::string::npos);
  EXPECT_TRUE(sendWindowGone());
  EXPECT_FALSE(gone(1s));
  EXPECT_EQ(statuses(), before + 1);

  ctl({"click", control(dialog, IDCANCEL)});
  EXPECT_TRUE(gone());
}

// The partner edition's start for an accepted task (-w, open, the
// message's id): the notice comes before the item opens; switched off once,
// it does not come again. The edition reassigns through its own template.
TEST_F(WorkItemDialogTest, TheAcceptedNoticeComesUntilItIsSwitchedOff) {
  setting(bob_, "Velmora1.0\\Messaging\\Type", "4");
  std::string messageId;
  for (const auto& e : po().mailbox("bob").list()) {
    std::string bytes, why;
    vlm::po::MailMessage m;
    if (po().mailbox("bob").read(e.id, bytes) == vlm::po::Status::Ok && vlm::po::readMime(bytes, m, why) &&
        m.subject == "Work Item: Budget 2027")
      messageId = e.id;
  }
  ASSERT_FALSE(messageId.empty());
  auto accepted = [&] {
    taskruns_.push_back(std::make_unique<vlm::test::ChildProcess>(
        std::vector<std::string>{vlm::test::binDir() + "/taskrun", "-w", "1", messageId},
        std::vector<std::string>{"VELMORA_DESKTOP=" + bob_}));
  };
  constexpr const char* kNotice = "Accept WorkFlow";

  accepted();
  std::string notice = ctl({"wait", "-t", kNotice, "--timeout", "60000"});
  ASSERT_FALSE(notice.empty());
  EXPECT_FALSE(windowThere(kTitle)) << "the item opens after the notice";
  ctl({"click", control(notice, IDOK)});
  std::string dialog = ctl({"wait", "-t", kTitle, "--timeout", "60000"});
  ctl({"click", control(dialog, IDCANCEL)});
  EXPECT_TRUE(gone());
  EXPECT_TRUE(noTaskrunOnBob());

  accepted();
  notice = ctl({"wait", "-t", kNotice, "--timeout", "60000"});
  ctl({"click", control(notice, 9701)});  // do not show it again
  ctl({"click", control(notice, IDOK)});
  dialog = ctl({"wait", "-t", kTitle, "--timeout", "60000"});
  ctl({"click", control(dialog, IDCANCEL)});
  EXPECT_TRUE(gone());
  EXPECT_TRUE(noTaskrunOnBob());

  accepted();
  dialog = ctl({"wait", "-t", kTitle, "--timeout", "60000"});
  EXPECT_FALSE(windowThere(kNotice));
  // The partner edition's reassign dialog: its entry has no Add button.
  std::string reassign = openReassign(dialog);
  ASSERT_FALSE(reassign.empty());
  EXPECT_FALSE(control(reassign, 10153).empty());
  EXPECT_TRUE(control(reassign, 11447).empty());
  ctl({"click", control(reassign, IDCANCEL)});
  EXPECT_EQ(run(at_, {"../bin/vlmctl", "wait", "-t", kReassignTitle, "--gone", "--timeout", "20000"}).exitCode, 0);
  ctl({"click", control(dialog, IDCANCEL)});
  EXPECT_TRUE(gone());
}

}  // namespace

TEST_F(WorkItemDialogTest, AnAgentOfEitherDirectoryRunsForTheOpenItem) {
  // Directories and logs whose names hold blanks: each stays one argument.
  std::string local = dir_.path() + "/my agents", shared = dir_.path() + "/shared agents";
  std::string logs = dir_.path() + "/agent runs";
  for (const std::string& d : {local, shared, logs}) ASSERT_EQ(::mkdir(d.c_str(), 0755), 0);
  writeAgent(local, "agt00001.loc", "Archive helper", logs + "/archive log.txt");
  // Found in this order, listed by label.
  writeAgent(shared, "agt00002.shr", "Zeta checker", logs + "/zeta log.txt");
  writeAgent(shared, "agt00003.shr", "Alpha checker", logs + "/alpha log.txt");
  // The local setting without a trailing backslash, the remote one with.
  for (const auto& [key, value] : {std::pair<std::string, std::string>{"Local", vlm::windowsPath(local)},
                                   {"Remote", vlm::windowsPath(shared) + "\\"}}) {
    auto set = run(bob_, {"../bin/vlmreg", "set", "HKCR\\Velmora1.0\\Agents\\" + key, value});
    ASSERT_EQ(set.exitCode, 0) << set.output;
  }

  std::string dialog = openItem();
  ASSERT_FALSE(dialog.empty());
  showTab(dialog, 2);
  EXPECT_EQ(text(dialog, 11442), "Local agents");
  EXPECT_EQ(differencesFromGolden(dialog, "workitem-agents.png"), 0);
  ctl({"click", control(dialog, 14064)});
  std::vector<std::string> expected{"ARG open", "ARG " + key_, "SUBJECT Budget 2027"};
  EXPECT_EQ(agentLog(logs + "/archive log.txt"), expected) << ctl({"boxes"});

  // The shared directory's first row is the agent it shows, and a double
  // click runs it like Run.
  ctl({"select", control(dialog, 11442), "Shared agents"});
  std::string list = control(dialog, 11443);
  ctl({"select", list, "--index", "0"});
  ctl({"dblclick", list, "20,8"});
  EXPECT_EQ(agentLog(logs + "/alpha log.txt"), expected);
  EXPECT_NE(::access((logs + "/zeta log.txt").c_str(), F_OK), 0);

  // Properties shows the selected agent read only; a directory's agent has
  // the first start method.
  ctl({"click", control(dialog, 14067)});
  std::string sheet = ctl({"wait", "-t", "Agent Properties", "--timeout", "60000"});
  ASSERT_FALSE(sheet.empty());
  EXPECT_EQ(text(sheet, 11457), "Alpha checker");
  EXPECT_EQ(text(sheet, 11459), "Manually");
  EXPECT_EQ(text(sheet, 11453), vlm::windowsPath(helperPath("taskrun_client")));
  // The program's path is where the build is: not compared.
  EXPECT_EQ(differencesFromGolden(sheet, "agent-properties.png", {{11453, 0.0}}), 0);
  ctl({"click", control(sheet, IDOK)});
  EXPECT_EQ(run(at_, {"../bin/vlmctl", "wait", "-t", "Agent Properties", "--gone", "--timeout", "20000"}).exitCode, 0);

  // The dialog answers while the agents ran, and leaves as usual.
  ctl({"click", control(dialog, IDCANCEL)});
  EXPECT_TRUE(gone());
}

// The attachments page as bob meets it: files, file references, addresses
// and documents of the document store added through the attachment
// properties dialog, a file opened by the program its type is associated
// with (a test program that records its arguments), the leave refused for a
// file gone and held for a file still open, the history of a changed file
// after the item was completed, and a document checked out and in.
namespace {

class WorkItemAttachmentsTest : public WorkItemDialogTest {
 protected:
  void SetUp() override {
    WorkItemDialogTest::SetUp();
    setting(bob_, ".txt", "Test.Text");
    setting(bob_, "Test.Text\\shell\\open\\command",
            "\"" + vlm::windowsPath(helperPath("flowcore_testbrowser")) + "\" \"%1\"");
  }
  // A path of bob's drive C on this host.
  std::string hostPathOnBob(std::string windowsPath) const {
    std::replace(windowsPath.begin(), windowsPath.end(), '\\', '/');
    return driveC() + windowsPath.substr(2);
  }
  std::string driveC(const std::string& name = "") const { return bob_ + "/drive_c" + (name.empty() ? "" : "/" + name); }
  // What the program that opened a file was given, one argument a line in
  // brackets; "" when nothing was opened within the time.
  std::string opened() {
    std::string report = driveC("browser.txt"), text;
    for (int i = 0; i < 200 && (text = vlm::test::readFile(report)).empty(); ++i) std::this_thread::sleep_for(50ms);
    std::remove(report.c_str());
    return text;
  }
  // The attachments page shown and its handle.
  std::string attachmentsPage(const std::string& dialog) {
    showTab(dialog, 1);
    return control(dialog, 11412);
  }
  // An edit's text replaced as the user does it.
  void retype(const std::string& edit, const std::string& text) {
    ctl({"click", edit});
    ctl({"key", edit, "ctrl+A", "BACK"});
    ctl({"type", edit, text});
  }
  // Add pressed, the kind chosen and the file or address typed, then OK;
  // the properties dialog's handle (gone when it was accepted).
  std::string add(const std::string& dialog, int type, const std::string& file) {
    ctl({"click", control(dialog, 11403)});
    std::string properties = ctl({"wait", "-t", "New Attachment", "--timeout", "20000"});
    ctl({"select", control(properties, 11464), "--index", std::to_string(type)});
    retype(control(properties, 11470), file);
    ctl({"click", control(properties, IDOK)});
    return properties;
  }
  bool propertiesGone() { return run(at_, {"../bin/vlmctl", "wait", "-t", "New Attachment", "--gone", "--timeout", "10000"}).exitCode == 0; }
  std::string boxesSince(size_t& seen) {
    std::string all = ctl({"boxes"});
    std::string fresh = all.substr(std::min(seen, all.size()));
    seen = all.size();
    return fresh;
  }
  // Selects a row of the list by a click on it (rows counted from the top).
  void clickRow(const std::string& list, int row) {
    ctl({"click", list, "30," + std::to_string(26 + 17 * row)});
  }
  // The directory document store as bob's provider, holding one document
  // ("Plan"), which its selection dialog picks; its host directory.
  std::string registerStore(const std::string& interactive) {
    std::string store = bob_ + "/dms";
    std::filesystem::create_directories(store + "/docs");
    vlm::test::writeFile(store + "/docs/1.dat", "the plan\n");
    vlm::test::writeFile(store + "/docs/1.ini", "[Document]\nName=Plan\nAuthor=alice\nFormat=\nCheckedOut=0\n");
    std::filesystem::create_directories(driveC("WINDOWS/SYSTEM32"));
    std::filesystem::create_symlink(vlm::test::binDir() + "/odma32.so", driveC("WINDOWS/SYSTEM32/odma32.so"));
    std::string previous = ::getenv("VELMORA_DESKTOP");
    ::setenv("VELMORA_DESKTOP", bob_.c_str(), 1);
    vlm::odma::StoreSettings settings;
    settings.dmsId = "ODMADEMO";
    settings.store = vlm::windowsPath(store);
    settings.selectDoc = "::ODMA\\ODMADEMO\\1";
    settings.interactive = interactive;
    EXPECT_TRUE(vlm::odma::writeStoreSettings(settings));
    EXPECT_TRUE(vlm::odma::setDefaultDms("ODMADEMO"));
    ::setenv("VELMORA_DESKTOP", previous.c_str(), 1);
    return store;
  }
  // The store's document added: chosen in the store's selection.
  void addDocument(const std::string& dialog) {
    ctl({"click", control(dialog, 11403)});
    std::string properties = ctl({"wait", "-t", "New Attachment", "--timeout", "20000"});
    ctl({"select", control(properties, 11464), "--index", "3"});
    ctl({"click", control(properties, 11471)});
    EXPECT_EQ(text(properties, 11470), "Plan");
    ctl({"click", control(properties, IDOK)});
    EXPECT_TRUE(propertiesGone());
  }
  void chooseResponse(const std::string& dialog) {
    showTab(dialog, 0);
    ctl({"select", control(dialog, 14054), "--index", "0"});
  }
};

TEST_F(WorkItemAttachmentsTest, FilesReferencesAndAddressesAreAddedAndAFileOpensWithItsNameAsOneArgument) {
  vlm::test::writeFile(driveC("notes with \"quotes\" and blanks.txt"), "notes\n");
  std::string dialog = openItem();
  ASSERT_FALSE(dialog.empty());
  std::string list = attachmentsPage(dialog);
  size_t seen = 0;
  boxesSince(seen);

  // alice's budget opens in the program of its type, bob's own file too:
  // the name with blanks and quotes reaches it as one argument.
  ctl({"click", control(dialog, 11428)});
  std::string budgetPath = opened();
  ASSERT_GT(budgetPath.size(), 5u);
  EXPECT_NE(budgetPath.find("budget.txt]"), std::string::npos) << budgetPath;
  budgetPath = budgetPath.substr(1, budgetPath.size() - 3);
  std::string budget = hostPathOnBob(budgetPath);
  ASSERT_TRUE(std::filesystem::exists(budget)) << budget;
  EXPECT_FALSE(add(dialog, 0, "C:\\notes with \"quotes\" and blanks.txt").empty());
  EXPECT_TRUE(propertiesGone());
  clickRow(list, 1);
  ctl({"click", control(dialog, 11428)});
  EXPECT_EQ(opened(), "[C:\\notes with \"quotes\" and blanks.txt]\n");

  // A file reference on a local disk is refused and the dialog stays; a
  // network path is taken.
  std::string properties = add(dialog, 1, "C:\\local\\plan.txt");
  EXPECT_NE(boxesSince(seen).find("must name a file on a network share"), std::string::npos);
  EXPECT_FALSE(propertiesGone());
  retype(control(properties, 11470), "\\\\SERVER\\DOCS\\plan.txt");
  ctl({"click", control(properties, IDOK)});
  EXPECT_TRUE(propertiesGone());
  add(dialog, 2, "http://example.invalid/budget 2027");
  EXPECT_TRUE(propertiesGone());
  clickRow(list, 0);
  EXPECT_EQ(differencesFromGolden(dialog, "workitem-attachments.png"), 0);

  // The leave is refused while an attached file is gone, and names it.
  std::filesystem::rename(budget, budget + ".away");
  chooseResponse(dialog);
  ctl({"click", control(dialog, IDOK)});
  std::string shown = boxesSince(seen);
  std::string logged = budgetPath;  // the log doubles each backslash
  for (size_t at = 0; (at = logged.find('\\', at)) != std::string::npos; at += 2) logged.insert(at, 1, '\\');
  EXPECT_NE(shown.find("An attached file is missing - " + logged), std::string::npos) << shown;
  EXPECT_FALSE(gone(2s));
  std::filesystem::rename(budget + ".away", budget);
  ctl({"click", control(dialog, IDOK)});
  EXPECT_TRUE(gone());
  EXPECT_EQ(itemsToCarol(), 1u);

  // carol's item carries the four attachments; bob's added ones name him.
  drive(carol_, {"receive"});
  std::string history = drive(carol_, {"history"});
  EXPECT_NE(history.find("Attach1: 1 Bob Baker 1;"), std::string::npos) << history;
  EXPECT_NE(history.find("Attach2: 1 Bob Baker 1;"), std::string::npos) << history;
  EXPECT_NE(history.find("Attach3: 1 Bob Baker 1;"), std::string::npos) << history;
}

TEST_F(WorkItemAttachmentsTest, AFileStillOpenIsAskedAboutAndAChangedFileIsMarkedModifiedWithTheUsersName) {
  std::string dialog = openItem();
  ASSERT_FALSE(dialog.empty());
  attachmentsPage(dialog);
  ctl({"click", control(dialog, 11428)});
  std::string budgetPath = opened();
  ASSERT_GT(budgetPath.size(), 5u);
  std::string budget = hostPathOnBob(budgetPath.substr(1, budgetPath.size() - 3));
  // bob changes the file and a program of his still holds it.
  vlm::test::writeFile(budget, "Budget 2027: 1,300,000\n");
  std::filesystem::last_write_time(budget, std::filesystem::last_write_time(budget) + std::chrono::seconds(30));
  HANDLE held = CreateFileA(vlm::windowsPath(budget).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                            nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);

  // Asked whether to go on: Cancel keeps the item, OK completes it.
  ctl({"answer", "CANCEL,OK", "An attachment is still open*"});
  chooseResponse(dialog);
  ctl({"click", control(dialog, IDOK)});
  EXPECT_FALSE(gone(2s));
  CloseHandle(held);
  ctl({"click", control(dialog, IDOK)});
  EXPECT_TRUE(gone());
  std::string boxes = ctl({"boxes"});
  size_t first = boxes.find("An attachment is still open in a program. Leave the work item anyway?");
  EXPECT_NE(first, std::string::npos) << boxes;

  drive(carol_, {"receive"});
  std::string history = drive(carol_, {"history"});
  EXPECT_NE(history.find("budget.txt: 1 Bob Baker 2;"), std::string::npos) << history;
}

// The rights of the attachments bob adds: delete brings edit and view with
// it, clearing edit takes delete away, clearing view takes both; on an
// address, whose edit right does not apply, edit follows view. The rights
// stay with the item when it is opened again.
TEST_F(WorkItemAttachmentsTest, TheRightsBoxesKeepDeleteThenEditThenView) {
  vlm::test::writeFile(driveC("plan.txt"), "plan\n");
  std::string dialog = openItem();
  ASSERT_FALSE(dialog.empty());
  std::string list = attachmentsPage(dialog);
  add(dialog, 0, "C:\\plan.txt");
  ASSERT_TRUE(propertiesGone());
  add(dialog, 2, "http://example.invalid/plan");
  ASSERT_TRUE(propertiesGone());
  // View, edit and delete as BM_GETCHECK answers them: "1" checked.
  auto rights = [&](const std::string& on) {
    std::string shown;
    for (int id : {11424, 11425, 11426}) shown += ctl({"send", control(on, id), "240"});
    return shown;
  };
  auto click = [&](int id) { ctl({"click", control(dialog, id)}); };
  constexpr int kView = 11424, kEdit = 11425, kDelete = 11426;

  clickRow(list, 1);  // the file
  EXPECT_EQ(states(dialog, kEdit).find("disabled"), std::string::npos);
  click(kView);
  EXPECT_EQ(rights(dialog), "000");
  click(kDelete);
  EXPECT_EQ(rights(dialog), "111");
  click(kEdit);
  EXPECT_EQ(rights(dialog), "100");
  click(kDelete);
  EXPECT_EQ(rights(dialog), "111");
  click(kView);
  EXPECT_EQ(rights(dialog), "000");
  click(kEdit);
  EXPECT_EQ(rights(dialog), "110");

  clickRow(list, 2);  // the address
  EXPECT_NE(states(dialog, kEdit).find("disabled"), std::string::npos);
  click(kView);
  EXPECT_EQ(rights(dialog), "000");
  click(kView);
  EXPECT_EQ(rights(dialog), "110");
  click(kDelete);
  click(kView);
  EXPECT_EQ(rights(dialog), "000");

  ctl({"click", control(dialog, IDCANCEL)});
  ASSERT_TRUE(gone());
  ASSERT_TRUE(noTaskrunOnBob());
  dialog = openItem();
  ASSERT_FALSE(dialog.empty());
  list = attachmentsPage(dialog);
  clickRow(list, 1);
  EXPECT_EQ(rights(dialog), "110");
  clickRow(list, 2);
  EXPECT_EQ(rights(dialog), "000");
  ctl({"click", control(dialog, IDCANCEL)});
  EXPECT_TRUE(gone());
}

// Save Copy writes the attachment's file where the user chooses.
TEST_F(WorkItemAttachmentsTest, ACopyOfAnAttachmentIsSavedWhereTheUserChooses) {
  std::string dialog = openItem();
  ASSERT_FALSE(dialog.empty());
  std::string list = attachmentsPage(dialog);
  clickRow(list, 0);
  ctl({"click", control(dialog, 11472)});
  std::string save = ctl({"wait", "-t", "Save As", "--timeout", "20000"});
  ASSERT_FALSE(save.empty());
  retype(control(save, 0x480), "C:\\copy of budget.txt");
  ctl({"click", control(save, IDOK)});
  EXPECT_EQ(run(at_, {"../bin/vlmctl", "wait", "-t", "Save As", "--gone", "--timeout", "20000"}).exitCode, 0);
  std::string copied;
  waitFor([&] { return !(copied = vlm::test::readFile(driveC("copy of budget.txt"))).empty(); });
  EXPECT_NE(copied.find("Budget 2027"), std::string::npos) << copied;
  ctl({"click", control(dialog, IDCANCEL)});
  EXPECT_TRUE(gone());
}

// A document of the document store attached, checked out and in again
// from the page; the item cannot be completed while it is out.
TEST_F(WorkItemAttachmentsTest, ADocumentOfTheStoreIsCheckedOutAndIn) {
  std::string store = registerStore("");
  std::string dialog = openItem();
  ASSERT_FALSE(dialog.empty());
  std::string list = attachmentsPage(dialog);

  addDocument(dialog);
  clickRow(list, 1);
  std::string checkInOut = control(dialog, 11473);
  EXPECT_EQ(ctl({"text", checkInOut}), "Check &Out");
  ctl({"click", checkInOut});
  EXPECT_EQ(ctl({"text", checkInOut}), "Check &In");
  EXPECT_NE(vlm::test::readFile(store + "/docs/1.ini").find("CheckedOut=1"), std::string::npos);

  // Out: the item is not completed.
  chooseResponse(dialog);
  ctl({"click", control(dialog, IDOK)});
  EXPECT_NE(ctl({"boxes"}).find("A document is still checked out."), std::string::npos);
  EXPECT_FALSE(gone(2s));

  attachmentsPage(dialog);
  clickRow(list, 1);
  ctl({"click", checkInOut});
  EXPECT_EQ(ctl({"text", checkInOut}), "Check &Out");
  EXPECT_NE(vlm::test::readFile(store + "/docs/1.ini").find("CheckedOut=0"), std::string::npos);
  ctl({"click", control(dialog, IDCANCEL)});
  EXPECT_TRUE(gone());
}

// A check-out the store refuses is told, and the row, its record and the
// document stay as they were.
TEST_F(WorkItemAttachmentsTest, ACheckOutTheStoreRefusesChangesNothing) {
  std::string store = registerStore("always");
  std::string dialog = openItem();
  ASSERT_FALSE(dialog.empty());
  std::string list = attachmentsPage(dialog);
  addDocument(dialog);
  clickRow(list, 1);
  std::string checkInOut = control(dialog, 11473);
  size_t before = ctl({"boxes"}).size();
  ctl({"click", checkInOut});
  EXPECT_GT(ctl({"boxes"}).size(), before) << "the refusal is told";
  EXPECT_EQ(ctl({"text", checkInOut}), "Check &Out");
  EXPECT_NE(vlm::test::readFile(store + "/docs/1.ini").find("CheckedOut=0"), std::string::npos);
  // Not out: the item completes.
  chooseResponse(dialog);
  ctl({"click", control(dialog, IDOK)});
  EXPECT_TRUE(gone());
  EXPECT_EQ(itemsToCarol(), 1u);
}

// A file of a type no program is associated with: the user is told and
// chooses the program, which gets the file as its one argument.
TEST_F(WorkItemAttachmentsTest, AFileWithoutAProgramOpensWithTheOneTheUserChooses) {
  vlm::test::writeFile(driveC("report 2027.xyz"), "report\n");
  std::string dialog = openItem();
  ASSERT_FALSE(dialog.empty());
  std::string list = attachmentsPage(dialog);
  add(dialog, 0, "C:\\report 2027.xyz");
  EXPECT_TRUE(propertiesGone());
  clickRow(list, 1);
  ctl({"click", control(dialog, 11428)});
  std::string openWith = ctl({"wait", "-t", "Open With", "--timeout", "20000"});
  EXPECT_EQ(text(openWith, 11475), "C:\\report 2027.xyz");
  retype(control(openWith, 11477), vlm::windowsPath(helperPath("flowcore_testbrowser")));
  ctl({"click", control(openWith, IDOK)});
  EXPECT_EQ(opened(), "[C:\\report 2027.xyz]\n");
  EXPECT_NE(ctl({"boxes"}).find("The attachment could not be opened."), std::string::npos);
  ctl({"click", control(dialog, IDCANCEL)});
  EXPECT_TRUE(gone());
}

// A completed item opened again: its title says so, its picture is the
// completed one, OK is disabled, and Cancel keeps it as it is.
TEST_F(WorkItemDialogTest, ACompletedItemOpensAgainReadOnly) {
  std::string dialog = openItem();
  ASSERT_FALSE(dialog.empty());
  ctl({"select", control(dialog, 14054), "--index", "0"});
  ctl({"type", control(dialog, 14056), "Looks fine"});
  ctl({"click", control(dialog, IDOK)});
  ASSERT_TRUE(gone());
  ASSERT_TRUE(noTaskrunOnBob());

  // Its title says it is done.
  dialog = openItem(key_, {}, std::string(kTitle) + " - Completed");
  ASSERT_FALSE(dialog.empty());
  std::string ok = control(dialog, IDOK);
  std::istringstream lines(ctl({"tree", dialog}));
  bool okDisabled = false;
  for (std::string l; std::getline(lines, l);)
    if (l.find(ok + "\t") != std::string::npos) okDisabled = l.find("disabled") != std::string::npos;
  EXPECT_TRUE(okDisabled);
  EXPECT_EQ(differencesFromGolden(dialog, "workitem-completed.png"), 0);
  ctl({"click", control(dialog, IDCANCEL)});
  EXPECT_TRUE(gone(20s, std::string(kTitle) + " - Completed"));
  EXPECT_TRUE(noTaskrunOnBob());
  EXPECT_EQ(itemsToCarol(), 1u);
}

// Status starts the status tracker with the dialog's window and a copy of
// the instance; the tracker reports its window (2032), after which Status
// only brings it forward (2025). Its end is heard from that window alone
// (2031), and leaving the item closes it (2030).
TEST_F(WorkItemDialogTest, TheStatusTrackerKeepsItsHandShakeWithTheDialog) {
  placeTracker();
  std::string dialog = openItem();
  ASSERT_FALSE(dialog.empty());
  std::string status = control(dialog, 14050);
  ctl({"click", status});
  ASSERT_TRUE(waitFor([&] { return noted("copy") == 1; })) << "the tracker gets the instance copy";
  EXPECT_EQ(instanceCopies(), 0) << "the tracker deleted it";
  // Once the window is reported, Status brings it forward and starts none.
  ASSERT_TRUE(waitFor([&] {
    ctl({"click", status});
    return waitFor([&] { return noted("got 2025") > 0; }, 500ms);
  }));
  EXPECT_EQ(noted("start -R " + std::to_string(std::stoul(dialog, nullptr, 0)) + " -M "), 1);

  // A stranger's window closing is not the tracker's.
  EXPECT_EQ(ctl({"send", dialog, "2031", "0", "12345"}), "0");
  int forward = noted("got 2025");
  ctl({"click", status});
  EXPECT_TRUE(waitFor([&] { return noted("got 2025") == forward + 1; }));
  EXPECT_EQ(noted("start"), 1);

  // The tracker closed by its user: the next Status starts another.
  std::string tracker = ctl({"wait", "-t", "QuillPost Velmora Professional Status Tracking", "--timeout", "20000"});
  ctl({"post", tracker, "16"});  // WM_CLOSE
  ASSERT_TRUE(waitFor([&] { return noted("end") == 1; }));
  ctl({"click", status});
  ASSERT_TRUE(waitFor([&] { return noted("copy") == 2; }));

  // Cancel suspends the item and closes the tracker it shows.
  ASSERT_TRUE(waitFor([&] {
    ctl({"click", status});
    return waitFor([&] { return noted("got 2025") > forward + 1; }, 500ms);
  }));
  ctl({"click", control(dialog, IDCANCEL)});
  EXPECT_TRUE(gone());
  EXPECT_TRUE(waitFor([&] { return noted("got 2030") == 1 && noted("end") == 2; }));
  EXPECT_EQ(noted("start"), 2);
  EXPECT_TRUE(noTaskrunOnBob());
  EXPECT_EQ(line(client({"key"}), "KEY"), key_);
}

// A tracker that cannot be started is told and leaves no copy of the
// instance behind; pressing Status again while one is on its way (not yet
// reported) starts no second one.
TEST_F(WorkItemDialogTest, StatusStartsOneTrackerAndCleansUpWhenItCannotStart) {
  std::string dialog = openItem(key_, {"VLM_STANDIN_QUIET=tracker"});
  ASSERT_FALSE(dialog.empty());
  std::string status = control(dialog, 14050);
  int copies = instanceCopies();
  ctl({"click", status});
  EXPECT_TRUE(waitFor([&] { return boxesSaying("The status tracker could not be started.") == 1; }));
  EXPECT_EQ(instanceCopies(), copies);

  placeTracker();
  ctl({"click", status});
  ctl({"click", status});
  ASSERT_TRUE(waitFor([&] { return noted("copy") == 1; }));
  ctl({"click", status});
  std::this_thread::sleep_for(1s);
  EXPECT_EQ(noted("start"), 1);
  EXPECT_EQ(boxesSaying("The status tracker could not be started."), 1);
  ctl({"click", control(dialog, IDCANCEL)});
  EXPECT_TRUE(gone());
  EXPECT_TRUE(noTaskrunOnBob());
}

// A completion that fails in the store (a file call refused) is told; the
// dialog still answers its buttons and the close request, the item is kept
// as stored, and the partner edition's flag holds only the other program's
// bit. Done again, it completes.
TEST_F(WorkItemDialogTest, ACompletionThatFailsKeepsTheItemAndTheDialogAnswering) {
  // The first open saves the viewed flag; the failure is the completion's.
  std::string dialog = openItem();
  ASSERT_FALSE(dialog.empty());
  ctl({"click", control(dialog, IDCANCEL)});
  ASSERT_TRUE(gone());
  ASSERT_TRUE(noTaskrunOnBob());
  setting(bob_, "QPWF\\WorkflowBeingSent", "1");

  dialog = openItem(key_, {"VLM_FAULT=rename:1:112:" + bob_ + "/drive_c/"});
  ASSERT_FALSE(dialog.empty());
  std::string before = ctl({"boxes"});
  ctl({"select", control(dialog, 14054), "--index", "0"});
  ctl({"click", control(dialog, IDOK)});
  EXPECT_TRUE(waitFor([&] { return ctl({"boxes"}).size() > before.size(); })) << "the failure is told";
  EXPECT_FALSE(gone(1s));
  EXPECT_EQ(itemsToCarol(), 0u);
  EXPECT_EQ(classesValue(bob_, "QPWF\\WorkflowBeingSent"), "1");
  // The close request is obeyed: suspended, the item still bob's.
  ctl({"send", dialog, "2030"});
  EXPECT_TRUE(gone());
  EXPECT_TRUE(noTaskrunOnBob());
  EXPECT_EQ(line(client({"key"}), "KEY"), key_);

  dialog = openItem();
  ASSERT_FALSE(dialog.empty());
  ctl({"select", control(dialog, 14054), "--index", "0"});
  ctl({"click", control(dialog, IDOK)});
  EXPECT_TRUE(gone());
  EXPECT_EQ(itemsToCarol(), 1u);
}

// The mail client's shut-down (MAILWATCH sends 2030 and waits for the
// answer) while the dialog asks its user something on a screen: the
// question ends as cancelled, the item is suspended and the program ends.
TEST_F(WorkItemDialogTest, TheMailShutDownClosesTheItemDuringAnOpenQuestion) {
  if (!XServer::get().running()) GTEST_SKIP() << XServer::get().why();
  std::string dialog = openItem();
  ASSERT_FALSE(dialog.empty());
  ctl({"post", control(dialog, IDOK), "245"});  // BM_CLICK: OK without a response
  // The box waits on the screen (beside any other the start left open).
  ASSERT_TRUE(waitFor([&] { return ctl({"list"}).find("You must select a response.") != std::string::npos; }))
      << ctl({"list"});

  // The mail client ends: its watcher closes the system's programs.
  vlm::test::ChildProcess watcher({vlm::test::binDir() + "/mailwatch"}, {"VELMORA_DESKTOP=" + bob_});
  std::string watching = ctl({"wait", "-c", "KVVLM_STARTUP_APP", "--timeout", "30000"});
  ctl({"post", watching, "1026"});
  EXPECT_EQ(watcher.wait(60s).value_or(-1), 0);
  EXPECT_TRUE(gone());
  EXPECT_TRUE(noTaskrunOnBob());
  EXPECT_EQ(itemsToCarol(), 0u);
  EXPECT_EQ(line(client({"key"}), "KEY"), key_);
  EXPECT_NE(ctl({"boxes"}).find("You must select a response."), std::string::npos);
}

// A report step opens in the report dialog: bob's reject sends alice the
// workflow's report. Cancel and the close request keep it; a Cancel whose
// save fails says so and the dialog stays; OK completes it and it leaves
// alice's store.
TEST_F(WorkItemDialogTest, AReportStepOpensInTheReportDialogAndCompletes) {
  constexpr const char* kReportTitle = "QuillPost Velmora Professional Report";
  drive(bob_, {"complete", "reject"});
  drive(alice_, {"receive"});
  installOn(alice_);
  at_ = alice_;
  std::string key = line(client({"key"}, alice_), "KEY");
  ASSERT_NE(key, "(missing)");
  auto openReport = [&](std::vector<std::string> env = {}) {
    env.push_back("VELMORA_DESKTOP=" + alice_);
    taskruns_.push_back(std::make_unique<vlm::test::ChildProcess>(
        std::vector<std::string>{vlm::test::binDir() + "/taskrun", "-k", key}, env));
    if (ctl({"wait", "-t", kReportTitle, "--timeout", "60000"}).empty()) return std::string();
    std::string dialog;
    waitFor([&] { return !(dialog = dialogTitled(kReportTitle)).empty(); });
    return dialog;
  };
  auto reportGone = [&](std::chrono::milliseconds within) {
    return run(at_, {"../bin/vlmctl", "wait", "-t", kReportTitle, "--gone", "--timeout", std::to_string(within.count())})
               .exitCode == 0;
  };

  std::string report = openReport();
  ASSERT_FALSE(report.empty());
  EXPECT_EQ(text(report, 14037), "Budget 2027");
  EXPECT_EQ(text(report, 14039), "Alice Able");
  EXPECT_EQ(control(report, 14049), "") << "a report is not reassigned";
  EXPECT_EQ(differencesFromGolden(report, "report.png"), 0);

  // Its first page lists the workflow's attachments read only: nothing is
  // added or removed and no right changes. A double click opens the budget
  // in the program of its type; the automation's news of changed
  // attachments reloads the list.
  for (int id : {11403, 11408}) EXPECT_EQ(states(report, id).find("visible"), std::string::npos) << id;
  for (int id : {11424, 11425, 11426}) EXPECT_NE(states(report, id).find("disabled"), std::string::npos) << id;
  std::string list = control(report, 11412);
  EXPECT_EQ(ctl({"send", list, "4100"}), "1");  // LVM_GETITEMCOUNT
  // The page's controls have their help in the report's group.
  ctl({"rclick", control(report, 11428)});
  std::string help;
  waitFor([&] { return (help = ctl({"help-log"})).find("3111428") != std::string::npos; }, 5s);
  EXPECT_NE(help.find("3111428"), std::string::npos) << help;
  EXPECT_EQ(ctl({"send", report, "3027"}), "0");
  EXPECT_EQ(ctl({"send", list, "4100"}), "1");
  setting(alice_, ".txt", "Test.Text");
  setting(alice_, "Test.Text\\shell\\open\\command",
          "\"" + vlm::windowsPath(helperPath("flowcore_testbrowser")) + "\" \"%1\"");
  ctl({"dblclick", list, "30,26"});
  std::string browser = alice_ + "/drive_c/browser.txt", opened;
  waitFor([&] { return !(opened = vlm::test::readFile(browser)).empty(); });
  EXPECT_NE(opened.find("budget.txt]"), std::string::npos) << opened;
  // While a program of alice's still holds the opened file, OK asks first;
  // Cancel keeps the report open.
  ASSERT_GT(opened.size(), 5u);
  std::string held = opened.substr(3, opened.size() - 5);
  std::replace(held.begin(), held.end(), '\\', '/');
  HANDLE holding = CreateFileA(vlm::windowsPath(alice_ + "/drive_c/" + held).c_str(), GENERIC_READ, FILE_SHARE_READ,
                               nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(holding, INVALID_HANDLE_VALUE) << held;
  ctl({"answer", "CANCEL", "An attachment is still open*"});
  ctl({"click", control(report, IDOK)});
  waitFor([&] { return boxesSaying("An attachment is still open in a program.") > 0; }, 5s);
  CloseHandle(holding);
  EXPECT_EQ(boxesSaying("An attachment is still open in a program."), 1);
  EXPECT_FALSE(reportGone(1s));
  ctl({"click", control(report, IDCANCEL)});
  EXPECT_TRUE(reportGone(20s));
  EXPECT_EQ(line(client({"key"}, alice_), "KEY"), key) << "Cancel keeps the report";

  // The mail side's close request keeps the report as Cancel does.
  report = openReport();
  ASSERT_FALSE(report.empty());
  ctl({"send", report, "2030"});
  EXPECT_TRUE(reportGone(20s));
  EXPECT_EQ(line(client({"key"}, alice_), "KEY"), key) << "the close request keeps the report";

  // The store is away while Cancel saves: the user is told and the report
  // stays open; with the store back, Cancel keeps it.
  std::string db = run(alice_, {"store_step_helper", "dbdir"}).output;
  db = db.substr(0, db.find('\n'));
  report = openReport();
  ASSERT_FALSE(report.empty());
  std::filesystem::rename(db, db + ".away");
  ctl({"click", control(report, IDCANCEL)});
  bool stayed = !reportGone(2s);
  std::filesystem::rename(db + ".away", db);
  EXPECT_TRUE(stayed);
  EXPECT_NE(ctl({"boxes"}).find("The report could not be saved."), std::string::npos);
  ctl({"click", control(report, IDCANCEL)});
  EXPECT_TRUE(reportGone(20s));
  EXPECT_EQ(line(client({"key"}, alice_), "KEY"), key);

  report = openReport();
  ASSERT_FALSE(report.empty());
  ctl({"click", control(report, IDOK)});
  EXPECT_TRUE(reportGone(20s));
  EXPECT_EQ(line(client({"key"}, alice_), "KEY"), "") << "the completed report left the store";
}

// A workflow drawn from nothing in alice's designer (DRAFTER), driven
// through vlmctl as she would: the new-user entry of the address book
// dropped twice onto the canvas, each step's sheet filled, routes drawn
// from the origin step to the first and on to the second, the workflow's
// subject given, checked and sent to the first step's participant.
class DrawnWorkflowTest : public DesktopDriveTest {
 protected:
  static constexpr const char* kDesigner = "Workflow - QuillPost Velmora Professional Author";
  static constexpr int kCanvas = 59648, kLabel = 11434;
  static constexpr int kRoute = 112598, kRouteWithResponses = 112597;

  void TearDown() override {
    drafter_.reset();
    DesktopDriveTest::TearDown();
  }
  // A window below `root` (or `root` itself) that passes `wanted`.
  std::optional<Node> nodeWhere(const std::string& root, const std::function<bool(const Node&)>& wanted) {
    for (const Node& n : tree(root))
      if (wanted(n)) return n;
    return std::nullopt;
  }
  static std::string at(long x, long y) { return std::to_string(x) + "," + std::to_string(y); }
  static std::string centreOf(const Node& n) { return at((n.left + n.right) / 2, (n.top + n.bottom) / 2); }
  // A step's node on the canvas, found by its label just below it.
  std::optional<Node> stepNode(const std::string& name) {
    std::vector<Node> nodes = tree(frame_);
    for (const Node& label : nodes) {
      if (label.id != kLabel || label.text != name) continue;
      for (const Node& n : nodes)
        if (n.text == "KvUIWflNode" && std::abs((n.left + n.right) - (label.left + label.right)) <= 2 &&
            label.top - n.bottom == 8)
          return n;
    }
    return std::nullopt;
  }
  // The canvas's help context at a point of the screen: it names a route
  // there.
  long helpAt(long x, long y) {
    return std::atol(ctl({"send", canvas_.handle, "0x0366", "0",
                          std::to_string(((y - canvas_.top) << 16) | (x - canvas_.left))})
                         .c_str());
  }
  // Two clicks in a row are two single clicks, not a double click.
  static void apart() { std::this_thread::sleep_for(600ms); }
  std::string waitWindow(const std::string& title) { return ctl({"wait", "-t", title, "--timeout", "20000"}); }
  bool windowGone(const std::string& title) {
    return run(at_, {"../bin/vlmctl", "wait", "-t", title, "--gone", "--timeout", "20000"}).exitCode == 0;
  }
  // A field's text replaced by `text`.
  void retype(const std::string& field, const std::string& text) {
    ctl({"click", field});
    ctl({"key", field, "HOME", "shift+END", "DELETE"});
    ctl({"type", field, text});
  }
  int countOf(const std::string& list) { return std::atoi(ctl({"send", list, "0x018B"}).c_str()); }

  // The new-user entry dropped at a point of the screen; the step's sheet
  // filled on its tabs (a name, the participant typed and resolved, a
  // subject, new responses, minutes allowed if given) and confirmed.
  void dropStep(long x, long y, const std::string& name, const std::string& participant, const std::string& subject,
                const std::vector<std::string>& responses, int minutes = 0) {
    // The strip's first entry is the new-user entry.
    std::vector<Node> entries;
    for (const Node& n : tree(strip_))
      if (n.text == "KvUIWflNode" && n.states.find("visible") != std::string::npos) entries.push_back(n);
    ASSERT_FALSE(entries.empty());
    ctl({"drag", centreOf(entries[0]), at(x - 60, y - 10), at(x - 20, y), at(x, y)});
    std::string sheet = waitWindow("Step Properties");
    ASSERT_FALSE(sheet.empty());
    retype(control(sheet, 12500), name);
    ctl({"type", control(sheet, 12534), subject});
    ctl({"type", control(sheet, 10153), participant});
    ctl({"click", control(sheet, 12507)});
    ASSERT_EQ(countOf(control(sheet, 12501)), 1) << participant << " resolves";
    showTab(sheet, 2);
    for (const std::string& response : responses) {
      ctl({"type", control(sheet, 12528), response});
      ctl({"click", control(sheet, 12529)});
    }
    EXPECT_EQ(countOf(control(sheet, 12524)), static_cast<int>(responses.size()));
    if (minutes > 0) {
      showTab(sheet, 3);
      ctl({"click", control(sheet, 12550)});
      ctl({"click", control(sheet, 12539)});
      std::string span = waitWindow("Time Allowed");
      ASSERT_FALSE(span.empty());
      retype(control(span, 12627), std::to_string(minutes));
      ctl({"select", control(span, 12628), "minutes"});
      ctl({"click", control(span, IDOK)});
      ASSERT_TRUE(windowGone("Time Allowed"));
      EXPECT_EQ(text(sheet, 12536), std::to_string(minutes) + " minutes");
    }
    ctl({"click", control(sheet, IDOK)});
    ASSERT_TRUE(windowGone("Step Properties"));
    apart();
  }
  // A route drawn from a step's outer corner to another step's middle.
  void drawRoute(const std::string& from, const std::string& to) {
    std::optional<Node> a = stepNode(from), b = stepNode(to);
    ASSERT_TRUE(a && b) << from << " -> " << to;
    ctl({"drag", at(a->left + 2, a->top + 2), at(a->left + 40, a->top - 8), centreOf(*b)});
    apart();
  }
  // The middle of the route between two steps, on the screen.
  std::pair<long, long> routeMiddle(const std::string& from, const std::string& to) {
    std::optional<Node> a = stepNode(from), b = stepNode(to);
    if (!a || !b) return {0, 0};
    return {(a->left + a->right + b->left + b->right) / 4, (a->top + a->bottom + b->top + b->bottom) / 4};
  }

  std::unique_ptr<vlm::test::ChildProcess> drafter_;
  std::string frame_, strip_;
  Node canvas_;
};

TEST_F(DrawnWorkflowTest, AWorkflowDrawnFromNothingIsCheckedSentAndReachesItsParticipant) {
  at_ = alice_;
  drafter_ = std::make_unique<vlm::test::ChildProcess>(std::vector<std::string>{vlm::test::binDir() + "/drafter", "-s"},
                                                       std::vector<std::string>{"VELMORA_DESKTOP=" + alice_});
  frame_ = waitWindow(kDesigner);
  ASSERT_FALSE(frame_.empty());
  std::optional<Node> canvas = nodeWhere(frame_, [](const Node& n) { return n.id == kCanvas; });
  std::optional<Node> strip = nodeWhere(frame_, [](const Node& n) { return n.text == "View Area"; });
  ASSERT_TRUE(canvas && strip);
  canvas_ = *canvas;
  strip_ = strip->handle;

  dropStep(canvas_.left + 140, canvas_.top + 150, "Review", "Bob Baker", "Review the budget", {"approve", "reject"},
           90);
  dropStep(canvas_.left + 300, canvas_.top + 320, "Sign", "Carol Cole", "Sign the budget", {"done"});
  drawRoute("Workflow", "Review");
  drawRoute("Review", "Sign");
  auto [x1, y1] = routeMiddle("Workflow", "Review");
  auto [x2, y2] = routeMiddle("Review", "Sign");
  EXPECT_EQ(helpAt(x1, y1), kRoute);
  EXPECT_EQ(helpAt(x2, y2), kRoute);

  // The route on to Sign is taken by "approve": chosen on its sheet,
  // opened by a double click on it.
  ctl({"dblclick", canvas_.handle, at(x2 - canvas_.left, y2 - canvas_.top)});
  std::string route = waitWindow("Route Properties");
  ASSERT_FALSE(route.empty());
  ctl({"select", control(route, 12506), "approve"});
  ctl({"click", control(route, 12525)});
  ctl({"click", control(route, IDOK)});
  ASSERT_TRUE(windowGone("Route Properties"));
  EXPECT_EQ(helpAt(x2, y2), kRouteWithResponses);

  ctl({"post", frame_, "WM_COMMAND", "12417"});
  std::string workflow = waitWindow("Workflow Properties");
  ASSERT_FALSE(workflow.empty());
  ctl({"type", control(workflow, 11400), "Budget 2027"});
  ctl({"click", control(workflow, IDOK)});
  ASSERT_TRUE(windowGone("Workflow Properties"));

  // Send checks first: the check dialog lists warnings only, and its Send
  // sends.
  ctl({"post", frame_, "WM_COMMAND", "12414"});
  std::string check = waitWindow("Check Workflow - Workflow");
  ASSERT_FALSE(check.empty());
  ctl({"click", control(check, 12612)});
  ASSERT_TRUE(windowGone("Check Workflow - Workflow"));
  EXPECT_NE(ctl({"boxes"}).find("The workflow has been sent."), std::string::npos);
  EXPECT_EQ(itemsTo("bob"), 1u) << ::testing::PrintToString(traffic("bob"));
  // Closed, the designer asks to keep the new workflow (the desktop's
  // boxes answer yes): saved under a name of its own, it ends.
  ctl({"post", frame_, "WM_CLOSE"});
  std::string saveAs = waitWindow("Save As");
  ASSERT_FALSE(saveAs.empty());
  retype(control(saveAs, 1152), "C:\\drawn.wf");
  ctl({"click", control(saveAs, IDOK)});
  EXPECT_EQ(drafter_->wait(20s), 0);
  EXPECT_TRUE(std::filesystem::exists(alice_ + "/drive_c/drawn.wf"));

  // The work item reaches Bob's in-box as the step drawn for him.
  std::string received = drive(bob_, {"receive"});
  EXPECT_NE(received.find("a work item of \"Budget 2027\" from alice is in the in-box: step Review"),
            std::string::npos)
      << received;
  std::string key = line(client({"key"}), "KEY");
  ASSERT_FALSE(key.empty());

  // Bob's TASKRUN opens it by the key the store gave it (a workflow the
  // designer made new is kept under the document store's key) and shows
  // what the sheets set.
  installOnBob();
  at_ = bob_;
  std::string dialog = openItem(key);
  ASSERT_FALSE(dialog.empty());
  EXPECT_EQ(text(dialog, 14037), "Budget 2027");
  EXPECT_EQ(text(dialog, 14039), "Alice Able");
  EXPECT_EQ(text(dialog, 14048), "Review the budget");
  // A due time 90 minutes after the send in place of "None".
  std::string due = text(dialog, 14043);
  EXPECT_FALSE(due.empty() || due == "None") << due;
  ctl({"click", control(dialog, IDCANCEL)});
  ASSERT_TRUE(gone(20s));
  // The step's responses, read as another program reads them.
  std::string responses = client({"open", key, "select", "1", "selected", "select", "2", "selected", "quit"});
  EXPECT_NE(responses.find("SELECTED approve"), std::string::npos) << responses;
  EXPECT_NE(responses.find("SELECTED reject"), std::string::npos) << responses;
}

}  // namespace

// The delivery program TASKDROP on a receiving desktop, started as the
// mail-side programs start it (no arguments, from the installation) and
// seen only from outside: the mail in the post office, the desktop's
// command queue, its notification area and message-box log (vlmctl), and
// what the store holds afterwards.
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <sstream>

#include "DeliveryProgram.h"
#include "WorkflowRoad.h"
#include "cmdqueue/cmdqueue.h"
#include "testsupport/tempdesktop.h"

namespace {

using vlm::test::ChildProcess;
using namespace taskdrop;

class DeliveryProgramTest : public WorkflowRoad {
 protected:
  // The desktops' installation without the opening program, TASKRUN: the
  // delivery program's start of it is then seen by its "Cannot run" box,
  // one per item, with the item's message id.
  void SetUp() override {
    WorkflowRoad::SetUp();
    namespace fs = std::filesystem;
    std::string install = dir_.path() + "/without-taskrun";
    fs::create_directories(install);
    for (const auto& entry : fs::directory_iterator(vlm::test::binDir()))
      if (entry.path().filename() != "taskrun") fs::create_symlink(entry.path(), install + "/" + entry.path().filename().string());
    for (const std::string& desktop : {alice_, bob_, carol_}) setting(desktop, "Velmora1.0\\Path", vlm::windowsPath(install));
  }
  Lines ids(const std::string& user) {
    Lines all;
    for (const auto& e : po().mailbox(user).list()) all.push_back(e.id);
    return all;
  }
  // The Maildir flags of the user's work item messages, in arrival order.
  Lines workItems(const std::string& user) {
    Lines all;
    for (const auto& e : po().mailbox(user).list()) {
      std::string bytes, why;
      vlm::po::MailMessage m;
      if (po().mailbox(user).read(e.id, bytes) == vlm::po::Status::Ok && vlm::po::readMime(bytes, m, why) &&
          m.subject == "Work Item: Budget 2027")
        all.push_back(e.flags);
    }
    return all;
  }
};

TEST_F(DeliveryProgramTest, QueuedMailIsDeliveredTheIconShownAndTheOpeningProgramStarted) {
  send();
  Lines bob = ids("bob");  // the graph, then the work item
  ASSERT_EQ(2u, bob.size());
  queue(bob_, "2", {bob[0]});
  queue(bob_, "3", {bob[1]});
  ASSERT_EQ(2u, queued(bob_));
  // Bob's in-box runs (a stand-in with its title).
  ChildProcess inbox({helperPath("vlm_standin"), "--title", "QuillPost Velmora Central"}, {"VELMORA_DESKTOP=" + bob_});
  std::string standIns = bob_ + "/drive_c/standins.log";
  ASSERT_TRUE(waitFor([&] { return !ctl(bob_, {"find", "-t", "QuillPost Velmora Central"}).empty(); }));

  auto delivery = startDelivery(bob_);
  ASSERT_TRUE(waitFor([&] { return queued(bob_) == 0; })) << "every record done and gone";
  std::string tray;
  ASSERT_TRUE(waitFor([&] { return has(tray = ctl(bob_, {"tray"}), "\"You have new workflow message\""); })) << tray;
  EXPECT_EQ(1u, count(tray, "\n")) << "one icon: " << tray;
  // The graph's message left the mailbox; the work item's stays, and the
  // store holds the item.
  EXPECT_EQ(traffic("bob"), (Lines{"IPM.KORVANE VLM.READER|Work Item: Budget 2027"}));
  std::string opened = drive(bob_, {"open"});
  EXPECT_TRUE(has(opened, "opened Review by its key")) << opened;
  // The work item asked to be opened: its program (not installed here) was
  // started with the message id as one argument; the graph started nothing.
  std::string boxes = ctl(bob_, {"boxes"});
  EXPECT_EQ(1u, count(boxes, "Cannot run")) << boxes;
  EXPECT_TRUE(has(boxes, "taskrun -c 1 " + bob[1])) << boxes;
  // The in-box was told of the new item by its key.
  EXPECT_TRUE(has(vlm::test::readFile(standIns), "got 2027 ")) << vlm::test::readFile(standIns);
  // A double click on the icon raises the in-box; with none running, it
  // starts it (not installed here: the start fails as a missing program's).
  ctl(bob_, {"tray", "dblclick"});
  inbox.kill();
  ASSERT_TRUE(waitFor([&] { return ctl(bob_, {"find", "-t", "QuillPost Velmora Central"}).empty(); }));
  EXPECT_FALSE(has(ctl(bob_, {"boxes"}), "flowhub")) << "the running in-box was raised";
  ctl(bob_, {"tray", "dblclick"});
  EXPECT_TRUE(waitFor([&] { return has(ctl(bob_, {"boxes"}), "Cannot run " ) &&
                                   count(ctl(bob_, {"boxes"}), "flowhub") == 1; }))
      << ctl(bob_, {"boxes"});

  closeDelivery(bob_, *delivery);
  EXPECT_EQ("", ctl(bob_, {"tray"})) << "the icon goes with the program";
}

TEST_F(DeliveryProgramTest, FiftyWorkItemsArrivingTogetherAreAllDeliveredAndOpenedOnce) {
  constexpr int kItems = 50;
  for (int i = 0; i < kItems; ++i) send();
  Lines bob = ids("bob");
  ASSERT_EQ(2u * kItems, bob.size());
  Lines graphs, items;
  for (auto& [id, m] : mailOf("bob")) (m.messageClass.find("GRAPH") != std::string::npos ? graphs : items).push_back(id);
  queue(bob_, "2", graphs);
  queue(bob_, "3", items);

  auto delivery = startDelivery(bob_);
  ASSERT_TRUE(waitFor([&] { return queued(bob_) == 0; }, 120));
  std::string tray = ctl(bob_, {"tray"});
  EXPECT_EQ(1u, count(tray, "\n")) << "one icon, however much arrived: " << tray;
  // Each item's opening program was started once, with its own message id.
  std::string boxes = ctl(bob_, {"boxes"});
  EXPECT_EQ(size_t(kItems), count(boxes, "Cannot run ")) << boxes;
  for (const std::string& id : items) EXPECT_EQ(1u, count(boxes, "taskrun -c 1 " + id + "\n")) << id;
  EXPECT_EQ(size_t(kItems), count(drive(bob_, {"open"}), "opened Review by its key"));
  EXPECT_EQ(items, ids("bob")) << "the graphs' messages went, the work items' stay";
  closeDelivery(bob_, *delivery);
}

TEST_F(DeliveryProgramTest, KilledInTheMiddleOfPassesTheNextDeliversEveryMessageOnce) {
  constexpr int kItems = 12;
  for (int i = 0; i < kItems; ++i) send();
  queue(bob_, "2", ids("bob"));
  std::mt19937 random(2026);
  int kills = 0;
  for (int round = 0; round < 40 && queued(bob_) > 0; ++round) {
    auto delivery = startDelivery(bob_);
    std::this_thread::sleep_for(std::chrono::milliseconds(random() % 250));
    if (!delivery->wait(std::chrono::milliseconds(1))) {
      delivery->kill();
      ++kills;
    }
    delivery->wait(std::chrono::seconds(10));
  }
  EXPECT_GT(kills, 0);
  auto last = startDelivery(bob_);
  ASSERT_TRUE(waitFor([&] { return queued(bob_) == 0; }, 60));
  closeDelivery(bob_, *last);
  // Every work item is in the store once, and only their messages stay.
  EXPECT_EQ(size_t(kItems), count(drive(bob_, {"open"}), "opened Review by its key"));
  Lines left = traffic("bob");
  EXPECT_EQ(Lines(kItems, "IPM.KORVANE VLM.READER|Work Item: Budget 2027"), left);
}

// Mail shuts down while the delivery program works its queue: the close
// waits for the record in hand, the program ends, and the next start
// delivers what was left, each item once.
TEST_F(DeliveryProgramTest, AClosingDuringAPassLosesNothingAndDeliversNothingTwice) {
  constexpr int kItems = 20;
  for (int i = 0; i < kItems; ++i) send();
  Lines graphs, items;
  for (auto& [id, m] : mailOf("bob")) (m.messageClass.find("GRAPH") != std::string::npos ? graphs : items).push_back(id);
  queue(bob_, "2", graphs);
  queue(bob_, "3", items);

  // Bob's in-box runs: each item delivered is told to it, and the close,
  // sent meanwhile, is served while the program waits for the in-box.
  ChildProcess inbox({helperPath("vlm_standin"), "--title", "QuillPost Velmora Central"}, {"VELMORA_DESKTOP=" + bob_});
  ASSERT_TRUE(waitFor([&] { return !ctl(bob_, {"find", "-t", "QuillPost Velmora Central"}).empty(); }));
  auto delivery = startDelivery(bob_);
  // The first item delivered (its opening program started): close it now.
  ASSERT_TRUE(waitFor([&] { return has(ctl(bob_, {"boxes"}), "taskrun -c 1 "); }));
  std::string window = ctl(bob_, {"find", "-c", "KVVLM_DELIVERY_APP"});
  window.erase(window.find_last_not_of("\n") + 1);
  ctl(bob_, {"send", window, "16"});  // WM_CLOSE
  EXPECT_EQ(0, delivery->wait(std::chrono::seconds(30)).value_or(-1)) << "the close ends the program";
  inbox.kill();

  auto next = startDelivery(bob_);
  ASSERT_TRUE(waitFor([&] { return queued(bob_) == 0; }, 60));
  closeDelivery(bob_, *next);
  std::string boxes = ctl(bob_, {"boxes"});
  for (const std::string& id : items) EXPECT_EQ(1u, count(boxes, "taskrun -c 1 " + id + "\n")) << id;
  EXPECT_EQ(size_t(kItems), count(drive(bob_, {"open"}), "opened Review by its key"));
  EXPECT_EQ(items, ids("bob")) << "the graphs' messages went, the work items' stay";
}

// A queue record is outside input: one whose message id fills its field
// without its terminating zero is refused, not read past, and the records
// behind it are worked.
TEST_F(DeliveryProgramTest, AQueueRecordWithoutItsTerminatingZeroIsRefused) {
  send();
  KvEmailCommand bad{};
  bad.startMethod = CMD_START_DELIVERY | CMD_START_OPEN;
  bad.kind = CMD_KIND_READER;
  bad.status = CMD_STATUS_NEW;
  std::memset(bad.msgId, 'A', sizeof bad.msgId);
  std::memset(bad.attachFile, 'B', sizeof bad.attachFile);
  vlm::test::writeFile(bob_ + "/drive_c/VELMORA/DB/queue1.db", std::string(reinterpret_cast<const char*>(&bad), sizeof bad));
  queue(bob_, "2", ids("bob"));
  ASSERT_EQ(3u, queued(bob_));

  auto delivery = startDelivery(bob_);
  ASSERT_TRUE(waitFor([&] { return queued(bob_) == 0; }));
  EXPECT_TRUE(has(ctl(bob_, {"tray"}), "You have new workflow message"));
  EXPECT_TRUE(has(drive(bob_, {"open"}), "opened Review by its key"));
  EXPECT_FALSE(has(ctl(bob_, {"boxes"}), "AAAA")) << "nothing started for it";
  closeDelivery(bob_, *delivery);
}

TEST_F(DeliveryProgramTest, OneDeliveryProgramRunsPerDesktopAndAnXStartClosesIt) {
  // Two starts at once: one stays, the other ends at once.
  auto first = startDelivery(bob_);
  auto second = startDelivery(bob_);
  std::optional<int> ended;
  ASSERT_TRUE(waitFor([&] { return (ended = first->wait(std::chrono::milliseconds(1))) ||
                                   (ended = second->wait(std::chrono::milliseconds(1))); }));
  EXPECT_EQ(0, *ended);
  ChildProcess& running = first->wait(std::chrono::milliseconds(1)) ? *second : *first;
  ASSERT_TRUE(waitFor([&] { return !ctl(bob_, {"find", "-c", "KVVLM_DELIVERY_APP"}).empty(); }));
  std::string windows = ctl(bob_, {"list"});
  EXPECT_EQ(1u, count(windows, "KVVLM_DELIVERY_APP\tKVVLM_DELIVERY_APP")) << windows;
  // A later start without "x" leaves it running.
  EXPECT_EQ(0, startDelivery(bob_, "again")->wait(std::chrono::seconds(20)).value_or(-1));
  EXPECT_FALSE(running.wait(std::chrono::milliseconds(300)));
  closeDelivery(bob_, running);
}

TEST_F(DeliveryProgramTest, AMessageNotDeliveredTwiceIsKeptAndItsRecordDropped) {
  // A work item whose workflow file is damaged: refused at each try.
  std::string file = dir_.path() + "/damaged.ymr";
  vlm::test::writeFile(file, "not a workflow file");
  auto sent = run(alice_, {"mail_e2e_helper", "send", "Bob Baker", "bob", "Work Item: Broken",
                           "IPM.KORVANE VLM.READER", vlm::windowsPath(file)});
  ASSERT_EQ(0, sent.exitCode) << sent.output;
  Lines bob = ids("bob");
  ASSERT_EQ(1u, bob.size());
  queue(bob_, "2", bob);

  auto delivery = startDelivery(bob_);
  // The first failure delays the record (its file saved in the database
  // directory); the second, no sooner than 5 s later, drops it.
  ASSERT_TRUE(waitFor([&] { return queued(bob_) == 0; })) << "the record is dropped after its second try";
  EXPECT_EQ(ids("bob"), bob) << "the user's only copy stays in the mailbox";
  EXPECT_EQ("", ctl(bob_, {"tray"})) << "nothing new to show";
  std::string log = vlm::test::readFile(bob_ + "/drive_c/velmora.log");
  EXPECT_TRUE(has(log, "Workflow message " + bob[0] + " refused: ")) << "the desktop's application log says why: " << log;
  closeDelivery(bob_, *delivery);
}

TEST_F(DeliveryProgramTest, AWorkItemTheUserAlreadySentIsObsolete) {
  send();
  Lines bob = ids("bob");
  std::string workItemMail;
  ASSERT_EQ(po().mailbox("bob").read(bob[1], workItemMail), vlm::po::Status::Ok);
  drive(bob_, {"receive"});
  drive(bob_, {"complete", "approve"});
  ASSERT_EQ(traffic("bob"), Lines{});
  struct Case {
    const char* method;
    bool deleted;       // the obsolete message leaves the mailbox
    const char* shown;  // what a user who asked to open it is told
  };
  for (const Case& c : {Case{"2", true, nullptr},
                        Case{"3", false, "You already sent the work item, so it cannot be opened."}}) {
    SCOPED_TRACE(c.method);
    std::string id;
    ASSERT_EQ(po().mailbox("bob").deliver(workItemMail, id), vlm::po::Status::Ok);
    queue(bob_, c.method, {id});
    auto delivery = startDelivery(bob_);
    if (c.deleted) {
      EXPECT_TRUE(waitFor([&] { return queued(bob_) == 0 && ids("bob").empty(); }));
    } else {
      EXPECT_TRUE(waitFor([&] { return has(ctl(bob_, {"boxes"}), c.shown); })) << ctl(bob_, {"boxes"});
    }
    closeDelivery(bob_, *delivery);
    for (const std::string& left : ids("bob")) po().mailbox("bob").remove(left);
  }
}

// A work item sent again to the user who holds it: the desktop keeps one
// visible message per workflow as its mail transport allows; here it keeps
// every message, and the store one item.
TEST_F(DeliveryProgramTest, AWorkItemSentAgainKeepsBothMessagesAndOneItem) {
  send();
  drive(bob_, {"receive"});
  drive(alice_, {"receive"});
  EXPECT_TRUE(has(drive(alice_, {"resend", "Review"}), "resent Review to Bob Baker"));
  std::string delivered = drive(bob_, {"receive"});
  EXPECT_TRUE(has(delivered, "in the in-box: step Review")) << delivered;
  EXPECT_EQ(workItems("bob").size(), 2u);
  EXPECT_EQ(count(drive(bob_, {"open"}), "opened Review by its key"), 1u);
}

// With the partner client's object interface the delivery program finds
// new workflow mail itself, polling the inbox: the first poll 15 s after its
// start, then at the Polling interval (1 to 99 are minutes, other values
// milliseconds, 0 none).
class PollingDeliveryTest : public DeliveryProgramTest {
 protected:
  void SetUp() override {
    DeliveryProgramTest::SetUp();
    // Everyone's mail goes through the partner client; each desktop is its
    // user's primary workflow machine.
    for (const std::string& desktop : {alice_, bob_, carol_}) {
      setting(desktop, "Velmora1.0\\Messaging\\Type", "4");
      setting(desktop, "QPWF\\WorkflowEnabled", "1");
    }
    setting(bob_, "Velmora1.0\\Messaging\\MailDebug", "4294967295");
  }
  size_t polls() const {
    return count(vlm::test::readFile(bob_ + "/drive_c/VELMORA/DB/vlm.dbg"), "postlink:QPXTDDeliverByPollingInbox");
  }
};

TEST_F(PollingDeliveryTest, NewWorkflowMailIsFoundAndDeliveredByTheDeliveryProgramItself) {
  send();
  auto delivery = startDelivery(bob_);
  std::string tray;
  ASSERT_TRUE(waitFor([&] { return has(tray = ctl(bob_, {"tray"}), "\"You have new workflow message\""); })) << tray;
  EXPECT_TRUE(waitFor([&] { return traffic("bob") == Lines{"QP.MESSAGE.TASK.IPM.KORVANE VLM.READER|Work Item: Budget 2027"}; }))
      << "the graph's message goes, the work item's stays";
  EXPECT_TRUE(has(drive(bob_, {"open"}), "opened Review by its key"));
  closeDelivery(bob_, *delivery);
}

TEST_F(PollingDeliveryTest, ThePollingSettingIsMinutesUpTo99ElseMilliseconds) {
  struct Case {
    const char* polling;
    bool often;  // polls again and again within the seconds watched
  };
  for (const Case& c : {Case{"0", false}, Case{"5", false}, Case{"100", true}}) {
    SCOPED_TRACE(c.polling);
    setting(bob_, "Velmora1.0\\Messaging\\Polling", c.polling);
    size_t before = polls();
    auto delivery = startDelivery(bob_);
    // The first poll, 15 s after the start on the test clock.
    ASSERT_TRUE(waitFor([&] { return polls() > before; }));
    std::this_thread::sleep_for(std::chrono::seconds(2));  // 40 s on the test clock
    size_t seen = polls() - before;
    if (c.often) EXPECT_GT(seen, 5u);
    else EXPECT_EQ(1u, seen);
    closeDelivery(bob_, *delivery);
  }
}

// In the partner mail system's edition a user receives workflow on one
// desktop only: a desktop that does not know the user asks at the delivery
// program's start, and a refusal closes it now and at every later start.
TEST_F(DeliveryProgramTest, ADesktopTheUserRefusesAsPrimaryMachineDeliversNothing) {
  setting(bob_, "Velmora1.0\\Version", "QuillPost Edition");
  setting(bob_, "Velmora1.0\\Messaging\\Type", "1");
  auto delivery = startDelivery(bob_);
  std::string dialog;
  ASSERT_TRUE(waitFor([&] { return !(dialog = ctl(bob_, {"find", "-t", "Primary Workflow Machine"})).empty(); }));
  dialog.erase(dialog.find_last_not_of("\n") + 1);
  std::string tree = ctl(bob_, {"tree", dialog});
  EXPECT_TRUE(has(tree, "\"Bob Baker(bob)\"")) << tree;
  // Its "No" button (command 2), by its handle: the first field of its line.
  std::string no;
  std::istringstream lines(tree);
  for (std::string line; std::getline(lines, line);)
    if (has(line, "\tButton\t2\t\"No\"")) std::istringstream(line) >> no;
  ASSERT_FALSE(no.empty()) << tree;
  ctl(bob_, {"click", no});
  EXPECT_EQ(0, delivery->wait(std::chrono::seconds(20)).value_or(-1)) << "No closes the delivery program";
  vlm::test::RunResult refused =
      vlm::test::runProgram({vlm::test::binDir() + "/vlmreg", "query", "HKCR\\QPWF\\NonWorkflowUsers\\Bob Baker(bob)"},
                            std::chrono::seconds(20), {"VELMORA_DESKTOP=" + bob_});
  EXPECT_TRUE(has(refused.output, "\"1\"")) << refused.output;
  // The next start asks nothing and closes.
  auto again = startDelivery(bob_);
  EXPECT_EQ(0, again->wait(std::chrono::seconds(20)).value_or(-1));
  EXPECT_EQ("", ctl(bob_, {"find", "-t", "Primary Workflow Machine"}));
}

// GRAPHDROP, as the mail clients start it for a graph message and as a
// graph file is given to it.
TEST_F(DeliveryProgramTest, GraphDropStoresAGraphFromItsMessageOrAFile) {
  send();
  auto graphdrop = [&](const std::string& desktop, std::vector<std::string> argv) {
    argv.insert(argv.begin(), vlm::test::binDir() + "/graphdrop");
    return vlm::test::runProgram(argv, std::chrono::seconds(60), {"VELMORA_DESKTOP=" + desktop}).exitCode;
  };
  auto temporaryFiles = [](const std::string& desktop) {
    size_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator(desktop + "/drive_c/TEMP")) n += e.is_regular_file();
    return n;
  };
  std::string graph = ids("bob").at(0);
  const char* added = "Workflow graph is added to the workflow database.";

  // Asking nothing: no option, another letter, the Exchange client's -k.
  for (std::vector<std::string> argv : {std::vector<std::string>{}, {"-x"}, {"c", "7", graph}, {"-k", "KEY"}})
    EXPECT_EQ(0, graphdrop(bob_, argv));
  EXPECT_EQ(2u, ids("bob").size());
  EXPECT_EQ("", ctl(bob_, {"boxes"}));

  // Mode 1 fetches the file itself: the graph is stored and said so, the
  // message stays and the fetched file goes.
  size_t before = temporaryFiles(bob_);
  EXPECT_EQ(0, graphdrop(bob_, {"-c", "1", graph}));
  EXPECT_EQ(1u, count(ctl(bob_, {"boxes"}), added)) << ctl(bob_, {"boxes"});
  EXPECT_EQ(2u, ids("bob").size());
  EXPECT_EQ(before, temporaryFiles(bob_));
  // Mode 7 is the mail layer's delivery: silent, and the message goes.
  EXPECT_EQ(0, graphdrop(bob_, {"-C7", graph}));
  EXPECT_EQ(1u, count(ctl(bob_, {"boxes"}), added));
  EXPECT_EQ(traffic("bob"), (Lines{"IPM.KORVANE VLM.READER|Work Item: Budget 2027"}));
  EXPECT_EQ(before, temporaryFiles(bob_));
  EXPECT_TRUE(has(drive(bob_, {"receive"}), "is in the in-box: step Review"));

  // A file given by its path, in capitals (its case kept), stays.
  std::string bytes = mailOf("carol").at(0).second.attachments.at(0).bytes;
  std::filesystem::create_directories(dir_.path() + "/Graphs");
  std::string file = dir_.path() + "/Graphs/BUDGET.YMG";
  vlm::test::writeFile(file, bytes);
  EXPECT_EQ(0, graphdrop(carol_, {"-F", vlm::windowsPath(file)}));
  EXPECT_EQ(1u, count(ctl(carol_, {"boxes"}), added));
  EXPECT_TRUE(std::filesystem::exists(file));
}


// With the partner client's object interface a workflow keeps one message:
// a work item sent again makes the older message unread again, and the new
// one goes. The tracker's status object is delivered there too (the sender
// of each message is read with it).
TEST_F(PollingDeliveryTest, AWorkItemSentAgainMakesTheOlderMessageUnreadAndTheNewOneGoes) {
  send();
  auto delivery = startDelivery(bob_);
  ASSERT_TRUE(waitFor([&] { return has(drive(bob_, {"open"}), "opened Review by its key"); }));
  closeDelivery(bob_, *delivery);
  // Opened once its message is recorded too (the first open may come
  // between the item's storing and the record of its message).
  EXPECT_TRUE(has(drive(bob_, {"open"}), "opened Review by its key"));
  ASSERT_EQ(workItems("bob").size(), 1u);
  EXPECT_NE(workItems("bob")[0].find('S'), std::string::npos) << "opening marks its mail read";
  auto tracker = startDelivery(alice_);
  std::string status;
  EXPECT_TRUE(waitFor([&] { return has(status = drive(alice_, {"status"}), "\"Budget 2027\""); })) << status;
  closeDelivery(alice_, *tracker);
  EXPECT_TRUE(has(drive(alice_, {"resend", "Review"}), "resent Review to Bob Baker"));
  ASSERT_EQ(workItems("bob").size(), 2u);

  delivery = startDelivery(bob_);
  EXPECT_TRUE(waitFor([&] { return workItems("bob").size() == 1 && queued(bob_) == 0; }))
      << ::testing::PrintToString(workItems("bob"));
  closeDelivery(bob_, *delivery);
  ASSERT_EQ(workItems("bob").size(), 1u);
  EXPECT_EQ(workItems("bob")[0].find('S'), std::string::npos) << "the older message is unread again";
  EXPECT_EQ(count(drive(bob_, {"open"}), "opened Review by its key"), 1u);
}

}  // namespace

// The local store when its file calls fail or its process dies. Each create,
// write, flush and rename in the database directory of a delivery (graph,
// work item, status report) and of a completion is made to fail in turn
// (VLM_FAULT, n = 1, 2, ... until the step runs through), then to kill the
// process there. A failure reported leaves the database directory byte for
// byte as it was, except where a step of the operation had already
// committed (a completion's save before it routes on; a removal whose later
// records failed): then, as after every crash, the store loads and its
// dictionaries agree with its files, and running the step again finishes it.
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "DeliveryProgram.h"
#include "MailDesktops.h"

namespace fs = std::filesystem;

namespace {

using Files = std::map<std::string, std::string>;

// Every regular file below a directory, by relative path, with its bytes.
Files filesOf(const std::string& dir) {
  Files files;
  if (!fs::exists(dir)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    if (entry.is_regular_file()) files[fs::relative(entry.path(), dir).string()] = vlm::test::readFile(entry.path());
  return files;
}

// What differs between two sets of files: "+name", "-name", "~name".
std::string changes(const Files& before, const Files& now) {
  std::string said;
  for (const auto& [name, bytes] : now) {
    auto at = before.find(name);
    if (at == before.end()) said += " +" + name + "(" + std::to_string(bytes.size()) + ")";
    else if (at->second != bytes) said += " ~" + name;
  }
  for (const auto& [name, bytes] : before)
    if (!now.count(name)) said += " -" + name;
  return said;
}

// Whether the output holds each of the texts (separated by "|").
bool showsAll(const std::string& output, const std::string& texts) {
  for (size_t start = 0; start <= texts.size();) {
    size_t end = texts.find('|', start);
    if (end == std::string::npos) end = texts.size();
    if (output.find(texts.substr(start, end - start)) == std::string::npos) return false;
    start = end + 1;
  }
  return true;
}

// The files of the store but its five dictionaries.
Files withoutDictionaries(Files files) {
  for (auto at = files.begin(); at != files.end();) {
    std::string name = at->first;
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    bool dictionary = name == "runtime.db" || name == "monitor.db" || name == "graph.db" || name == "msg.db" ||
                      name == "key2mid.db";
    at = dictionary ? files.erase(at) : std::next(at);
  }
  return files;
}

// Puts a directory back to the files it held.
void restore(const std::string& dir, const Files& files) {
  for (const auto& [name, bytes] : filesOf(dir))
    if (!files.count(name)) fs::remove(fs::path(dir) / name);
  Files now = filesOf(dir);
  for (const auto& [name, bytes] : files) {
    auto at = now.find(name);
    if (at != now.end() && at->second == bytes) continue;
    fs::path path = fs::path(dir) / name;
    fs::create_directories(path.parent_path());
    fs::permissions(path.parent_path(), fs::perms::owner_all, fs::perm_options::add);
    if (fs::exists(path)) fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
    vlm::test::writeFile(path.string(), bytes);
  }
}

class StoreFaultTest : public MailDesktops {
 protected:
  void SetUp() override {
    // Mail runs on each desktop, as the delivery program finds it.
    std::vector<std::pair<std::string*, std::string>> users = {
        {&alice_, "alice"}, {&bob_, "bob"}, {&carol_, "carol"}};
    for (auto& [desktop, user] : users) {
      *desktop = other(user, user);
      setting(*desktop, "Velmora1.0\\Messaging\\MailActive", "1");
    }
    std::string file = dir_.path() + "/budget.txt";
    vlm::test::writeFile(file, "Budget 2027: 1,200,000\n");
    auto sent = run(alice_, {"flow_driver", "send", vlm::windowsPath(file)});
    ASSERT_EQ(0, sent.exitCode) << sent.output;
  }

  // A step of the store helper on a desktop.
  vlm::test::RunResult step(const std::string& desktop, std::vector<std::string> argv,
                            std::vector<std::string> env = {}) {
    argv.insert(argv.begin(), "store_step_helper");
    return run(desktop, argv, env);
  }
  std::string dbDir(const std::string& desktop) {
    auto r = step(desktop, {"dbdir"});
    std::string dir = r.output.substr(0, r.output.find('\n'));
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
  }
  // The workflow mail of a user in arrival order: (class part, Windows path
  // of the attachment saved, message id).
  struct Received {
    std::string kind, path, id;
  };
  std::vector<Received> received(const std::string& user) {
    std::vector<Received> all;
    for (auto& [id, m] : mailOf(user)) {
      std::string kind = m.messageClass.find("GRAPH") != std::string::npos    ? "graph"
                         : m.messageClass.find("READER") != std::string::npos ? "reader"
                                                                              : "monitor";
      std::string file = dir_.path() + "/" + user + "-" + std::to_string(all.size()) + ".wfl";
      vlm::test::writeFile(file, m.attachments.at(0).bytes);
      all.push_back({kind, vlm::windowsPath(file), id});
    }
    return all;
  }
  void deliver(const std::string& desktop, const Received& r) {
    auto done = step(desktop, {"deliver", r.kind, r.path, r.id});
    ASSERT_EQ(0, done.exitCode) << r.kind << done.output;
  }
  // Bob's work item mail, its graph delivered (and, when `stored`, the
  // work item too).
  Received workItem(bool stored) {
    auto mail = received("bob");
    EXPECT_EQ(2u, mail.size());
    if (mail.size() != 2) return {};
    deliver(bob_, mail[0]);
    if (stored) deliver(bob_, mail[1]);
    return mail[1];
  }
  // Bob delivers and completes; alice collates the status of the send and
  // is left with bob's report.
  Received statusReport() {
    for (const Received& r : received("bob")) deliver(bob_, r);
    auto done = step(bob_, {"complete", "approve"});
    EXPECT_EQ(0, done.exitCode) << done.output;
    // The status of the send is delivered; bob's is the second.
    std::vector<Received> reports;
    for (const Received& r : received("alice"))
      if (r.kind == "monitor") reports.push_back(r);
    EXPECT_GE(reports.size(), 2u);
    if (reports.size() < 2) return {};
    deliver(alice_, reports[0]);
    return reports[1];
  }
  // The store's check; its output, which must report no problem.
  std::string checked(const std::string& desktop, const std::string& plan) {
    auto c = step(desktop, {"check"});
    EXPECT_EQ(0, c.exitCode) << plan << "\n" << c.output;
    return c.output;
  }

  // The store's check after the step: everything after the line "struck"
  // (when there is one), which must report no problem.
  static std::string view(const std::string& output) {
    size_t at = output.find("struck\n");
    return at == std::string::npos ? output : output.substr(at + 7);
  }

  // Fails (or, with `crash`, kills) each file call of the step on the
  // desktop in turn, until the step runs through. `after` holds the texts
  // (separated by "|") the store's check shows once the step has done its
  // work. A failure reported
  // leaves every instance, graph and attached file byte for byte and the
  // dictionaries holding what they held, unless `commitsPart` (a part of the
  // step that commits on its own may stay done). After a crash the store is
  // sound and the step run again does its work.
  void walk(const std::string& desktop, std::vector<std::string> argv, const std::string& after, bool crash,
            bool commitsPart = false) {
    std::string db = dbDir(desktop);
    std::string viewBefore = checked(desktop, "before");  // also makes every dictionary file
    Files before = filesOf(db);
    std::vector<std::string> thenCheck = argv;
    thenCheck.insert(thenCheck.end(), {"then", "check"});
    for (const char* call : {"create", "write", "flush", "rename"}) {
      int struck = 0;
      for (int n = 1; n < 100; ++n) {
        restore(db, before);
        std::string plan = std::string(call) + ":" + std::to_string(n) + ":" + (crash ? "exit" : "112") + ":" + db + "/";
        auto r = step(desktop, crash ? argv : thenCheck, {"VLM_FAULT=" + plan});
        bool hit = crash ? r.exitCode == 128 + 9 : r.output.find("struck\n") != std::string::npos;
        if (!hit) {
          EXPECT_EQ(0, r.exitCode) << plan << "\n" << r.output;
          EXPECT_TRUE(showsAll(checked(desktop, plan), after)) << plan;
          break;
        }
        ++struck;
        if (!crash) {
          EXPECT_NE(r.output.find("problems=0"), std::string::npos) << plan << "\n" << r.output;
          if (r.exitCode == 0) {
            // Done all the same: the part that failed was not needed.
            EXPECT_TRUE(showsAll(r.output, after)) << plan << "\n" << r.output;
          } else if (!commitsPart) {
            EXPECT_EQ("", changes(withoutDictionaries(before), withoutDictionaries(filesOf(db)))) << plan << ": files changed by a failure reported\n" << r.output;
            EXPECT_EQ(view(viewBefore), view(r.output)) << plan << ": records changed by a failure reported";
          }
          continue;
        }
        // Killed: the store loads and agrees with its files, and nothing it
        // was left with keeps the step from running through.
        std::string at = plan + " (killed)";
        std::vector<std::string> again = {"check", "then"};
        again.insert(again.end(), argv.begin(), argv.end());
        again.insert(again.end(), {"then", "check"});
        auto rerun = step(desktop, again);
        EXPECT_EQ(0, rerun.exitCode) << at << ", checked, then again\n" << rerun.output;
        EXPECT_TRUE(showsAll(rerun.output, after)) << at << " then again\n" << rerun.output;
      }
      EXPECT_GE(struck, 1) << call;
    }
    restore(db, before);
  }

  std::string alice_, bob_, carol_;
};

TEST_F(StoreFaultTest, AFailedGraphDeliveryLeavesTheStoreAsItWas) {
  auto mail = received("bob");
  ASSERT_EQ(2u, mail.size());
  walk(bob_, {"deliver", "graph", mail[0].path, mail[0].id}, "graphs=1", false);
}

TEST_F(StoreFaultTest, AFailedWorkItemDeliveryLeavesTheStoreAsItWas) {
  Received item = workItem(false);
  walk(bob_, {"deliver", "reader", item.path, item.id}, "runtime live=1|graphs=0|graph files=0", false);
}

// A further copy of a stored item (another route into the step) is merged
// into the stored copy.
TEST_F(StoreFaultTest, AFailedMergeOfAFurtherCopyLeavesTheStoredItemAsItWas) {
  Received item = workItem(true);
  walk(bob_, {"deliver", "reader", item.path, "another-copy"}, "messages=2", false);
}

// Run again after the crash, the delivery leaves what a clean one leaves:
// the item stored and its graph consumed, its file gone.
TEST_F(StoreFaultTest, ACrashedWorkItemDeliveryLeavesTheOldOrTheNewStore) {
  Received item = workItem(false);
  walk(bob_, {"deliver", "reader", item.path, item.id}, "runtime live=1|graphs=0|graph files=0", true);
}

// A completion saves the item, routes it on and then removes it: a failure
// after the save keeps the item, saved, for the user to complete again.
TEST_F(StoreFaultTest, AFailedCompletionKeepsTheItem) {
  for (const Received& r : received("bob")) deliver(bob_, r);
  walk(bob_, {"complete", "approve"}, "runtime live=0 markers=1", false, true);
}

TEST_F(StoreFaultTest, ACrashedCompletionKeepsTheItemOrFinishesIt) {
  for (const Received& r : received("bob")) deliver(bob_, r);
  walk(bob_, {"complete", "approve"}, "runtime live=0 markers=1", true);
}

TEST_F(StoreFaultTest, AFailedStatusDeliveryLeavesTheOldStatus) {
  Received report = statusReport();
  walk(alice_, {"deliver", "monitor", report.path, report.id}, "monitor live=1", false);
}

TEST_F(StoreFaultTest, ACrashedStatusDeliveryLeavesTheOldOrTheNewStatus) {
  Received report = statusReport();
  walk(alice_, {"deliver", "monitor", report.path, report.id}, "monitor live=1", true);
}

// Bob's delivery program (TASKDROP, in the middle of its pass) and his
// completions killed (SIGKILL) after a random delay, round after round:
// after each kill the store loads and agrees with its files, and the next
// start works through; at the end every workflow sent was delivered and
// completed exactly once. The seed is printed; VLM_CRASH_SEED repeats a run.
TEST_F(StoreFaultTest, KilledAtRandomMomentsTheStoreStaysSoundAndLosesNothing) {
  const char* given = std::getenv("VLM_CRASH_SEED");
  unsigned seed = given ? unsigned(std::strtoul(given, nullptr, 10))
                        : unsigned(std::chrono::steady_clock::now().time_since_epoch().count());
  std::printf("StoreFaultTest: VLM_CRASH_SEED=%u\n", seed);
  SCOPED_TRACE("VLM_CRASH_SEED=" + std::to_string(seed));
  std::mt19937 random(seed);
  std::string file = dir_.path() + "/budget.txt";
  // Bob's new mail, queued as the mail-side programs queue it.
  std::set<std::string> queuedIds;
  auto queueNewMail = [&] {
    std::vector<std::string> ids;
    for (const auto& entry : po().mailbox("bob").list())
      if (queuedIds.insert(entry.id).second) ids.push_back(entry.id);
    taskdrop::queue(bob_, "2", ids);
    return ids.size();
  };

  // How long an undisturbed pass takes here, from the program's start: the
  // kills fall within it.
  ASSERT_EQ(2u, queueNewMail());
  auto started = std::chrono::steady_clock::now();
  auto first = taskdrop::startDelivery(bob_);
  ASSERT_TRUE(taskdrop::waitFor([&] { return taskdrop::queued(bob_) == 0; }, 120));
  auto span = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
  taskdrop::closeDelivery(bob_, *first);
  std::uniform_int_distribution<int> delay(0, int(span.count()) + 50);

  const int rounds = 4;
  for (int round = 0; round < rounds; ++round) {
    auto sent = run(alice_, {"flow_driver", "send", vlm::windowsPath(file)});
    ASSERT_EQ(0, sent.exitCode) << sent.output;
    ASSERT_EQ(2u, queueNewMail()) << "the graph and the work item";
    for (bool delivering : {true, false}) {
      std::vector<std::string> argv = {helperPath("flow_driver"), "complete", "approve"};
      int wait = delay(random);
      auto child = delivering ? taskdrop::startDelivery(bob_)
                              : std::make_unique<vlm::test::ChildProcess>(argv, std::vector<std::string>{"VELMORA_DESKTOP=" + bob_});
      std::this_thread::sleep_for(std::chrono::milliseconds(wait));
      child->kill();
      auto code = child->wait(std::chrono::seconds(60));
      std::string at = "round " + std::to_string(round) + (delivering ? " delivery" : " completion") +
                       " killed after " + std::to_string(wait) + " ms (exit " + std::to_string(code.value_or(-1)) + ")";
      checked(bob_, at);
      // Nothing stays locked by the dead process: the next start runs through.
      if (delivering) {
        taskdrop::workQueue(bob_);
      } else {
        argv[0] = "flow_driver";
        auto again = run(bob_, argv);
        EXPECT_EQ(0, again.exitCode) << at << "\n" << again.output;
      }
      checked(bob_, at);
    }
  }
  // The first workflow and every round's, each delivered and completed once.
  std::string store = checked(bob_, "at the end");
  EXPECT_NE(store.find("runtime live=0 markers=" + std::to_string(rounds + 1)), std::string::npos) << store;
  for (auto& [id, m] : mailOf("bob"))
    EXPECT_EQ(std::string::npos, m.messageClass.find("GRAPH")) << "a graph's message stays once applied: " << id;
}

}  // namespace

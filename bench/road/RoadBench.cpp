// The main road's first leg end to end: alice's desktop sends the two-step
// workflow with a file attached (flow_driver send) and bob's desktop delivers
// the graph and the work item into its store (flow_driver deliver), each a
// program started on its own desktop as the delivery program will be.
// Against it, in the same iterations, the bare post office: alice's desktop
// sends one message carrying as many bytes as bob received (mail_e2e_helper
// send) and bob's desktop reads it and its attachment as the delivery
// program does (mail_e2e_helper receive). Both sides start two programs;
// the counters give both times and their ratio.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <string>
#include <vector>

#include "kernel/desktop.h"
#include "postoffice/mailmessage.h"
#include "postoffice/postoffice.h"
#include "postoffice/testpostoffice.h"
#include "registry/winreg.h"
#include "testsupport/tempdesktop.h"

namespace {

using Clock = std::chrono::steady_clock;

// A post office and the desktops of alice, bob and carol, each set up by
// vlmsetup as an installation is, with mail running.
struct Road {
  vlm::test::TempDirectory dir;
  vlm::test::MailInstallation installation;  // the programs on the search path
  std::string alice = dir.path() + "/desktop-alice";
  std::string bob = dir.path() + "/desktop-bob";
  std::string carol = dir.path() + "/desktop-carol";
  std::string postOffice = dir.path() + "/po";
  std::string failure;

  Road() {
    setUp(alice, "alice", "Alice Able");
    setUp(bob, "bob", "Bob Baker");
    setUp(carol, "carol", "Carol Cole");
  }
  void setUp(const std::string& desktop, const std::string& user, const std::string& name) {
    auto setup = vlm::test::runProgram(
        {"vlmsetup", "--desktop", desktop, "--postoffice", postOffice, "--mail-user", user, "--mail-name", name},
        std::chrono::seconds(120));
    if (setup.exitCode != 0) failure = "vlmsetup: " + setup.output;
    std::string previous = ::getenv("VELMORA_DESKTOP") ? ::getenv("VELMORA_DESKTOP") : "";
    ::setenv("VELMORA_DESKTOP", desktop.c_str(), 1);
    RegSetValueA(HKEY_CLASSES_ROOT, "Velmora1.0\\Messaging\\MailActive", REG_SZ, "1", 0);
    ::setenv("VELMORA_DESKTOP", previous.c_str(), 1);
  }
  // A program of the build's test programs run on a desktop; false (with
  // its output kept) when it fails.
  bool run(const std::string& desktop, std::vector<std::string> argv, std::string* output = nullptr) {
    argv[0] = vlm::test::binDir() + "/../tests/" + argv[0];
    auto result = vlm::test::runProgram(argv, std::chrono::seconds(120), {"VELMORA_DESKTOP=" + desktop});
    if (output) *output = result.output;
    if (result.exitCode != 0) failure = argv[1] + ": " + result.output;
    return result.exitCode == 0;
  }
  vlm::po::Mailbox mailbox(const std::string& user) const {
    return vlm::po::PostOffice(postOffice).mailbox(user);
  }
  // The attachments' bytes of every message in a user's mailbox.
  size_t attachedBytes(const std::string& user) const {
    size_t total = 0;
    auto box = mailbox(user);
    for (const auto& entry : box.list()) {
      std::string bytes, why;
      vlm::po::MailMessage message;
      if (box.read(entry.id, bytes) != vlm::po::Status::Ok || !vlm::po::readMime(bytes, message, why)) continue;
      for (const auto& attachment : message.attachments) total += attachment.bytes.size();
    }
    return total;
  }
  // Every mailbox emptied, so each iteration reads only its own mail.
  void emptyMailboxes() const {
    for (const char* user : {"alice", "bob", "carol"}) {
      auto box = mailbox(user);
      for (const auto& entry : box.list()) box.remove(entry.id);
    }
  }
};

void SendToStoreAcrossDesktops(benchmark::State& state) {
  Road road;
  std::string budget = road.dir.path() + "/budget.txt";
  vlm::test::writeFile(budget, "Budget 2027: 1,200,000\n");
  std::string budgetPath = vlm::windowsPath(budget);
  // One journey first, not timed: it says how many bytes reach bob (the
  // graph's and the work item's files, before the delivery takes the graph's
  // message out) and starts each desktop's server.
  size_t bytes = 0;
  if (road.failure.empty() && road.run(road.alice, {"flow_driver", "send", budgetPath})) {
    bytes = road.attachedBytes("bob");
    road.run(road.bob, {"flow_driver", "deliver"});
  }
  if (!road.failure.empty() || bytes == 0) {
    state.SkipWithError(road.failure.empty() ? "nothing reached bob" : road.failure.c_str());
    return;
  }
  road.emptyMailboxes();
  std::string bare = road.dir.path() + "/bare.bin";
  vlm::test::writeFile(bare, std::string(bytes, 'x'));
  std::string barePath = vlm::windowsPath(bare);

  double roadSeconds = 0, bareSeconds = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    bool ok = road.run(road.alice, {"flow_driver", "send", budgetPath}) && road.run(road.bob, {"flow_driver", "deliver"});
    auto roadDone = Clock::now();
    road.emptyMailboxes();
    auto bareStart = Clock::now();
    std::string said;
    ok = ok && road.run(road.alice, {"mail_e2e_helper", "send", "Bob Baker", "bob", "Work Item: Budget 2027",
                                     "IPM.KORVANE VLM.READER", barePath}, &said) && said.find("sent 0") != std::string::npos;
    auto list = road.mailbox("bob").list();
    ok = ok && list.size() == 1 && road.run(road.bob, {"mail_e2e_helper", "receive", list[0].id}, &said) &&
         said.find(" rc 0\nclass ") != std::string::npos && said.find(" rc 0\n", said.find("attachment ")) != std::string::npos;
    if (!ok && road.failure.empty()) road.failure = said;
    auto bareDone = Clock::now();
    road.emptyMailboxes();
    if (!ok) {
      state.SkipWithError(road.failure.c_str());
      break;
    }
    double roadTime = std::chrono::duration<double>(roadDone - start).count();
    roadSeconds += roadTime;
    bareSeconds += std::chrono::duration<double>(bareDone - bareStart).count();
    state.SetIterationTime(roadTime);
  }
  double n = double(state.iterations());
  if (n == 0) return;
  state.counters["road_ms"] = 1000 * roadSeconds / n;
  state.counters["bare_ms"] = 1000 * bareSeconds / n;
  state.counters["ratio"] = bareSeconds > 0 ? roadSeconds / bareSeconds : 0;
  state.counters["bytes"] = double(bytes);
}
BENCHMARK(SendToStoreAcrossDesktops)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();

// TASKDROP, running and idle on bob's desktop: the time from a workflow's
// mail arriving in bob's mailbox (the graph and the work item) until both
// are worked out of his command queue into his store, the mail queued as
// the mail-side programs queue it and the delivery program woken; against
// it, in the same iterations, the store's own delivery of the same kind of
// mail's workflow files, saved from the messages beforehand, by one program
// (the store step helper). And one pass of the delivery program over many
// work items, to see it grow linearly.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <memory>
#include <thread>

#include "Road.h"

namespace {

using Clock = std::chrono::steady_clock;
using vlm::bench::Road;

// Records in a desktop's command queue.
size_t queued(const std::string& desktop) {
  size_t bytes = 0;
  for (const char* file : {"queue1.db", "queue2.db"}) {
    struct stat st {};
    if (::stat((desktop + "/drive_c/VELMORA/DB/" + file).c_str(), &st) == 0) bytes += st.st_size;
  }
  return bytes / 512;
}

bool waitForEmptyQueue(const std::string& desktop) {
  auto end = Clock::now() + std::chrono::seconds(120);
  while (queued(desktop) > 0) {
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  return true;
}

std::vector<std::string> inbox(const Road& road, const std::string& user) {
  std::vector<std::string> ids;
  for (const auto& e : road.mailbox(user).list()) ids.push_back(e.id);
  return ids;
}

// The store step helper's deliveries of each workflow file of a user's
// mailbox, saved beside the desktops, in arrival order.
std::vector<std::string> storeSteps(const Road& road, const std::string& user) {
  std::vector<std::string> argv{"store_step_helper"};
  auto box = road.mailbox(user);
  for (const auto& entry : box.list()) {
    std::string bytes, why;
    vlm::po::MailMessage message;
    if (box.read(entry.id, bytes) != vlm::po::Status::Ok || !vlm::po::readMime(bytes, message, why) ||
        message.attachments.empty())
      continue;
    std::string file = road.dir.path() + "/direct-" + std::to_string(argv.size()) + ".wfl";
    vlm::test::writeFile(file, message.attachments[0].bytes);
    const char* kind = message.messageClass.find("GRAPH") != std::string::npos ? "graph" : "reader";
    if (argv.size() > 1) argv.push_back("then");
    argv.insert(argv.end(), {"deliver", kind, vlm::windowsPath(file), entry.id});
  }
  return argv;
}

std::unique_ptr<vlm::test::ChildProcess> startDelivery(const std::string& desktop) {
  return std::make_unique<vlm::test::ChildProcess>(std::vector<std::string>{vlm::test::binDir() + "/taskdrop"},
                                                   std::vector<std::string>{"VELMORA_DESKTOP=" + desktop});
}

void closeDelivery(const std::string& desktop, vlm::test::ChildProcess& running) {
  vlm::test::runProgram({vlm::test::binDir() + "/taskdrop", "x"}, std::chrono::seconds(30),
                        {"VELMORA_DESKTOP=" + desktop});
  running.wait(std::chrono::seconds(30));
}

void ArrivalToStoreThroughTheDeliveryProgram(benchmark::State& state) {
  Road road;
  std::string budget = road.dir.path() + "/budget.txt";
  vlm::test::writeFile(budget, "Budget 2027: 1,200,000\n");
  std::string budgetPath = vlm::windowsPath(budget);
  if (!road.failure.empty()) return state.SkipWithError(road.failure.c_str());
  auto delivery = startDelivery(road.bob);
  double programSeconds = 0, directSeconds = 0;
  for (auto _ : state) {
    // The delivery program's way.
    bool ok = road.run(road.alice, {"flow_driver", "send", budgetPath});
    auto ids = inbox(road, "bob");
    std::vector<std::string> argv{"mail_e2e_helper", "queue", "2"};
    argv.insert(argv.end(), ids.begin(), ids.end());
    auto start = Clock::now();
    ok = ok && road.run(road.bob, argv) && waitForEmptyQueue(road.bob);
    auto done = Clock::now();
    road.emptyMailboxes();
    // The store's delivery of the same kind of mail's files.
    ok = ok && road.run(road.alice, {"flow_driver", "send", budgetPath});
    std::vector<std::string> direct = storeSteps(road, "bob");
    auto directStart = Clock::now();
    ok = ok && road.run(road.bob, direct);
    auto directDone = Clock::now();
    road.emptyMailboxes();
    if (!ok) {
      state.SkipWithError(road.failure.empty() ? "the queue was not worked" : road.failure.c_str());
      break;
    }
    double seconds = std::chrono::duration<double>(done - start).count();
    programSeconds += seconds;
    directSeconds += std::chrono::duration<double>(directDone - directStart).count();
    state.SetIterationTime(seconds);
  }
  closeDelivery(road.bob, *delivery);
  double n = double(state.iterations());
  if (n == 0) return;
  state.counters["taskdrop_ms"] = 1000 * programSeconds / n;
  state.counters["direct_ms"] = 1000 * directSeconds / n;
  state.counters["ratio"] = directSeconds > 0 ? programSeconds / directSeconds : 0;
}
BENCHMARK(ArrivalToStoreThroughTheDeliveryProgram)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// One pass over N work items (with their graphs) queued together.
void OnePassOverManyWorkItems(benchmark::State& state) {
  int items = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    Road road;
    std::string budget = road.dir.path() + "/budget.txt";
    vlm::test::writeFile(budget, "Budget 2027: 1,200,000\n");
    bool ok = road.failure.empty();
    for (int i = 0; ok && i < items; ++i) ok = road.run(road.alice, {"flow_driver", "send", vlm::windowsPath(budget)});
    auto ids = inbox(road, "bob");
    std::vector<std::string> argv{"mail_e2e_helper", "queue", "2"};
    argv.insert(argv.end(), ids.begin(), ids.end());
    ok = ok && road.run(road.bob, argv);
    state.ResumeTiming();
    auto delivery = startDelivery(road.bob);
    ok = ok && waitForEmptyQueue(road.bob);
    state.PauseTiming();
    closeDelivery(road.bob, *delivery);
    if (!ok) {
      state.SkipWithError(road.failure.empty() ? "the queue was not worked" : road.failure.c_str());
      break;
    }
    state.ResumeTiming();
  }
  state.SetComplexityN(items);
}
BENCHMARK(OnePassOverManyWorkItems)->Arg(25)->Arg(50)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace

BENCHMARK_MAIN();

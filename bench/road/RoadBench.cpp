// The main road's first leg end to end: alice's desktop sends the two-step
// workflow with a file attached (flow_driver send) and bob's desktop takes
// the graph and the work item into its store: his mail client hands them to
// the delivery program TASKDROP, which it starts and closes once the queue
// is worked (flow_driver receive), each a program started on its own desktop.
// Against it, in the same iterations, the bare post office: alice's desktop
// sends one message carrying as many bytes as bob received (mail_e2e_helper
// send) and bob's desktop reads it and its attachment as the delivery
// program does (mail_e2e_helper receive). The bare side starts two programs,
// the road three; the counters give both times and their ratio. Program start-up dominates
// both, so each iteration also starts the same four programs with nothing
// to do (each checks that mail runs and leaves at its usage line), and the
// "work" counters give each side's time less its starts (TASKDROP's start
// stays in the road's work), and their ratio.
#include <benchmark/benchmark.h>

#include "Road.h"

namespace {

using Clock = std::chrono::steady_clock;
using vlm::bench::Road;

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
    road.run(road.bob, {"flow_driver", "receive"});
  }
  if (!road.failure.empty() || bytes == 0) {
    state.SkipWithError(road.failure.empty() ? "nothing reached bob" : road.failure.c_str());
    return;
  }
  road.emptyMailboxes();
  std::string bare = road.dir.path() + "/bare.bin";
  vlm::test::writeFile(bare, std::string(bytes, 'x'));
  std::string barePath = vlm::windowsPath(bare);

  double roadSeconds = 0, bareSeconds = 0, roadStarts = 0, bareStarts = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    bool ok = road.run(road.alice, {"flow_driver", "send", budgetPath}) && road.run(road.bob, {"flow_driver", "receive"});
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
    double starts[4] = {road.start(road.alice, "flow_driver"), road.start(road.bob, "flow_driver"),
                        road.start(road.alice, "mail_e2e_helper"), road.start(road.bob, "mail_e2e_helper")};
    for (double seconds : starts) ok = ok && seconds >= 0;
    if (!ok) {
      state.SkipWithError(road.failure.c_str());
      break;
    }
    double roadTime = std::chrono::duration<double>(roadDone - start).count();
    roadSeconds += roadTime;
    bareSeconds += std::chrono::duration<double>(bareDone - bareStart).count();
    roadStarts += starts[0] + starts[1];
    bareStarts += starts[2] + starts[3];
    state.SetIterationTime(roadTime);
  }
  double n = double(state.iterations());
  if (n == 0) return;
  state.counters["road_ms"] = 1000 * roadSeconds / n;
  state.counters["bare_ms"] = 1000 * bareSeconds / n;
  state.counters["ratio"] = bareSeconds > 0 ? roadSeconds / bareSeconds : 0;
  state.counters["road_starts_ms"] = 1000 * roadStarts / n;
  state.counters["bare_starts_ms"] = 1000 * bareStarts / n;
  state.counters["road_work_ms"] = 1000 * (roadSeconds - roadStarts) / n;
  state.counters["bare_work_ms"] = 1000 * (bareSeconds - bareStarts) / n;
  state.counters["work_ratio"] = bareSeconds > bareStarts ? (roadSeconds - roadStarts) / (bareSeconds - bareStarts) : 0;
  state.counters["bytes"] = double(bytes);
}
BENCHMARK(SendToStoreAcrossDesktops)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();

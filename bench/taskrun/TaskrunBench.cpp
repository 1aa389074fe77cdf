// TASKRUN started with -k and a work item's key, as the mail hooks start it,
// on bob's desktop of the benchmarks' road, with the broker running there.
// Timed from this process, which watches the desktop's windows: from the
// start until the work item dialog is there and its thread has answered
// twice (so the paint its first idle queue holds is done), for workflows of
// 20 and 200 steps; and, with that dialog open, a second start for the same
// key until it has handed over (bringing the first dialog forward) and
// ended. Each open is left by Cancel (suspending the item), untimed.
// Completing: CompleteWorkflow called by a client in another process (the
// call alone, from the request to its answer) against the store's
// completeTaskway called directly in this process, on bob's new item of each
// iteration, in turn. Both complete an item alike (the first response, kept
// in the store as CompleteWorkflow keeps it), and each completes its own item
// only: the kept items are not routed again. Pending writes are flushed
// before each timed call, so neither pays for the programs run before it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <thread>

#include "../tests/e2e/CompleteItems.h"
#include "road/Road.h"
#include "user/winuser.h"

namespace {

using Clock = std::chrono::steady_clock;
using vlm::bench::Road;

constexpr const char* kTitle = "QuillPost Velmora Professional Work Item";

// bob's desktop with a work item of a workflow of `steps` steps, its key and
// the broker running there.
struct ItemOnBob {
  Road road;
  std::string key;
  std::unique_ptr<vlm::test::ChildProcess> broker;

  explicit ItemOnBob(int steps) {
    std::string file = road.dir.path() + "/budget.txt";
    vlm::test::writeFile(file, "Budget 2027: 1,200,000\n");
    std::string output;
    if (!road.failure.empty() ||
        !road.run(road.alice, {"flow_driver", "send", "--steps", std::to_string(steps), vlm::windowsPath(file)}) ||
        !road.run(road.bob, {"flow_driver", "receive"}) || !road.run(road.bob, {"taskrun_client", "key"}, &output))
      return;
    size_t at = output.find("KEY ");
    if (at != std::string::npos) key = output.substr(at + 4, output.find('\n', at) - at - 4);
    if (key.empty()) road.failure = "no work item reached bob: " + output;
    broker = std::make_unique<vlm::test::ChildProcess>(std::vector<std::string>{vlm::test::binDir() + "/flowbroker"},
                                                       std::vector<std::string>{"VELMORA_DESKTOP=" + road.bob});
    ::setenv("VELMORA_DESKTOP", road.bob.c_str(), 1);
    // TASKRUN refuses an item while the broker is not found; the broker
    // makes its window once it can be found.
    auto end = Clock::now() + std::chrono::seconds(60);
    while (!FindWindowA(nullptr, "KVVLM_FLOWBROKER") && Clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!FindWindowA(nullptr, "KVVLM_FLOWBROKER")) road.failure = "the broker did not come up on bob's desktop";
  }
  std::unique_ptr<vlm::test::ChildProcess> start() const {
    return std::make_unique<vlm::test::ChildProcess>(
        std::vector<std::string>{vlm::test::binDir() + "/taskrun", "-k", key},
        std::vector<std::string>{"VELMORA_DESKTOP=" + road.bob});
  }
  // The dialog once it is there and has painted; null after 60 s.
  static HWND painted() {
    for (auto end = Clock::now() + std::chrono::seconds(60); Clock::now() < end;) {
      if (HWND dialog = FindWindowA(nullptr, kTitle)) {
        DWORD_PTR answer = 0;
        if (SendMessageTimeoutA(dialog, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &answer) &&
            SendMessageTimeoutA(dialog, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &answer))
          return dialog;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return nullptr;
  }
  // Cancel: the item is suspended and the program ends.
  static bool leave(HWND dialog, vlm::test::ChildProcess& program) {
    PostMessageA(dialog, WM_CLOSE, 0, 0);
    return program.wait(std::chrono::seconds(60)).has_value();
  }
};

void OpenUntilPainted(benchmark::State& state) {
  ItemOnBob item(static_cast<int>(state.range(0)));
  if (!item.road.failure.empty()) {
    state.SkipWithError(item.road.failure.c_str());
    return;
  }
  for (auto _ : state) {
    auto begin = Clock::now();
    auto program = item.start();
    HWND dialog = ItemOnBob::painted();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - begin).count());
    if (!dialog || !ItemOnBob::leave(dialog, *program)) {
      state.SkipWithError("the dialog did not come or did not go");
      return;
    }
  }
}
BENCHMARK(OpenUntilPainted)->Arg(20)->Arg(200)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void SecondStartHandsOver(benchmark::State& state) {
  ItemOnBob item(20);
  if (!item.road.failure.empty()) {
    state.SkipWithError(item.road.failure.c_str());
    return;
  }
  auto first = item.start();
  HWND dialog = ItemOnBob::painted();
  if (!dialog) {
    state.SkipWithError("the first dialog did not come");
    return;
  }
  for (auto _ : state) {
    auto begin = Clock::now();
    auto second = item.start();
    bool ended = second->wait(std::chrono::seconds(60)).has_value();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - begin).count());
    if (!ended || !IsWindow(dialog)) {
      state.SkipWithError("the second start did not hand over");
      break;
    }
  }
  ItemOnBob::leave(dialog, *first);
}
BENCHMARK(SecondStartHandsOver)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// A new work item on bob's desktop: alice sends the workflow again and bob
// receives it; its key.
std::string nextItem(ItemOnBob& item, const std::string& file) {
  std::string output;
  if (!item.road.run(item.road.alice, {"flow_driver", "send", vlm::windowsPath(file)}) ||
      !item.road.run(item.road.bob, {"flow_driver", "receive"}) ||
      !item.road.run(item.road.bob, {"taskrun_client", "key"}, &output))
    return "";
  size_t at = output.find("KEY ");
  return at == std::string::npos ? "" : output.substr(at + 4, output.find('\n', at) - at - 4);
}

// The store's open work item completed in this process as CompleteWorkflow
// completes it: the first response chosen, the step done, the item kept in
// the store; seconds of completeTaskway, or a negative time when there is
// no open item or its completion failed. The items the client and this
// process completed stay (kept) and are not touched again.
double completeHere() {
  std::unique_ptr<KvRuntimeRoot> item = firstOpenItem();
  if (!item) return -1;
  KvSnapShot* snapshot = item->getCurSnapShot();
  snapshot->setResponse("approve");
  snapshot->setState(KvSnapShot::COMPLETED);
  snapshot->setDoneTime(CTime::GetCurrentTime());
  item->keepInDatabase(TRUE);
  ::sync();
  auto begin = Clock::now();
  bool done = KvRuntimeControl().completeTaskway(*item) != 0;
  double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
  return done ? seconds : -1;
}

void CompleteWorkflowAgainstCompleteTaskway(benchmark::State& state) {
  ItemOnBob item(2);
  if (!item.road.failure.empty()) {
    state.SkipWithError(item.road.failure.c_str());
    return;
  }
  // The first item goes by the client too, untimed, as the item of every
  // other iteration will.
  std::string file = item.road.dir.path() + "/budget.txt";
  double remote = 0, direct = 0;
  int rounds = 0;
  std::string key = item.key;
  for (auto _ : state) {
    // Through the client: it opens the item, chooses the first response and
    // waits; the call is timed from the request to its answer.
    vlm::test::ChildProcess client(
        {vlm::test::binDir() + "/../tests/taskrun_client", "open", key, "select", "1", "pause", "complete", "quit"},
        {"VELMORA_DESKTOP=" + item.road.bob});
    std::string line;
    while (client.readLine(line, std::chrono::seconds(60)) && line != "PAUSED") {}
    ::sync();
    auto begin = Clock::now();
    client.writeLine("");
    bool completed = client.readLine(line, std::chrono::seconds(60)) && line == "COMPLETE 1";
    double across = std::chrono::duration<double>(Clock::now() - begin).count();
    client.wait(std::chrono::seconds(60));
    // Directly: the store completes the next item in this process.
    double here = nextItem(item, file).empty() ? -1 : completeHere();
    if (!completed || here < 0) {
      state.SkipWithError(completed ? "the direct completion failed" : ("the client answered " + line).c_str());
      break;
    }
    state.SetIterationTime(across);
    remote += across;
    direct += here;
    ++rounds;
    key = nextItem(item, file);
    if (key.empty()) {
      state.SkipWithError("no next work item reached bob");
      break;
    }
  }
  if (rounds) {
    state.counters["remote_ms"] = remote / rounds * 1000;
    state.counters["direct_ms"] = direct / rounds * 1000;
    state.counters["remote_per_direct"] = direct > 0 ? remote / direct : 0;
  }
}
BENCHMARK(CompleteWorkflowAgainstCompleteTaskway)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();

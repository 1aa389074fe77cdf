// The workflow model at size: validating, deep-copying, archiving and
// reloading a definition of N steps in layers of ten, each step routed to
// two steps of the next layer (about 2N routes) and addressed to 50
// participants; and the state of every step of a new instance of such a
// workflow, as the status tracker shows them. Each is measured for 20, 200
// and 2,000 steps, and the end of the run prints how each grows from one
// size to the next (ten times the steps: linear growth is 10x). Beside them,
// the one question of whether mail runs that a check of a workflow asks,
// whatever its size.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "afx/afx.h"
#include "common/steadyheap.h"
#include "xebase/model/KvAuthorControl.h"
#include "xebase/model/KvModelMail.h"
#include "xebase/model/KvOrgStepData.h"
#include "xebase/model/KvRuntimeRoot.h"
#include "xebase/model/KvStepStates.h"
#include "xebase/model/KvTwayRouteData.h"
#include "xebase/model/KvUserStepData.h"
#include "xebase/foundation/KvUtil.h"
#include "xebase/model/KvValidation.h"

namespace {

constexpr int kLayerWidth = 10;
constexpr int kParticipants = 50;

std::unique_ptr<KvRuntimeRoot> makeWorkflow(int steps) {
  CString name = "Bench";
  CString org = "Olga";
  CString address = "olga@x";
  std::unique_ptr<KvRuntimeRoot> root(KvAuthorControl().createTaskway(
      name, KvRoot::OWNER_LOCAL_STORE, org, address, KvRoot::TYPE_NEW));
  root->getOrgStepProp()->setSubject("Bench");
  std::vector<KvUserStepData*> made;
  for (int i = 0; i < steps; ++i) {
    std::string label = "S" + std::to_string(i);
    KvUserStepData* step = root->newUserStepData(label.c_str(), KvStepData::ORDINARY_STEP);
    step->getProperties().setInstructions("Check the figures");
    step->getProperties().getResponses().Add("ok");
    for (int p = 0; p < kParticipants; ++p) {
      std::string user = label + "u" + std::to_string(p);
      step->getProperties().getUsers().Add(
          new KvUserProperties(user.c_str(), (user + "@x").c_str(), 0L));
    }
    made.push_back(step);
  }
  for (int i = 0; i < steps; ++i) {
    int layer = i / kLayerWidth;
    if (layer == 0) root->newKvTwayRouteData("", root->getOrgStepData(), made[i]);
    int next = (layer + 1) * kLayerWidth;
    if (next >= steps) continue;
    int column = i % kLayerWidth;
    for (int k : {column, (column + 1) % kLayerWidth})
      if (next + k < steps) root->newKvTwayRouteData("", made[i], made[next + k]);
  }
  return root;
}

std::string store(CObject* object) {
  CMemFile memory(64 * 1024);
  {
    CArchive ar(&memory, CArchive::store);
    ar << object;
    ar.Close();
  }
  std::string bytes(static_cast<size_t>(memory.GetLength()), '\0');
  memory.SeekToBegin();
  memory.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  return bytes;
}

KvRuntimeRoot* load(const std::string& bytes) {
  CMemFile memory(reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())),
                  static_cast<UINT>(bytes.size()));
  CArchive ar(&memory, CArchive::load);
  auto* root = static_cast<KvRuntimeRoot*>(ar.ReadObject(RUNTIME_CLASS(KvRuntimeRoot)));
  ar.Close();
  memory.Detach();
  return root;
}

void routesAndSize(benchmark::State& state, KvRuntimeRoot& root) {
  std::unique_ptr<KvObjArray> routes(root.getTwayRoutes());
  state.counters["routes"] = routes->GetSize();
}

void BM_Validate(benchmark::State& state) {
  auto root = makeWorkflow(static_cast<int>(state.range(0)));
  routesAndSize(state, *root);
  for (auto _ : state) {
    KvValidation validation;
    validation.reset(0);
    benchmark::DoNotOptimize(root->isValid(validation));
  }
}

// The question a check of a whole workflow asks once, whatever its size:
// whether mail runs (here, on a desktop without mail, the mail layer looks
// for its transport library and does not find it).
void BM_MailRunningCheck(benchmark::State& state) {
  for (auto _ : state) {
    KvMailAnswers once;
    UINT messageId = 0;
    benchmark::DoNotOptimize(kvMailRunning(FALSE, messageId));
  }
}

void BM_DeepCopy(benchmark::State& state) {
  auto root = makeWorkflow(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::unique_ptr<CObject> copy(deepCopy(root.get()));
    benchmark::DoNotOptimize(copy.get());
  }
}

void BM_Archive(benchmark::State& state) {
  auto root = makeWorkflow(static_cast<int>(state.range(0)));
  size_t bytes = 0;
  for (auto _ : state) bytes = store(root.get()).size();
  state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_Reload(benchmark::State& state) {
  auto root = makeWorkflow(static_cast<int>(state.range(0)));
  std::string bytes = store(root.get());
  for (auto _ : state) {
    std::unique_ptr<KvRuntimeRoot> loaded(load(bytes));
    benchmark::DoNotOptimize(loaded.get());
  }
}

// Every step of the instance just sent, as a tracker draws them (one query
// of all states): the first layer has work routed to it, every later step
// waits for a predecessor.
void BM_AllStates(benchmark::State& state) {
  auto definition = makeWorkflow(static_cast<int>(state.range(0)));
  std::unique_ptr<KvRuntimeRoot> instance(definition->asRuntimeObject("Olga", "olga@x"));
  KvObjArray steps;
  instance->getAllStepData(steps);
  for (auto _ : state) {
    KvStepStates states;
    LONG sum = 0;
    for (int i = 0; i < steps.GetSize(); ++i) sum += static_cast<KvStepData*>(steps[i])->getStepTwayState();
    benchmark::DoNotOptimize(sum);
  }
  state.counters["steps"] = steps.GetSize();
}

}  // namespace

BENCHMARK(BM_Validate)->Arg(20)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MailRunningCheck)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeepCopy)->Arg(20)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Archive)->Arg(20)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reload)->Arg(20)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllStates)->Arg(20)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

// Prints the benchmarks as usual, then for each benchmark how its time grows
// from one number of steps to the next (by the medians when the runs are
// repeated).
class GrowthReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if ((run.run_type != Run::RT_Iteration && !median) || run.error_occurred) continue;
      std::string name = run.run_name.function_name;
      long steps = std::strtol(run.run_name.args.c_str(), nullptr, 10);
      if (times_.find(name) == times_.end()) order_.push_back(name);
      times_[name][steps] = run.GetAdjustedRealTime();
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("Growth with the number of steps (linear: as much as the steps grow)\n");
    for (const std::string& name : order_) {
      const std::map<long, double>& bySteps = times_[name];
      if (bySteps.size() < 2) continue;
      std::printf("%-12s", name.c_str());
      for (auto it = bySteps.begin(), next = std::next(it); it != bySteps.end() && next != bySteps.end();
           it = next++) {
        if (it->second > 0)
          std::printf("  %ld -> %ld steps: %.1fx", it->first, next->first, next->second / it->second);
      }
      std::printf("\n");
    }
  }

 private:
  std::vector<std::string> order_;
  std::map<std::string, std::map<long, double>> times_;
};

int main(int argc, char** argv) {
  // A throw-away desktop: the checks read settings.
  char desktop[] = "/tmp/vlm-bench-desktop-XXXXXX";
  if (!mkdtemp(desktop)) return 1;
  setenv("VELMORA_DESKTOP", desktop, 1);
  vlm::bench::keepAllocatorMemory();
  benchmark::Initialize(&argc, argv);
  GrowthReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::error_code ignored;
  std::filesystem::remove_all(desktop, ignored);
  return 0;
}

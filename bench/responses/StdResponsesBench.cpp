// The standard responses stored as the responses page and the standard
// responses dialog store them on OK: 500 texts that differ from the stored
// ones replace them in one registry transaction (the goal is under 50 ms),
// and the same 500 again, which are only compared.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>

#include "testsupport/tempdesktop.h"
#include "vlmui/KvStdResponses.h"

namespace {

constexpr int kResponses = 500;

void fill(CStringArray& list, const char* form) {
  list.RemoveAll();
  for (int i = 0; i < kResponses; ++i) {
    char text[64];
    std::snprintf(text, sizeof text, form, i);
    list.Add(text);
  }
}

void BM_StdResponsesWrittenOnce(benchmark::State& state) {
  ::setenv("VELMORA_DESKTOP_IDLE_MS", "2000", 1);
  vlm::test::TempDesktop desktop;
  CStringArray lists[2];
  fill(lists[0], "Approved with remark %03d");
  fill(lists[1], "Returned for question %03d");
  int turn = 0;
  for (auto _ : state) {
    if (!kvSaveStdResponses(lists[turn ^= 1])) state.SkipWithError("the changed list was not written");
  }
}
BENCHMARK(BM_StdResponsesWrittenOnce)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_StdResponsesUnchanged(benchmark::State& state) {
  ::setenv("VELMORA_DESKTOP_IDLE_MS", "2000", 1);
  vlm::test::TempDesktop desktop;
  CStringArray list;
  fill(list, "Approved with remark %03d");
  kvSaveStdResponses(list);
  for (auto _ : state) {
    if (kvSaveStdResponses(list)) state.SkipWithError("an unchanged list was written");
  }
}
BENCHMARK(BM_StdResponsesUnchanged)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();

// A registry read against a bare SQLite primary-key read of the same database
// file in the same run. Reports the times and their ratios at the end.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "registry/winreg.h"

namespace {

const char kKey[] = "Velmora1.0\\Messaging\\Type";
const char kStoredPath[] = "HKEY_CLASSES_ROOT\\VELMORA1.0\\MESSAGING\\TYPE";

// A throw-away desktop holding the settings keys and some bulk around them.
struct BenchDesktop {
  std::string dir;
  BenchDesktop() {
    char pattern[] = "/tmp/vlm-regbench.XXXXXX";
    dir = mkdtemp(pattern);
    setenv("VELMORA_DESKTOP", dir.c_str(), 1);
    RegSetValueA(HKEY_CLASSES_ROOT, kKey, REG_SZ, "0", 0);
    for (int i = 0; i < 2000; ++i) {
      std::string key = "Velmora1.0\\Bulk" + std::to_string(i % 40) + "\\Item" + std::to_string(i);
      RegSetValueA(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, "some setting text", 0);
    }
  }
  ~BenchDesktop() { std::filesystem::remove_all(dir); }
};

BenchDesktop& desktop() {
  static BenchDesktop d;
  return d;
}

void RegOpenQueryClose(benchmark::State& state) {
  desktop();
  char buffer[64];
  for (auto _ : state) {
    HKEY h = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, kKey, 0, KEY_READ, &h) != ERROR_SUCCESS) state.SkipWithError("open");
    DWORD size = sizeof buffer;
    if (RegQueryValueExA(h, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size) !=
        ERROR_SUCCESS)
      state.SkipWithError("query");
    RegCloseKey(h);
    benchmark::DoNotOptimize(buffer);
  }
}
BENCHMARK(RegOpenQueryClose);

void RegQueryOpenHandle(benchmark::State& state) {
  desktop();
  HKEY h = nullptr;
  RegOpenKeyExA(HKEY_CLASSES_ROOT, kKey, 0, KEY_READ, &h);
  char buffer[64];
  for (auto _ : state) {
    DWORD size = sizeof buffer;
    if (RegQueryValueExA(h, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size) !=
        ERROR_SUCCESS)
      state.SkipWithError("query");
    benchmark::DoNotOptimize(buffer);
  }
  RegCloseKey(h);
}
BENCHMARK(RegQueryOpenHandle);

// The floor: one prepared primary-key read of the value's row on a
// connection of its own, as any SQLite program would do it.
void SqlitePrimaryKeyRead(benchmark::State& state) {
  std::string file = desktop().dir + "/registry.sqlite";
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  sqlite3_int64 id = 0;
  sqlite3_stmt* find = nullptr;
  sqlite3_prepare_v2(db, "SELECT id FROM regkey WHERE path=?1", -1, &find, nullptr);
  sqlite3_bind_text(find, 1, kStoredPath, -1, SQLITE_STATIC);
  if (sqlite3_step(find) == SQLITE_ROW) id = sqlite3_column_int64(find, 0);
  sqlite3_finalize(find);
  sqlite3_stmt* read = nullptr;
  sqlite3_prepare_v2(db, "SELECT type, data FROM regvalue WHERE key=?1 AND fold=?2", -1, &read, nullptr);
  char buffer[64];
  for (auto _ : state) {
    sqlite3_bind_int64(read, 1, id);
    sqlite3_bind_text(read, 2, "", 0, SQLITE_STATIC);
    if (sqlite3_step(read) != SQLITE_ROW) state.SkipWithError("row");
    int n = sqlite3_column_bytes(read, 1);
    std::memcpy(buffer, sqlite3_column_blob(read, 1), static_cast<size_t>(n) < sizeof buffer ? n : sizeof buffer);
    sqlite3_reset(read);
    benchmark::DoNotOptimize(buffer);
  }
  sqlite3_finalize(read);
  sqlite3_close(db);
}
BENCHMARK(SqlitePrimaryKeyRead);

// Prints the benchmarks as usual, then each registry read as a multiple of
// the bare SQLite read measured in the same run (medians when the runs are
// repeated), beside the goal for it.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type == Run::RT_Iteration || median)
        times_[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    auto floor = times_.find("SqlitePrimaryKeyRead");
    if (floor == times_.end() || floor->second <= 0) return;
    struct Goal {
      const char* name;
      double within;
    };
    for (const Goal& goal : {Goal{"RegOpenQueryClose", 1.5}, Goal{"RegQueryOpenHandle", 1.1}}) {
      auto it = times_.find(goal.name);
      if (it != times_.end())
        std::printf("%-22s %.2fx the bare SQLite read of this run (goal: %.1fx)\n", goal.name,
                    it->second / floor->second, goal.within);
    }
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  // Without options: repeated runs in random order, compared by their
  // medians, so that load from other programs touches all of them alike.
  std::vector<char*> args(argv, argv + argc);
  char repetitions[] = "--benchmark_repetitions=7";
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  char aggregates[] = "--benchmark_report_aggregates_only=true";
  if (argc == 1) args.insert(args.end(), {repetitions, interleave, aggregates});
  args.push_back(nullptr);
  argc = static_cast<int>(args.size()) - 1;
  argv = args.data();
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

// Storing and loading a large object graph through CArchive over CMemFile:
// 10,000 serial objects with strings and back-references to earlier objects.
// Each benchmark reports its throughput (MB/s of archive bytes) and how many
// times slower it is than memcpy of the same bytes, timed in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "afx/afx.h"

class BenchItem : public CObject {
  DECLARE_SERIAL(BenchItem)
 public:
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << m_id << m_weight << m_name << m_note << m_created << m_pRef;
    } else {
      ar >> m_id >> m_weight >> m_name >> m_note >> m_created >> m_pRef;
    }
  }
  LONG m_id = 0;
  double m_weight = 0;
  CString m_name;
  CString m_note;
  CTime m_created;
  BenchItem* m_pRef = nullptr;  // an earlier item: a back-reference
};

IMPLEMENT_SERIAL(BenchItem, CObject, 1)

namespace {

constexpr int kObjects = 10000;

// The graph: an array that owns its items.
struct Graph {
  CObArray items;
  ~Graph() {
    for (int i = 0; i < items.GetSize(); ++i) delete items[i];
  }
};

void BuildGraph(Graph& g) {
  for (int i = 0; i < kObjects; ++i) {
    auto* item = new BenchItem;
    item->m_id = i;
    item->m_weight = i * 0.5;
    item->m_name.Format("item-%05d", i);
    item->m_note.Format("step %d of the workflow, assigned to participant %d", i % 37, i % 101);
    item->m_created = CTime(static_cast<time_t>(1700000000 + i));
    if (i > 0) item->m_pRef = static_cast<BenchItem*>(g.items[(i * 7919) % i]);
    g.items.Add(item);
  }
}

std::vector<BYTE> StoreGraph(Graph& g) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    ar << &g.items;
  }
  std::vector<BYTE> bytes(file.GetLength());
  file.SeekToBegin();
  file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  return bytes;
}

// Seconds per memcpy of n bytes: the best of several rounds of many copies.
double MemcpySeconds(size_t n) {
  std::vector<BYTE> src(n, 1), dst(n);
  const int reps = 100;
  double best = 1e9;
  for (int round = 0; round < 10; ++round) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < reps; ++i) {
      src[static_cast<size_t>(i) % n] = static_cast<BYTE>(i);
      memcpy(dst.data(), src.data(), n);
      benchmark::DoNotOptimize(dst.data());
      benchmark::ClobberMemory();
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / reps;
    if (seconds < best) best = seconds;
  }
  return best;
}

void Report(benchmark::State& state, size_t bytes, double seconds, long iterations) {
  double perIteration = seconds / static_cast<double>(iterations);
  state.counters["MB/s"] = static_cast<double>(bytes) / perIteration / 1e6;
  state.counters["x_memcpy"] = perIteration / MemcpySeconds(bytes);
  state.counters["bytes"] = static_cast<double>(bytes);
  state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
}

void BM_StoreGraph(benchmark::State& state) {
  Graph g;
  BuildGraph(g);
  size_t bytes = 0;
  double seconds = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    CMemFile file(64 * 1024);
    {
      CArchive ar(&file, CArchive::store);
      ar << &g.items;
    }
    bytes = file.GetLength();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  Report(state, bytes, seconds, static_cast<long>(state.iterations()));
}

void BM_LoadGraph(benchmark::State& state) {
  std::vector<BYTE> bytes;
  {
    Graph g;
    BuildGraph(g);
    bytes = StoreGraph(g);
  }
  double seconds = 0;
  for (auto _ : state) {
    Graph loaded;
    auto start = std::chrono::steady_clock::now();
    {
      CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
      CArchive ar(&file, CArchive::load);
      CObArray* pItems = static_cast<CObArray*>(ar.ReadObject(RUNTIME_CLASS(CObArray)));
      loaded.items.Copy(*pItems);
      delete pItems;
      ar.Close();
      file.Detach();
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (loaded.items.GetSize() != kObjects) state.SkipWithError("graph did not load whole");
  }
  Report(state, bytes.size(), seconds, static_cast<long>(state.iterations()));
}

// The allocations a load cannot avoid, without the archive: the same objects
// and strings created and filled in the same order. Loading is bound by these;
// the difference between this and BM_LoadGraph is what decoding costs.
void BM_LoadGraphAllocationsOnly(benchmark::State& state) {
  Graph source;
  BuildGraph(source);
  size_t bytes = StoreGraph(source).size();
  double seconds = 0;
  for (auto _ : state) {
    Graph loaded;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kObjects; ++i) {
      const auto* from = static_cast<const BenchItem*>(source.items[i]);
      auto* item = new BenchItem;
      item->m_name = CString(static_cast<LPCTSTR>(from->m_name), from->m_name.GetLength());
      item->m_note = CString(static_cast<LPCTSTR>(from->m_note), from->m_note.GetLength());
      loaded.items.Add(item);
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  Report(state, bytes, seconds, static_cast<long>(state.iterations()));
}

BENCHMARK(BM_StoreGraph)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadGraph)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadGraphAllocationsOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

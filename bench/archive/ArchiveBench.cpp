// Storing and loading a large object graph through CArchive over CMemFile:
// 10,000 serial objects with strings and back-references to earlier objects.
// Each benchmark reports its throughput (MB/s of archive bytes) and how many
// times slower it is than a memcpy of the same bytes into a new buffer,
// the two taking turns in every iteration and compared by their medians.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "afx/afx.h"
#include "common/alternate.h"
#include "common/steadyheap.h"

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

// The baseline of one iteration: the archive's bytes copied into a buffer
// allocated for them, and the buffer freed, as an archive's memory file is.
void CopyBytes(const std::vector<BYTE>& bytes) {
  BYTE* copy = static_cast<BYTE*>(malloc(bytes.size()));
  memcpy(copy, bytes.data(), bytes.size());
  benchmark::DoNotOptimize(copy);
  benchmark::ClobberMemory();
  free(copy);
}

// Runs the benchmark's loop: `subject` and a memcpy of the same bytes take
// turns; "x_memcpy" is the ratio of their medians, "x_memcpy_p10" that of
// their tenth percentiles.
template <class F> void AgainstMemcpy(benchmark::State& state, const std::vector<BYTE>& bytes, F subject) {
  vlm::bench::Alternated times = vlm::bench::alternate(state, subject, [&] { CopyBytes(bytes); });
  double median = vlm::bench::median(times.subject);
  state.counters["MB/s"] = median > 0 ? static_cast<double>(bytes.size()) / median / 1e6 : 0;
  state.counters["median_us"] = median * 1e6;
  state.counters["memcpy_us"] = vlm::bench::median(times.baseline) * 1e6;
  state.counters["x_memcpy"] = times.medianRatio();
  state.counters["x_memcpy_p10"] = times.lowRatio();
  state.counters["bytes"] = static_cast<double>(bytes.size());
  state.SetBytesProcessed(static_cast<int64_t>(bytes.size()) * state.iterations());
}

// A store into a new memory file, which is freed again.
void BM_StoreGraph(benchmark::State& state) {
  Graph g;
  BuildGraph(g);
  std::vector<BYTE> bytes = StoreGraph(g);
  AgainstMemcpy(state, bytes, [&] {
    CMemFile file(64 * 1024);
    {
      CArchive ar(&file, CArchive::store);
      ar << &g.items;
    }
    if (file.GetLength() != bytes.size()) state.SkipWithError("the store's size changed");
  });
}

// A load from the bytes, and the loaded graph freed again: a graph read is
// one to be freed, and the freeing is the load's cost as much as the
// allocating.
void BM_LoadGraph(benchmark::State& state) {
  std::vector<BYTE> bytes;
  {
    Graph g;
    BuildGraph(g);
    bytes = StoreGraph(g);
  }
  AgainstMemcpy(state, bytes, [&] {
    Graph loaded;
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    CObArray* pItems = static_cast<CObArray*>(ar.ReadObject(RUNTIME_CLASS(CObArray)));
    loaded.items.Copy(*pItems);
    delete pItems;
    ar.Close();
    file.Detach();
    if (loaded.items.GetSize() != kObjects) state.SkipWithError("graph did not load whole");
  });
}

// The allocations a load cannot avoid, without the archive: the same objects
// and strings created and filled in the same order, and freed. Loading is
// bound by these; the difference between this and BM_LoadGraph is what
// decoding costs.
void BM_LoadGraphAllocationsOnly(benchmark::State& state) {
  Graph source;
  BuildGraph(source);
  std::vector<BYTE> bytes = StoreGraph(source);
  AgainstMemcpy(state, bytes, [&] {
    Graph loaded;
    for (int i = 0; i < kObjects; ++i) {
      const auto* from = static_cast<const BenchItem*>(source.items[i]);
      auto* item = new BenchItem;
      item->m_name = CString(static_cast<LPCTSTR>(from->m_name), from->m_name.GetLength());
      item->m_note = CString(static_cast<LPCTSTR>(from->m_note), from->m_note.GetLength());
      loaded.items.Add(item);
    }
  });
}

BENCHMARK(BM_StoreGraph)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadGraph)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadGraphAllocationsOnly)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  vlm::bench::keepAllocatorMemory();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

// Walks of one process's window tree: the tab-order walk a dialog makes
// (every child in z-order, with its style, visibility and enabled state)
// and the enumeration of a window's children, with 40 and 300 children, and
// with 1,000 other windows on the desktop.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <vector>

#include "testsupport/tempdesktop.h"
#include "user/winuser.h"

namespace {

struct Tree {
  explicit Tree(int children, int others) {
    ::setenv("VELMORA_DESKTOP_IDLE_MS", "2000", 1);
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "TreeBenchWindow";
    RegisterClassA(&wc);
    for (int i = 0; i < others; ++i)
      others_.push_back(CreateWindowA("TreeBenchWindow", "other", WS_OVERLAPPED, 0, 0, 10, 10,
                                      nullptr, nullptr, nullptr, nullptr));
    parent = CreateWindowA("TreeBenchWindow", "dialog", WS_OVERLAPPED, 0, 0, 400, 300, nullptr,
                           nullptr, nullptr, nullptr);
    for (int i = 0; i < children; ++i)
      CreateWindowA("TreeBenchWindow", "control", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, i * 4,
                    20, 4, parent, reinterpret_cast<HMENU>(static_cast<LONG_PTR>(100 + i)),
                    nullptr, nullptr);
  }
  ~Tree() {
    DestroyWindow(parent);
    for (HWND h : others_) DestroyWindow(h);
    UnregisterClassA("TreeBenchWindow", nullptr);
  }
  vlm::test::TempDesktop desktop;
  HWND parent = nullptr;
  std::vector<HWND> others_;
};

// One round of the tab order: from the first child through every sibling,
// each tested for a tab stop that is visible and enabled.
void BM_TabOrderWalk(benchmark::State& state) {
  Tree t(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  int stops = 0;
  for (auto _ : state) {
    for (HWND h = GetWindow(t.parent, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
      if ((GetWindowLongA(h, GWL_STYLE) & WS_TABSTOP) && IsWindowVisible(h) && IsWindowEnabled(h))
        ++stops;
    }
  }
  benchmark::DoNotOptimize(stops);
}
BENCHMARK(BM_TabOrderWalk)->Args({40, 0})->Args({40, 1000})->Args({300, 0})->Args({300, 1000})
    ->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_EnumChildWindows(benchmark::State& state) {
  Tree t(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  int seen = 0;
  for (auto _ : state) {
    EnumChildWindows(t.parent, [](HWND, LPARAM p) -> BOOL {
      ++*reinterpret_cast<int*>(p);
      return TRUE;
    }, reinterpret_cast<LPARAM>(&seen));
  }
  benchmark::DoNotOptimize(seen);
}
BENCHMARK(BM_EnumChildWindows)->Args({40, 0})->Args({40, 1000})->Args({300, 0})->Args({300, 1000})
    ->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

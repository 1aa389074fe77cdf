// A list box with 1,000 and 100,000 items: adding them (to a plain list,
// and to a sorted one in order and out of order), and painting one screen of it, which must
// cost what the items shown cost, whatever the list holds.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <memory>

#include "testsupport/tempdesktop.h"
#include "user/winuser.h"

namespace {

struct Desktop {
  Desktop() { ::setenv("VELMORA_DESKTOP_IDLE_MS", "2000", 1); }
  vlm::test::TempDesktop desktop;
};

// A shown window with a list box of 20 rows.
struct Screen {
  explicit Screen(DWORD style) {
    top = CreateWindowA("ListBox", "", WS_POPUP | WS_VISIBLE | WS_VSCROLL | style, 0, 0, 200, 20 * 13 + 2,
                        nullptr, nullptr, nullptr, nullptr);
  }
  ~Screen() { DestroyWindow(top); }
  // Items "item 0000000" on; shuffled, in an order of a fixed random walk.
  void fill(int n, bool shuffled = false) const {
    char text[32];
    for (int i = 0; i < n; ++i) {
      int k = shuffled ? static_cast<int>((static_cast<long long>(i) * 7919) % n) : i;
      std::snprintf(text, sizeof text, "item %07d", k);
      SendMessageA(top, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
  }
  HWND top = nullptr;
};

void addItems(benchmark::State& state, DWORD style, bool shuffled = false) {
  Desktop d;
  int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    Screen s(style);
    s.fill(n, shuffled);
    benchmark::DoNotOptimize(SendMessageA(s.top, LB_GETCOUNT, 0, 0));
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_ListBoxAdd(benchmark::State& state) { addItems(state, 0); }
void BM_ListBoxAddSorted(benchmark::State& state) { addItems(state, LBS_SORT); }
void BM_ListBoxAddSortedShuffled(benchmark::State& state) { addItems(state, LBS_SORT, true); }
BENCHMARK(BM_ListBoxAdd)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ListBoxAddSorted)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ListBoxAddSortedShuffled)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// One screen painted: the whole list invalidated and painted at once, in
// the middle of the list.
void BM_ListBoxPaintScreen(benchmark::State& state) {
  Desktop d;
  Screen s(0);
  int n = static_cast<int>(state.range(0));
  s.fill(n);
  SendMessageA(s.top, LB_SETTOPINDEX, static_cast<WPARAM>(n / 2), 0);
  SendMessageA(s.top, LB_SETCURSEL, static_cast<WPARAM>(n / 2 + 3), 0);
  UpdateWindow(s.top);
  for (auto _ : state) {
    InvalidateRect(s.top, nullptr, TRUE);
    UpdateWindow(s.top);
  }
}
BENCHMARK(BM_ListBoxPaintScreen)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

// A report-mode list view of 1,000 and 10,000 rows of three columns (a
// subject with an icon, a priority, an originator): filling it, sorting it
// by a column through the program's comparison (as the in-box sorts by the
// clicked column), and painting one screen of it, which must cost what the
// rows shown cost, whatever the list holds.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "comctl/commctrl.h"
#include "testsupport/tempdesktop.h"
#include "user/vlmdrive.h"

namespace {

struct Desktop {
  Desktop() { ::setenv("VELMORA_DESKTOP_IDLE_MS", "2000", 1); }
  vlm::test::TempDesktop desktop;
};

// The rows' texts, in a shuffled order, which the comparison reads through
// each item's data.
struct Rows {
  explicit Rows(int n) {
    char text[48];
    for (int i = 0; i < n; ++i) {
      int k = static_cast<int>((static_cast<long long>(i) * 7919) % n);
      std::snprintf(text, sizeof text, "Work item %07d", k);
      subjects.push_back(text);
      std::snprintf(text, sizeof text, "user%03d", (k * 31) % 997);
      originators.push_back(text);
    }
  }
  std::vector<std::string> subjects, originators;
};

// A shown report list view, 20 rows high, with a small image list.
struct Screen {
  Screen() {
    list = CreateWindowExA(0, WC_LISTVIEW, "", WS_POPUP | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS, 0, 0,
                           420, 20 * 17 + 24, nullptr, nullptr, nullptr, nullptr);
    HIMAGELIST il = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 2, 2);
    ImageList_AddIcon(il, static_cast<HICON>(LoadImageA(nullptr, IDI_APPLICATION, IMAGE_ICON, 16, 16, LR_SHARED)));
    ImageList_AddIcon(il, static_cast<HICON>(LoadImageA(nullptr, IDI_QUESTION, IMAGE_ICON, 16, 16, LR_SHARED)));
    SendMessageA(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(il));
    const char* headings[] = {"Subject", "Priority", "Originator"};
    const int widths[] = {180, 80, 120};
    for (int k = 0; k < 3; ++k) {
      LVCOLUMNA c{};
      c.mask = LVCF_TEXT | LVCF_WIDTH;
      c.pszText = const_cast<char*>(headings[k]);
      c.cx = widths[k];
      SendMessageA(list, LVM_INSERTCOLUMN, static_cast<WPARAM>(k), reinterpret_cast<LPARAM>(&c));
    }
  }
  ~Screen() { DestroyWindow(list); }
  void fill(const Rows& rows) const {
    static const char* const kPriorities[] = {"Low", "Normal", "High"};
    int n = static_cast<int>(rows.subjects.size());
    SendMessageA(list, LVM_SETITEMCOUNT, static_cast<WPARAM>(n), 0);
    for (int i = 0; i < n; ++i) {
      LVITEMA it{};
      it.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
      it.iItem = i;
      it.pszText = const_cast<char*>(rows.subjects[static_cast<size_t>(i)].c_str());
      it.iImage = i % 2;
      it.lParam = i;
      int at = static_cast<int>(SendMessageA(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&it)));
      LVITEMA sub{};
      sub.iSubItem = 1;
      sub.pszText = const_cast<char*>(kPriorities[i % 3]);
      SendMessageA(list, LVM_SETITEMTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&sub));
      sub.iSubItem = 2;
      sub.pszText = const_cast<char*>(rows.originators[static_cast<size_t>(i)].c_str());
      SendMessageA(list, LVM_SETITEMTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&sub));
    }
  }
  HWND list = nullptr;
};

const Rows* sortRows = nullptr;
int CALLBACK byOriginator(LPARAM a, LPARAM b, LPARAM direction) {
  int c = sortRows->originators[static_cast<size_t>(a)].compare(sortRows->originators[static_cast<size_t>(b)]);
  return static_cast<int>(direction) * c;
}

void BM_ListViewFill(benchmark::State& state) {
  Desktop d;
  Rows rows(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    Screen s;
    s.fill(rows);
    benchmark::DoNotOptimize(SendMessageA(s.list, LVM_GETITEMCOUNT, 0, 0));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ListViewFill)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Sorted by the originator column, ascending and descending in turn (a
// click on the column heading, then another).
void BM_ListViewSortByColumn(benchmark::State& state) {
  Desktop d;
  Rows rows(static_cast<int>(state.range(0)));
  Screen s;
  s.fill(rows);
  sortRows = &rows;
  LPARAM direction = 1;
  for (auto _ : state) {
    SendMessageA(s.list, LVM_SORTITEMS, static_cast<WPARAM>(direction), reinterpret_cast<LPARAM>(byOriginator));
    direction = -direction;
  }
  sortRows = nullptr;
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ListViewSortByColumn)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// One screen painted: the whole list invalidated and painted at once, in
// the middle of the list, a row selected.
void BM_ListViewPaintScreen(benchmark::State& state) {
  Desktop d;
  Rows rows(static_cast<int>(state.range(0)));
  Screen s;
  s.fill(rows);
  int middle = static_cast<int>(state.range(0)) / 2;
  SendMessageA(s.list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(middle), FALSE);
  LVITEMA sel{};
  sel.state = sel.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageA(s.list, LVM_SETITEMSTATE, static_cast<WPARAM>(middle - 3), reinterpret_cast<LPARAM>(&sel));
  // A picture first gives the window the image it paints into from then on.
  if (!vlm::user::drive::shot(s.list)) state.SkipWithError("no picture of the list");
  UpdateWindow(s.list);
  for (auto _ : state) {
    InvalidateRect(s.list, nullptr, TRUE);
    UpdateWindow(s.list);
  }
}
BENCHMARK(BM_ListViewPaintScreen)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

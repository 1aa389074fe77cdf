// The address-book strip with a book of 1,000 entries (labels in no order)
// in a column 400 pixels high: the designer's start (the book read, sorted,
// a window made for each entry and the first layout) and one page scrolled
// down or up with the column painted again.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "afx/afxwin.h"
#include "kernel/desktop.h"
#include "registry/winreg.h"
#include "strip/KvAddressBookFile.h"
#include "strip/KvAddressItemArray.h"
#include "strip/KvUIAddrView.h"
#include "testsupport/tempdesktop.h"
#include "xebase/foundation/KvDatabaseDir.h"

namespace {

constexpr int ENTRIES = 1000;

struct Strip {
  Strip() {
    ::setenv("VELMORA_DESKTOP_IDLE_MS", "5000", 1);
    desktop = std::make_unique<vlm::test::TempDesktop>();
    std::string db = desktop->path() + "/db";
    std::filesystem::create_directories(db);
    std::string value = vlm::windowsPath(db);
    RegSetValueA(HKEY_CLASSES_ROOT, "Velmora1.0\\Path\\DB", REG_SZ, value.c_str(), static_cast<DWORD>(value.size() + 1));
    KvDatabaseDir::resetCachedSettings();
    texts = LoadLibraryA((vlm::test::binDir() + "/usdf32.so").c_str());
    AfxSetResourceHandle(texts);
    // Labels in no order: the entry's number with its digits reversed.
    KvAddressBookFile file(KvAddressBookFile::resolvePath(""));
    std::unique_ptr<KvAddressItemArray> book(file.load());
    for (int i = 0; i < ENTRIES; ++i) {
      std::string n = std::to_string(i * 7919 % 100000);
      std::string label = "Person " + std::string(n.rbegin(), n.rend());
      book->insertItem(new KvAddressItemData(nullptr, label.c_str(), "", "", KvAddressItemData::ORDINARY_ITEM));
    }
    file.save(*book);
    frame.CreateEx(0, nullptr, "strip", WS_POPUP | WS_VISIBLE, CRect(0, 0, 120, 400), nullptr, 0);
  }
  ~Strip() {
    view.reset();
    frame.DestroyWindow();
    AfxSetResourceHandle(nullptr);
    if (texts) FreeLibrary(texts);
    KvDatabaseDir::resetCachedSettings();
    desktop.reset();
  }
  void open() {
    view = std::make_unique<KvUIAddrView>(nullptr);
    view->create(&frame, CRect(0, 0, 120, 400));
    view->loadAddressBook(FALSE);
  }
  std::unique_ptr<vlm::test::TempDesktop> desktop;
  HINSTANCE texts = nullptr;
  CWnd frame;
  std::unique_ptr<KvUIAddrView> view;
};

void BM_StripLoadSortLayout(benchmark::State& state) {
  Strip s;
  for (auto _ : state) {
    s.open();
    s.view->UpdateWindow();
    state.PauseTiming();
    if (s.view->getBook()->getSize() != ENTRIES + 2) state.SkipWithError("the book was not read");
    s.view.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StripLoadSortLayout)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_StripScrollOnePage(benchmark::State& state) {
  Strip s;
  s.open();
  s.view->UpdateWindow();
  int page = 0;
  for (auto _ : state) {
    // Down one page, then up again, so every round scrolls a whole page.
    s.view->SendMessage(WM_VSCROLL, (page++ % 2) ? SB_PAGEUP : SB_PAGEDOWN, 0);
    s.view->UpdateWindow();
  }
  state.counters["fit"] = s.view->getFitCount();
}
BENCHMARK(BM_StripScrollOnePage)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

// A dialog of 40 controls made from its template, laid out in dialog units,
// shown and painted into its image, then destroyed: what opening one of the
// system's larger dialogs costs.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <string>

#include "resources/dialogtemplate.h"
#include "testsupport/tempdesktop.h"
#include "user/winuser.h"

namespace {

using vlm::res::DialogControl;
using vlm::res::NameOrOrdinal;

DialogControl control(uint16_t atom, uint32_t style, int x, int y, int cx, int cy, int id, const char16_t* text) {
  DialogControl c;
  c.style = WS_CHILD | WS_VISIBLE | style;
  c.x = static_cast<int16_t>(x), c.y = static_cast<int16_t>(y);
  c.cx = static_cast<int16_t>(cx), c.cy = static_cast<int16_t>(cy);
  c.id = static_cast<uint32_t>(id);
  c.windowClass = NameOrOrdinal::ofOrdinal(atom);
  c.title = NameOrOrdinal::ofName(text);
  return c;
}

// Ten rows of a label, an edit, a check box and a radio button, the
// default and Cancel buttons in the last row taking two of the places.
std::vector<uint8_t> fortyControls() {
  vlm::res::DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  t.cx = 300, t.cy = 200;
  t.title = u"Forty controls";
  t.pointSize = 8;
  t.faceName = u"MS Sans Serif";
  for (int row = 0; row < 10; ++row) {
    int y = 7 + row * 18, id = 100 + row * 4;
    t.controls.push_back(control(vlm::res::kStaticAtom, SS_LEFT, 7, y + 2, 50, 8, id, u"Label:"));
    t.controls.push_back(control(vlm::res::kEditAtom, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 60, y, 100, 12, id + 1,
                                 u"Some text"));
    if (row < 9) {
      t.controls.push_back(control(vlm::res::kButtonAtom, BS_AUTOCHECKBOX | WS_TABSTOP, 170, y, 60, 10, id + 2, u"Check"));
      t.controls.push_back(control(vlm::res::kButtonAtom, BS_AUTORADIOBUTTON, 235, y, 60, 10, id + 3, u"Radio"));
    } else {
      t.controls.push_back(control(vlm::res::kButtonAtom, BS_DEFPUSHBUTTON | WS_TABSTOP, 170, y, 50, 14, IDOK, u"OK"));
      t.controls.push_back(control(vlm::res::kButtonAtom, BS_PUSHBUTTON | WS_TABSTOP, 235, y, 50, 14, IDCANCEL, u"Cancel"));
    }
  }
  return vlm::res::encodeDialog(t);
}

INT_PTR CALLBACK dialogProc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }

void BM_DialogFromTemplate(benchmark::State& state) {
  ::setenv("VELMORA_DESKTOP_IDLE_MS", "2000", 1);
  vlm::test::TempDesktop desktop;
  auto bytes = fortyControls();
  auto* tpl = reinterpret_cast<LPCDLGTEMPLATEA>(bytes.data());
  int children = 0;
  for (auto _ : state) {
    HWND d = CreateDialogIndirectParamA(nullptr, tpl, nullptr, dialogProc, 0);
    ShowWindow(d, SW_SHOW);
    UpdateWindow(d);
    state.PauseTiming();
    children = 0;
    for (HWND h = GetWindow(d, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) ++children;
    DestroyWindow(d);
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    state.ResumeTiming();
  }
  state.counters["controls"] = children;
}
BENCHMARK(BM_DialogFromTemplate)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

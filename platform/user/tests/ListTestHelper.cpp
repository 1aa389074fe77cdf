// A program for the tests of list and combo boxes driven from another
// process: one window with
//   a sorted list of strings (id 10), an extended-selection list (id 11),
//   an owner-drawn sorted list without strings (id 12, 8 colours, 19
//   pixels high), a drop-down list (id 13) and an owner-drawn drop-down
//   list without strings (id 14),
// and a log (a hidden window, id 3) whose text is what the window was
// told: "sel:ID", "dbl:ID", "drop:ID", "ok:ID", "cancel:ID", "close:ID",
// "change:ID" for the notifications, "draw:ID:ITEM:ACTION:STATE" for the
// owner-drawn items' selection and focus drawing.
//
//   list_test_helper TITLE   prints "HWND <window> <log> <10> <11> <12> <13> <14>"
//
// WM_USER+11 clears the log. Its window is shown with item 3 of the
// owner-drawn list selected, for pictures.
#include <cstdio>
#include <string>

#include "ColourItems.h"
#include "user/winuser.h"

namespace {

using namespace vlm::user::test;

HWND logWindow = nullptr;

void note(const std::string& event) {
  if (!logWindow) return;
  char old[4096] = "";
  GetWindowTextA(logWindow, old, sizeof old);
  std::string text = old;
  if (!text.empty()) text += ' ';
  SetWindowTextA(logWindow, (text + event).c_str());
}

std::string id(WPARAM w) { return std::to_string(LOWORD(w)); }

LRESULT CALLBACK proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_MEASUREITEM:
      reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = 19;
      return TRUE;
    case WM_COMPAREITEM: return compareColours(*reinterpret_cast<const COMPAREITEMSTRUCT*>(lParam));
    case WM_DRAWITEM: {
      auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (d->itemAction != ODA_DRAWENTIRE)
        note("draw:" + id(wParam) + ":" + std::to_string(static_cast<int>(d->itemID)) + ":" +
             std::to_string(d->itemAction) + ":" + std::to_string(d->itemState & (ODS_SELECTED | ODS_FOCUS)));
      drawColour(*d);
      return TRUE;
    }
    case WM_COMMAND: {
      static const char* const kListCodes[] = {"", "sel", "dbl"};
      static const char* const kComboCodes[] = {"", "change", "", "", "", "", "", "drop", "close", "ok", "cancel"};
      int ctl = LOWORD(wParam), code = HIWORD(wParam);
      if ((ctl == 13 || ctl == 14) && code >= 1 && code <= 10 && *kComboCodes[code])
        note(std::string(kComboCodes[code]) + ":" + id(wParam));
      else if (ctl >= 10 && ctl <= 12 && code >= 1 && code <= 2)
        note(std::string(kListCodes[code]) + ":" + id(wParam));
      return 0;
    }
    case WM_USER + 11:
      SetWindowTextA(logWindow, "");
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

HWND control(HWND parent, const char* cls, DWORD style, int x, int y, int w, int h, int id) {
  return CreateWindowExA(WS_EX_CLIENTEDGE, cls, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, x, y, w, h, parent,
                         reinterpret_cast<HMENU>(static_cast<LONG_PTR>(id)), nullptr, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: list_test_helper TITLE\n");
    return 2;
  }
  WNDCLASSA wc{};
  wc.lpfnWndProc = proc;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = "ListTestHelper";
  if (!RegisterClassA(&wc)) return 3;
  HWND top = CreateWindowA("ListTestHelper", argv[1], WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, 40, 40, 470, 260,
                           nullptr, nullptr, nullptr, nullptr);
  if (!top) return 4;
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "ListTestLog";
  RegisterClassA(&wc);
  logWindow = CreateWindowA("ListTestLog", "", WS_CHILD, 0, 0, 1, 1, top, reinterpret_cast<HMENU>(3), nullptr, nullptr);
  HWND sorted = control(top, "ListBox", LBS_NOTIFY | LBS_SORT | WS_VSCROLL, 10, 10, 100, 100, 10);
  for (const char* s : {"pear", "Apple", "fig", "banana", "Cherry", "apple", "kiwi", "lime", "mango", "date"})
    SendMessageA(sorted, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  HWND multi = control(top, "ListBox", LBS_NOTIFY | LBS_EXTENDEDSEL | WS_VSCROLL, 10, 120, 100, 90, 11);
  for (int i = 0; i < 30; ++i) {
    std::string s = "line " + std::to_string(i);
    SendMessageA(multi, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str()));
  }
  HWND drawn = control(top, "ListBox", LBS_NOTIFY | LBS_SORT | LBS_OWNERDRAWFIXED | WS_VSCROLL, 120, 10, 130, 99, 12);
  for (const Colour& c : kColours) SendMessageA(drawn, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(&c));
  HWND combo = CreateWindowA("ComboBox", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, 270, 10, 120,
                             120, top, reinterpret_cast<HMENU>(13), nullptr, nullptr);
  for (const char* s : {"one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten"})
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  HWND drawnCombo = CreateWindowA("ComboBox", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST | CBS_SORT |
                                  CBS_OWNERDRAWFIXED | WS_VSCROLL, 270, 60, 140, 150, top,
                                  reinterpret_cast<HMENU>(14), nullptr, nullptr);
  for (const Colour& c : kColours) SendMessageA(drawnCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(&c));
  SendMessageA(drawn, LB_SETCURSEL, 3, 0);
  SendMessageA(drawnCombo, CB_SETCURSEL, 2, 0);
  ShowWindow(top, SW_SHOW);
  UpdateWindow(top);
  std::printf("HWND");
  for (HWND h : {top, logWindow, sorted, multi, drawn, combo, drawnCombo})
    std::printf(" %lu", static_cast<unsigned long>(VLM_HWND_TO_ULONG(h)));
  std::printf("\n");
  std::fflush(stdout);
  MSG m;
  while (GetMessageA(&m, nullptr, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  return 0;
}

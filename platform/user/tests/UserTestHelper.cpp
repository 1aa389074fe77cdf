// A program for the multi-process tests: one window of a given class and
// title, whose procedure answers the tests' messages.
//
//   user_test_helper window CLASS TITLE   prints "HWND <n>" and runs its loop
//   user_test_helper controls CLASS TITLE the same window shown, with children:
//       a button "OK" (id 1), a recorder (id 2) that notes its mouse and key
//       messages, and a log (id 3, hidden) whose text is what happened:
//       events separated by blanks; prints "HWND <window> <ok> <recorder> <log>"
//   user_test_helper dialog LIBRARY ID    the window shown, owning the modal
//       dialog ID of the language library LIBRARY; its edits are writable;
//       a hidden static (id 999) logs the dialog's notifications
//       ("<id>:<code>"), and its owner-drawn lists and combo boxes are
//       filled with colours (ColourItems.h, which logs their owner's
//       messages from the first WM_MEASUREITEM on); prints "HWND <dialog> <log>",
//       and "LOG <its last text>" and "RESULT <n>" when IDOK or IDCANCEL
//       has ended it
//   user_test_helper drawing CLASS TITLE  a window whose client area (320 x
//       240) paints the drawing of gdi's MM_LOENGLISH golden picture;
//       prints "HWND <n>"
//
// Messages of its window:
//   WM_USER+1  answers wParam * 2 (+1000 while its modal loop runs)
//   WM_USER+2  sends WM_USER+1 with lParam to window wParam, answers that + 1
//   WM_USER+3  runs a modal loop until WM_USER+4 arrives, then answers 77
//   WM_USER+5  a timer of lParam ms; after three ticks posts WM_USER+6 with
//              the tick count to window wParam
//   WM_USER+7  dies at once (abort)
//   WM_USER+8  busy: sleeps lParam ms, then answers 8
//   WM_USER+9  (posted) sets its title to "posted:<wParam>"
//   WM_USER+10 disables window wParam (of another process, as a modal loop
//              does), takes the capture and the foreground, then dies
//   WM_USER+11 clears the log
//   WM_USER+12 stops logging (wParam 0) or starts it again (1)
//   WM_USER+13 answers how many WM_COMMANDs the window has had
//   WM_COPYDATA keeps at most 16 bytes, sets the title to
//              "copy:<dwData>:<bytes kept>", answers cbData; with dwData 1
//              it reads the data as a zero-terminated text and sets the
//              title to "copylen:<its length>"
//   WM_GETTEXT while the title starts with "liar": copies the title as
//              asked but answers 100000
//   WM_CLOSE   destroys the window and leaves the loop
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ColourItems.h"
#include "LoEnglishDrawing.h"
#include "user/winuser.h"

namespace {

using vlm::user::test::ColourOwner;

bool inModal = false;
HWND logWindow = nullptr;
bool logging = true;
std::string logged;  // the log's text as last written
int commands = 0;

void note(const std::string& event) {
  if (!logging) return;
  if (!logWindow) {  // a dialog's messages before WM_INITDIALOG: the log starts with them
    logged += (logged.empty() ? "" : " ") + event;
    return;
  }
  char old[4096] = "";
  GetWindowTextA(logWindow, old, sizeof old);
  std::string text = old;
  if (!text.empty()) text += ' ';
  SetWindowTextA(logWindow, (text + event).c_str());
  logged = text + event;
}

std::string point(LPARAM lParam) {
  return std::to_string(static_cast<short>(LOWORD(lParam))) + "," + std::to_string(static_cast<short>(HIWORD(lParam)));
}

std::string flags(WPARAM w) {
  std::string f;
  if (w & MK_SHIFT) f += "s";
  if (w & MK_CONTROL) f += "c";
  return f.empty() ? "" : ":" + f;
}

LRESULT CALLBACK recorderProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_LBUTTONDOWN:
      note("down" + flags(wParam) + "@" + point(lParam));
      if (GetFocus() != hwnd) SetFocus(hwnd);
      return 0;
    case WM_LBUTTONUP: note("up@" + point(lParam)); return 0;
    case WM_LBUTTONDBLCLK: note("dbl" + flags(wParam) + "@" + point(lParam)); return 0;
    case WM_RBUTTONDOWN: note("rdown" + flags(wParam) + "@" + point(lParam)); return 0;
    case WM_RBUTTONUP: note("rup@" + point(lParam)); return 0;
    case WM_MOUSEMOVE:
      if (wParam & MK_LBUTTON) note("drag@" + point(lParam));
      return 0;
    case WM_KEYDOWN: note("key:" + std::to_string(wParam)); return 0;
    case WM_CHAR: note(std::string("char:") + static_cast<char>(wParam)); return 0;
    case WM_SETFOCUS: note("focus"); return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT r;
      GetClientRect(hwnd, &r);
      FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
      FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
      EndPaint(hwnd, &ps);
      return 0;
    }
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}
int ticks = 0;
HWND tickTarget = nullptr;

void setTitle(HWND hwnd, const std::string& t) { SetWindowTextA(hwnd, t.c_str()); }

LRESULT CALLBACK proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_USER + 1:
      return static_cast<LRESULT>(wParam * 2 + (inModal ? 1000 : 0));
    case WM_USER + 2:
      return SendMessageA(reinterpret_cast<HWND>(wParam), WM_USER + 1,
                          static_cast<WPARAM>(lParam), 0) + 1;
    case WM_USER + 3: {
      inModal = true;
      setTitle(hwnd, "modal");
      MSG m;
      while (GetMessageA(&m, nullptr, 0, 0)) {
        if (m.message == WM_USER + 4) break;
        DispatchMessageA(&m);
      }
      inModal = false;
      setTitle(hwnd, "modal done");
      return 77;
    }
    case WM_USER + 5:
      tickTarget = reinterpret_cast<HWND>(wParam);
      ticks = 0;
      SetTimer(hwnd, 7, static_cast<UINT>(lParam), nullptr);
      return 1;
    case WM_TIMER:
      if (wParam == 7 && ++ticks == 3) {
        KillTimer(hwnd, 7);
        PostMessageA(tickTarget, WM_USER + 6, static_cast<WPARAM>(ticks), 0);
      }
      return 0;
    case WM_USER + 7:
      std::abort();
    case WM_USER + 8:
      ::usleep(static_cast<useconds_t>(lParam) * 1000);
      return 8;
    case WM_USER + 9:
      setTitle(hwnd, "posted:" + std::to_string(wParam));
      return 0;
    case WM_GETTEXT: {
      LRESULT copied = DefWindowProcA(hwnd, msg, wParam, lParam);
      char start[5] = "";
      InternalGetWindowText(hwnd, start, sizeof start);
      return std::strcmp(start, "liar") == 0 ? 100000 : copied;
    }
    case WM_COPYDATA: {
      auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
      if (cds->dwData == 1) {
        setTitle(hwnd, "copylen:" + std::to_string(std::strlen(static_cast<const char*>(cds->lpData))));
        return static_cast<LRESULT>(cds->cbData);
      }
      char kept[16];
      size_t n = cds->cbData < sizeof kept ? cds->cbData : sizeof kept;
      std::memcpy(kept, cds->lpData, n);
      setTitle(hwnd, "copy:" + std::to_string(cds->dwData) + ":" + std::string(kept, n));
      return static_cast<LRESULT>(cds->cbData);
    }
    case WM_USER + 10:
      EnableWindow(reinterpret_cast<HWND>(wParam), FALSE);
      SetCapture(hwnd);
      SetForegroundWindow(hwnd);
      std::abort();
    case WM_USER + 11:
      if (logWindow) SetWindowTextA(logWindow, "");
      return 0;
    case WM_USER + 12:
      logging = wParam != 0;
      return 0;
    case WM_COMMAND:
      ++commands;
      note("command:" + std::to_string(LOWORD(wParam)) + ":" + std::to_string(HIWORD(wParam)));
      return 0;
    case WM_USER + 13: return commands;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

// The children of the controls mode; prints the handles.
void addControls(HWND hwnd) {
  WNDCLASSA rc{};
  rc.style = CS_DBLCLKS;
  rc.lpfnWndProc = recorderProc;
  rc.hCursor = LoadCursorA(nullptr, IDC_CROSS);
  rc.lpszClassName = "HelperRecorder";
  RegisterClassA(&rc);
  HWND ok = CreateWindowA("Button", "OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 10, 10, 80, 24,
                          hwnd, reinterpret_cast<HMENU>(1), nullptr, nullptr);
  HWND recorder = CreateWindowA("HelperRecorder", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 100, 10, 150, 100, hwnd,
                                reinterpret_cast<HMENU>(2), nullptr, nullptr);
  logWindow = CreateWindowA("HelperRecorder", "", WS_CHILD, 0, 0, 1, 1, hwnd, reinterpret_cast<HMENU>(3), nullptr, nullptr);
  std::printf("HWND %lu %lu %lu %lu\n", static_cast<unsigned long>(VLM_HWND_TO_ULONG(hwnd)),
              static_cast<unsigned long>(VLM_HWND_TO_ULONG(ok)), static_cast<unsigned long>(VLM_HWND_TO_ULONG(recorder)),
              static_cast<unsigned long>(VLM_HWND_TO_ULONG(logWindow)));
}

INT_PTR CALLBACK dialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  static ColourOwner colours(note);
  if (auto answer = colours.message(msg, wParam, lParam)) return *answer;
  switch (msg) {
    case WM_INITDIALOG: {
      for (HWND h = GetWindow(dlg, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
        char cls[16] = "";
        GetClassNameA(h, cls, sizeof cls);
        if (std::strcmp(cls, "Edit") == 0) SendMessageA(h, EM_SETREADONLY, FALSE, 0);
      }
      ColourOwner::fill(dlg);
      logWindow = CreateWindowA("Static", logged.c_str(), WS_CHILD, 0, 0, 1, 1, dlg, reinterpret_cast<HMENU>(999),
                                nullptr, nullptr);
      std::printf("HWND %lu %lu\n", static_cast<unsigned long>(VLM_HWND_TO_ULONG(dlg)),
                  static_cast<unsigned long>(VLM_HWND_TO_ULONG(logWindow)));
      std::fflush(stdout);
      return TRUE;
    }
    case WM_COMMAND: {
      note(std::to_string(LOWORD(wParam)) + ":" + std::to_string(HIWORD(wParam)));
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) EndDialog(dlg, LOWORD(wParam));
      return TRUE;
    }
    default: return FALSE;
  }
}

LRESULT CALLBACK drawingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      vlm::gdi::test::drawLoEnglishPens(dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

// The window of the drawing mode, its client area the drawing's size.
HWND drawingWindow(const char* cls, const char* title) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = drawingProc;
  wc.lpszClassName = cls;
  if (!RegisterClassA(&wc)) return nullptr;
  RECT r{0, 0, vlm::gdi::test::kLoEnglishWidth, vlm::gdi::test::kLoEnglishHeight};
  AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
  return CreateWindowA(cls, title, WS_OVERLAPPEDWINDOW, 60, 60, r.right - r.left, r.bottom - r.top, nullptr, nullptr,
                       nullptr, nullptr);
}

int runDialog(HWND owner, const char* library, const char* id) {
  HMODULE module = LoadLibraryA(library);
  if (!module) return 5;
  INT_PTR result = DialogBoxParamA(reinterpret_cast<HINSTANCE>(module), MAKEINTRESOURCE(std::atoi(id)), owner,
                                   dialogProc, 0);
  // What is left of the input that ended the dialog is taken, so whoever
  // sent it hears that it was handled.
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  std::printf("LOG %s\nRESULT %ld\n", logged.c_str(), static_cast<long>(result));
  std::fflush(stdout);
  return 0;
}

int loop() {
  MSG m;
  while (GetMessageA(&m, nullptr, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  bool controls = argc == 4 && std::strcmp(argv[1], "controls") == 0;
  bool dialog = argc == 4 && std::strcmp(argv[1], "dialog") == 0;
  bool drawing = argc == 4 && std::strcmp(argv[1], "drawing") == 0;
  if (argc != 4 || (!controls && !dialog && !drawing && std::strcmp(argv[1], "window") != 0)) {
    std::fprintf(stderr, "usage: user_test_helper window|controls|drawing CLASS TITLE | dialog LIBRARY ID\n");
    return 2;
  }
  if (dialog) {
    WNDCLASSA oc{};
    oc.lpfnWndProc = DefWindowProcA;
    oc.lpszClassName = "DialogOwner";
    RegisterClassA(&oc);
    HWND owner = CreateWindowA("DialogOwner", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 400, 300, nullptr,
                               nullptr, nullptr, nullptr);
    return runDialog(owner, argv[2], argv[3]);
  }
  HWND hwnd = nullptr;
  if (drawing) {
    if (!(hwnd = drawingWindow(argv[2], argv[3]))) return 4;
    ShowWindow(hwnd, SW_SHOW);
    UpdateWindow(hwnd);
    std::printf("HWND %lu\n", static_cast<unsigned long>(VLM_HWND_TO_ULONG(hwnd)));
    std::fflush(stdout);
    return loop();
  }
  WNDCLASSA wc{};
  wc.lpfnWndProc = proc;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = argv[2];
  if (!RegisterClassA(&wc)) return 3;
  hwnd = CreateWindowA(argv[2], argv[3], WS_OVERLAPPEDWINDOW, 40, 40, 300, 200, nullptr, nullptr, nullptr, nullptr);
  if (!hwnd) return 4;
  if (controls) {
    addControls(hwnd);
    ShowWindow(hwnd, SW_SHOW);
    UpdateWindow(hwnd);
  } else {
    std::printf("HWND %lu\n", static_cast<unsigned long>(VLM_HWND_TO_ULONG(hwnd)));
  }
  std::fflush(stdout);
  return loop();
}

// A program for the tests that drive the common controls from another
// process as a user would (through vlmctl). Its log (a hidden child, id 3)
// gathers, as words in its text, what the controls told the program.
//
//   comctl_test_helper controls   a frame with a toolbar (id 50, the strip
//       of comctltestpages.so), a tab control (10), an edit (11) with an
//       up-down (12, years 1996 to 2038), a progress bar (20), an
//       animation (40) and a status bar (30) whose panes show the keyboard
//       indicators; prints "HWND <frame> <log> <tabs> <edit> <spin>
//       <toolbar> <status>"
//   comctl_test_helper sheet      a window that shows the property sheet
//       "Step properties" (pages General, Deadline and Agent of
//       comctltestpages.so) when it gets WM_USER+20, and notes the sheet's
//       answer; prints "HWND <window> <log>"
//
// Words: "selchanging:10:selN", "selchange:10:selN", "click:10" (tabs);
// "delta:12:POS:DELTA", "vscroll:CODE:POS" (the up-down); "begindrag:CMD",
// "enddrag:CMD", "command:CMD", "flyby:CMD" (the toolbar; its hot button's
// prompt goes to the status bar); "init:PAGE", "setactive:PAGE",
// "killactive:PAGE", "apply:PAGE:OK", "querycancel:PAGE", "reset:PAGE",
// "result:N" (the sheet). Messages: WM_USER+11 clears the log; WM_USER+12
// (wParam) makes the frame refuse TCN_SELCHANGING; WM_USER+13 notes the
// tabs' rectangles ("tabs:l,t,r,b;..."), asked in the program itself.
#include <cstdio>
#include <string>
#include <vector>

#include "comctl/commctrl.h"
#include "kernel/winbase.h"
#include "resources/winresrc.h"

namespace {

constexpr int kLog = 3, kTabs = 10, kEdit = 11, kSpin = 12, kProgress = 20, kStatus = 30, kAnimation = 40,
              kToolbar = 50;
constexpr int kGeneral = 300, kDeadline = 301, kAgent = 302, kDays = 312, kStrip = 400;

HWND logWindow = nullptr;
HINSTANCE resources = nullptr;
bool refuseTabChange = false;

void note(const std::string& event) {
  if (!logWindow) return;
  char old[8192] = "";
  GetWindowTextA(logWindow, old, sizeof old);
  std::string text = old;
  if (!text.empty()) text += ' ';
  SetWindowTextA(logWindow, (text + event).c_str());
}

std::string str(long long v) { return std::to_string(v); }

const char* promptOf(int command) {
  switch (command) {
    case 57600: return "Creates a new workflow";
    case 57601: return "Opens a workflow";
    case 57603: return "Saves the workflow";
    default: return "";
  }
}

// Sets the indicator panes from the lock keys, as a frame does when idle.
void showIndicators(HWND frame) {
  HWND status = GetDlgItem(frame, kStatus);
  const struct {
    int vk;
    const char* text;
  } indicators[] = {{VK_CAPITAL, "CAP"}, {VK_NUMLOCK, "NUM"}, {VK_SCROLL, "SCRL"}};
  for (int i = 0; i < 3; ++i)
    SendMessageA(status, SB_SETTEXT, i + 1,
                 reinterpret_cast<LPARAM>((GetKeyState(indicators[i].vk) & 1) ? indicators[i].text : ""));
}

LRESULT frameNotify(HWND frame, NMHDR* n) {
  std::string id = str(static_cast<long long>(n->idFrom));
  auto sel = [&] { return ":sel" + str(SendMessageA(n->hwndFrom, TCM_GETCURSEL, 0, 0)); };
  switch (n->code) {
    case TCN_SELCHANGING: note("selchanging:" + id + sel()); return refuseTabChange;
    case TCN_SELCHANGE: note("selchange:" + id + sel()); return 0;
    case NM_CLICK: note("click:" + id); return 0;
    case UDN_DELTAPOS: {
      auto* u = reinterpret_cast<NMUPDOWN*>(n);
      note("delta:" + id + ":" + str(u->iPos) + ":" + str(u->iDelta));
      return 0;
    }
    case TBN_BEGINDRAG: note("begindrag:" + str(reinterpret_cast<NMTOOLBAR*>(n)->iItem)); return 0;
    case TBN_ENDDRAG: note("enddrag:" + str(reinterpret_cast<NMTOOLBAR*>(n)->iItem)); return 0;
    case TBN_HOTITEMCHANGE: {
      // The fly-by text: the hot button's prompt in the status bar's simple
      // mode, the panes back when the mouse leaves the buttons.
      auto* h = reinterpret_cast<NMTBHOTITEM*>(n);
      HWND status = GetDlgItem(frame, kStatus);
      bool leaving = h->dwFlags & HICF_LEAVING;
      SendMessageA(status, SB_SIMPLE, !leaving, 0);
      if (!leaving) SendMessageA(status, SB_SETTEXT, SB_SIMPLEID, reinterpret_cast<LPARAM>(promptOf(h->idNew)));
      note("flyby:" + str(leaving ? 0 : h->idNew));
      return 0;
    }
    default: return 0;
  }
}

void noteTabs(HWND frame) {
  HWND tabs = GetDlgItem(frame, kTabs);
  std::string text = "tabs:";
  for (int i = 0; i < SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0); ++i) {
    RECT r{};
    SendMessageA(tabs, TCM_GETITEMRECT, i, reinterpret_cast<LPARAM>(&r));
    text += (i ? ";" : "") + str(r.left) + "," + str(r.top) + "," + str(r.right) + "," + str(r.bottom);
  }
  note(text);
}

// ---- the property sheet ----

const char* pageName(HWND page) {
  static const char* const kNames[] = {"General", "Deadline", "Agent"};
  return kNames[GetWindowLongPtrA(page, DWLP_USER)];
}

INT_PTR CALLBACK pageProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case WM_INITDIALOG:
      SetWindowLongPtrA(h, DWLP_USER, reinterpret_cast<PROPSHEETPAGEA*>(l)->lParam);
      note(std::string("init:") + pageName(h));
      return TRUE;
    case WM_COMMAND:
      if (HIWORD(w) == EN_CHANGE) SendMessageA(GetParent(h), PSM_CHANGED, reinterpret_cast<WPARAM>(h), 0);
      return FALSE;
    case WM_NOTIFY: {
      auto* n = reinterpret_cast<PSHNOTIFY*>(l);
      std::string page = pageName(h);
      LRESULT r = 0;
      switch (n->hdr.code) {
        case PSN_SETACTIVE: note("setactive:" + page); break;
        case PSN_KILLACTIVE: {
          note("killactive:" + page);
          // The deadline keeps its page while its days are no number.
          BOOL ok = TRUE;
          if (GetWindowLongPtrA(h, DWLP_USER) == 1) GetDlgItemInt(h, kDays, &ok, FALSE);
          r = ok ? FALSE : TRUE;
          break;
        }
        case PSN_APPLY: note("apply:" + page + ":" + str(n->lParam)); break;
        case PSN_QUERYCANCEL: note("querycancel:" + page); break;
        case PSN_RESET: note("reset:" + page); break;
        default: return FALSE;
      }
      SetWindowLongPtrA(h, DWLP_MSGRESULT, r);
      return TRUE;
    }
    default: return FALSE;
  }
}

INT_PTR showSheet(HWND owner) {
  PROPSHEETPAGEA pages[3]{};
  const int templates[] = {kGeneral, kDeadline, kAgent};
  for (int i = 0; i < 3; ++i) {
    pages[i].dwSize = sizeof(PROPSHEETPAGEA);
    pages[i].hInstance = resources;
    pages[i].pszTemplate = MAKEINTRESOURCE(templates[i]);
    pages[i].pfnDlgProc = pageProc;
    pages[i].lParam = i;
  }
  PROPSHEETHEADERA h{};
  h.dwSize = sizeof h;
  h.dwFlags = PSH_PROPSHEETPAGE;
  h.hwndParent = owner;
  h.pszCaption = "Step properties";
  h.nPages = 3;
  h.ppsp = pages;
  return PropertySheetA(&h);
}

// ---- the windows ----

LRESULT CALLBACK proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_NOTIFY: return frameNotify(hwnd, reinterpret_cast<NMHDR*>(lParam));
    case WM_COMMAND:
      if (reinterpret_cast<HWND>(lParam) == GetDlgItem(hwnd, kToolbar)) note("command:" + str(LOWORD(wParam)));
      return 0;
    case WM_VSCROLL:
      note("vscroll:" + str(LOWORD(wParam)) + ":" + str(static_cast<short>(HIWORD(wParam))));
      return 0;
    case WM_SIZE:
      // A frame passes its size on to its bars.
      SendMessageA(GetDlgItem(hwnd, kToolbar), TB_AUTOSIZE, 0, 0);
      SendMessageA(GetDlgItem(hwnd, kStatus), WM_SIZE, wParam, lParam);
      return 0;
    case WM_USER + 11: SetWindowTextA(logWindow, ""); return 0;
    case WM_USER + 12: refuseTabChange = wParam != 0; return 0;
    case WM_USER + 13: noteTabs(hwnd); return 0;
    case WM_USER + 20: note("result:" + str(showSheet(hwnd))); return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

HWND control(HWND parent, LPCSTR cls, LPCSTR text, DWORD style, int x, int y, int w, int h, int id, DWORD ex = 0) {
  return CreateWindowExA(ex, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
}

void makeControls(HWND frame) {
  HWND toolbar = control(frame, TOOLBARCLASSNAME, "", 0, 0, 0, 0, 0, kToolbar);
  SendMessageA(toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  SendMessageA(toolbar, TB_SETBITMAPSIZE, 0, MAKELPARAM(16, 16));
  TBADDBITMAP strip{resources, kStrip};
  SendMessageA(toolbar, TB_ADDBITMAP, 3, reinterpret_cast<LPARAM>(&strip));
  TBBUTTON buttons[5]{};
  const int commands[] = {57600, 57601, 57603, 0, 12446};
  for (int i = 0; i < 5; ++i) {
    buttons[i].iBitmap = i == 3 ? 0 : i % 3;
    buttons[i].idCommand = commands[i];
    buttons[i].fsState = i == 3 ? 0 : TBSTATE_ENABLED;
    buttons[i].fsStyle = i == 3 ? TBSTYLE_SEP : i == 4 ? TBSTYLE_CHECK : TBSTYLE_BUTTON;
  }
  SendMessageA(toolbar, TB_ADDBUTTONS, 5, reinterpret_cast<LPARAM>(buttons));

  HWND tabs = control(frame, WC_TABCONTROL, "", WS_TABSTOP, 10, 40, 300, 150, kTabs);
  for (const char* text : {"General", "Deadline", "Agent"}) {
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<char*>(text);
    SendMessageA(tabs, TCM_INSERTITEM, SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0), reinterpret_cast<LPARAM>(&item));
  }
  control(frame, "Edit", "", WS_TABSTOP, 320, 40, 70, 22, kEdit, WS_EX_CLIENTEDGE);
  HWND spin = control(frame, UPDOWN_CLASS, "",
                      UDS_AUTOBUDDY | UDS_ALIGNRIGHT | UDS_SETBUDDYINT | UDS_ARROWKEYS | UDS_NOTHOUSANDS, 0, 0, 16, 22,
                      kSpin);
  SendMessageA(spin, UDM_SETRANGE, 0, MAKELPARAM(2038, 1996));
  SendMessageA(spin, UDM_SETPOS, 0, MAKELPARAM(1999, 0));
  HWND progress = control(frame, PROGRESS_CLASS, "", 0, 320, 74, 120, 16, kProgress);
  SendMessageA(progress, PBM_SETPOS, 40, 0);
  HWND animation = control(frame, ANIMATE_CLASS, "", ACS_TRANSPARENT, 320, 100, 10, 10, kAnimation);
  char path[1024] = "";
  GetModuleFileNameA(nullptr, path, sizeof path);
  std::string dir = path;
  dir = dir.substr(0, dir.find_last_of("/\\") + 1);
  SendMessageA(animation, ACM_OPEN, 0, reinterpret_cast<LPARAM>((dir + "send.avi").c_str()));
  HWND status = control(frame, STATUSCLASSNAME, "Ready", 0, 0, 0, 0, 0, kStatus);
  int rights[] = {250, 300, 350, -1};
  SendMessageA(status, SB_SETPARTS, 4, reinterpret_cast<LPARAM>(rights));
  showIndicators(frame);
}

}  // namespace

int main(int argc, char** argv) {
  std::string mode = argc == 2 ? argv[1] : "";
  if (mode != "controls" && mode != "sheet") {
    std::fprintf(stderr, "usage: comctl_test_helper controls|sheet\n");
    return 2;
  }
  InitCommonControls();
  resources = reinterpret_cast<HINSTANCE>(LoadLibraryA("COMCTLTESTPAGES.DLL"));
  if (!resources) return 3;
  WNDCLASSA wc{};
  wc.lpfnWndProc = proc;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = "ComctlTestHelper";
  if (!RegisterClassA(&wc)) return 4;
  bool controls = mode == "controls";
  HWND frame = CreateWindowA("ComctlTestHelper", controls ? "Comctl controls" : "Sheet owner",
                             WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN, 40, 40, 470, 290, nullptr,
                             nullptr, nullptr, nullptr);
  if (!frame) return 5;
  logWindow = CreateWindowA("Static", "", WS_CHILD, 0, 0, 1, 1, frame, reinterpret_cast<HMENU>(kLog), nullptr, nullptr);
  if (controls) makeControls(frame);
  ShowWindow(frame, SW_SHOW);
  UpdateWindow(frame);
  std::printf("HWND");
  std::vector<int> shown = {0, kLog};
  if (controls) shown.insert(shown.end(), {kTabs, kEdit, kSpin, kToolbar, kStatus});
  for (int id : shown) {
    HWND h = id ? GetDlgItem(frame, id) : frame;
    std::printf(" %lu", static_cast<unsigned long>(VLM_HWND_TO_ULONG(h)));
  }
  std::printf("\n");
  std::fflush(stdout);
  MSG m;
  while (GetMessageA(&m, nullptr, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
    if (controls && (m.message == WM_KEYUP || m.message == WM_SYSKEYUP)) showIndicators(frame);
  }
  return 0;
}

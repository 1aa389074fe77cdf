// Property sheets: a dialog of the standard class made from a template of
// its own (its caption and the pages' font), holding a tab control, the
// pages and the OK, Cancel, Apply and Help buttons, laid out in pixels once
// the pages' sizes are known. The sheet's state lives in a table by window,
// so the window's own extra bytes stay the program's (a class library that
// subclasses the sheet keeps using them). Pages are made when first shown
// and told of what happens through WM_NOTIFY; their answers decide whether
// the sheet moves on. Ctrl+Tab reaches the sheet through the modal loop's
// message filter, or through PSM_ISDIALOGMESSAGE for a modeless sheet.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ControlSupport.h"
#include "PropertyPage.h"
#include "resources/winresrc.h"

namespace vlm::comctl {

namespace {

// In dialog units of the sheet's font.
constexpr int kMargin = 7;
constexpr int kButtonWidth = 50, kButtonHeight = 14, kButtonGap = 4;

struct Sheet {
  HWND window = nullptr;
  HWND tab = nullptr;
  DWORD flags = 0;
  HINSTANCE module = nullptr;
  PFNPROPSHEETCALLBACK callback = nullptr;
  std::vector<HPROPSHEETPAGE> pages;
  int current = -1;
  int start = 0;
  std::string startTitle;  // PSH_USEPSTARTPAGE
  std::string caption;
  RECT display{};          // where pages stand, in the sheet's client area
  bool modal = true;
  bool closed = false;     // OK or Cancel has ended it
  bool applied = false;    // some changes were applied
  INT_PTR restart = 0;     // ID_PSRESTARTWINDOWS or ID_PSREBOOTSYSTEM asked for
};

using SheetPtr = std::shared_ptr<Sheet>;

std::mutex sheetsMutex;
std::map<HWND, SheetPtr>& sheets() {
  static std::map<HWND, SheetPtr> m;
  return m;
}

SheetPtr sheetOf(HWND hwnd) {
  std::lock_guard lock(sheetsMutex);
  auto it = sheets().find(hwnd);
  return it == sheets().end() ? nullptr : it->second;
}

// ---- telling the pages ----

LRESULT tellPage(const Sheet& s, HPROPSHEETPAGE p, UINT code, LPARAM lParam = 0) {
  if (!p || !p->window) return 0;
  PSHNOTIFY n{};
  n.hdr.hwndFrom = s.window;
  n.hdr.idFrom = 0;
  n.hdr.code = code;
  n.lParam = lParam;
  return SendMessageA(p->window, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
}

HPROPSHEETPAGE currentPage(const Sheet& s) {
  return s.current >= 0 && s.current < static_cast<int>(s.pages.size()) ? s.pages[s.current] : nullptr;
}

// Whether the shown page lets itself be left.
bool leaveCurrent(Sheet& s) { return !tellPage(s, currentPage(s), PSN_KILLACTIVE); }

void updateApply(const Sheet& s) {
  bool any = false;
  for (HPROPSHEETPAGE p : s.pages) any = any || p->changed;
  if (HWND apply = GetDlgItem(s.window, ID_APPLY_NOW)) EnableWindow(apply, any);
}

void updateHelp(const Sheet& s) {
  HPROPSHEETPAGE p = currentPage(s);
  if (HWND help = GetDlgItem(s.window, IDHELP)) EnableWindow(help, p && (p->page()->dwFlags & PSP_HASHELP));
}

// Shows page i (made if need be), the one shown before hidden. The
// caller has asked the old page already.
bool show(Sheet& s, int i) {
  if (i < 0 || i >= static_cast<int>(s.pages.size())) return false;
  HPROPSHEETPAGE p = s.pages[i];
  if (!p->window) {
    if (!makePageWindow(p, s.window)) return false;
    SetWindowPos(p->window, s.tab, s.display.left, s.display.top, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
  }
  HPROPSHEETPAGE old = currentPage(s);
  s.current = i;
  SendMessageA(s.tab, TCM_SETCURSEL, static_cast<WPARAM>(i), 0);
  tellPage(s, p, PSN_SETACTIVE);
  if (p->window) ShowWindow(p->window, SW_SHOW);
  if (old && old != p && old->window) ShowWindow(old->window, SW_HIDE);
  updateHelp(s);
  return true;
}

// Another page chosen by the program or the keys: the shown one asked first.
bool choose(Sheet& s, int i) {
  if (i < 0 || i >= static_cast<int>(s.pages.size())) return false;
  if (i == s.current) return true;
  if (!leaveCurrent(s)) return false;
  return show(s, i);
}

// Every page made so far applies its changes; false when one refuses them
// (its answer decides which page is shown).
bool applyAll(Sheet& s, bool ok) {
  if (!leaveCurrent(s)) return false;
  int from = s.current;
  for (size_t i = 0; i < s.pages.size(); ++i) {
    LRESULT r = tellPage(s, s.pages[i], PSN_APPLY, ok ? TRUE : FALSE);
    if (r == PSNRET_INVALID_NOCHANGEPAGE) {
      if (s.current != from) show(s, from);
      return false;
    }
    if (r == PSNRET_INVALID) {
      show(s, static_cast<int>(i));
      return false;
    }
  }
  for (HPROPSHEETPAGE p : s.pages) p->changed = false;
  s.applied = true;
  updateApply(s);
  return true;
}

void close(Sheet& s) {
  s.closed = true;
  if (s.modal) EndDialog(s.window, s.restart ? s.restart : (s.applied ? 1 : 0));
}

void pressOk(Sheet& s) {
  if (applyAll(s, true)) close(s);
}

void pressCancel(Sheet& s) {
  if (tellPage(s, currentPage(s), PSN_QUERYCANCEL)) return;
  for (HPROPSHEETPAGE p : s.pages) tellPage(s, p, PSN_RESET);
  close(s);
}

void pressApply(Sheet& s) {
  HWND apply = GetDlgItem(s.window, ID_APPLY_NOW);
  if (apply && !IsWindowEnabled(apply)) return;
  applyAll(s, false);
}

// ---- pages added and taken away ----

void addTab(Sheet& s, int at, HPROPSHEETPAGE p) {
  std::string title = pageTitle(p);
  TCITEMA item{};
  item.mask = TCIF_TEXT;
  item.pszText = title.data();
  SendMessageA(s.tab, TCM_INSERTITEM, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&item));
}

int indexOf(const Sheet& s, WPARAM index, LPARAM page) {
  if (page) {
    for (size_t i = 0; i < s.pages.size(); ++i)
      if (s.pages[i] == reinterpret_cast<HPROPSHEETPAGE>(page)) return static_cast<int>(i);
    return -1;
  }
  return index < s.pages.size() ? static_cast<int>(index) : -1;
}

void removePage(Sheet& s, int i) {
  if (i < 0 || i >= static_cast<int>(s.pages.size())) return;
  HPROPSHEETPAGE p = s.pages[i];
  if (i == s.current) {
    // Another page takes its place first; with none left, nothing shows.
    int next = i > 0 ? i - 1 : 1;
    if (next < static_cast<int>(s.pages.size()))
      show(s, next);
    else
      s.current = -1;
  }
  s.pages.erase(s.pages.begin() + i);
  SendMessageA(s.tab, TCM_DELETEITEM, static_cast<WPARAM>(i), 0);
  if (s.current > i) --s.current;
  if (s.current >= 0) SendMessageA(s.tab, TCM_SETCURSEL, static_cast<WPARAM>(s.current), 0);
  releasePage(p);
  updateApply(s);
}

// ---- the sheet's window ----

std::string titleOf(HINSTANCE module, DWORD flags, LPCSTR textOrId) {
  std::string text = textOf(module, textOrId);
  return (flags & PSH_PROPTITLE) ? "Properties for " + text : text;
}

RECT dialogUnits(HWND sheet, int l, int t, int r, int b) {
  RECT rc{l, t, r, b};
  MapDialogRect(sheet, &rc);
  return rc;
}

HWND makeControl(HWND sheet, LPCSTR cls, LPCSTR text, DWORD style, int id) {
  HWND h = CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, 0, 0, 10, 10, sheet,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  SendMessageA(h, WM_SETFONT, static_cast<WPARAM>(SendMessageA(sheet, WM_GETFONT, 0, 0)), FALSE);
  return h;
}

// The tab control round the largest page, the buttons in a row under it at
// the right, the sheet round both, over its owner's middle.
void layout(Sheet& s) {
  RECT page{0, 0, 0, 0};
  for (HPROPSHEETPAGE p : s.pages)
    if (auto t = pageTemplate(p)) {
      RECT r = dialogUnits(s.window, 0, 0, t->cx, t->cy);
      page.right = std::max(page.right, r.right);
      page.bottom = std::max(page.bottom, r.bottom);
    }
  RECT margin = dialogUnits(s.window, 0, 0, kMargin, kMargin);
  RECT button = dialogUnits(s.window, 0, 0, kButtonWidth, kButtonHeight);
  RECT gap = dialogUnits(s.window, 0, 0, kButtonGap, kButtonGap);
  // The tab control's size for that display area: its rows depend on its
  // width, which the display area fixes.
  RECT tab = page;
  for (int pass = 0; pass < 2; ++pass) {
    tab = page;
    SendMessageA(s.tab, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&tab));
    OffsetRect(&tab, margin.right - tab.left, margin.bottom - tab.top);
    MoveWindow(s.tab, tab.left, tab.top, tab.right - tab.left, tab.bottom - tab.top, FALSE);
  }
  s.display = tab;
  SendMessageA(s.tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&s.display));
  int y = tab.bottom + margin.bottom, x = tab.right;
  for (int id : {IDHELP, ID_APPLY_NOW, IDCANCEL, IDOK}) {
    HWND b = GetDlgItem(s.window, id);
    if (!b) continue;
    x -= button.right;
    MoveWindow(b, x, y, button.right, button.bottom, FALSE);
    x -= gap.right;
  }
  RECT frame{0, 0, tab.right + margin.right, y + button.bottom + margin.bottom};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongA(s.window, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongA(s.window, GWL_EXSTYLE)));
  int w = frame.right - frame.left, h = frame.bottom - frame.top;
  RECT around{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (HWND owner = GetWindow(s.window, GW_OWNER)) GetWindowRect(owner, &around);
  int left = std::max(0, (around.left + around.right - w) / 2), top = std::max(0, (around.top + around.bottom - h) / 2);
  SetWindowPos(s.window, nullptr, left, top, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
}

int startIndex(const Sheet& s) {
  if (!s.startTitle.empty()) {
    for (size_t i = 0; i < s.pages.size(); ++i)
      if (pageTitle(s.pages[i]) == s.startTitle) return static_cast<int>(i);
    return 0;
  }
  return s.start >= 0 && s.start < static_cast<int>(s.pages.size()) ? s.start : 0;
}

void initialise(Sheet& s) {
  SetWindowTextA(s.window, s.caption.c_str());
  s.tab = makeControl(s.window, WC_TABCONTROL, "", WS_CLIPSIBLINGS | TCS_MULTILINE, IDC_PROPSHEET_TAB);
  makeControl(s.window, "Button", "OK", BS_DEFPUSHBUTTON, IDOK);
  makeControl(s.window, "Button", "Cancel", BS_PUSHBUTTON, IDCANCEL);
  if (!(s.flags & PSH_NOAPPLYNOW)) EnableWindow(makeControl(s.window, "Button", "&Apply", BS_PUSHBUTTON, ID_APPLY_NOW), FALSE);
  if (s.flags & PSH_HASHELP) makeControl(s.window, "Button", "Help", BS_PUSHBUTTON, IDHELP);
  SendMessageA(s.window, DM_SETDEFID, IDOK, 0);
  for (size_t i = 0; i < s.pages.size(); ++i) addTab(s, static_cast<int>(i), s.pages[i]);
  layout(s);
  int first = startIndex(s);
  if (!show(s, first)) {
    for (size_t i = 0; i < s.pages.size() && s.current < 0; ++i) show(s, static_cast<int>(i));
  }
  // The focus goes to the page's first control, else the tabs.
  HPROPSHEETPAGE p = currentPage(s);
  HWND focus = p && p->window ? GetNextDlgTabItem(p->window, nullptr, FALSE) : nullptr;
  SetFocus(focus ? focus : s.tab);
  if ((s.flags & PSH_USECALLBACK) && s.callback) s.callback(s.window, PSCB_INITIALIZED, 0);
}

// Ctrl+Tab, Ctrl+Page Down and their backward forms move between pages.
bool pageKeys(Sheet& s, const MSG& m) {
  if (m.message != WM_KEYDOWN || !(GetKeyState(VK_CONTROL) & 0x8000)) return false;
  if (m.hwnd != s.window && !IsChild(s.window, m.hwnd)) return false;
  bool back;
  if (m.wParam == VK_TAB)
    back = GetKeyState(VK_SHIFT) & 0x8000;
  else if (m.wParam == VK_NEXT || m.wParam == VK_PRIOR)
    back = m.wParam == VK_PRIOR;
  else
    return false;
  int n = static_cast<int>(s.pages.size());
  if (n > 1) choose(s, (s.current + (back ? n - 1 : 1)) % n);
  return true;
}

// The message filter of the modal loops of this thread while sheets are up.
thread_local HHOOK filterHook = nullptr;
thread_local int filterUsers = 0;

LRESULT CALLBACK filterProc(int code, WPARAM wParam, LPARAM lParam) {
  if (code >= 0) {
    auto* m = reinterpret_cast<MSG*>(lParam);
    HWND root = m && m->hwnd ? GetAncestor(m->hwnd, GA_ROOT) : nullptr;
    if (SheetPtr s = root ? sheetOf(root) : nullptr)
      if (pageKeys(*s, *m)) return TRUE;
  }
  return CallNextHookEx(filterHook, code, wParam, lParam);
}

void useFilter(bool on) {
  if (on && filterUsers++ == 0) filterHook = SetWindowsHookExA(WH_MSGFILTER, filterProc, nullptr, GetCurrentThreadId());
  if (!on && --filterUsers == 0 && filterHook) {
    UnhookWindowsHookEx(filterHook);
    filterHook = nullptr;
  }
}

LRESULT sheetMessage(Sheet& s, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case PSM_SETCURSEL: return choose(s, indexOf(s, wParam, lParam));
    case PSM_SETCURSELID:
      for (size_t i = 0; i < s.pages.size(); ++i) {
        const PROPSHEETPAGEA* page = s.pages[i]->page();
        if (!(page->dwFlags & PSP_DLGINDIRECT) && page->pszTemplate == reinterpret_cast<LPCSTR>(lParam))
          return choose(s, static_cast<int>(i));
      }
      return FALSE;
    case PSM_ADDPAGE: {
      if (!lParam || s.pages.size() >= MAXPROPPAGES) return FALSE;
      auto p = reinterpret_cast<HPROPSHEETPAGE>(lParam);
      s.pages.push_back(p);
      addTab(s, static_cast<int>(s.pages.size()) - 1, p);
      if (s.current < 0) show(s, static_cast<int>(s.pages.size()) - 1);
      return TRUE;
    }
    case PSM_REMOVEPAGE: removePage(s, indexOf(s, wParam, lParam)); return 0;
    case PSM_CHANGED:
    case PSM_UNCHANGED:
      for (HPROPSHEETPAGE p : s.pages)
        if (p->window == reinterpret_cast<HWND>(wParam)) p->changed = msg == PSM_CHANGED;
      updateApply(s);
      return 0;
    case PSM_RESTARTWINDOWS: s.restart = ID_PSRESTARTWINDOWS; return 0;
    case PSM_REBOOTSYSTEM: s.restart = ID_PSREBOOTSYSTEM; return 0;
    case PSM_CANCELTOCLOSE:
      if (HWND cancel = GetDlgItem(s.window, IDCANCEL)) EnableWindow(cancel, FALSE);
      if (HWND ok = GetDlgItem(s.window, IDOK)) SetWindowTextA(ok, "Close");
      return 0;
    case PSM_QUERYSIBLINGS:
      for (HPROPSHEETPAGE p : s.pages)
        if (p->window)
          if (LRESULT r = SendMessageA(p->window, PSM_QUERYSIBLINGS, wParam, lParam)) return r;
      return 0;
    case PSM_APPLY: return applyAll(s, false);
    case PSM_SETTITLEA:
      SetWindowTextA(s.window, titleOf(s.module, static_cast<DWORD>(wParam), reinterpret_cast<LPCSTR>(lParam)).c_str());
      return 0;
    case PSM_PRESSBUTTON: {
      static const int kIds[] = {0, 0, 0, IDOK, ID_APPLY_NOW, IDCANCEL, IDHELP};
      if (wParam >= std::size(kIds) || !kIds[wParam]) return FALSE;
      HWND b = GetDlgItem(s.window, kIds[wParam]);
      if (b && !IsWindowEnabled(b)) return FALSE;
      SendMessageA(s.window, WM_COMMAND, MAKEWPARAM(kIds[wParam], BN_CLICKED), reinterpret_cast<LPARAM>(b));
      return TRUE;
    }
    case PSM_GETTABCONTROL: return reinterpret_cast<LRESULT>(s.tab);
    case PSM_GETCURRENTPAGEHWND: {
      HPROPSHEETPAGE p = currentPage(s);
      return s.closed || !p ? 0 : reinterpret_cast<LRESULT>(p->window);
    }
    case PSM_ISDIALOGMESSAGE: {
      auto* m = reinterpret_cast<MSG*>(lParam);
      if (!m) return FALSE;
      return pageKeys(s, *m) || IsDialogMessageA(s.window, m);
    }
    default: return 0;
  }
}

// The answer of a message the sheet's procedure handled.
INT_PTR answer(HWND hwnd, LRESULT r) {
  SetWindowLongPtrA(hwnd, DWLP_MSGRESULT, r);
  return TRUE;
}

INT_PTR CALLBACK sheetProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    auto made = *reinterpret_cast<SheetPtr*>(lParam);
    made->window = hwnd;
    {
      std::lock_guard lock(sheetsMutex);
      sheets()[hwnd] = made;
    }
    useFilter(true);
    initialise(*made);
    return FALSE;
  }
  SheetPtr s = sheetOf(hwnd);
  if (!s) return FALSE;
  if (msg >= PSM_SETCURSEL && msg <= PSM_GETCURRENTPAGEHWND) {
    // A page, a title or a message of another process means nothing here.
    bool pointer = msg == PSM_ADDPAGE || msg == PSM_SETTITLEA || msg == PSM_ISDIALOGMESSAGE;
    if (pointer && fromAnotherProcess()) return answer(hwnd, 0);
    return answer(hwnd, sheetMessage(*s, msg, wParam, lParam));
  }
  switch (msg) {
    case WM_COMMAND:
      if (HIWORD(wParam) != BN_CLICKED) return FALSE;
      switch (LOWORD(wParam)) {
        case IDOK: pressOk(*s); return TRUE;
        case IDCANCEL: pressCancel(*s); return TRUE;
        case ID_APPLY_NOW: pressApply(*s); return TRUE;
        case IDHELP: tellPage(*s, currentPage(*s), PSN_HELP); return TRUE;
        default: return FALSE;
      }
    case WM_NOTIFY: {
      auto* n = reinterpret_cast<NMHDR*>(lParam);
      if (n->hwndFrom != s->tab) return FALSE;
      if (n->code == TCN_SELCHANGING) return answer(hwnd, leaveCurrent(*s) ? FALSE : TRUE);
      if (n->code == TCN_SELCHANGE) {
        int i = static_cast<int>(SendMessageA(s->tab, TCM_GETCURSEL, 0, 0));
        if (!show(*s, i)) SendMessageA(s->tab, TCM_SETCURSEL, static_cast<WPARAM>(s->current), 0);
        return answer(hwnd, 0);
      }
      return FALSE;
    }
    case WM_CLOSE: pressCancel(*s); return TRUE;
    case WM_DESTROY: {
      std::vector<HPROPSHEETPAGE> pages;
      pages.swap(s->pages);
      for (HPROPSHEETPAGE p : pages) releasePage(p);
      useFilter(false);
      std::lock_guard lock(sheetsMutex);
      sheets().erase(hwnd);
      return FALSE;
    }
    default: return FALSE;
  }
}

// The sheet's own template: its caption, the first page's font, no
// controls (they are made once the pages' sizes are known).
std::vector<uint8_t> sheetTemplate(const Sheet& s, bool modeless) {
  res::DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_3DLOOK | WS_CLIPCHILDREN | (modeless ? WS_VISIBLE : 0);
  t.cx = 200;
  t.cy = 150;
  for (HPROPSHEETPAGE p : s.pages)
    if (auto pt = pageTemplate(p); pt && (pt->style & DS_SETFONT)) {
      t.style |= DS_SETFONT;
      t.pointSize = pt->pointSize;
      t.faceName = pt->faceName;
      break;
    }
  return res::encodeDialog(t);
}

}  // namespace

}  // namespace vlm::comctl

using namespace vlm::comctl;

INT_PTR WINAPI PropertySheetA(LPCPROPSHEETHEADERA lppsph) {
  constexpr DWORD kSmallest = offsetof(PROPSHEETHEADERA, pfnCallback);
  if (!lppsph || lppsph->dwSize < kSmallest || lppsph->nPages > MAXPROPPAGES || (lppsph->nPages && !lppsph->ppsp)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  const PROPSHEETHEADERA& h = *lppsph;
  auto s = std::make_shared<Sheet>();
  s->flags = h.dwFlags;
  s->module = h.hInstance;
  if (h.dwSize >= sizeof(PROPSHEETHEADERA)) s->callback = h.pfnCallback;
  s->modal = !(h.dwFlags & PSH_MODELESS);
  s->caption = titleOf(h.hInstance, h.dwFlags, h.pszCaption);
  if (h.dwFlags & PSH_USEPSTARTPAGE)
    s->startTitle = textOf(h.hInstance, h.pStartPage);
  else
    s->start = static_cast<int>(h.nStartPage);
  // The pages: structures one after another, each as long as it says, or
  // handles made before.
  const auto* next = reinterpret_cast<const uint8_t*>(h.ppsp);
  for (UINT i = 0; i < h.nPages; ++i) {
    HPROPSHEETPAGE p = nullptr;
    if (h.dwFlags & PSH_PROPSHEETPAGE) {
      auto* page = reinterpret_cast<LPCPROPSHEETPAGEA>(next);
      p = CreatePropertySheetPageA(page);
      if (p) next += page->dwSize;
    } else {
      p = h.phpage[i];
    }
    if (!p) {
      for (HPROPSHEETPAGE made : s->pages) releasePage(made);
      SetLastError(ERROR_INVALID_PARAMETER);
      return -1;
    }
    s->pages.push_back(p);
  }
  std::vector<uint8_t> tpl = sheetTemplate(*s, !s->modal);
  if ((h.dwFlags & PSH_USECALLBACK) && s->callback) s->callback(nullptr, PSCB_PRECREATE, reinterpret_cast<LPARAM>(tpl.data()));
  auto* dlg = reinterpret_cast<LPCDLGTEMPLATEA>(tpl.data());
  auto param = reinterpret_cast<LPARAM>(&s);
  INT_PTR r = s->modal ? DialogBoxIndirectParamA(h.hInstance, dlg, h.hwndParent, sheetProc, param)
                       : reinterpret_cast<INT_PTR>(CreateDialogIndirectParamA(h.hInstance, dlg, h.hwndParent, sheetProc, param));
  // A sheet that never came to be leaves its pages to be released here.
  if (!s->window) {
    for (HPROPSHEETPAGE p : s->pages) releasePage(p);
    return -1;
  }
  return r;
}

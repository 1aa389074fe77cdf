// The dialog keyboard: IsDialogMessage and the walks through the tab order
// and through a group that Tab, Shift-Tab and the arrow keys follow. The
// tab order is the children's z-order; the controls of a child with
// WS_EX_CONTROLPARENT (a page of a property sheet) take its place in it.
#include <cctype>
#include <vector>

#include "dialogs/DialogState.h"

using namespace vlm::user;

namespace {

std::vector<HWND> childrenOf(HWND dlg) {
  std::vector<HWND> all;
  for (HWND h = GetWindow(dlg, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) all.push_back(h);
  return all;
}

DWORD styleOf(HWND h) { return static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE)); }
// A control the keyboard can reach: shown and enabled itself (its dialog
// may not be shown yet).
bool reachable(HWND h) { return (styleOf(h) & (WS_VISIBLE | WS_DISABLED)) == WS_VISIBLE; }

// The controls the tab order goes through, in order, with those of the
// shown and enabled control parents in their place.
void addTabControls(HWND parent, std::vector<HWND>& out, int depth = 0) {
  for (HWND h : childrenOf(parent)) {
    bool container = (GetWindowLongA(h, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) && depth < 16;
    if (!container)
      out.push_back(h);
    else if (reachable(h))
      addTabControls(h, out, depth + 1);
  }
}

// The entry of `list` that is `ctl` or holds it (a control inside a
// control steps as its outer control).
HWND entryOf(const std::vector<HWND>& list, HWND dlg, HWND ctl) {
  for (; ctl && ctl != dlg && (styleOf(ctl) & WS_CHILD); ctl = GetParent(ctl))
    for (HWND h : list)
      if (h == ctl) return h;
  return nullptr;
}

// The first candidate after `from` (or before it), wrapping round; `from`
// itself when no other answers, null when it does not answer either.
template <class Fits>
HWND step(const std::vector<HWND>& list, HWND from, bool previous, Fits fits) {
  if (list.empty()) return nullptr;
  size_t n = list.size(), at = n;
  for (size_t i = 0; i < n; ++i)
    if (list[i] == from) at = i;
  for (size_t k = 1; k <= n; ++k) {
    size_t i = at == n ? (previous ? n - k : k - 1) : (previous ? (at + n - k) % n : (at + k) % n);
    if (fits(list[i])) return list[i];
  }
  return nullptr;
}

UINT dlgCode(HWND h, const MSG* m) {
  return h ? static_cast<UINT>(SendMessageA(h, WM_GETDLGCODE, m ? m->wParam : 0, reinterpret_cast<LPARAM>(m))) : 0;
}

// Return: the focused push button, else the dialog's default button (IDOK
// when the dialog names none); nothing when that button is disabled.
void pressDefault(HWND dlg, HWND focus) {
  HWND button = nullptr;
  int id = 0;
  if (focus && (dlgCode(focus, nullptr) & DLGC_DEFPUSHBUTTON) && IsChild(dlg, focus)) {
    button = focus;
    id = GetDlgCtrlID(focus);
  } else {
    LRESULT def = SendMessageA(dlg, DM_GETDEFID, 0, 0);
    id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
    button = GetDlgItem(dlg, id);
  }
  if (button && !IsWindowEnabled(button)) return;
  SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

void pressCancel(HWND dlg) {
  HWND cancel = GetDlgItem(dlg, IDCANCEL);
  if (cancel && !IsWindowEnabled(cancel)) return;
  SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
}

// An arrow key: the next control of the group gets the focus; an automatic
// radio button reached so is checked (and tells its parent).
void arrowInGroup(HWND dlg, HWND focus, bool previous) {
  HWND to = GetNextDlgGroupItem(dlg, focus, previous);
  if (!to || to == focus) return;
  focusDialogControl(dlg, to);
  if ((dlgCode(to, nullptr) & DLGC_RADIOBUTTON) && (styleOf(to) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
    SendMessageA(to, BM_CLICK, 0, 0);
}

// The character after a lone '&' of a control's text: its mnemonic.
char mnemonicOf(HWND h) {
  char text[256] = "";
  GetWindowTextA(h, text, sizeof text);
  for (const char* p = text; *p; ++p) {
    if (*p != '&') continue;
    if (p[1] == '&') {
      ++p;
      continue;
    }
    return static_cast<char>(std::tolower(static_cast<unsigned char>(p[1])));
  }
  return 0;
}

// A mnemonic typed (Alt and a letter, or the letter alone where the focus
// takes no characters): the control it marks after the focus, in tab
// order. A button is pressed; a label gives the focus to the control after
// it.
bool mnemonic(HWND dlg, HWND focus, char typed) {
  std::vector<HWND> list;
  addTabControls(dlg, list);
  char ch = static_cast<char>(std::tolower(static_cast<unsigned char>(typed)));
  HWND from = focus ? entryOf(list, dlg, focus) : nullptr;
  HWND found = step(list, from, false, [&](HWND h) { return reachable(h) && mnemonicOf(h) == ch; });
  if (!found) return false;
  UINT code = dlgCode(found, nullptr);
  if (code & DLGC_STATIC) {
    HWND next = step(list, found, false, [](HWND h) { return (styleOf(h) & WS_TABSTOP) && reachable(h); });
    if (next) focusDialogControl(dlg, next);
    return true;
  }
  focusDialogControl(dlg, found);
  if (code & DLGC_BUTTON) SendMessageA(found, BM_CLICK, 0, 0);
  return true;
}

bool keyDown(HWND dlg, MSG* m) {
  HWND focus = m->hwnd;
  UINT code = dlgCode(focus, m);
  if (code & DLGC_WANTMESSAGE) return false;
  bool shift = GetKeyState(VK_SHIFT) < 0;
  switch (m->wParam) {
    case VK_TAB:
      if (code & DLGC_WANTTAB) return false;
      focusDialogControl(dlg, GetNextDlgTabItem(dlg, focus, shift));
      return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
      if (code & DLGC_WANTARROWS) return false;
      arrowInGroup(dlg, focus, m->wParam == VK_LEFT || m->wParam == VK_UP);
      return true;
    case VK_RETURN: pressDefault(dlg, focus); return true;
    case VK_ESCAPE: pressCancel(dlg); return true;
    default: return false;
  }
}

}  // namespace

HWND WINAPI GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious) {
  std::vector<HWND> list;
  addTabControls(hDlg, list);
  HWND from = hCtl ? entryOf(list, hDlg, hCtl) : nullptr;
  HWND found = step(list, from, bPrevious != FALSE, [](HWND h) { return (styleOf(h) & WS_TABSTOP) && reachable(h); });
  return found ? found : from;
}

HWND WINAPI GetNextDlgGroupItem(HWND hDlg, HWND hCtl, BOOL bPrevious) {
  // The group is among the control's siblings, in the dialog or in the
  // control parent that holds it.
  std::vector<HWND> list;
  addTabControls(hDlg, list);
  HWND from = hCtl ? entryOf(list, hDlg, hCtl) : nullptr;
  if (!from) return nullptr;
  auto all = childrenOf(GetParent(from));
  size_t at = 0;
  while (at < all.size() && all[at] != from) ++at;
  if (at == all.size()) return nullptr;
  size_t first = at;
  while (first > 0 && !(styleOf(all[first]) & WS_GROUP)) --first;
  size_t end = at + 1;
  while (end < all.size() && !(styleOf(all[end]) & WS_GROUP)) ++end;
  std::vector<HWND> group(all.begin() + static_cast<long>(first), all.begin() + static_cast<long>(end));
  HWND found = step(group, from, bPrevious != FALSE, reachable);
  return found ? found : from;
}

BOOL WINAPI IsDialogMessageA(HWND hDlg, LPMSG lpMsg) {
  if (!hDlg || !lpMsg || !lpMsg->hwnd) return FALSE;
  if (lpMsg->hwnd != hDlg && !IsChild(hDlg, lpMsg->hwnd)) return FALSE;
  switch (lpMsg->message) {
    case WM_KEYDOWN:
      if (keyDown(hDlg, lpMsg)) return TRUE;
      break;
    case WM_SYSCHAR:
      if (mnemonic(hDlg, lpMsg->hwnd, static_cast<char>(lpMsg->wParam))) return TRUE;
      break;
    case WM_CHAR:
      if (lpMsg->wParam > ' ' && !(dlgCode(lpMsg->hwnd, lpMsg) & (DLGC_WANTCHARS | DLGC_WANTMESSAGE)) &&
          mnemonic(hDlg, lpMsg->hwnd, static_cast<char>(lpMsg->wParam)))
        return TRUE;
      break;
    default: break;
  }
  TranslateMessage(lpMsg);
  DispatchMessageA(lpMsg);
  return TRUE;
}

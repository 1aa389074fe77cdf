// The dialog class's procedure. A dialog procedure sees each message first:
// what it answers TRUE for is done, and the answer is DWLP_MSGRESULT's (or,
// for the messages whose answer is a value of their own, what it
// returned); the rest is the dialog's default handling here, then
// DefWindowProc's.
#include "dialogs/DialogCreation.h"
#include "dialogs/DialogState.h"

using namespace vlm::user;

namespace {

DLGPROC procOf(HWND dlg) { return reinterpret_cast<DLGPROC>(GetWindowLongPtrA(dlg, DWLP_DLGPROC)); }

// Messages whose answer is the dialog procedure's own return value.
bool answersDirectly(UINT msg) {
  // The WM_CTLCOLOR* messages are one run of numbers.
  if (msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC) return true;
  return msg == WM_COMPAREITEM || msg == WM_INITDIALOG;
}

bool ownsFocus(HWND dlg, HWND focus) { return focus && IsChild(dlg, focus); }

void restoreFocus(HWND dlg, const DialogStatePtr& s) {
  HWND f = s ? s->savedFocus : nullptr;
  if (!f || !IsWindow(f) || !IsChild(dlg, f) || !IsWindowEnabled(f) || !IsWindowVisible(f))
    f = GetNextDlgTabItem(dlg, nullptr, FALSE);
  if (f) focusDialogControl(dlg, f);
}

// WM_NEXTDLGCTL: to the control in wParam (lParam TRUE), or to the next or
// previous tab stop (wParam TRUE: previous).
void nextControl(HWND dlg, WPARAM wParam, LPARAM lParam) {
  HWND to = LOWORD(lParam) ? reinterpret_cast<HWND>(wParam)
                           : GetNextDlgTabItem(dlg, GetFocus(), wParam != 0);
  if (to && IsChild(dlg, to)) focusDialogControl(dlg, to);
}

// The close box and Alt+F4 are Cancel: WM_COMMAND IDCANCEL, unless the
// dialog's Cancel button is disabled.
void closeAsCancel(HWND dlg) {
  HWND cancel = GetDlgItem(dlg, IDCANCEL);
  if (cancel && !IsWindowEnabled(cancel)) return;
  PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
}

LRESULT defaultHandling(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  DialogStatePtr s = dialogState(dlg);
  switch (msg) {
    case WM_NCCREATE: {
      PendingDialog p = takePendingDialog();
      DialogStatePtr made = addDialogState(dlg);
      made->modal = p.modal;
      SetWindowLongPtrA(dlg, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(p.proc));
      return DefWindowProcA(dlg, msg, wParam, lParam);
    }
    case WM_NCDESTROY:
      if (s && s->ownsFont) DeleteObject(s->font);
      dropDialogState(dlg);
      return DefWindowProcA(dlg, msg, wParam, lParam);
    case WM_INITDIALOG: return TRUE;
    case WM_SETFONT:
      if (s) s->font = reinterpret_cast<HFONT>(wParam);
      return 0;
    case WM_GETFONT: return s ? reinterpret_cast<LRESULT>(s->font) : 0;
    case WM_ERASEBKGND: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      HBRUSH brush = reinterpret_cast<HBRUSH>(SendMessageA(dlg, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(dlg)));
      RECT r;
      GetClientRect(dlg, &r);
      FillRect(dc, &r, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
      return 1;
    }
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        if (s && ownsFocus(dlg, GetFocus())) s->savedFocus = GetFocus();
      } else if (!HIWORD(wParam)) {
        restoreFocus(dlg, s);
      }
      return 0;
    case WM_SETFOCUS: restoreFocus(dlg, s); return 0;
    case WM_SHOWWINDOW:
      if (!wParam && s && ownsFocus(dlg, GetFocus())) s->savedFocus = GetFocus();
      return DefWindowProcA(dlg, msg, wParam, lParam);
    case WM_CLOSE: closeAsCancel(dlg); return 0;
    case WM_NEXTDLGCTL: nextControl(dlg, wParam, lParam); return 0;
    case DM_GETDEFID: return s && s->defId ? MAKELONG(s->defId, DC_HASDEFID) : 0;
    case DM_SETDEFID:
      if (s) s->defId = static_cast<WORD>(wParam);
      updateDefaultButton(dlg, GetFocus());
      return TRUE;
    case DM_REPOSITION: return 0;
    case WM_GETDLGCODE: return 0;
    default: return DefWindowProcA(dlg, msg, wParam, lParam);
  }
}

}  // namespace

LRESULT WINAPI DefDlgProcA(HWND hDlg, UINT Msg, WPARAM wParam, LPARAM lParam) {
  if (Msg != WM_NCCREATE) {
    if (DLGPROC proc = procOf(hDlg)) {
      SetWindowLongPtrA(hDlg, DWLP_MSGRESULT, 0);
      INT_PTR r = proc(hDlg, Msg, wParam, lParam);
      if (answersDirectly(Msg) && (r || Msg == WM_INITDIALOG)) return r;
      if (r) return IsWindow(hDlg) ? GetWindowLongPtrA(hDlg, DWLP_MSGRESULT) : 0;
      if (!IsWindow(hDlg)) return 0;
    }
  }
  return defaultHandling(hDlg, Msg, wParam, lParam);
}

// Modeless and modal dialogs from templates, and EndDialog. A modal dialog
// disables its owner and runs its own loop until EndDialog (or until it is
// destroyed, or WM_QUIT comes, which is posted again for the loop outside).
#include "dialogs/DialogCreation.h"
#include "dialogs/DialogState.h"

using namespace vlm::user;

namespace {

// A control or child window passed as parent is traced up to its top-level window, so that the
// modal loop disables that whole window and not just one part of it.
HWND ownerOf(HWND parent) {
  if (!parent) return nullptr;
  HWND root = GetAncestor(parent, GA_ROOT);
  return root ? root : parent;
}

}  // namespace

INT_PTR vlm::user::runModalDialog(HINSTANCE instance, const vlm::res::DialogTemplate& t, HWND parent, DLGPROC proc,
                                  LPARAM param) {
  HWND owner = ownerOf(parent);
  HWND dlg = createDialog(instance, t, owner, proc, param, true);
  if (!dlg) return -1;
  // Holding the shared pointer keeps the state readable after its table entry is dropped; the
  // return at the end reads it once the window is gone.
  DialogStatePtr state = dialogState(dlg);
  bool disabled = false;
  // WM_INITDIALOG has already run inside createDialog and may have called EndDialog; then the
  // owner stays enabled, nothing is shown here and the loop is skipped. An owner found already
  // disabled is not noted, so it is not enabled on the way out.
  if (!state->ended && owner && IsWindowEnabled(owner)) {
    EnableWindow(owner, FALSE);
    disabled = true;
  }
  if (!state->ended) {
    ShowWindow(dlg, SW_SHOWNORMAL);
    UpdateWindow(dlg);
  }
  MSG m;
  while (!state->ended && IsWindow(dlg)) {
    // With no window filter the thread's other windows keep getting their messages;
    // IsDialogMessageA turns those down and they are dispatched below.
    BOOL got = GetMessageA(&m, nullptr, 0, 0);
    if (got <= 0) {
      if (got == 0) PostQuitMessage(static_cast<int>(m.wParam));
      break;
    }
    if (!CallMsgFilterA(&m, MSGF_DIALOGBOX) && !IsDialogMessageA(dlg, &m)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
  }
  // The owner comes back before the dialog goes, so the activation falls
  // to it.
  if (disabled && IsWindow(owner)) EnableWindow(owner, TRUE);
  if (IsWindow(dlg)) {
    if (owner && GetActiveWindow() == dlg) SetActiveWindow(owner);
    DestroyWindow(dlg);
  }
  return state->ended ? state->result : -1;
}

namespace {

// The template readers have already set the last error when they return nothing, so only the -1 is
// added.
INT_PTR runModal(HINSTANCE instance, const std::optional<vlm::res::DialogTemplate>& t, HWND parent, DLGPROC proc,
                 LPARAM param) {
  return t ? runModalDialog(instance, *t, parent, proc, param) : -1;
}

}  // namespace

HWND WINAPI CreateDialogParamA(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc,
                               LPARAM dwInitParam) {
  auto t = dialogResource(hInstance, lpTemplateName);
  // The parent goes in as given, not its root, because a WS_CHILD template is placed in that very
  // window.
  return t ? createDialog(hInstance, *t, hWndParent, lpDialogFunc, dwInitParam, false) : nullptr;
}

HWND WINAPI CreateDialogIndirectParamA(HINSTANCE hInstance, LPCDLGTEMPLATEA lpTemplate, HWND hWndParent,
                                       DLGPROC lpDialogFunc, LPARAM dwInitParam) {
  auto t = dialogInMemory(lpTemplate);
  return t ? createDialog(hInstance, *t, hWndParent, lpDialogFunc, dwInitParam, false) : nullptr;
}

INT_PTR WINAPI DialogBoxParamA(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc,
                               LPARAM dwInitParam) {
  return runModal(hInstance, dialogResource(hInstance, lpTemplateName), hWndParent, lpDialogFunc, dwInitParam);
}

INT_PTR WINAPI DialogBoxIndirectParamA(HINSTANCE hInstance, LPCDLGTEMPLATEA hDialogTemplate, HWND hWndParent,
                                       DLGPROC lpDialogFunc, LPARAM dwInitParam) {
  return runModal(hInstance, dialogInMemory(hDialogTemplate), hWndParent, lpDialogFunc, dwInitParam);
}

// Only records the end: runModalDialog destroys a modal dialog after its loop, while a modeless
// one is hidden and still exists. A second call before the loop looks replaces the result.
BOOL WINAPI EndDialog(HWND hDlg, INT_PTR nResult) {
  DialogStatePtr s = dialogState(hDlg);
  if (!s) return FALSE;
  s->ended = true;
  s->result = nResult;
  if (!s->modal) {
    ShowWindow(hDlg, SW_HIDE);
    return TRUE;
  }
  // Wakes the modal loop if it waits.
  PostMessageA(hDlg, WM_NULL, 0, 0);
  return TRUE;
}

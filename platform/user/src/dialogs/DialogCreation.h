// Making a dialog and its controls from a template.
#pragma once

#include "resources/dialogtemplate.h"
#include "user/winuser.h"

namespace vlm::user {

// The dialog, made and initialised (WM_SETFONT, WM_INITDIALOG, the first
// focus) but not yet shown; null when it or one of its controls could not
// be made.
HWND createDialog(HINSTANCE instance, const res::DialogTemplate& t, HWND owner, DLGPROC proc,
                  LPARAM param, bool modal);

// A modal dialog's whole life (DialogBoxParam): -1 when it could not be
// made.
INT_PTR runModalDialog(HINSTANCE instance, const res::DialogTemplate& t, HWND parent, DLGPROC proc, LPARAM param);

// The template named in a module's resources, read within the resource's
// bytes; nothing when it is missing (ERROR_RESOURCE_NAME_NOT_FOUND) or
// malformed (ERROR_INVALID_DATA).
std::optional<res::DialogTemplate> dialogResource(HINSTANCE instance, LPCSTR name);
// A template in the program's own memory, read as far as its layout says.
std::optional<res::DialogTemplate> dialogInMemory(LPCDLGTEMPLATEA t);

// The dialog procedure the dialog being made gets at WM_NCCREATE, before
// its first message reaches it.
struct PendingDialog {
  DLGPROC proc = nullptr;
  bool modal = false;
};
PendingDialog takePendingDialog();

}  // namespace vlm::user

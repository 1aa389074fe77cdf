// What the dialog manager keeps of each dialog of the process: its font
// and dialog units, the default button's id, the control that had the focus
// when the dialog was last active, and how a modal dialog ended. Kept by
// handle, from WM_NCCREATE to WM_NCDESTROY; a dialog's own class may be any
// class whose procedure passes on to DefDlgProc.
#pragma once

#include <memory>

#include "user/winuser.h"

namespace vlm::user {

struct DialogState {
  HFONT font = nullptr;
  bool ownsFont = false;
  SIZE units{};        // base units: average character width and height
  WORD defId = IDOK;   // the default push button: the template's, or DM_SETDEFID's
  HWND savedFocus = nullptr;
  bool modal = false;
  bool ended = false;
  INT_PTR result = 0;
};

using DialogStatePtr = std::shared_ptr<DialogState>;

// The dialog's state; null for a window that is no dialog.
DialogStatePtr dialogState(HWND dlg);
DialogStatePtr addDialogState(HWND dlg);
void dropDialogState(HWND dlg);

// The base units of a font (the system font for null): the average width
// of the letters A..Z and a..z, rounded, and the character height.
SIZE baseUnitsOf(HFONT font);

// The dialog whose control this is: the nearest ancestor (or the window
// itself) that is a dialog; null when there is none.
HWND dialogOf(HWND hwnd);

// Gives the dialog's push buttons their looks for the focus now on
// `focus`: a focused push button looks the default, else the dialog's
// default button does.
void updateDefaultButton(HWND dlg, HWND focus);

// Moves the focus to a control of the dialog as the keyboard does: an edit
// has its text selected.
void focusDialogControl(HWND dlg, HWND ctl);

}  // namespace vlm::user

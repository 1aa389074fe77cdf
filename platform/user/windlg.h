// Dialogs and the standard controls' messages (button, static, edit,
// scroll bar), included by user/winuser.h.
//
// A dialog is made from a template in the plain or extended layout
// (resources/dialogtemplate.h): its size and its controls' are in dialog
// units of the dialog's font (a horizontal unit is a quarter of the font's
// average character width, a vertical one an eighth of its height). The
// dialog and every control get WM_SETFONT with that font, then the dialog
// procedure gets WM_INITDIALOG. Dialog procedures answer TRUE for what they
// handled (the answer itself goes in DWLP_MSGRESULT); DefDlgProc does the
// rest.
#pragma once

// ---- dialogs ------------------------------------------------------------------

typedef INT_PTR(CALLBACK* DLGPROC)(HWND, UINT, WPARAM, LPARAM);

// The standard dialog class.
#define WC_DIALOG "#32770"
#define DLGWINDOWEXTRA 30
#define DWLP_MSGRESULT 0
#define DWLP_DLGPROC 8
#define DWLP_USER 16
#define DWL_MSGRESULT DWLP_MSGRESULT

#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
#define DM_REPOSITION (WM_USER + 2)
#define DC_HASDEFID 0x534B

// Answers to WM_GETDLGCODE: what a control takes of the keys the dialog
// would otherwise use itself.
#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTTAB 0x0002
#define DLGC_WANTALLKEYS 0x0004
#define DLGC_WANTMESSAGE 0x0004
#define DLGC_HASSETSEL 0x0008
#define DLGC_DEFPUSHBUTTON 0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_RADIOBUTTON 0x0040
#define DLGC_WANTCHARS 0x0080
#define DLGC_STATIC 0x0100
#define DLGC_BUTTON 0x2000

#pragma pack(push, 2)
typedef struct {
  DWORD style;
  DWORD dwExtendedStyle;
  WORD cdit;
  short x;
  short y;
  short cx;
  short cy;
} DLGTEMPLATE, *LPDLGTEMPLATEA;
#pragma pack(pop)
typedef const DLGTEMPLATE* LPCDLGTEMPLATEA;

extern "C" {
// A modeless dialog from the template named in `hInstance`'s resources
// (a template read from the resource is bounded by the resource's size;
// one given by pointer is the program's own and is read as far as its
// layout says). NULL when the template is missing or malformed
// (ERROR_RESOURCE_NAME_NOT_FOUND, ERROR_INVALID_DATA), or when a control
// cannot be made (unless DS_NOFAILCREATE). A dialog whose template has
// WS_VISIBLE is shown after WM_INITDIALOG.
HWND WINAPI CreateDialogParamA(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent,
                               DLGPROC lpDialogFunc, LPARAM dwInitParam);
HWND WINAPI CreateDialogIndirectParamA(HINSTANCE hInstance, LPCDLGTEMPLATEA lpTemplate, HWND hWndParent,
                                       DLGPROC lpDialogFunc, LPARAM dwInitParam);
// A modal dialog: its owner (the top-level window of hWndParent) is
// disabled while the dialog's own loop runs (IsDialogMessage for every
// message), until EndDialog; then the owner is enabled again and the dialog
// destroyed. Answers EndDialog's result, or -1 when it could not be made.
// A WM_QUIT taken by the loop ends it and is posted again.
INT_PTR WINAPI DialogBoxParamA(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent,
                               DLGPROC lpDialogFunc, LPARAM dwInitParam);
INT_PTR WINAPI DialogBoxIndirectParamA(HINSTANCE hInstance, LPCDLGTEMPLATEA hDialogTemplate, HWND hWndParent,
                                       DLGPROC lpDialogFunc, LPARAM dwInitParam);
// Ends a modal dialog's loop with the result (the dialog may call it from
// any of its handlers, WM_INITDIALOG included); a modeless dialog is only
// hidden.
BOOL WINAPI EndDialog(HWND hDlg, INT_PTR nResult);
LRESULT WINAPI DefDlgProcA(HWND hDlg, UINT Msg, WPARAM wParam, LPARAM lParam);
// The dialog keyboard for a message of the dialog or its controls, which is
// then handled (TRUE) or not the dialog's (FALSE): Tab and Shift-Tab move
// the focus through the WS_TABSTOP controls in z-order, the arrow keys
// through the controls of a group (an automatic radio button is checked as
// it is reached), Return is the default button's (DM_GETDEFID; a focused
// push button is the default meanwhile), Escape is IDCANCEL's; a control
// answering WM_GETDLGCODE with WANTTAB, WANTARROWS, WANTCHARS or
// WANTALLKEYS keeps those keys. Everything else is translated and
// dispatched.
BOOL WINAPI IsDialogMessageA(HWND hDlg, LPMSG lpMsg);
// The next (or previous) visible, enabled WS_TABSTOP control after hCtl in
// z-order, wrapping round; hCtl itself when there is no other.
HWND WINAPI GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious);
// The same within hCtl's group: from the control with WS_GROUP at or before
// it up to the next one with WS_GROUP.
HWND WINAPI GetNextDlgGroupItem(HWND hDlg, HWND hCtl, BOOL bPrevious);
// A direct child by control id (ERROR_CONTROL_ID_NOT_FOUND).
HWND WINAPI GetDlgItem(HWND hDlg, int nIDDlgItem);
BOOL WINAPI SetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPCSTR lpString);
UINT WINAPI GetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPSTR lpString, int cchMax);
BOOL WINAPI SetDlgItemInt(HWND hDlg, int nIDDlgItem, UINT uValue, BOOL bSigned);
// The item's text as a number (blanks around it allowed); *lpTranslated
// FALSE and 0 when it is none or out of range.
UINT WINAPI GetDlgItemInt(HWND hDlg, int nIDDlgItem, BOOL* lpTranslated, BOOL bSigned);
BOOL WINAPI CheckDlgButton(HWND hDlg, int nIDButton, UINT uCheck);
UINT WINAPI IsDlgButtonChecked(HWND hDlg, int nIDButton);
// Checks nIDCheckButton and unchecks the other buttons nIDFirst..nIDLast.
BOOL WINAPI CheckRadioButton(HWND hDlg, int nIDFirstButton, int nIDLastButton, int nIDCheckButton);
LRESULT WINAPI SendDlgItemMessageA(HWND hDlg, int nIDDlgItem, UINT Msg, WPARAM wParam, LPARAM lParam);
// Dialog units of the dialog's font into pixels.
BOOL WINAPI MapDialogRect(HWND hDlg, LPRECT lpRect);
// The base units of the system font: width in the low word, height in the
// high word.
LONG WINAPI GetDialogBaseUnits(void);
}

#define CreateDialogA(inst, name, parent, proc) CreateDialogParamA(inst, name, parent, proc, 0)
#define CreateDialogIndirectA(inst, tpl, parent, proc) CreateDialogIndirectParamA(inst, tpl, parent, proc, 0)
#define DialogBoxA(inst, name, parent, proc) DialogBoxParamA(inst, name, parent, proc, 0)
#define DialogBoxIndirectA(inst, tpl, parent, proc) DialogBoxIndirectParamA(inst, tpl, parent, proc, 0)
#define CreateDialog CreateDialogA
#define CreateDialogIndirect CreateDialogIndirectA
#define CreateDialogParam CreateDialogParamA
#define CreateDialogIndirectParam CreateDialogIndirectParamA
#define DialogBox DialogBoxA
#define DialogBoxIndirect DialogBoxIndirectA
#define DialogBoxParam DialogBoxParamA
#define DialogBoxIndirectParam DialogBoxIndirectParamA
#define DefDlgProc DefDlgProcA
#define IsDialogMessage IsDialogMessageA
#define SetDlgItemText SetDlgItemTextA
#define GetDlgItemText GetDlgItemTextA
#define SendDlgItemMessage SendDlgItemMessageA

// The owner-drawn controls' ODT_, ODA_ and ODS_ values and DRAWITEMSTRUCT are
// in user/winuser.h, beside the list box's.

// ---- buttons, more -------------------------------------------------------------

// The pushed and focused looks of a button; BM_SETSTYLE changes its kind
// (the default-button look), redrawing when lParam is TRUE; BM_SETIMAGE
// gives a BS_BITMAP or BS_ICON button its picture (IMAGE_BITMAP or
// IMAGE_ICON in wParam). An owner-drawn button asks its parent with
// WM_DRAWITEM (ODS_SELECTED while pushed, ODS_FOCUS with the focus).
#define BM_GETSTATE 0x00F2
#define BM_SETSTATE 0x00F3
#define BM_SETSTYLE 0x00F4
#define BM_GETIMAGE 0x00F6
#define BM_SETIMAGE 0x00F7
#define BST_PUSHED 0x0004
#define BST_FOCUS 0x0008
#define BN_PAINT 1
#define BN_HILITE 2
#define BN_UNHILITE 3
#define BN_DISABLE 4
#define BN_DOUBLECLICKED 5
#define BN_SETFOCUS 6
#define BN_KILLFOCUS 7

// ---- statics ------------------------------------------------------------------

// A static shows its text, an icon or bitmap (SS_ICON, SS_BITMAP; the
// template's title names the resource), a frame or a filled rectangle.
// SS_USERITEM draws nothing itself: its owner paints it. With SS_NOTIFY a
// click tells the parent STN_CLICKED; without, the static lets clicks
// through to what lies below.
#define STM_SETICON 0x0170
#define STM_GETICON 0x0171
#define STM_SETIMAGE 0x0172
#define STM_GETIMAGE 0x0173
#define STN_CLICKED 0
#define STN_DBLCLK 1
#define STN_ENABLE 2
#define STN_DISABLE 3

// ---- edits ----------------------------------------------------------------------

// Selections are character positions. EM_SETSEL clamps both ends to the
// text (-1 as the end, or any end past the text, is the end; -1 as the
// start removes the selection) and swaps a start above the end; the caret
// stands at the end given. A change the user makes (or EM_REPLACESEL,
// WM_SETTEXT, cut, paste) tells the parent EN_UPDATE before the control is
// drawn again, then EN_CHANGE. Typing past the limit (EM_LIMITTEXT, 32767
// by default) tells EN_MAXTEXT instead. A read-only edit takes no typing.
// Ctrl+C, Ctrl+X, Ctrl+V, Ctrl+Z and Ctrl+A (and Ctrl+Insert,
// Shift+Delete, Shift+Insert) copy, cut, paste, undo and select all; the
// copied text is the process's.
#define EM_GETSEL 0x00B0
#define EM_SETSEL 0x00B1
#define EM_GETRECT 0x00B2
#define EM_SCROLL 0x00B5
#define EM_LINESCROLL 0x00B6
#define EM_SCROLLCARET 0x00B7
#define EM_GETMODIFY 0x00B8
#define EM_SETMODIFY 0x00B9
#define EM_GETLINECOUNT 0x00BA
#define EM_LINEINDEX 0x00BB
#define EM_LINELENGTH 0x00C1
#define EM_REPLACESEL 0x00C2
#define EM_GETLINE 0x00C4
#define EM_LIMITTEXT 0x00C5
#define EM_CANUNDO 0x00C6
#define EM_UNDO 0x00C7
#define EM_LINEFROMCHAR 0x00C9
#define EM_SETPASSWORDCHAR 0x00CC
#define EM_EMPTYUNDOBUFFER 0x00CD
#define EM_GETFIRSTVISIBLELINE 0x00CE
#define EM_SETREADONLY 0x00CF
#define EM_GETPASSWORDCHAR 0x00D2
#define EM_SETLIMITTEXT EM_LIMITTEXT
#define EM_GETLIMITTEXT 0x00D5
#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
#define EN_CHANGE 0x0300
#define EN_UPDATE 0x0400
#define EN_ERRSPACE 0x0500
#define EN_MAXTEXT 0x0501
#define EN_HSCROLL 0x0601
#define EN_VSCROLL 0x0602

#define WM_CUT 0x0300
#define WM_COPY 0x0301
#define WM_PASTE 0x0302
#define WM_CLEAR 0x0303
#define WM_UNDO 0x0304

// ---- scroll bar controls ------------------------------------------------------

// The "ScrollBar" class (SBS_VERT, else horizontal) keeps its range and
// position (SBM_*, or SetScrollInfo with SB_CTL) and tells its parent
// WM_HSCROLL or WM_VSCROLL (lParam the control) as the mouse or the arrow,
// page, Home and End keys move it; SB_ENDSCROLL ends each move.

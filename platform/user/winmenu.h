// Menus and accelerator tables (included by user/winuser.h).
//
// A menu is an object of the process (HMENU): a menu bar or a pop-up, a list
// of items, each a command (an id), a pop-up (a menu of its own) or a
// separator, with its state (MF_GRAYED, MF_DISABLED, MF_CHECKED). Menus come
// from templates of the language libraries (LoadMenu) or are built with
// AppendMenu and InsertMenu. A top-level window shows its menu (SetMenu, or
// the hMenu of CreateWindow) as a bar in its frame; every such window has a
// system menu (GetSystemMenu) whose SC_CLOSE item, grayed, disables the
// close button and Alt+F4.
//
// A menu opens when the user presses on the bar (or Alt, or F10), or with
// TrackPopupMenu; the thread then runs the menu loop until a command is
// chosen or the menus are closed. The owner window hears, in this order:
// WM_ENTERMENULOOP (wParam TRUE for TrackPopupMenu), WM_INITMENU (the bar
// or the tracked menu), then for every pop-up before it is shown
// WM_INITMENUPOPUP (the pop-up, MAKELPARAM(its index in its parent, whether
// it is the system menu)), WM_MENUSELECT as the selection moves
// (MAKEWPARAM(the item's id, or its index for a pop-up, its MF_* flags with
// MF_HILITE), the menu holding it), WM_MENUSELECT(MAKEWPARAM(0, 0xFFFF), 0)
// as the menus close, WM_EXITMENULOOP; and last the chosen command, posted:
// WM_COMMAND (MAKEWPARAM(id, 0), 0), or WM_SYSCOMMAND for the system menu.
// Grayed and disabled items cannot be chosen.
#pragma once

#include "kernel/windef.h"

struct HACCEL__;
typedef HACCEL__* HACCEL;

// Item flags (MF_GRAYED, MF_CHECKED, MF_POPUP, MF_SEPARATOR, ... are in
// resources/styles.h).
#ifndef MF_BYCOMMAND
#define MF_INSERT 0x0000L
#define MF_CHANGE 0x0080L
#define MF_APPEND 0x0100L
#define MF_DELETE 0x0200L
#define MF_REMOVE 0x1000L
#define MF_BYCOMMAND 0x0000L
#define MF_BYPOSITION 0x0400L
#define MF_ENABLED 0x0000L
#define MF_UNCHECKED 0x0000L
#define MF_STRING 0x0000L
#define MF_USECHECKBITMAPS 0x0200L
#define MF_HILITE 0x0080L
#define MF_UNHILITE 0x0000L
#define MF_DEFAULT 0x1000L
#define MF_SYSMENU 0x2000L
#define MF_MOUSESELECT 0x8000L
#endif

// TrackPopupMenu's flags.
#define TPM_LEFTBUTTON 0x0000L
#define TPM_RIGHTBUTTON 0x0002L
#define TPM_LEFTALIGN 0x0000L
#define TPM_CENTERALIGN 0x0004L
#define TPM_RIGHTALIGN 0x0008L
#define TPM_TOPALIGN 0x0000L
#define TPM_VCENTERALIGN 0x0010L
#define TPM_BOTTOMALIGN 0x0020L
#define TPM_NONOTIFY 0x0080L
#define TPM_RETURNCMD 0x0100L

// Accelerator flags (ACCEL.fVirt); the last entry of a table in a resource
// carries 0x80 as well.
#define FVIRTKEY 0x01
#define FNOINVERT 0x02
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10

typedef struct tagACCEL {
  BYTE fVirt;
  WORD key;
  WORD cmd;
} ACCEL, *LPACCEL;

extern "C" {

HMENU WINAPI CreateMenu(void);
HMENU WINAPI CreatePopupMenu(void);
// Destroys the menu and the pop-ups it holds.
BOOL WINAPI DestroyMenu(HMENU hMenu);
BOOL WINAPI IsMenu(HMENU hMenu);
// uIDNewItem is the pop-up's HMENU with MF_POPUP; lpNewItem its text.
BOOL WINAPI AppendMenuA(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem);
BOOL WINAPI InsertMenuA(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem);
BOOL WINAPI ModifyMenuA(HMENU hMnu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem);
// RemoveMenu keeps a removed pop-up; DeleteMenu destroys it.
BOOL WINAPI RemoveMenu(HMENU hMenu, UINT uPosition, UINT uFlags);
BOOL WINAPI DeleteMenu(HMENU hMenu, UINT uPosition, UINT uFlags);
int WINAPI GetMenuItemCount(HMENU hMenu);
// -1 for a pop-up or a position that is none.
UINT WINAPI GetMenuItemID(HMENU hMenu, int nPos);
HMENU WINAPI GetSubMenu(HMENU hMenu, int nPos);
// The item's flags (for a pop-up: its item count in the high byte), or -1.
UINT WINAPI GetMenuState(HMENU hMenu, UINT uId, UINT uFlags);
int WINAPI GetMenuStringA(HMENU hMenu, UINT uIDItem, LPSTR lpString, int cchMax, UINT flags);
// An item given by command is looked for in the pop-ups too. Both answer
// the item's previous state, or -1 when there is no such item.
DWORD WINAPI CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck);
BOOL WINAPI EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable);
BOOL WINAPI CheckMenuRadioItem(HMENU hmenu, UINT first, UINT last, UINT check, UINT flags);

// A menu template of the module's resources (RT_MENU), or in memory.
HMENU WINAPI LoadMenuA(HINSTANCE hInstance, LPCSTR lpMenuName);
HMENU WINAPI LoadMenuIndirectA(const void* lpMenuTemplate);

// The window's menu bar; setting one does not destroy the previous menu.
HMENU WINAPI GetMenu(HWND hWnd);
BOOL WINAPI SetMenu(HWND hWnd, HMENU hMenu);
BOOL WINAPI DrawMenuBar(HWND hWnd);
// The window's own copy of the system menu; bRevert TRUE goes back to the
// standard one (and answers null).
HMENU WINAPI GetSystemMenu(HWND hWnd, BOOL bRevert);

// Shows the pop-up at a screen point and runs the menu loop for hWnd. With
// TPM_RETURNCMD it answers the chosen command (0 for none) and sends
// nothing; else it posts the command and answers whether one was chosen.
BOOL WINAPI TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int nReserved, HWND hWnd,
                           const RECT* prcRect);
// Closes the menus of the thread's menu loop, if one runs.
BOOL WINAPI EndMenu(void);

HACCEL WINAPI LoadAcceleratorsA(HINSTANCE hInstance, LPCSTR lpTableName);
HACCEL WINAPI CreateAcceleratorTableA(LPACCEL paccel, int cAccel);
BOOL WINAPI DestroyAcceleratorTable(HACCEL hAccel);
int WINAPI CopyAcceleratorTableA(HACCEL hAccelSrc, LPACCEL lpAccelDst, int cAccelEntries);
// A key (WM_KEYDOWN, WM_SYSKEYDOWN) or character (WM_CHAR, WM_SYSCHAR)
// of the table becomes WM_COMMAND (MAKEWPARAM(cmd, 1), 0) sent to hWnd,
// unless the command is a grayed or disabled item of the window's menu
// (WM_INITMENU and WM_INITMENUPOPUP are sent first, so the window can set
// the items' states). Answers whether the message was one of the table's.
int WINAPI TranslateAcceleratorA(HWND hWnd, HACCEL hAccTable, const struct tagMSG* lpMsg);

}  // extern "C"

#define AppendMenu AppendMenuA
#define InsertMenu InsertMenuA
#define ModifyMenu ModifyMenuA
#define GetMenuString GetMenuStringA
#define LoadMenu LoadMenuA
#define LoadMenuIndirect LoadMenuIndirectA
#define LoadAccelerators LoadAcceleratorsA
#define CreateAcceleratorTable CreateAcceleratorTableA
#define CopyAcceleratorTable CopyAcceleratorTableA
#define TranslateAccelerator TranslateAcceleratorA

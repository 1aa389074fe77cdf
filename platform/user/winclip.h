// The clipboard (included by user/winuser.h): one for every process of the
// desktop, kept by the desktop server.
//
// A program opens it (OpenClipboard, one window at a time, the others
// fail), empties it to become its owner (EmptyClipboard; the owner before
// is sent WM_DESTROYCLIPBOARD), sets formats (SetClipboardData with a
// global memory block, which the clipboard then owns) and closes it. A
// format set with a null handle is promised: whoever reads it first makes
// the owner render it (WM_RENDERFORMAT, answered with SetClipboardData),
// and an owner window being destroyed is asked to render them all first
// (WM_RENDERALLFORMATS). A promise whose owner has gone, as a format that
// is not there, reads as NULL. GetClipboardData gives a block of the
// calling process, valid until the clipboard is emptied; the bytes read
// from another process are never more than one format may hold.
//
// Registered formats (RegisterClipboardFormat) have the same number for a
// name, ignoring case, in every process of the desktop.
#pragma once

#define CF_TEXT 1
#define CF_BITMAP 2
#define CF_METAFILEPICT 3
#define CF_SYLK 4
#define CF_DIF 5
#define CF_TIFF 6
#define CF_OEMTEXT 7
#define CF_DIB 8
#define CF_PALETTE 9
#define CF_PENDATA 10
#define CF_RIFF 11
#define CF_WAVE 12
#define CF_UNICODETEXT 13
#define CF_ENHMETAFILE 14
#define CF_HDROP 15
#define CF_LOCALE 16
#define CF_OWNERDISPLAY 0x0080
#define CF_DSPTEXT 0x0081
#define CF_PRIVATEFIRST 0x0200
#define CF_PRIVATELAST 0x02FF
#define CF_GDIOBJFIRST 0x0300
#define CF_GDIOBJLAST 0x03FF

#define WM_RENDERFORMAT 0x0305
#define WM_RENDERALLFORMATS 0x0306
#define WM_DESTROYCLIPBOARD 0x0307

extern "C" {
// FALSE with ERROR_ACCESS_DENIED while another window has it open.
BOOL WINAPI OpenClipboard(HWND hWndNewOwner);
BOOL WINAPI CloseClipboard(void);
BOOL WINAPI EmptyClipboard(void);
// The handle given (now the clipboard's; for a promise NULL with NO_ERROR),
// or NULL: the clipboard is not
// open (ERROR_CLIPBOARD_NOT_OPEN; a promise being rendered needs no open),
// the handle is no global memory block (ERROR_INVALID_HANDLE), or the
// clipboard would hold more than it may (ERROR_NOT_ENOUGH_MEMORY).
HANDLE WINAPI SetClipboardData(UINT uFormat, HANDLE hMem);
HANDLE WINAPI GetClipboardData(UINT uFormat);
BOOL WINAPI IsClipboardFormatAvailable(UINT format);
int WINAPI CountClipboardFormats(void);
// The format after `format` (0: the first) in the order they were set; 0 at
// the end (NO_ERROR) or when the clipboard is not open.
UINT WINAPI EnumClipboardFormats(UINT format);
// The first of the formats listed that is on the clipboard; 0 when the
// clipboard is empty, -1 when it holds none of them.
int WINAPI GetPriorityClipboardFormat(UINT* paFormatPriorityList, int cFormats);
HWND WINAPI GetClipboardOwner(void);
HWND WINAPI GetOpenClipboardWindow(void);
DWORD WINAPI GetClipboardSequenceNumber(void);
// 0 for an empty name or one longer than 255 characters.
UINT WINAPI RegisterClipboardFormatA(LPCSTR lpszFormat);
// The registered name of a format (cut to the buffer); 0 for a standard
// format or a number no name was given.
int WINAPI GetClipboardFormatNameA(UINT format, LPSTR lpszFormatName, int cchMaxCount);
// A message number for the name, the same in every process of the desktop
// (registered messages and clipboard formats share one table of names, as
// on the original).
UINT WINAPI RegisterWindowMessageA(LPCSTR lpString);
}
#define RegisterWindowMessage RegisterWindowMessageA
#define RegisterClipboardFormat RegisterClipboardFormatA
#define GetClipboardFormatName GetClipboardFormatNameA

// The shell: starting documents, programs and URLs by the desktop's file
// associations, finding the program associated with a file, a file's
// small icon and attributes, the notification area, and the files dropped
// on a window.
//
// Associations live in the registry below HKEY_CLASSES_ROOT, as programs
// register them: "<.ext>" names a file class (its default value), and
// "<class>\shell\<verb>\command" holds the command line of a verb, where "%1"
// (or "%L") stands for the file and "%*" for the parameters; a URL's scheme
// is a class of its own ("http\shell\open\command"). "<class>\DefaultIcon"
// names the class's icon: "<module>,-<icon id>" or an .ico file.
//
// A command line is split into arguments first and the file put into its
// argument afterwards, so a name with blanks or quotes stays one argument;
// no shell is ever involved. A file or URL without an association is opened
// ("open" only) by the host's xdg-open when the host has it.
#pragma once

#include "kernel/winbase.h"
#include "registry/winreg.h"
#include "user/winuser.h"

// Results of ShellExecute and FindExecutable (above 32: success).
#define SE_ERR_FNF 2
#define SE_ERR_PNF 3
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_OOM 8
#define SE_ERR_BADFORMAT 11
#define SE_ERR_NOASSOC 31

#define SEE_MASK_DEFAULT 0x00000000
#define SEE_MASK_NOCLOSEPROCESS 0x00000040
#define SEE_MASK_FLAG_NO_UI 0x00000400

typedef struct _SHELLEXECUTEINFOA {
  DWORD cbSize;
  ULONG fMask;
  HWND hwnd;
  LPCSTR lpVerb;
  LPCSTR lpFile;
  LPCSTR lpParameters;
  LPCSTR lpDirectory;
  int nShow;
  HINSTANCE hInstApp;  // the result, as ShellExecute answers it
  LPVOID lpIDList;
  LPCSTR lpClass;
  HKEY hkeyClass;
  DWORD dwHotKey;
  HANDLE hIcon;
  HANDLE hProcess;  // with SEE_MASK_NOCLOSEPROCESS; the caller closes it
} SHELLEXECUTEINFOA, *LPSHELLEXECUTEINFOA;
typedef SHELLEXECUTEINFOA SHELLEXECUTEINFO;

typedef struct _SHFILEINFOA {
  HICON hIcon;  // with SHGFI_ICON; the caller destroys it
  int iIcon;
  DWORD dwAttributes;
  CHAR szDisplayName[MAX_PATH];
  CHAR szTypeName[80];
} SHFILEINFOA;
typedef SHFILEINFOA SHFILEINFO;

#define SHGFI_LARGEICON 0x000000000
#define SHGFI_SMALLICON 0x000000001
#define SHGFI_USEFILEATTRIBUTES 0x000000010
#define SHGFI_ICON 0x000000100
#define SHGFI_DISPLAYNAME 0x000000200
#define SHGFI_TYPENAME 0x000000400
#define SHGFI_ATTRIBUTES 0x000000800

#define SFGAO_LINK 0x00010000L
#define SFGAO_READONLY 0x00040000L
#define SFGAO_FOLDER 0x20000000L
#define SFGAO_FILESYSTEM 0x40000000L

// The notification area (see user/vlmtray.h): an icon is named by its
// owner window and uID; the mouse on it reaches the owner as
// uCallbackMessage with wParam uID and lParam the mouse message.
#define NIM_ADD 0x00000000
#define NIM_MODIFY 0x00000001
#define NIM_DELETE 0x00000002

#define NIF_MESSAGE 0x00000001
#define NIF_ICON 0x00000002
#define NIF_TIP 0x00000004

namespace vlm {
// A handle kept in 32 bits, where the original records hold one: window
// handles are the desktop's 32-bit numbers, and icon handles are small
// numbers too. It reads and writes as the handle.
template <class H> struct Handle32 {
  DWORD value;
  Handle32() = default;
  Handle32(H h) : value(static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(h))) {}
  operator H() const { return reinterpret_cast<H>(static_cast<ULONG_PTR>(value)); }
};
}  // namespace vlm

// The record of the original shell, 88 bytes (cbSize): the tip is at most
// 63 characters and its terminating zero.
typedef struct _NOTIFYICONDATAA {
  DWORD cbSize;
  vlm::Handle32<HWND> hWnd;
  UINT uID;
  UINT uFlags;  // NIF_*: which of the following fields count
  UINT uCallbackMessage;
  vlm::Handle32<HICON> hIcon;
  CHAR szTip[64];
} NOTIFYICONDATAA, *PNOTIFYICONDATAA;
typedef NOTIFYICONDATAA NOTIFYICONDATA;
typedef PNOTIFYICONDATAA PNOTIFYICONDATA;
static_assert(sizeof(NOTIFYICONDATAA) == 88, "the notification record keeps its size");

extern "C" {
// lpFile is a document, a program or a URL; lpParameters is a program's
// command line (ignored for documents unless their command has "%*").
HINSTANCE ShellExecuteA(HWND hwnd, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters,
                        LPCSTR lpDirectory, INT nShowCmd);
BOOL ShellExecuteExA(SHELLEXECUTEINFOA* pExecInfo);
// The program that opens the file (an existing file; lpDirectory, when
// given, is where a relative name is found) into lpResult, MAX_PATH bytes.
HINSTANCE FindExecutableA(LPCSTR lpFile, LPCSTR lpDirectory, LPSTR lpResult);
// 0 when the file does not exist (unless SHGFI_USEFILEATTRIBUTES).
DWORD_PTR SHGetFileInfoA(LPCSTR pszPath, DWORD dwFileAttributes, SHFILEINFOA* psfi,
                         UINT cbFileInfo, UINT uFlags);
// Adds (NIM_ADD), changes what uFlags names of (NIM_MODIFY) or removes
// (NIM_DELETE) an icon of a window of this process. FALSE for a record of
// another size, an icon added twice or not there, or a window that is not
// one of this process's; the icon is copied.
BOOL Shell_NotifyIconA(DWORD dwMessage, PNOTIFYICONDATAA lpData);
}

#define ShellExecute ShellExecuteA
#define ShellExecuteEx ShellExecuteExA
#define FindExecutable FindExecutableA
#define SHGetFileInfo SHGetFileInfoA
#define Shell_NotifyIcon Shell_NotifyIconA

// ---- shell drops --------------------------------------------------------------
// A window that accepts files (DragAcceptFiles) is posted WM_DROPFILES when
// files are dropped on it (wParam: the drop). The drop's block is laid out
// as user/dropfiles.h says; the window reads it with DragQueryFile and
// DragQueryPoint and frees it with DragFinish.
struct HDROP__;
typedef HDROP__* HDROP;

extern "C" {
// Sets or clears the window's WS_EX_ACCEPTFILES.
void DragAcceptFiles(HWND hWnd, BOOL fAccept);
// iFile 0xFFFFFFFF: the number of files. Otherwise file iFile's path into
// lpszFile (cut to cch - 1 characters), answering the characters copied;
// with no buffer, the path's length. 0 for a file or block that is none.
UINT DragQueryFileA(HDROP hDrop, UINT iFile, LPSTR lpszFile, UINT cch);
// The drop point in the window's client area; TRUE when it lies in it
// (FALSE on its frame, or for a block that is none).
BOOL DragQueryPoint(HDROP hDrop, LPPOINT lppt);
void DragFinish(HDROP hDrop);
}

#define DragQueryFile DragQueryFileA

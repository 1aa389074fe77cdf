// The clipboard and drag and drop through data objects.
//
// OleSetClipboard puts a data object's formats on the desktop's clipboard
// as promises that the object renders when a process first reads them
// (global memory formats); OleGetClipboard answers a data object over the
// clipboard, so a paste in any process of the desktop reads the same bytes
// as GetClipboardData. OleFlushClipboard renders them all and lets the
// object go, leaving the data behind.
//
// RegisterDragDrop makes a window of this process a drop target.
// DoDragDrop runs the drag's modal loop in the source's thread: the mouse
// is captured, and as it moves the target under it (a window of any
// process of the desktop, or of none) hears DragEnter, DragOver and
// DragLeave; the source's QueryContinueDrag decides when the drag ends in
// a drop (Drop) or is cancelled. Targets of another process are reached
// over the object bus and read the data through the source's object, so
// their calls to it are served while the source waits in its loop. A
// target whose process has gone is no target; a drag whose source has gone
// leaves its target (DragLeave) within a few seconds.
#pragma once

#include "ole/objidl.h"
#include "ole/oleidl.h"
#include "user/winuser.h"

#define DROPEFFECT_NONE 0
#define DROPEFFECT_COPY 1
#define DROPEFFECT_MOVE 2
#define DROPEFFECT_LINK 4
#define DROPEFFECT_SCROLL 0x80000000

#define MK_ALT 0x0020

#define DRAGDROP_S_DROP ((HRESULT)0x00040100L)
#define DRAGDROP_S_CANCEL ((HRESULT)0x00040101L)
#define DRAGDROP_S_USEDEFAULTCURSORS ((HRESULT)0x00040102L)
#define DRAGDROP_E_NOTREGISTERED ((HRESULT)0x80040100L)
#define DRAGDROP_E_ALREADYREGISTERED ((HRESULT)0x80040101L)
#define DRAGDROP_E_INVALIDHWND ((HRESULT)0x80040102L)

#define CLIPBRD_E_CANT_OPEN ((HRESULT)0x800401D0L)
#define CLIPBRD_E_CANT_EMPTY ((HRESULT)0x800401D1L)
#define CLIPBRD_E_CANT_SET ((HRESULT)0x800401D2L)
#define CLIPBRD_E_BAD_DATA ((HRESULT)0x800401D3L)
#define CLIPBRD_E_CANT_CLOSE ((HRESULT)0x800401D4L)

extern "C" {
HRESULT RegisterDragDrop(HWND hwnd, LPDROPTARGET pDropTarget);
HRESULT RevokeDragDrop(HWND hwnd);
// DRAGDROP_S_DROP with the target's effect in *pdwEffect, or
// DRAGDROP_S_CANCEL with DROPEFFECT_NONE.
HRESULT DoDragDrop(LPDATAOBJECT pDataObj, LPDROPSOURCE pDropSource, DWORD dwOKEffects, LPDWORD pdwEffect);

HRESULT OleSetClipboard(LPDATAOBJECT pDataObj);
HRESULT OleGetClipboard(LPDATAOBJECT* ppDataObj);
HRESULT OleFlushClipboard(void);
HRESULT OleIsCurrentClipboard(LPDATAOBJECT pDataObj);

// An enumerator over the formats (their target devices are not kept), as
// a data object's EnumFormatEtc answers.
HRESULT CreateFormatEnumerator(UINT cfmtetc, FORMATETC* rgfmtetc, IEnumFORMATETC** ppenumfmtetc);

// Frees what a medium holds (the global block, the stream), or hands it to
// its pUnkForRelease.
void ReleaseStgMedium(LPSTGMEDIUM pmedium);
}

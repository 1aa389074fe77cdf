// Drag and drop's two sides: the source that decides how a drag goes on
// (IDropSource) and the target a window registers to take drops
// (IDropTarget, see RegisterDragDrop in ole/ole2.h).
#pragma once

#include "ole/objidl.h"

typedef struct _POINTL {
  LONG x;
  LONG y;
} POINTL, *LPPOINTL;

typedef SIZE SIZEL;
typedef SIZE* LPSIZEL;

// The "Object Descriptor" clipboard format: what the data stands for, its
// size (sizel) and the point it was grabbed at (pointl), both in HIMETRIC
// (0.01 mm), and at the byte offsets given (0: none) the zero-terminated
// OLE strings of its type's full name and of where it was copied from.
typedef struct tagOBJECTDESCRIPTOR {
  ULONG cbSize;  // the block's size, strings included
  CLSID clsid;
  DWORD dwDrawAspect;
  SIZEL sizel;
  POINTL pointl;
  DWORD dwStatus;
  DWORD dwFullUserTypeName;
  DWORD dwSrcOfCopy;
} OBJECTDESCRIPTOR, *POBJECTDESCRIPTOR, *LPOBJECTDESCRIPTOR;

extern "C" {
extern const IID IID_IDropSource;
extern const IID IID_IDropTarget;
}

// Asked by DoDragDrop's loop: after every change of the keys and buttons
// whether the drag goes on (S_OK), ends in a drop (DRAGDROP_S_DROP) or is
// cancelled (DRAGDROP_S_CANCEL); after every answer of the target, to show
// its effect (DRAGDROP_S_USEDEFAULTCURSORS: the loop's own cursors).
struct IDropSource : IUnknown {
  STDMETHOD(QueryContinueDrag)(BOOL fEscapePressed, DWORD grfKeyState) = 0;
  STDMETHOD(GiveFeedback)(DWORD dwEffect) = 0;
};
typedef IDropSource* LPDROPSOURCE;

// The point is on the screen; grfKeyState holds the MK_* flags of the
// buttons and keys held; *pdwEffect comes with the effects the source
// allows and goes back with the one the drop would have (DROPEFFECT_*).
struct IDropTarget : IUnknown {
  STDMETHOD(DragEnter)(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) = 0;
  STDMETHOD(DragOver)(DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) = 0;
  STDMETHOD(DragLeave)() = 0;
  STDMETHOD(Drop)(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) = 0;
};
typedef IDropTarget* LPDROPTARGET;

// The module state of a process: the instance and resource handles, and the
// chain of extension libraries (CDynLinkLibrary) whose resources string and
// resource look-ups search after the current resource handle. Message boxes
// of the class library (AfxMessageBox) load their texts the same way.
#pragma once

#include "afx/afxobject.h"
#include "afx/afxstr.h"

class COleObjectFactory;

// The program's module handle (GetModuleHandle(NULL) unless set).
HINSTANCE AfxGetInstanceHandle();
void AfxSetInstanceHandle(HINSTANCE hInstance);
// Where resources are looked for first (the instance handle unless set).
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE hInstResource);
// The first module, in look-up order, holding the resource; the resource
// handle when none does.
HINSTANCE AfxFindResourceHandle(LPCTSTR lpszName, LPCTSTR lpszType);
// Loads string nID from the first module in look-up order that has it;
// answers the length, 0 when no module has it.
int AfxLoadString(UINT nID, LPTSTR lpszBuf, UINT nMaxBuf);

struct AFX_EXTENSION_MODULE {
  BOOL bInitialized;
  HMODULE hModule;
  HMODULE hResource;
  CRuntimeClass* pFirstSharedClass;
  COleObjectFactory* pFirstSharedFactory;
};

// Called from an extension library's start-up: records its module handle.
// Run-time classes register themselves when the library loads, so there is
// nothing else to collect. Answers TRUE.
BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE hModule);
// Removes the library's CDynLinkLibrary objects from the chain (and deletes
// them) and marks the module as not initialised.
void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL bAll = FALSE);

// One library in the chain. Creating it adds it; deleting it removes it.
// Adding one module twice is harmless: look-ups find it either way.
class CDynLinkLibrary : public CObject {
  DECLARE_DYNAMIC(CDynLinkLibrary)
 public:
  explicit CDynLinkLibrary(AFX_EXTENSION_MODULE& state, BOOL bSystem = FALSE);
  CDynLinkLibrary(HINSTANCE hModule, HINSTANCE hResource);
  ~CDynLinkLibrary() override;

  HMODULE m_hModule;
  HMODULE m_hResource;
  BOOL m_bSystem;
  CDynLinkLibrary* m_pNextDLL;
};

// Shows a message box with the application's name as caption (through the
// window system's MessageBoxA); answers the button pressed.
int AfxMessageBox(LPCTSTR lpszText, UINT nType = 0, UINT nIDHelp = 0);
// The same with the text of string nIDPrompt.
int AfxMessageBox(UINT nIDPrompt, UINT nType = 0, UINT nIDHelp = static_cast<UINT>(-1));

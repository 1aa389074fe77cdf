// The process's module state: instance and resource handles and the chain of
// extension libraries. Look-ups go: the resource handle, then the chain in
// order of creation.
#include <mutex>
#include <string>
#include <vector>

#include "afx/afx.h"
#include "kernel/winbase.h"
#include "resources/winresrc.h"

// The member, not the resource header's macro for LoadStringA.
#undef LoadString

// Answers which module a resource or string comes from. One state object, guarded by one lock,
// holds the instance handle, the resource handle and the chain of extension libraries. A
// CDynLinkLibrary joins the chain when constructed and leaves it when destroyed. Searches take a
// snapshot of the modules from LookupOrder and try them in turn until one has what is wanted.
IMPLEMENT_DYNAMIC(CDynLinkLibrary, CObject)

namespace {

struct ModuleState {
  // Recursive because locked functions call each other: LookupOrder calls AfxGetResourceHandle,
  // which calls AfxGetInstanceHandle, and AfxTermExtensionModule runs a destructor that locks
  // again.
  std::recursive_mutex lock;
  // Kept apart from the handle, so that a null handle set on purpose is not replaced by the
  // default.
  bool bInstanceSet = false;
  HINSTANCE hInstance = nullptr;
  HINSTANCE hResource = nullptr;
  CDynLinkLibrary* pFirstDLL = nullptr;
};

// Never destroyed: libraries may leave the chain while the process exits.
ModuleState& State() {
  static ModuleState* state = new ModuleState;
  return *state;
}

// The modules to search, in order, without repeats.
std::vector<HINSTANCE> LookupOrder() {
  ModuleState& s = State();
  std::lock_guard<std::recursive_mutex> guard(s.lock);
  // A copy, so the resource calls that follow run without the lock. With the program's handle
  // first and a chain of A, the program and B, the result is the program, A, B.
  std::vector<HINSTANCE> order;
  auto add = [&](HINSTANCE h) {
    for (HINSTANCE seen : order)
      if (seen == h) return;
    order.push_back(h);
  };
  add(AfxGetResourceHandle());
  for (CDynLinkLibrary* p = s.pFirstDLL; p != nullptr; p = p->m_pNextDLL) add(p->m_hResource);
  return order;
}

void Link(CDynLinkLibrary* pDLL) {
  ModuleState& s = State();
  std::lock_guard<std::recursive_mutex> guard(s.lock);
  CDynLinkLibrary** ppLink = &s.pFirstDLL;
  while (*ppLink != nullptr) ppLink = &(*ppLink)->m_pNextDLL;
  *ppLink = pDLL;
}

}  // namespace

HINSTANCE AfxGetInstanceHandle() {
  ModuleState& s = State();
  std::lock_guard<std::recursive_mutex> guard(s.lock);
  if (!s.bInstanceSet) {
    s.hInstance = GetModuleHandleA(nullptr);
    s.bInstanceSet = true;
  }
  return s.hInstance;
}

void AfxSetInstanceHandle(HINSTANCE hInstance) {
  ModuleState& s = State();
  std::lock_guard<std::recursive_mutex> guard(s.lock);
  s.hInstance = hInstance;
  s.bInstanceSet = true;
}

HINSTANCE AfxGetResourceHandle() {
  ModuleState& s = State();
  std::lock_guard<std::recursive_mutex> guard(s.lock);
  // Setting a null resource handle therefore returns to the instance handle.
  return s.hResource != nullptr ? s.hResource : AfxGetInstanceHandle();
}

void AfxSetResourceHandle(HINSTANCE hInstResource) {
  ModuleState& s = State();
  std::lock_guard<std::recursive_mutex> guard(s.lock);
  s.hResource = hInstResource;
}

HINSTANCE AfxFindResourceHandle(LPCTSTR lpszName, LPCTSTR lpszType) {
  for (HINSTANCE h : LookupOrder())
    if (FindResourceA(h, lpszName, lpszType) != nullptr) return h;
  // Not finding the resource is not reported: the caller gets the default handle, and its own
  // look-up there will fail.
  return AfxGetResourceHandle();
}

int AfxLoadString(UINT nID, LPTSTR lpszBuf, UINT nMaxBuf) {
  if (lpszBuf == nullptr || nMaxBuf == 0) return 0;
  *lpszBuf = '\0';
  for (HINSTANCE h : LookupOrder()) {
    int n = LoadStringA(h, nID, lpszBuf, static_cast<int>(nMaxBuf));
    // A result of 0 means that this module lacks the string or has it empty; either way the next
    // one is tried.
    if (n > 0) return n;
  }
  return 0;
}

BOOL CString::LoadString(UINT nID) {
  // Strings have no fixed limit: grow the buffer while the text fills it.
  for (int nSize = 256;; nSize *= 4) {
    int n = AfxLoadString(nID, GetBuffer(nSize), static_cast<UINT>(nSize) + 1);
    // A count below nSize proves the text was not cut. One that fills 256 is read again with 1024,
    // and so on up to 1048576, where the loop ends whatever the length.
    if (n < nSize || nSize >= (1 << 20)) {
      ReleaseBuffer(n);
      return n > 0 ? TRUE : FALSE;
    }
  }
}

BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE hModule) {
  // A second call keeps the handles recorded by the first.
  if (state.bInitialized) return TRUE;
  state.bInitialized = TRUE;
  state.hModule = hModule;
  state.hResource = hModule;
  state.pFirstSharedClass = nullptr;
  state.pFirstSharedFactory = nullptr;
  return TRUE;
}

void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL) {
  ModuleState& s = State();
  {
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    for (;;) {
      CDynLinkLibrary* pFound = nullptr;
      for (CDynLinkLibrary* p = s.pFirstDLL; p != nullptr; p = p->m_pNextDLL)
        if (p->m_hModule == state.hModule) pFound = p;
      if (pFound == nullptr) break;
      delete pFound;  // unlinks itself
    }
  }
  state.bInitialized = FALSE;
}

// Copies the handles, so AfxInitExtensionModule must have filled the state before.
CDynLinkLibrary::CDynLinkLibrary(AFX_EXTENSION_MODULE& state, BOOL bSystem)
    : m_hModule(state.hModule), m_hResource(state.hResource), m_bSystem(bSystem), m_pNextDLL(nullptr) {
  Link(this);
}

CDynLinkLibrary::CDynLinkLibrary(HINSTANCE hModule, HINSTANCE hResource)
    : m_hModule(hModule), m_hResource(hResource), m_bSystem(FALSE), m_pNextDLL(nullptr) {
  Link(this);
}

CDynLinkLibrary::~CDynLinkLibrary() {
  ModuleState& s = State();
  std::lock_guard<std::recursive_mutex> guard(s.lock);
  // Walks the links rather than the libraries, so removing the first needs no special case.
  for (CDynLinkLibrary** ppLink = &s.pFirstDLL; *ppLink != nullptr; ppLink = &(*ppLink)->m_pNextDLL) {
    if (*ppLink == this) {
      *ppLink = m_pNextDLL;
      break;
    }
  }
}

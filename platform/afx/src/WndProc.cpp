// How windows reach their CWnd: the thread's maps of handles to wrappers, the
// creation hook that attaches a window to the CWnd creating it before its
// first message, subclassing, and AfxWndProc, the procedure of every
// wrapped window.
#include <cstdio>
#include <map>
#include <vector>

#include "HandleMap.h"
#include "HandleSlot.h"
#include "afx/afxwin.h"

namespace {

// Ties window handles to CWnd objects in one map per thread, where Attach enters permanent
// wrappers and FromHandle makes temporary ones. CreateEx leaves its object in the hook state and
// calls CreateWindowExA; the hook attaches the new window and installs AfxWndProc, keeping the old
// procedure in m_pfnSuper. AfxWndProc then looks the object up by handle, records the message and
// calls WindowProc, while Default sends the recorded message on to the saved procedure. After
// WM_NCDESTROY the link is undone. All this state is thread_local, so a window's object is found
// only on the thread that attached it.
HandleMap<HWND, CWnd>& windowMap() {
  thread_local HandleMap<HWND, CWnd> map([](HWND h) -> bool { return ::IsWindow(h); },
                                         [](CWnd* w) {
                                           w->m_hWnd = nullptr;  // a temporary never destroys its window
                                           delete w;
                                         });
  return map;
}

// Temporaries made since the thread was last idle, dropped then.
std::vector<HWND>& temporaries() {
  thread_local std::vector<HWND> made;
  return made;
}

struct HookState {
  HHOOK hook = nullptr;
  CWnd* pWndInit = nullptr;
};

HookState& hookState() {
  thread_local HookState state;
  return state;
}

// The messages being handled on this thread, innermost last.
std::vector<MSG>& currentMessages() {
  thread_local std::vector<MSG> stack;
  return stack;
}

LRESULT CALLBACK creationHook(int code, WPARAM wParam, LPARAM lParam) {
  HookState& s = hookState();
  if (code == HCBT_CREATEWND && s.pWndInit != nullptr) {
    HWND hWnd = reinterpret_cast<HWND>(wParam);
    CWnd* pWnd = s.pWndInit;
    // Cleared before anything else runs, so that a further window created from PreSubclassWindow
    // or from this window's own creation messages is not attached to the same CWnd.
    s.pWndInit = nullptr;
    pWnd->Attach(hWnd);
    pWnd->PreSubclassWindow();
    WNDPROC old = reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(hWnd, GWLP_WNDPROC));
    // A procedure that is already AfxWndProc is not saved: as m_pfnSuper it would make
    // DefWindowProc call back into AfxWndProc without end.
    if (old != AfxWndProc) {
      ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc));
      pWnd->m_pfnSuper = old;
    }
  }
  return ::CallNextHookEx(s.hook, code, wParam, lParam);
}

// Detaches a window's CWnd after its last message and lets the object go.
void finishWindow(HWND hWnd, CWnd* pWnd) {
  // WindowProc may have deleted the object, so pWnd is only compared with the map's entry here and
  // not dereferenced until the two match.
  if (CWnd::FromHandlePermanent(hWnd) != pWnd) return;  // done by OnNcDestroy
  if (pWnd->m_pfnSuper != nullptr) {
    ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(pWnd->m_pfnSuper));
    pWnd->m_pfnSuper = nullptr;
  }
  // Detach comes first because a PostNcDestroy override may delete the object; nothing may touch
  // pWnd after that call.
  pWnd->Detach();
  pWnd->PostNcDestroy();
}

}  // namespace

void AfxHookWindowCreate(CWnd* pWnd) {
  HookState& s = hookState();
  if (s.hook == nullptr) s.hook = ::SetWindowsHookExA(WH_CBT, creationHook, nullptr, ::GetCurrentThreadId());
  s.pWndInit = pWnd;
}

BOOL AfxUnhookWindowCreate() {
  HookState& s = hookState();
  // Still set means the hook claimed no window, as when CreateWindowExA fails early; clearing it
  // keeps the thread's next window from being attached to this object.
  if (s.pWndInit != nullptr) {
    s.pWndInit = nullptr;
    return FALSE;
  }
  return TRUE;
}

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
  if (pWnd == nullptr) {
    // A window whose CWnd went without giving its procedure back.
    return ::DefWindowProcA(hWnd, message, wParam, lParam);
  }
  std::vector<MSG>& stack = currentMessages();
  MSG msg{hWnd, message, wParam, lParam, 0, {0, 0}};
  // Messages sent from inside WindowProc nest, so each gets its own entry; once the inner one is
  // popped, Default sees the outer message again.
  stack.push_back(msg);
  LRESULT lResult = pWnd->WindowProc(message, wParam, lParam);
  stack.pop_back();
  if (message == WM_NCDESTROY) finishWindow(hWnd, pWnd);
  return lResult;
}

// The pointer goes into the thread's vector, so it holds only until another message is pushed or
// this one is popped.
const MSG* CWnd::GetCurrentMessage() {
  std::vector<MSG>& stack = currentMessages();
  return stack.empty() ? nullptr : &stack.back();
}

LRESULT CWnd::Default() {
  const MSG* msg = GetCurrentMessage();
  if (msg == nullptr || msg->hwnd != m_hWnd) return 0;
  return DefWindowProc(msg->message, msg->wParam, msg->lParam);
}

CWnd* CWnd::FromHandle(HWND hWnd) {
  if (hWnd == nullptr) return nullptr;
  bool made = false;
  CWnd* w = windowMap().find(hWnd, [&made](HWND h) {
    made = true;
    CWnd* temporary = new CWnd;
    temporary->m_hWnd = h;
    return temporary;
  });
  // Listed only if the lambda ran, so a lookup that finds an existing wrapper adds nothing.
  if (made) temporaries().push_back(hWnd);
  return w;
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
  if (hWnd == nullptr) return nullptr;
  return windowMap().findHeld(hWnd);
}

void CWnd::DeleteTempMap() {
  for (HWND h : temporaries()) windowMap().dropTemporary(h);
  temporaries().clear();
}

BOOL CWnd::Attach(HWND hWndNew) {
  if (hWndNew == nullptr || m_hWnd != nullptr || FromHandlePermanent(hWndNew) != nullptr) return FALSE;
  windowMap().dropTemporary(hWndNew);
  m_hWnd = hWndNew;
  windowMap().hold(hWndNew, this);
  return TRUE;
}

HWND CWnd::Detach() {
  HWND h = detachHandle(m_hWnd);
  // A temporary wrapper is not the held entry, so detaching one leaves the permanent object's
  // entry alone.
  if (h != nullptr && windowMap().findHeld(h) == this) windowMap().letGo(h);
  return h;
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
  // Attached before the procedure is swapped, so that AfxWndProc finds the object from the first
  // message it gets.
  if (!::IsWindow(hWnd) || !Attach(hWnd)) return FALSE;
  PreSubclassWindow();
  WNDPROC old = reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(hWnd, GWLP_WNDPROC));
  if (old != AfxWndProc) {
    ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc));
    m_pfnSuper = old;
  }
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
  if (pParent == nullptr) return FALSE;
  HWND hWndControl = ::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID));
  return hWndControl != nullptr && SubclassWindow(hWndControl);
}

HWND CWnd::UnsubclassWindow() {
  if (m_pfnSuper != nullptr) {
    ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
  }
  return Detach();
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_pfnSuper != nullptr) return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
  return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam) {
  if (m_hWnd != nullptr) return FALSE;
  CREATESTRUCT cs{};
  cs.dwExStyle = dwExStyle;
  cs.lpszClass = lpszClassName;
  cs.lpszName = lpszWindowName;
  cs.style = static_cast<LONG>(dwStyle);
  cs.x = x;
  cs.y = y;
  cs.cx = nWidth;
  cs.cy = nHeight;
  cs.hwndParent = hWndParent;
  cs.hMenu = nIDorHMenu;
  cs.hInstance = AfxGetInstanceHandle();
  cs.lpCreateParams = lpParam;
  // PreCreateWindow may change the fields, so the window is made from cs and not from the
  // arguments. On refusal PostNcDestroy runs as it would after a real destruction, and an override
  // may delete the object there.
  if (!PreCreateWindow(cs)) {
    PostNcDestroy();
    return FALSE;
  }
  // Set right before the call, because the hook takes the next window created on this thread,
  // whichever it is.
  AfxHookWindowCreate(this);
  HWND hWnd = ::CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y,
                                cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
  AfxUnhookWindowCreate();
  if (hWnd == nullptr) {
    // WM_CREATE refused: the window went, and with it our hold on it.
    if (m_hWnd != nullptr && !::IsWindow(m_hWnd)) Detach();
    return FALSE;
  }
  return m_hWnd == hWnd;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
  return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                  reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(nID)), lpParam);
}

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID, CCreateContext* pContext) {
  return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID, pContext);
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs) {
  if (cs.lpszClass == nullptr) {
    cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, IDC_ARROW));
  }
  return TRUE;
}

void CWnd::PreSubclassWindow() {}

void CWnd::PostNcDestroy() {}

BOOL CWnd::DestroyWindow() {
  if (m_hWnd == nullptr) return FALSE;
  // Copied because the object may be gone when ::DestroyWindow returns; the check after it uses
  // this only as a pointer to compare.
  HWND hWnd = m_hWnd;
  if (FromHandlePermanent(hWnd) == this) {
    // WM_NCDESTROY detaches us (and may delete us).
    BOOL bResult = ::DestroyWindow(hWnd);
    if (bResult && FromHandlePermanent(hWnd) == this) UnsubclassWindow();
    return bResult;
  }
  Detach();
  return ::DestroyWindow(hWnd);
}

CWnd::~CWnd() {
  // Inside the destructor virtual calls stop at CWnd, so the PostNcDestroy reached from here is
  // the empty one and the object is not deleted twice.
  if (m_hWnd != nullptr && ::IsWindow(m_hWnd)) {
    DestroyWindow();
  } else if (m_hWnd != nullptr) {
    Detach();
  }
}

LPCTSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon) {
  // Map nodes do not move, so a returned name stays valid for the life of the thread while others
  // are added.
  thread_local std::map<std::string, std::string> names;
  char name[96];
  std::snprintf(name, sizeof name, "Afx:%x:%p:%p:%p", nClassStyle, static_cast<void*>(hCursor),
                static_cast<void*>(hbrBackground), static_cast<void*>(hIcon));
  auto it = names.find(name);
  if (it != names.end()) return it->second.c_str();
  WNDCLASSA wc{};
  HINSTANCE instance = AfxGetInstanceHandle();
  // The cache is per thread, so another thread may have registered the same class already.
  if (!::GetClassInfoA(instance, name, &wc)) {
    wc.style = nClassStyle;
    // The hook replaces this with AfxWndProc and keeps it as m_pfnSuper, where DefWindowProc ends
    // up.
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = instance;
    wc.hIcon = hIcon;
    wc.hCursor = hCursor;
    wc.hbrBackground = hbrBackground;
    wc.lpszClassName = name;
    ::RegisterClassA(&wc);
  }
  return names.emplace(name, name).first->second.c_str();
}

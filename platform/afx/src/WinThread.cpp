// CWinThread: the message loop, pre-translation and idle work.
#include "afx/afxwin.h"

// Run alternates between idle work while the queue is empty and pumping until it is empty again.
// PumpMessage leaves the message it took in m_msgCur, which IsIdleMessage then judges and
// ExitInstance reads at the end. A message passes through PreTranslateMessage before it is
// translated and dispatched. The current thread object is kept per thread, while the can-exit hook
// is shared by the whole process.
IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)

namespace {

thread_local CWinThread* t_pThread = nullptr;
BOOL (*g_pfnCanExit)() = nullptr;

}  // namespace

CWinThread::CWinThread() {
  if (t_pThread == nullptr) t_pThread = this;
}

CWinThread::~CWinThread() {
  if (t_pThread == this) t_pThread = nullptr;
}

CWinThread* AfxGetThread() {
  if (t_pThread != nullptr) return t_pThread;
  // A thread without one (tests, helpers) gets a plain one, which an
  // application made later on the thread still replaces.
  thread_local CWinThread* plain = [] {
    auto* pThread = new CWinThread;
    // The constructor has just put this object in the empty slot; taking it out again lets a later
    // application object register itself.
    if (t_pThread == pThread) t_pThread = nullptr;
    return pThread;
  }();
  return t_pThread != nullptr ? t_pThread : plain;
}

CWnd* AfxGetMainWnd() {
  CWinThread* pThread = AfxGetThread();
  return pThread ? pThread->GetMainWnd() : nullptr;
}

BOOL AfxCanExitApp() { return g_pfnCanExit ? g_pfnCanExit() : TRUE; }
void AfxSetCanExitAppHook(BOOL (*pfnCanExit)()) { g_pfnCanExit = pfnCanExit; }

BOOL CWinThread::InitInstance() { return FALSE; }

int CWinThread::ExitInstance() { return static_cast<int>(m_msgCur.wParam); }

BOOL CWinThread::PumpMessage() {
  // GetMessageA returns zero for WM_QUIT, whose wParam stays in m_msgCur as the exit code that
  // ExitInstance returns.
  if (!::GetMessageA(&m_msgCur, nullptr, 0, 0)) return FALSE;
  if (!PreTranslateMessage(&m_msgCur)) {
    ::TranslateMessage(&m_msgCur);
    ::DispatchMessageA(&m_msgCur);
  }
  return TRUE;
}

BOOL CWinThread::PreTranslateMessage(MSG* pMsg) {
  CWnd* pMainWnd = GetMainWnd();
  HWND hWndMain = pMainWnd ? pMainWnd->m_hWnd : nullptr;
  if (pMsg->hwnd == nullptr) return FALSE;
  if (CWnd::WalkPreTranslateTree(hWndMain, pMsg)) return TRUE;
  // A message of another top-level window (a modeless dialog): the main
  // window's accelerators still apply.
  if (pMainWnd != nullptr && hWndMain != nullptr) {
    HWND top = ::GetAncestor(pMsg->hwnd, GA_ROOT);
    if (top != hWndMain && ::GetWindow(top, GW_OWNER) != nullptr) return pMainWnd->PreTranslateMessage(pMsg);
  }
  return FALSE;
}

BOOL CWinThread::IsIdleMessage(MSG* pMsg) {
  if (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_NCMOUSEMOVE) {
    // A mouse move that repeats the last message at the same point is not fresh activity; counting
    // it would restart idle work while the cursor stands still.
    if (m_nMsgLast == pMsg->message && m_ptCursorLast.x == pMsg->pt.x && m_ptCursorLast.y == pMsg->pt.y) return FALSE;
    m_ptCursorLast = pMsg->pt;
    m_nMsgLast = pMsg->message;
    return TRUE;
  }
  m_nMsgLast = pMsg->message;
  return pMsg->message != WM_PAINT && pMsg->message != WM_KICKIDLE;
}

BOOL CWinThread::OnIdle(LONG lCount) {
  if (lCount <= 0) {
    // The main window's bars, menus and title follow the program's state.
    CWnd* pMainWnd = GetMainWnd();
    if (pMainWnd != nullptr && pMainWnd->m_hWnd != nullptr && pMainWnd->IsWindowVisible()) {
      pMainWnd->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
      pMainWnd->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    }
  } else if (lCount == 1) {
    CWnd::DeleteTempMap();
  }
  // Count 0 updates the interface and asks for another call; count 1 drops the temporary wrappers
  // and returns FALSE, which stops the idle loop in Run.
  return lCount < 1;
}

int CWinThread::Run() {
  BOOL bIdle = TRUE;
  LONG lIdleCount = 0;
  MSG peek{};
  for (;;) {
    while (bIdle && !::PeekMessageA(&peek, nullptr, 0, 0, PM_NOREMOVE)) {
      if (!OnIdle(lIdleCount++)) bIdle = FALSE;
    }
    do {
      if (!PumpMessage()) return ExitInstance();
      if (IsIdleMessage(&m_msgCur)) {
        bIdle = TRUE;
        lIdleCount = 0;
      }
    } while (::PeekMessageA(&peek, nullptr, 0, 0, PM_NOREMOVE));
  }
}

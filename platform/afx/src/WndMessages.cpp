// CWnd's message path: the message map, commands and notifications (with
// the control's own say first), reflection back to controls, default
// handlers, pre-translation, data exchange and the modal loop.
#include "afx/afxwin.h"
#include "user/vlmdata.h"

// Carries a message from WindowProc through OnWndMsg to a handler, and to DefWindowProc when none
// takes it. Commands and notifications branch off to OnCommand and OnNotify, which offer them to a
// sending control through ReflectLastMsg and then route them with OnCmdMsg. Reflection reads the
// current message, so it has to happen while that message is being handled. UpdateData silences
// the window's control notifications through a per-thread handle, and RunModalLoop pumps through
// the thread object until EndModalLoop clears a flag. OnNcDestroy takes the object off its window
// at the end.
IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
  ON_WM_NCDESTROY()
  ON_WM_DRAWITEM()
  ON_WM_MEASUREITEM()
  ON_WM_COMPAREITEM()
  ON_WM_HELPINFO()
END_MESSAGE_MAP()

namespace {

// The window whose control notifications are ignored while its data
// exchange sets its controls.
thread_local HWND t_hLockoutNotifyWindow = nullptr;

// Messages whose lParam points to the sender's memory: another process's
// pointer means nothing here.
bool carriesPointer(UINT message) {
  return message == WM_NOTIFY || message == WM_DRAWITEM || message == WM_MEASUREITEM ||
         message == WM_COMPAREITEM || message == WM_HELP || message == WM_CREATE || message == WM_NCCREATE;
}

bool fromAnotherProcess() {
  DWORD by = vlm::user::sendingProcess();
  return by != 0 && by != ::GetCurrentProcessId();
}

// Asks whether a menu or accelerator command is enabled before running it.
class CTestCmdUI : public CCmdUI {
 public:
  void Enable(BOOL bOn) override {
    m_bEnabled = bOn;
    m_bEnableChanged = TRUE;
  }
  void SetCheck(int) override {}
  void SetRadio(BOOL) override {}
  void SetText(LPCTSTR) override {}
  // Starts enabled, so a command without an update handler still runs.
  BOOL m_bEnabled = TRUE;
};

}  // namespace

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT lResult = 0;
  if (!OnWndMsg(message, wParam, lParam, &lResult)) lResult = DefWindowProc(message, wParam, lParam);
  return lResult;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  LRESULT lResult = 0;
  if (carriesPointer(message) && fromAnotherProcess()) return FALSE;
  if (message == WM_COMMAND) {
    if (!OnCommand(wParam, lParam)) return FALSE;
    if (pResult) *pResult = 1;
    return TRUE;
  }
  if (message == WM_NOTIFY) {
    auto* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
    if (pNMHDR == nullptr || pNMHDR->hwndFrom == nullptr || !OnNotify(wParam, lParam, &lResult)) return FALSE;
    if (pResult) *pResult = lResult;
    return TRUE;
  }
  const AFX_MSGMAP_ENTRY* e = CCmdTarget::FindMessageEntry(GetMessageMap(), message, 0, 0);
  if (e == nullptr) return FALSE;
  AFX_MSGCALL call{message, wParam, lParam, 0, nullptr, 0};
  // A handler function that returns false leaves the message unhandled, so the default procedure
  // still gets it.
  if (!e->pfn(this, call)) return FALSE;
  if (pResult) *pResult = call.lResult;
  return TRUE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  UINT nID = LOWORD(wParam);
  HWND hWndCtrl = reinterpret_cast<HWND>(lParam);
  int nCode = HIWORD(wParam);
  if (hWndCtrl == nullptr) {
    // A menu item or an accelerator: a disabled command does not run.
    if (nID == 0) return FALSE;
    CTestCmdUI state;
    state.m_nID = nID;
    // The update handler is asked now, as the item's last drawn state may be stale and an
    // accelerator shows none.
    OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &state, nullptr);
    // TRUE marks the disabled command as handled, which ends its routing here.
    if (!state.m_bEnabled) return TRUE;
    // The high word is 0 for a menu and 1 for an accelerator; both become the one code that stands
    // for a command.
    nCode = CN_COMMAND;
  } else {
    if (t_hLockoutNotifyWindow == m_hWnd) return TRUE;  // our own data exchange
    // The control first, then whoever handles its notification here.
    if (ReflectLastMsg(hWndCtrl)) return TRUE;
  }
  return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) {
  auto* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
  HWND hWndCtrl = pNMHDR->hwndFrom;
  UINT nID = static_cast<UINT>(pNMHDR->idFrom);
  if (ReflectLastMsg(hWndCtrl, pResult)) return TRUE;
  AFX_NOTIFY notify{pResult, pNMHDR};
  // The code carries both parts: for NM_CLICK, which is -2, the low word is 0xFFFE and the high
  // word is WM_NOTIFY, 0x004E, giving 0x004EFFFE, so it cannot be taken for a plain WM_COMMAND
  // code.
  return OnCmdMsg(nID, static_cast<int>(MAKELONG(pNMHDR->code, WM_NOTIFY)), &notify, nullptr);
}

BOOL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult) {
  // A control without a permanent object has no message map to ask, so FALSE lets the parent go
  // on.
  CWnd* pWnd = FromHandlePermanent(hWndChild);
  const MSG* msg = GetCurrentMessage();
  if (pWnd == nullptr || msg == nullptr) return FALSE;
  return pWnd->OnChildNotify(msg->message, msg->wParam, msg->lParam, pResult);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  return ReflectChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  switch (message) {
    case WM_COMMAND: {
      int nCode = HIWORD(wParam);
      // The qualified call bypasses overrides of OnCmdMsg, which could route the notification to
      // other targets. The WM_REFLECT_BASE part keeps a control's own entries apart from those a
      // parent has for its children.
      if (!CCmdTarget::OnCmdMsg(0, static_cast<int>(MAKELONG(nCode, WM_REFLECT_BASE + WM_COMMAND)), nullptr, nullptr))
        return FALSE;
      if (pResult) *pResult = 1;
      return TRUE;
    }
    case WM_NOTIFY: {
      auto* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
      LRESULT unused = 0;
      AFX_NOTIFY notify{pResult ? pResult : &unused, pNMHDR};
      return CCmdTarget::OnCmdMsg(0, static_cast<int>(MAKELONG(pNMHDR->code, WM_REFLECT_BASE + WM_NOTIFY)), &notify,
                                  nullptr);
    }
    default:
      // Other messages come back offset by WM_REFLECT_BASE, as ordinary messages of the control.
      // One already in that range is refused, so it is not reflected twice.
      return message < WM_REFLECT_BASE && OnWndMsg(WM_REFLECT_BASE + message, wParam, lParam, pResult);
  }
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

BOOL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg) {
  // The walk goes from the target upwards, so the nearest window gets the first chance. The stop
  // window has its turn before the walk ends; a null stop lets it run to the top.
  for (HWND hWnd = pMsg->hwnd; hWnd != nullptr; hWnd = ::GetParent(hWnd)) {
    CWnd* pWnd = FromHandlePermanent(hWnd);
    if (pWnd != nullptr && pWnd->PreTranslateMessage(pMsg)) return TRUE;
    if (hWnd == hWndStop) break;
  }
  return FALSE;
}

void CWnd::SendMessageToDescendants(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep,
                                    BOOL bOnlyPerm) {
  for (HWND child = ::GetWindow(hWnd, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (bOnlyPerm) {
      if (CWnd* pWnd = FromHandlePermanent(child)) pWnd->SendMessage(message, wParam, lParam);
    } else {
      ::SendMessageA(child, message, wParam, lParam);
    }
    // The message may have destroyed the child, so it is checked before going deeper.
    if (bDeep && ::IsWindow(child)) SendMessageToDescendants(child, message, wParam, lParam, bDeep, bOnlyPerm);
  }
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep, BOOL bOnlyPerm) {
  SendMessageToDescendants(m_hWnd, message, wParam, lParam, bDeep, bOnlyPerm);
}

// ---- data exchange ------------------------------------------------------------------

BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
  CDataExchange dx(this, bSaveAndValidate);
  // Saved and put back, so an exchange nested in another leaves the outer window's lockout in
  // force.
  HWND hWndOldLockout = t_hLockoutNotifyWindow;
  t_hLockoutNotifyWindow = m_hWnd;
  BOOL bOK = FALSE;
  try {
    DoDataExchange(&dx);
    bOK = TRUE;
  } catch (CUserException* e) {
    // A validation failed and said so; the focus is on the culprit.
    e->Delete();
  }
  t_hLockoutNotifyWindow = hWndOldLockout;
  return bOK;
}

void CWnd::DoDataExchange(CDataExchange*) {}

// ---- the modal loop -------------------------------------------------------------------

int CWnd::RunModalLoop(DWORD dwFlags) {
  BOOL bIdle = TRUE;
  LONG lIdleCount = 0;
  HWND hWndParent = ::GetParent(m_hWnd);
  m_nFlags |= WF_MODALLOOP | WF_CONTINUEMODAL;
  CWinThread* pThread = AfxGetThread();
  MSG msg{};
  // Kept in a local, since the object lets go of its handle if the window is destroyed during the
  // loop, and the checks still need it.
  HWND hWnd = m_hWnd;
  for (;;) {
    while (bIdle && !::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      if (!(dwFlags & MLF_NOIDLEMSG) && hWndParent != nullptr && lIdleCount == 0)
        ::SendMessageA(hWndParent, WM_ENTERIDLE, MSGF_DIALOGBOX, reinterpret_cast<LPARAM>(hWnd));
      // The window's answer to WM_KICKIDLE says whether it has more idle work; zero stops the
      // asking until a message counts as activity.
      if (!::SendMessageA(hWnd, WM_KICKIDLE, MSGF_DIALOGBOX, lIdleCount++)) bIdle = FALSE;
      if (!ContinueModal() || !::IsWindow(hWnd)) goto ExitModal;
    }
    do {
      // WM_QUIT is meant for the outer loop too, so it is posted again before this one leaves with
      // -1.
      if (!pThread->PumpMessage()) {
        ::PostQuitMessage(0);
        m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
        return -1;
      }
      if (!::IsWindow(hWnd) || !ContinueModal()) goto ExitModal;
      if (pThread->IsIdleMessage(&pThread->m_msgCur)) {
        bIdle = TRUE;
        lIdleCount = 0;
      }
    } while (::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
  }
ExitModal:
  m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
  return m_nModalResult;
}

BOOL CWnd::ContinueModal() { return (m_nFlags & WF_CONTINUEMODAL) != 0; }

void CWnd::EndModalLoop(int nResult) {
  m_nModalResult = nResult;
  if (m_nFlags & WF_CONTINUEMODAL) {
    m_nFlags &= ~WF_CONTINUEMODAL;
    PostMessage(WM_NULL);  // wakes the loop
  }
}

// ---- default handlers ---------------------------------------------------------------------

int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
// These bodies ignore their arguments and pass the current message on with Default, so an override
// that calls its base version keeps the standard behaviour.
void CWnd::OnDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
HCURSOR CWnd::OnQueryDragIcon() { return reinterpret_cast<HCURSOR>(Default()); }
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) { return reinterpret_cast<HBRUSH>(Default()); }
void CWnd::OnInitMenuPopup(HMENU, UINT, BOOL) { Default(); }
void CWnd::OnParentNotify(UINT, LPARAM) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }

void CWnd::OnNcDestroy() {
  // The application's main window going ends the program's loop.
  CWinThread* pThread = AfxGetThread();
  if (pThread != nullptr && pThread->m_pMainWnd == this) {
    pThread->m_pMainWnd = nullptr;
    // A hook that says no keeps the program's loop running after its main window is gone.
    if (AfxCanExitApp()) ::PostQuitMessage(0);
  }
  // The default procedure needs the handle, so it runs before Detach. The superclass procedure is
  // put back next, and PostNcDestroy comes last because an override may delete the object.
  Default();
  HWND hWnd = m_hWnd;
  if (m_pfnSuper != nullptr) {
    ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
  }
  Detach();
  PostNcDestroy();
}

void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT lpDrawItemStruct) {
  // For a menu item hwndItem is a menu handle and not a window, so there is no control to reflect
  // to.
  if (lpDrawItemStruct->CtlType != ODT_MENU && ReflectLastMsg(lpDrawItemStruct->hwndItem)) return;
  Default();
}

void CWnd::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
  if (lpMeasureItemStruct->CtlType != ODT_MENU) {
    // This structure has no window handle, so the control is looked up by its identifier.
    if (CWnd* pChild = FromHandlePermanent(::GetDlgItem(m_hWnd, nIDCtl))) {
      const MSG* msg = GetCurrentMessage();
      if (msg && pChild->OnChildNotify(msg->message, msg->wParam, msg->lParam, nullptr)) return;
    }
  }
  Default();
}

int CWnd::OnCompareItem(int, LPCOMPAREITEMSTRUCT lpCompareItemStruct) {
  LRESULT lResult = 0;
  if (ReflectLastMsg(lpCompareItemStruct->hwndItem, &lResult)) return static_cast<int>(lResult);
  return static_cast<int>(Default());
}

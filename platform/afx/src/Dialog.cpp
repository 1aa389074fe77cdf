// CDialog: modeless and modal dialogs from templates.
#include "afx/afxwin.h"
#include "resources/winresrc.h"

// Creates dialog windows from resource or in-memory templates and runs them modeless through
// Create or modal through DoModal. Both ways use the CreateDialog calls, between
// AfxHookWindowCreate and AfxUnhookWindowCreate, so that the object is tied to its window by the
// time WM_INITDIALOG reaches AfxDlgProc. That message leads to OnInitDialog, which fills the
// controls; OnOK reads them back before closing, and OnCancel closes without reading. EndDialog
// stores the result that DoModal returns once its loop has stopped.
IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_COMMAND(IDOK, OnOK)
  ON_COMMAND(IDCANCEL, OnCancel)
  ON_MESSAGE(WM_COMMANDHELP, OnCommandHelp)
  ON_MESSAGE(WM_HELPHITTEST, OnHelpHitTest)
END_MESSAGE_MAP()

INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM, LPARAM) {
  // FALSE leaves the message to the system's own dialog handling; commands reach OnOK and OnCancel
  // through the message map.
  if (message != WM_INITDIALOG) return FALSE;
  CDialog* pDlg = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(hWnd));
  // With no CDialog for the handle, TRUE lets the system set the initial focus.
  if (pDlg == nullptr) return TRUE;
  return pDlg->OnInitDialog();
}

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_lpszTemplateName(MAKEINTRESOURCE(nIDTemplate)), m_nIDHelp(nIDTemplate), m_pParentWnd(pParentWnd) {}

CDialog::CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
    : m_lpszTemplateName(lpszTemplateName), m_pParentWnd(pParentWnd) {
  SetTemplateName(lpszTemplateName);
}

void CDialog::SetTemplateName(LPCTSTR lpszTemplateName) {
  // A named template's text is kept here: the caller's may not live on.
  if (lpszTemplateName == nullptr || IS_INTRESOURCE(lpszTemplateName)) {
    m_lpszTemplateName = lpszTemplateName;
    // A numeric template id doubles as the help id unless one is set already; a null name leaves
    // it 0.
    if (m_nIDHelp == 0) m_nIDHelp = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(lpszTemplateName));
  } else {
    m_nameKept = lpszTemplateName;
    m_lpszTemplateName = m_nameKept;
  }
}

BOOL CDialog::Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd) {
  if (m_hWnd != nullptr || lpszTemplateName == nullptr) return FALSE;
  // The same pointer needs no second look, and skipping it also keeps m_nameKept from being
  // assigned from its own text.
  if (lpszTemplateName != m_lpszTemplateName) SetTemplateName(lpszTemplateName);
  m_pParentWnd = pParentWnd;
  HINSTANCE hInst = AfxFindResourceHandle(m_lpszTemplateName, RT_DIALOG);
  AfxHookWindowCreate(this);
  HWND hWnd = ::CreateDialogParamA(hInst, m_lpszTemplateName, pParentWnd ? pParentWnd->m_hWnd : nullptr, AfxDlgProc, 0);
  // The hook comes off whether or not creation worked, or the next window created could be tied to
  // this object.
  AfxUnhookWindowCreate();
  if (hWnd == nullptr) {
    // Creation can fail after the window was attached. A handle that is no longer a window is
    // dropped, or the test at the top would refuse each later Create.
    if (m_hWnd != nullptr && !::IsWindow(m_hWnd)) Detach();
    return FALSE;
  }
  return m_hWnd == hWnd;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) { return Create(MAKEINTRESOURCE(nIDTemplate), pParentWnd); }

BOOL CDialog::CreateIndirect(LPCDLGTEMPLATEA lpDialogTemplate, CWnd* pParentWnd) {
  if (m_hWnd != nullptr || lpDialogTemplate == nullptr) return FALSE;
  m_pParentWnd = pParentWnd;
  AfxHookWindowCreate(this);
  HWND hWnd = ::CreateDialogIndirectParamA(AfxGetResourceHandle(), lpDialogTemplate,
                                           pParentWnd ? pParentWnd->m_hWnd : nullptr, AfxDlgProc, 0);
  AfxUnhookWindowCreate();
  if (hWnd == nullptr) {
    if (m_hWnd != nullptr && !::IsWindow(m_hWnd)) Detach();
    return FALSE;
  }
  return m_hWnd == hWnd;
}

// Only stores the pointer, which DoModal prefers to a template name. The template's memory must
// stay valid until DoModal has created the window.
BOOL CDialog::InitModalIndirect(LPCDLGTEMPLATEA lpDialogTemplate, CWnd* pParentWnd) {
  m_lpDialogTemplate = lpDialogTemplate;
  m_pParentWnd = pParentWnd;
  return lpDialogTemplate != nullptr;
}

HWND CDialog::PreModal() {
  // The top-level window above the parent, else the main window.
  CWnd* pParent = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
  if (pParent == nullptr || pParent->m_hWnd == nullptr) return nullptr;
  // A child window cannot own a dialog, and disabling it alone would leave the rest of its frame
  // usable, so the climb goes on past WS_CHILD windows.
  HWND hWnd = pParent->m_hWnd;
  while ((::GetWindowLongA(hWnd, GWL_STYLE) & WS_CHILD) && ::GetParent(hWnd) != nullptr) hWnd = ::GetParent(hWnd);
  return hWnd;
}

INT_PTR CDialog::DoModal() {
  if (m_hWnd != nullptr) return -1;
  HWND hWndParent = PreModal();
  BOOL bEnableParent = FALSE;
  // A parent found disabled is left that way afterwards, so a nested dialog does not enable a
  // window that an outer one has disabled.
  if (hWndParent != nullptr && ::IsWindowEnabled(hWndParent)) {
    ::EnableWindow(hWndParent, FALSE);
    bEnableParent = TRUE;
  }
  m_nModalResult = -1;
  // Set before creation because OnInitDialog runs inside the CreateDialog call and may already end
  // the dialog. The flag is tested again afterwards, and the loop is entered only if it still
  // stands.
  m_nFlags |= WF_CONTINUEMODAL;
  HWND hWnd = nullptr;
  AfxHookWindowCreate(this);
  if (m_lpDialogTemplate != nullptr) {
    hWnd = ::CreateDialogIndirectParamA(AfxGetResourceHandle(), m_lpDialogTemplate, hWndParent, AfxDlgProc, 0);
  } else if (m_lpszTemplateName != nullptr) {
    HINSTANCE hInst = AfxFindResourceHandle(m_lpszTemplateName, RT_DIALOG);
    hWnd = ::CreateDialogParamA(hInst, m_lpszTemplateName, hWndParent, AfxDlgProc, 0);
  }
  AfxUnhookWindowCreate();
  if (hWnd == nullptr) {
    m_nFlags &= ~WF_CONTINUEMODAL;
    if (m_hWnd != nullptr && !::IsWindow(m_hWnd)) Detach();
    if (bEnableParent) ::EnableWindow(hWndParent, TRUE);
    // A result still at -1 means that none was set, and the failed creation is reported as
    // IDABORT.
    return m_nModalResult == -1 ? IDABORT : m_nModalResult;
  }
  if (m_nFlags & WF_CONTINUEMODAL) {
    if (!IsWindowVisible()) ShowWindow(SW_SHOWNORMAL);
    RunModalLoop(0);
  }
  if (m_hWnd != nullptr)
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
  // The parent is enabled before the dialog is destroyed; the other way round, the system would
  // find it disabled and could activate another program's window.
  if (bEnableParent) ::EnableWindow(hWndParent, TRUE);
  if (hWndParent != nullptr && ::GetActiveWindow() == m_hWnd) ::SetActiveWindow(hWndParent);
  DestroyWindow();
  return m_nModalResult;
}

void CDialog::EndDialog(int nResult) {
  // WF_CONTINUEMODAL covers an end asked for in OnInitDialog, before the loop runs. A modeless
  // dialog has neither flag and skips this.
  if (m_nFlags & (WF_MODALLOOP | WF_CONTINUEMODAL)) EndModalLoop(nResult);
  m_nModalResult = nResult;
  ::EndDialog(m_hWnd, nResult);
}

BOOL CDialog::OnInitDialog() {
  // The members into the controls; a dialog whose controls do not match
  // its exchange cannot work.
  if (!UpdateData(FALSE)) {
    EndDialog(-1);
    return FALSE;
  }
  return TRUE;
}

void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;  // a value failed its check and said so
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
  // Keys and the mouse take the dialog's keyboard (tab order, default
  // button, Escape).
  bool input = (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) ||
               (pMsg->message >= WM_MOUSEFIRST && pMsg->message <= WM_MOUSELAST);
  if (!input || m_hWnd == nullptr) return FALSE;
  // TRUE means that the message has been dispatched already, so the caller must not dispatch it
  // again.
  return ::IsDialogMessageA(m_hWnd, pMsg);
}

// The dialog is asked first, then its parent, then the thread; the first to return TRUE ends the
// search.
BOOL CDialog::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  // Only plain commands go further.
  if ((nCode != CN_COMMAND && nCode != CN_UPDATE_COMMAND_UI) || nID >= 0xF000) return FALSE;
  if (CWnd* pOwner = GetParent()) {
    if (pOwner->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  }
  CWinThread* pThread = AfxGetThread();
  return pThread != nullptr && pThread->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// With lParam 0, wParam 0 means the next control and 1 the previous; with lParam 1, as in
// GotoDlgCtrl, wParam is the control's handle. The message, unlike a bare SetFocus, also keeps the
// default button's border right.
void CDialog::NextDlgCtrl() const { ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
void CDialog::PrevDlgCtrl() const { ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 1, 0); }
void CDialog::GotoDlgCtrl(CWnd* pWndCtrl) {
  if (pWndCtrl != nullptr) ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(pWndCtrl->m_hWnd), 1);
}
void CDialog::SetDefID(UINT nID) { ::SendMessageA(m_hWnd, DM_SETDEFID, nID, 0); }
// The reply holds the id in its low word and DC_HASDEFID in its high word, or is 0 when there is
// no default button.
DWORD CDialog::GetDefID() const { return static_cast<DWORD>(::SendMessageA(m_hWnd, DM_GETDEFID, 0, 0)); }

LRESULT CDialog::OnCommandHelp(WPARAM, LPARAM lParam) {
  // A context passed in wins over the dialog's own: a help id of 100 (0x64) gives 0x20064.
  if (lParam == 0 && m_nIDHelp != 0) lParam = 0x20000 + m_nIDHelp;
  if (lParam == 0) return FALSE;
  if (CWinApp* pApp = AfxGetApp()) pApp->WinHelp(static_cast<DWORD_PTR>(lParam), HELP_CONTEXT);
  return TRUE;
}

LRESULT CDialog::OnHelpHitTest(WPARAM, LPARAM) { return m_nIDHelp != 0 ? 0x20000 + m_nIDHelp : 0; }

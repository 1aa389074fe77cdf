/*
 * Lets the user see the problems of a workflow, check it again and send it, in a modeless dialog
 * that deletes itself. Checking and sending both pass through run, which marks the dialog busy and
 * either shows a modal animation dialog or, when no user is in control, calls doWork directly. A
 * check fills m_validation, and refresh then shows it in m_problems, whose errors decide whether
 * Send is available. checkWorkflow also locks the host, the close commands and the cursors for the
 * length of the check, and can do so before the dialog has a window.
 */
#include "vlmui/KvCheckWorkflowDialog.h"

#include "vlmui/KvAnimateDialog.h"
#include "vlmui/KvContextHelp.h"
#include "vlmui/KvWorkflowBeingSent.h"
#include "xebase/foundation/KvLogger.h"
#include "xebase/mail/KvMailMgr.h"
#include "xebase/model/KvRoot.h"
#include "xebase/store/KvRuntimeControl.h"

IMPLEMENT_DYNAMIC(KvCheckWorkflowDialog, KvBaseDialog)

namespace {

// Pairs of control id and help id, closed by a pair of zeros. Each help id is the base plus the
// control id, so a new control needs its own pair here.
const DWORD kHelpTable[] = {IDC_KV_CHECK_TEXT,     KV_CHECK_HELP_BASE + IDC_KV_CHECK_TEXT,
                            IDC_KV_CHECK_PROBLEMS, KV_CHECK_HELP_BASE + IDC_KV_CHECK_PROBLEMS,
                            IDOK,                  KV_CHECK_HELP_BASE + IDOK,
                            IDC_KV_CHECK_AGAIN,    KV_CHECK_HELP_BASE + IDC_KV_CHECK_AGAIN,
                            IDC_KV_CHECK_SEND,     KV_CHECK_HELP_BASE + IDC_KV_CHECK_SEND,
                            ID_HELP,               KV_CHECK_HELP_BASE + ID_HELP,
                            0,                     0};
const KvContextHelp kHelp(KV_CHECK_HELP_BASE, IDD_KV_CHECK_WORKFLOW, kHelpTable);
const int kButtons[] = {IDOK, ID_HELP, IDC_KV_CHECK_SEND, IDC_KV_CHECK_AGAIN};

// The busy flag for as long as the run lasts, cleared on every way out.
class BusyFlag {
 public:
  explicit BusyFlag(BOOL& bBusy) : m_bBusy(bBusy) { m_bBusy = TRUE; }
  ~BusyFlag() { m_bBusy = FALSE; }
  // A copy would clear the flag when it was destroyed, while the run was still going on.
  BusyFlag(const BusyFlag&) = delete;
  BusyFlag& operator=(const BusyFlag&) = delete;

 private:
  BOOL& m_bBusy;
};

}  // namespace

BEGIN_MESSAGE_MAP(KvCheckWorkflowDialog, KvBaseDialog)
  ON_BN_CLICKED(IDC_KV_CHECK_AGAIN, OnCheckAgain)
  ON_BN_CLICKED(IDC_KV_CHECK_SEND, OnSend)
  ON_BN_CLICKED(ID_HELP, OnHelp)
  ON_WM_CLOSE()
  ON_WM_HELPINFO()
  ON_WM_CONTEXTMENU()
  ON_NOTIFY(NM_CLICK, IDC_KV_CHECK_PROBLEMS, OnListNotify)
  ON_NOTIFY(LVN_KEYDOWN, IDC_KV_CHECK_PROBLEMS, OnListNotify)
END_MESSAGE_MAP()

KvCheckWorkflowDialog::KvCheckWorkflowDialog(KvCheckWorkflowHost& host, CWnd* pParent)
    : KvBaseDialog(IDD_KV_CHECK_WORKFLOW, pParent), m_host(host) {}

KvCheckWorkflowDialog::~KvCheckWorkflowDialog() = default;

BOOL KvCheckWorkflowDialog::checkWorkflow(KvRoot* pWorkflow) {
  // FALSE here means that a run is already under way, not that the workflow failed; m_pWorkflow
  // keeps its value.
  if (m_bBusy) return FALSE;
  lockUserInterface(TRUE);
  m_pWorkflow = pWorkflow;
  BOOL bResult = FALSE;
  try {
    bResult = run(FALSE);
  } catch (...) {
    // doWork turns a CException into FALSE, but anything else can still pass through. The lock
    // must be lifted before it goes on, or the host would stay busy and unclosable.
    lockUserInterface(FALSE);
    throw;
  }
  lockUserInterface(FALSE);
  return bResult;
}

BOOL KvCheckWorkflowDialog::sendWorkflow() {
  if (m_bBusy) return FALSE;
  BOOL bSent = run(TRUE);
  if (m_host.isUserControl()) {
    if (bSent) AfxMessageBox(IDS_KV_SENT, MB_OK | MB_ICONINFORMATION);
    else AfxMessageBox(IDS_KV_SEND_FAILED, MB_OK);
  }
  return bSent;
}

BOOL KvCheckWorkflowDialog::run(BOOL bSend) {
  if (m_bBusy) return FALSE;
  // Both objects live until run returns and so cover the modal animation. Messages are still
  // dispatched during it, and m_bBusy turns away a second check or send.
  BusyFlag busy(m_bBusy);
  KvWorkflowBeingSent bit(KvWorkflowBeingSent::CHECKING_OR_SENDING, KvMailMgr::isQuillPostMail());
  if (m_host.isUserControl()) {
    KvAnimateDialog animation(m_pWorkflow, *this, bSend, AfxGetMainWnd());
    return animation.DoModal() == IDOK;
  }
  return doWork(bSend);
}

BOOL KvCheckWorkflowDialog::doWork(BOOL bSend) {
  // A validation or send that throws is a failure the caller reports.
  try {
    return bSend ? send() : validate();
  } catch (CException* e) {
    kvLogger.log("Checkdlg", __LINE__, e, FALSE);
    e->Delete();
    return FALSE;
  }
}

BOOL KvCheckWorkflowDialog::validate() {
  m_validation.reset(m_host.isUserControl());
  // A null workflow counts as not valid.
  return m_pWorkflow != nullptr && m_pWorkflow->isValid(m_validation);
}

BOOL KvCheckWorkflowDialog::send() {
  if (m_pWorkflow == nullptr) return FALSE;
  KvRuntimeControl control;
  return control.executeTaskway(*m_pWorkflow) != 0;
}

void KvCheckWorkflowDialog::enableButtons(BOOL bEnable) {
  for (int id : kButtons) {
    // Send stays off while the list holds errors, so the list must be up to date before the
    // buttons are turned on.
    BOOL bOn = bEnable && (id != IDC_KV_CHECK_SEND || !m_problems.hasErrors());
    if (CWnd* pButton = GetDlgItem(id)) enableControl(pButton, bOn);
  }
}

void KvCheckWorkflowDialog::lockUserInterface(BOOL bLock) {
  CWnd* pView = m_host.getActiveView();
  BOOL bWindow = ::IsWindow(m_hWnd);
  if (bLock) {
    HCURSOR hWait = ::LoadCursorA(nullptr, IDC_WAIT);
    // The cursor belongs to the window class, so the old one is kept for the unlock. Locks do not
    // nest: a second one would store the wait cursor as the cursor to restore.
    if (pView != nullptr && ::IsWindow(pView->m_hWnd))
      m_hViewCursor = reinterpret_cast<HCURSOR>(::SetClassLongPtrA(pView->m_hWnd, GCLP_HCURSOR, LONG_PTR(hWait)));
    if (bWindow) m_hDialogCursor = reinterpret_cast<HCURSOR>(::SetClassLongPtrA(m_hWnd, GCLP_HCURSOR, LONG_PTR(hWait)));
    m_host.enableClose(FALSE);
    if (bWindow) {
      if (CMenu* pMenu = GetSystemMenu(FALSE)) pMenu->EnableMenuItem(SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
      enableButtons(FALSE);
    }
    m_host.setBusy(TRUE);
    m_bClosable = FALSE;
    return;
  }
  if (bWindow) {
    if (CMenu* pMenu = GetSystemMenu(FALSE)) pMenu->EnableMenuItem(SC_CLOSE, MF_BYCOMMAND | MF_ENABLED);
    enableButtons(TRUE);
  }
  m_host.setBusy(FALSE);
  m_bClosable = TRUE;
  m_host.enableClose(TRUE);
  if (m_hViewCursor != nullptr && pView != nullptr && ::IsWindow(pView->m_hWnd))
    ::SetClassLongPtrA(pView->m_hWnd, GCLP_HCURSOR, LONG_PTR(m_hViewCursor));
  if (m_hDialogCursor != nullptr && bWindow) ::SetClassLongPtrA(m_hWnd, GCLP_HCURSOR, LONG_PTR(m_hDialogCursor));
  // Clearing both keeps a later unlock from putting back a stale cursor.
  m_hViewCursor = m_hDialogCursor = nullptr;
}

// With bValidate FALSE this shows what the last check left in m_validation.
void KvCheckWorkflowDialog::refresh(BOOL bValidate) {
  enableButtons(FALSE);
  BOOL bResult = FALSE;
  if (bValidate) bResult = checkWorkflow(m_pWorkflow);
  m_problems.showProblems(m_validation);
  // The unlock in checkWorkflow turned the buttons on by the old list; this call sets Send by the
  // new one.
  enableButtons(TRUE);
  m_bErrorsShown = m_problems.hasErrors();
  if (m_bErrorsShown) {
    SendMessage(DM_SETDEFID, IDOK);
  } else {
    SendMessage(DM_SETDEFID, IDC_KV_CHECK_SEND);
    if (CWnd* pSend = GetDlgItem(IDC_KV_CHECK_SEND)) pSend->SetFocus();
  }
  // Only a real check may change the host's mark; otherwise bResult is just its starting value.
  if (bValidate) m_host.setCheckedOK(bResult);
}

BOOL KvCheckWorkflowDialog::OnInitDialog() {
  KvBaseDialog::OnInitDialog();
  m_problems.SubclassDlgItem(IDC_KV_CHECK_PROBLEMS, this);
  m_problems.SetFont(GetFont());
  m_problems.setListFont(GetFont(), FALSE);
  CString caption;
  caption.LoadString(IDS_KV_CHECK_CAPTION);
  SetWindowText(caption + m_host.getTitle());
  // The dialog opens on results already gathered, so no new check is run.
  refresh(FALSE);
  // Without errors refresh gave Send the focus; with errors the first
  // control takes it.
  return m_bErrorsShown;
}

void KvCheckWorkflowDialog::OnOK() {
  UpdateData(TRUE);
  // The dialog is modeless, so it closes by DestroyWindow and not through the base OnOK, which
  // would call EndDialog.
  DestroyWindow();
}

void KvCheckWorkflowDialog::OnCheckAgain() { refresh(TRUE); }

void KvCheckWorkflowDialog::OnSend() {
  // A workflow the host already marks as checked is not validated again; the list is still shown
  // afresh.
  refresh(!m_host.isCheckedOK());
  if (m_problems.hasErrors()) return;
  ShowWindow(SW_HIDE);
  sendWorkflow();
  // The dialog goes away whether or not the send worked. PostNcDestroy has deleted the object when
  // this returns, so no member may be used after it.
  DestroyWindow();
}

void KvCheckWorkflowDialog::OnHelp() { kHelp.onHelpCommand(this); }

void KvCheckWorkflowDialog::OnClose() {
  // During a check lockUserInterface holds m_bClosable FALSE, and the close request is dropped.
  if (m_bClosable) DestroyWindow();
}

BOOL KvCheckWorkflowDialog::OnHelpInfo(HELPINFO* pHelpInfo) { return kHelp.onHelpInfo(pHelpInfo); }

void KvCheckWorkflowDialog::OnContextMenu(CWnd* pWnd, CPoint) { kHelp.onContextMenu(pWnd); }

void KvCheckWorkflowDialog::OnListNotify(NMHDR*, LRESULT* pResult) { *pResult = 0; }

void KvCheckWorkflowDialog::PostNcDestroy() {
  // The host is told while the object still exists. The delete means the dialog must be made with
  // new, and the host must outlive it.
  m_host.checkDialogGone();
  delete this;
}

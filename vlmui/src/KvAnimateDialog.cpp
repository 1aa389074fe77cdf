/*
 * Plays an animation in a dialog while a checker validates or sends a workflow, then closes the
 * dialog with the outcome. OnInitDialog only prepares the window and posts a command to the dialog
 * itself; OnWork answers that command, shows the workflow's subject, runs the checker and posts
 * IDOK or IDCANCEL. m_bSend picks the animation, the text and the mode handed to the checker.
 */
#include "vlmui/KvAnimateDialog.h"

#include <ctime>

#include "support/xecommon.h"
#include "vlmui/KvCheckWorkflowDialog.h"
#include "xebase/foundation/KvUtil.h"
#include "xebase/model/KvOrgStepProperties.h"
#include "xebase/model/KvRoot.h"

BEGIN_MESSAGE_MAP(KvAnimateDialog, CDialog)
  ON_COMMAND(IDC_KV_ANIMATE_WORK, OnWork)
END_MESSAGE_MAP()

KvAnimateDialog::KvAnimateDialog(KvRoot* pWorkflow, KvCheckWorkflowDialog& checker, BOOL bSend, CWnd* pParent)
    : CDialog(IDD_KV_ANIMATE, pParent), m_pWorkflow(pWorkflow), m_checker(checker), m_bSend(bSend) {}

BOOL KvAnimateDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  CString title;
  title.LoadString(IDS_KV_APP_TITLE);
  SetWindowText(title);
  if (CWnd* pPlace = GetDlgItem(IDC_KV_ANIMATE_PLACE)) {
    CRect area;
    pPlace->GetClientRect(&area);
    m_animation.Create(WS_CHILD | WS_VISIBLE | ACS_TRANSPARENT | ACS_AUTOPLAY, area, pPlace, IDC_KV_ANIMATE_PLACE);
  }
  CString file;
  getVelmoraPath(file);
  file += m_bSend ? "send.avi" : "validate.avi";
  CString text;
  text.LoadString(m_bSend ? IDS_KV_SENDING : IDS_KV_VALIDATING);
  SetDlgItemText(IDC_KV_ANIMATE_TEXT, text);
  // A file that cannot be opened leaves the animation empty; the work runs
  // all the same.
  if (::IsWindow(m_animation.m_hWnd)) m_animation.Open(file);
  // Posted rather than called, so that initialisation returns first and the work starts from the
  // message loop.
  PostMessage(WM_COMMAND, IDC_KV_ANIMATE_WORK);
  return TRUE;
}

void KvAnimateDialog::OnWork() {
  CWnd* pMain = AfxGetMainWnd();
  if (pMain != nullptr && pMain != this) pMain->EnableWindow(FALSE);
  CString subject;
  if (m_pWorkflow != nullptr && m_pWorkflow->getOrgStepProp() != nullptr)
    subject = m_pWorkflow->getOrgStepProp()->getSubject();
  if (CWnd* pSubject = GetDlgItem(IDC_KV_ANIMATE_SUBJECT)) {
    // The dialog grows by what the subject needs beyond its field.
    CRect field;
    pSubject->GetWindowRect(&field);
    CClientDC dc(pSubject);
    CFont* pOld = dc.SelectObject(GetFont());
    CRect needed(0, 0, field.Width(), 0);
    dc.DrawText(subject, &needed, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS);
    dc.SelectObject(pOld);
    // With a field 26 high and a text that needs 65, grow is 39 and both the field and the dialog
    // gain 39. A shorter text gives a negative value and changes nothing.
    int grow = needed.Height() - field.Height();
    if (grow > 0) {
      ScreenToClient(&field);
      pSubject->SetWindowPos(nullptr, 0, 0, field.Width(), field.Height() + grow, SWP_NOMOVE | SWP_NOZORDER);
      CRect frame;
      GetWindowRect(&frame);
      SetWindowPos(nullptr, 0, 0, frame.Width(), frame.Height() + grow, SWP_NOMOVE | SWP_NOZORDER);
    }
    pSubject->SetWindowText(subject);
  }
  BOOL bDone = m_checker.doWork(m_bSend);
  if (pMain != nullptr && pMain != this) pMain->EnableWindow(TRUE);
  PostMessage(WM_COMMAND, bDone ? IDOK : IDCANCEL);
  waitSeconds(1);
}

void waitSeconds(int nSeconds) {
  // The clock counts whole seconds and the test is <=, so an argument of 1 waits until the
  // difference is 2: between one and two seconds.
  std::time_t start = std::time(nullptr);
  while (std::time(nullptr) - start <= nSeconds) waitStep();
}

/*
 * Performs one progress send from inside a dialog and turns its outcome into the dialog's result.
 * OnInitDialog prepares the animation and posts the hidden button's command to the dialog itself;
 * sendProgress then does the work and posts OK or Cancel.
 */
#include "KvSendProgressDlg.h"

#include "xebase/foundation/KvUtil.h"
#include "xebase/model/KvRuntimeRoot.h"
#include "xebase/store/KvRuntimeControl.h"

namespace {

constexpr UINT IDC_SEND = 14096;
constexpr UINT IDC_ANIMATION = 14097;

}  // namespace

BEGIN_MESSAGE_MAP(KvSendProgressDlg, CDialog)
  ON_COMMAND(IDC_SEND, sendProgress)
END_MESSAGE_MAP()

KvSendProgressDlg::KvSendProgressDlg(KvRuntimeRoot* instance)
    : CDialog(IDD_SEND_PROGRESS, nullptr), m_instance(instance) {}

BOOL KvSendProgressDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CString title;
  title.LoadString(AFX_IDS_APP_TITLE);
  SetWindowText(title);
  if (CWnd* send = GetDlgItem(IDC_SEND)) send->ShowWindow(SW_HIDE);
  if (CWnd* place = GetDlgItem(IDC_ANIMATION)) {
    CRect area;
    place->GetClientRect(&area);
    m_animation.Create(WS_CHILD | WS_VISIBLE | ACS_TRANSPARENT | ACS_AUTOPLAY, area, place, IDC_ANIMATION);
  }
  CString file;
  getVelmoraPath(file);
  file += "send.avi";
  // Without the animation the send runs all the same.
  if (::IsWindow(m_animation.m_hWnd)) m_animation.Open(file);
  // Posted, not called: the send starts once OnInitDialog has returned and the message loop runs.
  PostMessage(WM_COMMAND, IDC_SEND);
  return TRUE;
}

void KvSendProgressDlg::sendProgress() {
  int sent = 0;
  if (m_instance) {
    // A send that throws is a send that failed: the caller hears Cancel.
    try {
      CWaitCursor wait;
      KvRuntimeControl control;
      sent = control.sendTaskwayProgress(*m_instance);
    } catch (CException* e) {
      e->Delete();
    }
  }
  // Exactly 1 counts as sent; a null instance or an exception leaves 0 and so ends in Cancel.
  PostMessage(WM_COMMAND, sent == 1 ? IDOK : IDCANCEL);
}

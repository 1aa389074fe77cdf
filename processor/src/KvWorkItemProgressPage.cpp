/*
 * Shows a progress history in a read-only field and lets the participant add a status to it. The
 * base class displays whatever KvProgressInfo it is given; the derived class takes that object
 * from the instance's current snapshot and adds the button. init has to come before the page's
 * window is created, because OnInitDialog reads the pointers it stores.
 */
#include "KvWorkItemProgressPage.h"

#include "CVlmRuntimeApp.h"
#include "KvProgressStatusDlg.h"
#include "KvSendProgressDlg.h"
#include "xebase/foundation/KvProgressInfo.h"
#include "xebase/model/KvRuntimeRoot.h"
#include "xebase/model/KvSnapShot.h"

namespace {

constexpr UINT IDD_PROGRESS = 11214;
constexpr UINT IDC_PROGRESS_TEXT = 11480;
constexpr UINT IDC_ADD_STATUS = 14095;
constexpr UINT IDS_PROGRESS_NOT_SENT = 14116;

}  // namespace

BEGIN_MESSAGE_MAP(KvWorkItemProgressPage, KvProgressPageBase)
  ON_COMMAND(IDC_ADD_STATUS, OnAddStatus)
END_MESSAGE_MAP()

void KvProgressPageBase::init(KvProgressInfo* progress, CFont* font) {
  m_progress = progress;
  m_font = font;
}

BOOL KvProgressPageBase::OnInitDialog() {
  KvBaseTabbedDialogPage::OnInitDialog();
  m_text.SubclassDlgItem(IDC_PROGRESS_TEXT, this);
  if (m_font && m_font->GetSafeHandle()) m_text.SetFont(m_font);
  if (m_progress) m_text.SetWindowText(m_progress->getHistory());
  m_text.SetReadOnly(TRUE);
  return TRUE;
}

KvWorkItemProgressPage::KvWorkItemProgressPage() : KvProgressPageBase(IDD_PROGRESS) {}

// The page borrows the progress object inside the snapshot, so the snapshot must outlive it.
// Without an instance or snapshot the pointer is null, and the text stays unfilled.
void KvWorkItemProgressPage::init(KvRuntimeRoot* instance, CFont* font) {
  m_instance = instance;
  KvSnapShot* snapshot = instance ? instance->getCurSnapShot() : nullptr;
  KvProgressPageBase::init(snapshot ? &snapshot->getProgress() : nullptr, font);
}

BOOL KvWorkItemProgressPage::OnInitDialog() {
  KvProgressPageBase::OnInitDialog();
  KvSnapShot* snapshot = m_instance ? m_instance->getCurSnapShot() : nullptr;
  // The test is for COMPLETED, not for OPEN, so a snapshot in another state still accepts a
  // status.
  if (CWnd* button = GetDlgItem(IDC_ADD_STATUS))
    button->EnableWindow(snapshot && snapshot->getState() != KvSnapShot::COMPLETED);
  return TRUE;
}

void KvWorkItemProgressPage::OnAddStatus() {
  if (!m_instance || !m_progress) return;
  KvProgressStatusDlg dialog(m_font, this);
  if (dialog.DoModal() != IDOK) return;
  // Added before sending, and the field is reloaded at once, so the participant sees the new entry
  // while the send dialog runs.
  m_progress->addNewStatus(dialog.m_status, dialog.m_text);
  m_text.SetWindowText(m_progress->getHistory());
  // The status stays in the history, stored with the item, whether or not
  // the monitors heard of it; a send that failed is told, and the dialog
  // stays open.
  KvSendProgressDlg send(m_instance);
  if (send.DoModal() != IDOK) CVlmRuntimeApp::get()->showMessageId(this, IDS_PROGRESS_NOT_SENT, MB_ICONSTOP);
}

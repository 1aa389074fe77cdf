// KvDimmedAttachmentPage and KvReportAttachmentsPage: the attachments tab
// without adding, removing or rights, and its build in the report dialog.
#include "KvDimmedAttachmentPage.h"

#include "CVlmRuntimeApp.h"
#include "xebase/model/KvRuntimeRoot.h"

namespace {

constexpr UINT IDC_LIST = 11412;
constexpr UINT IDC_ADD = 11403, IDC_REMOVE = 11408;

}  // namespace

KvDimmedAttachmentPage::KvDimmedAttachmentPage(UINT templateId) : KvAttachmentPageBase(templateId) {}

BOOL KvDimmedAttachmentPage::OnInitDialog() {
  BOOL result = KvAttachmentPageBase::OnInitDialog();
  // The base call has run with the window in place, so the buttons can be looked up; a template
  // without one of them gives null and that id is skipped.
  for (UINT id : {IDC_ADD, IDC_REMOVE})
    if (CWnd* button = GetDlgItem(id)) button->ShowWindow(SW_HIDE);
  return result;
}

// The base sets the buttons first and the read-only state goes on top; in the other order the base
// could switch on again what this page keeps off.
void KvDimmedAttachmentPage::updateButtons() {
  KvAttachmentPageBase::updateButtons();
  enableButtons(TRUE);
}

BEGIN_MESSAGE_MAP(KvReportAttachmentsPage, KvDimmedAttachmentPage)
  ON_NOTIFY(NM_DBLCLK, IDC_LIST, OnDblClkAttachList)
END_MESSAGE_MAP()

KvReportAttachmentsPage::KvReportAttachmentsPage(const CString& odmaMessage)
    : KvDimmedAttachmentPage(IDD_REPORT_ATTACHMENTS), m_odmaMessage(odmaMessage) {
  // With this base the list's context is 3100000 + 11412 = 3111412, and the page's own is 3100000
  // + 14011 = 3114011.
  useHelp(3100000);
}

void KvReportAttachmentsPage::setData(CFont* font, KvRuntimeRoot* root) {
  // A null root gives a null step and snapshot instead of being dereferenced.
  KvAttachmentPageBase::setData(font, root, root ? root->getCurStepData() : nullptr,
                                root ? root->getCurSnapShot() : nullptr);
}

BOOL KvReportAttachmentsPage::OnInitDialog() {
  KvDimmedAttachmentPage::OnInitDialog();
  if (m_list.getCount() > 0) {
    m_list.selectItem(0);
    showRights(m_list.getItem(0));
  }
  updateButtons();
  m_list.SetFocus();
  // FALSE tells the dialog manager that the focus is already set; TRUE would let it move the focus
  // to its default control.
  return FALSE;
}

int KvReportAttachmentsPage::messageBox(UINT stringId, UINT type) {
  return CVlmRuntimeApp::get()->showMessageId(this, stringId, type);
}

int KvReportAttachmentsPage::messageBox(LPCTSTR text, UINT type) {
  return CVlmRuntimeApp::get()->showMessage(this, text, type);
}

void KvReportAttachmentsPage::OnDblClkAttachList(NMHDR*, LRESULT* pResult) {
  openAttachment();
  *pResult = 0;
}

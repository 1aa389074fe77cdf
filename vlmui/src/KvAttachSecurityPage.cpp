// KvAttachSecurityPage: a user step's rights on the workflow's attachments.
#include "vlmui/KvAttachSecurityPage.h"

#include "vlmui/KvContextHelp.h"
#include "vlmui/KvWinApp.h"
#include "xebase/attachments/KvAttachmentProp.h"

IMPLEMENT_DYNAMIC(KvAttachSecurityPage, KvAttachSecurityBasePage)

namespace {

// Pairs of a control id and its help id, ended by a pair of zeros. A control added to the template
// needs its own pair here.
const DWORD kStepSecurityHelpTable[] = {
    IDC_KV_SECURITY_RIGHTS_LABEL, 411423, IDC_KV_SECURITY_LIST, 411402, IDC_KV_SECURITY_LIST_LABEL, 411422,
    IDC_KV_SECURITY_VIEW,         411424, IDC_KV_SECURITY_EDIT, 411425, IDC_KV_SECURITY_DELETE,     411426,
    0,                            0};
const KvContextHelp kStepSecurityHelp(400000, IDD_KV_STEP_ATTACH_SECURITY, kStepSecurityHelpTable);

}  // namespace

KvAttachSecurityPage::KvAttachSecurityPage() : KvAttachSecurityBasePage(IDD_KV_STEP_ATTACH_SECURITY) {}

const KvContextHelp& KvAttachSecurityPage::help() const { return kStepSecurityHelp; }

// The base class comes first because it inserts the columns that loadAttachments fills.
BOOL KvAttachSecurityPage::OnInitDialog() {
  KvAttachSecurityBasePage::OnInitDialog();
  loadAttachments();
  // The list is the workflow's: it is changed on the workflow's tab.
  for (UINT id : {IDC_KV_SECURITY_ADD, IDC_KV_SECURITY_OPEN, IDC_KV_SECURITY_REMOVE, IDC_KV_SECURITY_DEFAULT_VIEW,
                  IDC_KV_SECURITY_DEFAULT_EDIT, IDC_KV_SECURITY_DEFAULT_DELETE})
    showControl(id, FALSE);
  // loadAttachments shows a selection only when there are rows; this call also disables the
  // controls for an empty list.
  showSelection();
  m_list.selectItem(0);
  m_list.SetFocus();
  // FALSE tells the dialog manager that the focus was already set, here to the list.
  return FALSE;
}

// Adds the enabling of controls to the base class's work: without a selected attachment the boxes
// and the list label are disabled.
BOOL KvAttachSecurityPage::showSelection() {
  BOOL selected = KvAttachSecurityBasePage::showSelection();
  BOOL editable = selected && m_list.getCount() > 0;
  setReadOnly(!editable);
  enableControl(GetDlgItem(IDC_KV_SECURITY_LIST_LABEL), editable);
  return selected;
}

void KvAttachSecurityPage::rightsChanged() {
  // The step's own rights stand for this attachment from now on.
  if (m_current) m_current->setUseDefaultsFlag(FALSE);
}

BOOL KvAttachSecurityPage::applySecurity() {
  if (m_initialised) {
    UpdateData(TRUE);
    setModified(FALSE);
    KvWinApp::markDocumentModified(TRUE);
  }
  // The base class writes the rights into the step; this override only adds the mark on the
  // document, and does so even if no right changed.
  return KvAttachSecurityBasePage::applySecurity();
}

void KvAttachSecurityPage::OnCancel() {
  setModified(FALSE);
  KvAttachSecurityBasePage::OnCancel();
}

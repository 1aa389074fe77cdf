// KvAttachSecurityBasePage: the workflow's attachments with the rights a
// step gives each of them.
#include "vlmui/KvAttachSecurityBasePage.h"

#include "vlmui/KvContextHelp.h"
#include "vlmui/KvRightsBoxes.h"
#include "xebase/attachments/KvAttachmentProp.h"
#include "xebase/foundation/KvUtil.h"
#include "xebase/model/KvRoot.h"
#include "xebase/model/KvSecurityOption.h"
#include "xebase/model/KvSnapShot.h"
#include "xebase/model/KvStepData.h"

IMPLEMENT_DYNAMIC(KvAttachSecurityBasePage, KvBaseTabbedDialogPage)

BEGIN_MESSAGE_MAP(KvAttachSecurityBasePage, KvBaseTabbedDialogPage)
  ON_NOTIFY(LVN_ITEMCHANGED, IDC_KV_SECURITY_LIST, OnItemChangedList)
  ON_BN_CLICKED(IDC_KV_SECURITY_VIEW, OnViewRight)
  ON_BN_CLICKED(IDC_KV_SECURITY_EDIT, OnEditRight)
  ON_BN_CLICKED(IDC_KV_SECURITY_DELETE, OnDeleteRight)
  ON_MESSAGE(WM_HELPHITTEST, OnHelpHitTest)
  ON_WM_HELPINFO()
  ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

KvAttachSecurityBasePage::KvAttachSecurityBasePage(UINT templateId) : KvBaseTabbedDialogPage(templateId) {}

void KvAttachSecurityBasePage::DoDataExchange(CDataExchange* pDX) {
  KvBaseTabbedDialogPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_KV_SECURITY_LIST, m_list);
  DDX_Control(pDX, IDC_KV_SECURITY_VIEW, m_viewBox);
  DDX_Control(pDX, IDC_KV_SECURITY_EDIT, m_editBox);
  DDX_Control(pDX, IDC_KV_SECURITY_DELETE, m_deleteBox);
}

// The columns must exist before a derived page loads rows. m_initialised is set last; until then
// applySecurity and OnOK store nothing.
BOOL KvAttachSecurityBasePage::OnInitDialog() {
  KvBaseTabbedDialogPage::OnInitDialog();
  m_list.insertColumns();
  initFonts();
  m_initialised = TRUE;
  return TRUE;
}

void KvAttachSecurityBasePage::initFonts() {
  // The control does not copy the font, so m_font is a member and must live as long as the list
  // uses it.
  if (createFont(this, &m_font)) m_list.setListFont(&m_font, FALSE);
}

// Builds one list entry for each attachment of the snapshot, with the rights this step gives it.
// Without a root or a snapshot the list stays empty and nothing is selected.
void KvAttachSecurityBasePage::loadAttachments() {
  KvSnapShot* snapshot = m_root ? m_root->getOrgStepSnapShot() : nullptr;
  if (!snapshot) return;
  for (int i = 0; i < snapshot->getAttachments().GetSize(); ++i) {
    KvAttachmentRecord* record = snapshot->getAttachment(i);
    auto* attachment = new KvAttachmentProp(record);
    // Without an entry of the step the attachment may be viewed and edited.
    KvSecurityOption* option = m_stepData ? m_stepData->getAttachSecurity().getOption(record->getKey()) : nullptr;
    if (option) {
      // The rights are copied into the attachment object, so clicks in the boxes change this copy
      // and the step keeps its own values until applySecurity runs.
      attachment->setOptions(option->canView(), option->canEdit(), option->canRemove());
      attachment->setUseDefaultsFlag(option->getUseDefaults());
    } else {
      attachment->setOptions(TRUE, TRUE, FALSE);
    }
    m_list.insertItem(attachment, -1);
  }
  if (m_list.getCount() > 0) {
    m_list.selectItem(0);
    showSelection();
  }
}

// Takes m_current afresh from the list and sets the three boxes from it. With no selection it
// clears them and returns FALSE, which a derived page can use to disable its controls. SetCheck
// sends no click notification, so this does not run rightsClicked.
BOOL KvAttachSecurityBasePage::showSelection() {
  m_current = m_list.getCount() > 0 ? m_list.getSelectedItem() : nullptr;
  if (!m_current) {
    for (CButton* box : {&m_viewBox, &m_editBox, &m_deleteBox}) box->SetCheck(BST_UNCHECKED);
    return FALSE;
  }
  // Edit does not apply to a document of the document-management system.
  BOOL edit = m_current->getEditFlag() && m_current->getAttachType() != KV_ATTACH_ODMA;
  m_viewBox.SetCheck(m_current->getViewFlag() ? BST_CHECKED : BST_UNCHECKED);
  m_editBox.SetCheck(edit ? BST_CHECKED : BST_UNCHECKED);
  m_deleteBox.SetCheck(m_current->getDelFlag() ? BST_CHECKED : BST_UNCHECKED);
  return TRUE;
}

void KvAttachSecurityBasePage::setReadOnly(BOOL readOnly) {
  enableControl(GetDlgItem(IDC_KV_SECURITY_RIGHTS_LABEL), !readOnly);
  enableControl(&m_viewBox, !readOnly);
  enableControl(&m_deleteBox, !readOnly);
  // Without a current attachment the type counts as a URL, which keeps the edit box disabled even
  // when the page is not read-only. Only the types file and none let the user change the edit
  // right.
  LONG type = m_current ? m_current->getAttachType() : KV_ATTACH_URL;
  enableControl(&m_editBox, !readOnly && (type == KV_ATTACH_FILE || type == KV_ATTACH_NONE));
}

void KvAttachSecurityBasePage::showControl(UINT id, BOOL show) {
  // An id that the dialog template lacks is passed over, so a page may name controls it does not
  // have.
  if (CWnd* control = GetDlgItem(id)) control->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void KvAttachSecurityBasePage::OnItemChangedList(NMHDR*, LRESULT* pResult) {
  // The list sends this notification for each item that changes, so one move of the selection can
  // bring several. The details in it are ignored and the selection is read again from the list.
  onListSelection();
  *pResult = 0;
}

void KvAttachSecurityBasePage::onListSelection() { showSelection(); }

// Common path of the three box handlers. The boxes are read only after kvRightsBoxClicked has
// dealt with the click, so the attachment takes the state it leaves behind. rightsChanged runs
// after the new rights are in m_current, and the step itself is untouched until applySecurity.
void KvAttachSecurityBasePage::rightsClicked(CButton& clicked) {
  UpdateData(TRUE);
  kvRightsBoxClicked(clicked, m_viewBox, m_editBox, m_deleteBox);
  if (m_current)
    m_current->setOptions(m_viewBox.GetCheck() == BST_CHECKED, m_editBox.GetCheck() == BST_CHECKED,
                          m_deleteBox.GetCheck() == BST_CHECKED);
  rightsChanged();
  setModified(TRUE);
}

// Does nothing here; a derived page uses it to react to a click that changed the rights.
void KvAttachSecurityBasePage::rightsChanged() {}

void KvAttachSecurityBasePage::OnViewRight() { rightsClicked(m_viewBox); }
void KvAttachSecurityBasePage::OnEditRight() { rightsClicked(m_editBox); }
void KvAttachSecurityBasePage::OnDeleteRight() { rightsClicked(m_deleteBox); }

// Writes the rights of all rows into the step, not just those the user touched, so a row that
// began with the view and edit defaults is also passed to setOption. Rows without a record have no
// key and are skipped. The result is 0 on both paths; OnOK takes another value from an override as
// a refusal.
BOOL KvAttachSecurityBasePage::applySecurity() {
  if (!m_initialised) return 0;
  UpdateData(TRUE);
  if (m_stepData) {
    KvAttachSecurityMgr& security = m_stepData->getAttachSecurity();
    for (int row = 0; row < m_list.getCount(); ++row) {
      KvAttachmentProp* a = m_list.getItem(row);
      if (a->getRec())
        security.setOption(a->getRec()->getKey(), a->getViewFlag(), a->getEditFlag(), a->getDelFlag(),
                           a->getUseDefaultsFlag());
    }
  }
  setModified(FALSE);
  return 0;
}

void KvAttachSecurityBasePage::OnOK() {
  // A nonzero result returns before the base class's OnOK, so the page stays as it is.
  if (m_initialised && applySecurity() != 0) return;
  KvBaseTabbedDialogPage::OnOK();
}

LRESULT KvAttachSecurityBasePage::OnHelpHitTest(WPARAM, LPARAM) { return help().dialogContext(); }

BOOL KvAttachSecurityBasePage::OnHelpInfo(HELPINFO* pHelpInfo) { return help().onHelpInfo(pHelpInfo); }

void KvAttachSecurityBasePage::OnContextMenu(CWnd* pWnd, CPoint) { help().onContextMenu(pWnd); }

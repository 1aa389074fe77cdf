// KvWflAttachSecurityPage: the workflow's attachments with their rights and
// the workflow's default rights.
#include "vlmui/KvWflAttachSecurityPage.h"

#include "vlmui/KvContextHelp.h"
#include "vlmui/KvRightsBoxes.h"
#include "xebase/model/KvRoot.h"

IMPLEMENT_DYNAMIC(KvWflAttachSecurityPage, KvAttachSecurityBasePage)

namespace {

// Pairs of control and help topic. The 0, 0 pair ends the table, so new pairs go before it.
const DWORD kWflSecurityHelpTable[] = {
    IDC_KV_SECURITY_LIST_LABEL,     511422, IDC_KV_SECURITY_LIST,           511402,
    IDC_KV_SECURITY_RIGHTS_LABEL,   511423, IDC_KV_SECURITY_VIEW,           511424,
    IDC_KV_SECURITY_EDIT,           511425, IDC_KV_SECURITY_DELETE,         511426,
    IDC_KV_SECURITY_DEFAULTS_LABEL, 511429, IDC_KV_SECURITY_DEFAULT_VIEW,   511430,
    IDC_KV_SECURITY_DEFAULT_EDIT,   511431, IDC_KV_SECURITY_DEFAULT_DELETE, 511432,
    IDC_KV_SECURITY_ADD,            511403, IDC_KV_SECURITY_OPEN,           511428,
    IDC_KV_SECURITY_REMOVE,         511408, IDC_KV_SECURITY_PROPERTIES,     511466,
    0,                              0};
// The workflow sheet's group base and the attachments tab's template.
const KvContextHelp kWflSecurityHelp(500000, 11204, kWflSecurityHelpTable);

}  // namespace

BEGIN_MESSAGE_MAP(KvWflAttachSecurityPage, KvAttachSecurityBasePage)
  ON_BN_CLICKED(IDC_KV_SECURITY_DEFAULT_VIEW, OnDefaultView)
  ON_BN_CLICKED(IDC_KV_SECURITY_DEFAULT_EDIT, OnDefaultEdit)
  ON_BN_CLICKED(IDC_KV_SECURITY_DEFAULT_DELETE, OnDefaultDelete)
END_MESSAGE_MAP()

KvWflAttachSecurityPage::KvWflAttachSecurityPage(UINT templateId) : KvAttachSecurityBasePage(templateId) {}

// The object has file scope, so the reference stays valid for as long as a page can use it.
const KvContextHelp& KvWflAttachSecurityPage::help() const { return kWflSecurityHelp; }

// OnInitDialog and defaultsClicked work on these box members, so the binding has to come before
// both.
void KvWflAttachSecurityPage::DoDataExchange(CDataExchange* pDX) {
  KvAttachSecurityBasePage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_KV_SECURITY_DEFAULT_VIEW, m_defaultViewBox);
  DDX_Control(pDX, IDC_KV_SECURITY_DEFAULT_EDIT, m_defaultEditBox);
  DDX_Control(pDX, IDC_KV_SECURITY_DEFAULT_DELETE, m_defaultDeleteBox);
}

BOOL KvWflAttachSecurityPage::OnInitDialog() {
  CWaitCursor wait;
  KvAttachSecurityBasePage::OnInitDialog();
  // The page edits its own copy, so clicks leave the workflow's rights alone. Without a root or
  // default rights, m_defaults keeps the value it already had.
  if (KvSecurityOption* defaults = m_root ? m_root->getDefaultSecurity() : nullptr) m_defaults = *defaults;
  m_defaultViewBox.SetCheck(m_defaults.canView() ? BST_CHECKED : BST_UNCHECKED);
  m_defaultEditBox.SetCheck(m_defaults.canEdit() ? BST_CHECKED : BST_UNCHECKED);
  m_defaultDeleteBox.SetCheck(m_defaults.canRemove() ? BST_CHECKED : BST_UNCHECKED);
  loadAttachments();
  // Raised only once the boxes and the attachments are loaded, so code that tests it finds a
  // filled page.
  m_initialised = TRUE;
  return TRUE;
}

// Goes straight to KvBaseTabbedDialogPage, past any handling in KvAttachSecurityBasePage.
// m_defaults is not written back to the workflow here.
void KvWflAttachSecurityPage::OnOK() { KvBaseTabbedDialogPage::OnOK(); }

// The boxes on this page show the workflow's defaults, not the rights of the selected attachment,
// so a new selection changes nothing.
void KvWflAttachSecurityPage::onListSelection() {}

// Shared by the three boxes. kvRightsBoxClicked gets the whole set and can adjust the others to
// suit the clicked one, so all three are read back afterwards, not just the clicked one. The page
// counts as modified after each click, even if a second click restores the first state.
void KvWflAttachSecurityPage::defaultsClicked(CButton& clicked) {
  UpdateData(TRUE);
  kvRightsBoxClicked(clicked, m_defaultViewBox, m_defaultEditBox, m_defaultDeleteBox);
  m_defaults.setView(m_defaultViewBox.GetCheck() == BST_CHECKED);
  m_defaults.setEdit(m_defaultEditBox.GetCheck() == BST_CHECKED);
  m_defaults.setRemove(m_defaultDeleteBox.GetCheck() == BST_CHECKED);
  setModified(TRUE);
}

// Each handler passes its own box, which is how defaultsClicked learns where the click came from.
void KvWflAttachSecurityPage::OnDefaultView() { defaultsClicked(m_defaultViewBox); }
void KvWflAttachSecurityPage::OnDefaultEdit() { defaultsClicked(m_defaultEditBox); }
void KvWflAttachSecurityPage::OnDefaultDelete() { defaultsClicked(m_defaultDeleteBox); }

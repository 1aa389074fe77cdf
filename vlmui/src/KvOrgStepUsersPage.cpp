// KvOrgStepUsersPage: the monitors' and the report users' lists of the
// originator step's properties, shown and edited.
#include "vlmui/KvOrgStepUsersPage.h"

#include <cstring>

#include "vlmui/KvAddressBase.h"
#include "vlmui/KvContextHelp.h"
#include "vlmui/KvWinApp.h"
#include "xebase/foundation/KvUtil.h"
#include "xebase/model/KvEMailUserInfo.h"
#include "xebase/model/KvOrgStepProperties.h"
#include "xebase/model/KvRoleDB.h"
#include "xebase/model/KvRoot.h"
#include "xebase/model/KvUserProperties.h"

IMPLEMENT_DYNAMIC(KvOrgStepUsersPage, KvParticipantPageBase)

// Both twins' controls: a template holds only its own. The monitors'
// resolve, remove and remove-all buttons are the participant pages', which
// the base's map names.
BEGIN_MESSAGE_MAP(KvOrgStepUsersPage, KvParticipantPageBase)
  ON_BN_CLICKED(12622, OnResolve)
  ON_BN_CLICKED(12624, OnRemoveSelected)
  ON_BN_CLICKED(12625, OnRemoveAll)
  ON_LBN_SELCHANGE(11406, OnListSelChange)
  ON_LBN_SELCHANGE(11478, OnListSelChange)
  ON_BN_CLICKED(12596, OnRoles)
  ON_BN_CLICKED(12623, OnRoles)
  ON_BN_CLICKED(ID_HELP, OnHelp)
  ON_MESSAGE(WM_HELPHITTEST, OnHelpHitTest)
  ON_WM_HELPINFO()
  ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

KvOrgStepUsersPage::KvOrgStepUsersPage(UINT nIDTemplate, const KvOrgStepUsersKind& kind, BOOL bEditable)
    : KvParticipantPageBase(nIDTemplate, kind.tracePrefix, FALSE, kind.controls),
      m_kind(kind),
      m_bEditable(bEditable) {
  // The page keeps its own copy because createAddressEntry may overwrite the first id, while the
  // kind's table is constant. The copy stops at the first pair of zeros, and the next line adds
  // that end mark again.
  for (const DWORD* p = kind.helpTable; p[0] != 0 || p[1] != 0; p += 2) m_helpTable.insert(m_helpTable.end(), {p[0], p[1]});
  m_helpTable.insert(m_helpTable.end(), {0, 0});
}

KvOrgStepUsersPage::~KvOrgStepUsersPage() = default;

KvContextHelp KvOrgStepUsersPage::help() const { return KvContextHelp(m_kind.helpContext, 0, m_helpTable.data()); }

// A read-only page has no entry, so m_pEntry stays empty and its users test it first.
void KvOrgStepUsersPage::createAddressEntry() {
  if (m_bEditable) KvParticipantPageBase::createAddressEntry(m_helpTable.data());
}

void KvOrgStepUsersPage::initFonts() {
  m_bFontMade = createFont(this, &m_font);
  if (!m_bFontMade) return;
  m_list.SetFont(&m_font, FALSE);
  if (m_pEntry) m_pEntry->setFont(&m_font, FALSE);
}

// Builds m_users and m_roles anew from the step's entries, then fills the list box from both.
// Without a root or its properties everything stays empty.
void KvOrgStepUsersPage::loadList() {
  m_list.ResetContent();
  deleteUsers();
  m_roles.delRoleArray();
  KvOrgStepProperties* pProps = m_pRoot != nullptr ? m_pRoot->getOrgStepProp() : nullptr;
  if (pProps == nullptr) return;
  KvOwningList<KvObjArray>& entries = m_kind.listOf(*pProps);
  for (int i = 0; i < entries.GetSize(); ++i) {
    auto* pEntry = static_cast<KvUserProperties*>(entries[i]);
    if (pEntry->isRoleProp()) {
      // The new role goes into m_roles, which the page empties with delRoleArray.
      insertRoleByName(new KvWFRoleInfo(pEntry->getRoleName(),
                                        static_cast<KvWFRoleInfo::KvRoleType>(pEntry->getUserPropType())));
      continue;
    }
    auto* pUser = new KvEMailUserInfo(pEntry->getAuthoredName(), pEntry->getEmailAddress(), 0);
    pUser->setDisplayName(pUser->getName());
    // Before the first user whose name compares greater: equal names keep
    // their order.
    int at = 0;
    while (at < m_users.GetSize() &&
           std::strcmp(static_cast<KvEMailUserInfo*>(m_users[at])->getName(), pUser->getName()) <= 0)
      ++at;
    // With "A" and "C" present, "B" stops at "C" and goes in at 1.
    m_users.InsertAt(at, pUser);
  }
  // Users come first and roles after them, so a role's line is the number of users plus its index
  // in m_roles. OnRemoveSelected counts on this order.
  for (int i = 0; i < m_users.GetSize(); ++i) m_list.addItem(m_users[i]);
  for (int i = 0; i < m_roles.GetSize(); ++i) m_list.addItem(m_roles[i]);
}

void KvOrgStepUsersPage::updateButtons() {
  if (m_bEditable) KvParticipantPageBase::updateButtons();
}

// The order matters: the list is subclassed before it gets its font and items, and the entry is
// made before initFonts and setAddresses use it.
BOOL KvOrgStepUsersPage::OnInitDialog() {
  m_bInitialised = FALSE;
  KvParticipantPageBase::OnInitDialog();
  ModifyStyleEx(0, WS_EX_CONTEXTHELP);
  m_list.SubclassDlgItem(m_kind.controls.list, this);
  createAddressEntry();
  initFonts();
  if (m_pRoot != nullptr) loadList();
  if (m_bEditable) {
    KvRoleDB roleDB;
    for (int i = 0; i < m_roles.GetSize(); ++i) tellIfRoleMissing(roleDB, *static_cast<KvWFRoleInfo*>(m_roles[i]));
    // The entry receives the users in the order of m_users, so that one index means the same
    // person in both; removals rely on it.
    if (m_pEntry) m_pEntry->setAddresses(m_users);
  }
  updateButtons();
  m_bInitialised = TRUE;
  // Loading is no change by the user, so the page ends its set-up unmodified.
  setModified(FALSE);
  return TRUE;
}

void KvOrgStepUsersPage::OnOK() {
  // The lists are filled in OnInitDialog. Writing them back from a page that was never initialised
  // would empty the step's entries.
  if (m_bEditable && m_bInitialised && m_pRoot != nullptr) {
    UpdateData(TRUE);
    if (KvOrgStepProperties* pProps = m_pRoot->getOrgStepProp()) {
      KvOwningList<KvObjArray>& entries = m_kind.listOf(*pProps);
      // The step's list is emptied and built again from new objects; the page keeps its own users
      // and roles.
      entries.cleanAll();
      for (int i = 0; i < m_users.GetSize(); ++i) {
        auto* pUser = static_cast<KvEMailUserInfo*>(m_users[i]);
        entries.Add(new KvUserProperties(pUser->getName(), pUser->getEmailAddress(), KvUserProperties::USER_PROP));
      }
      for (int i = 0; i < m_roles.GetSize(); ++i) {
        auto* pRole = static_cast<KvWFRoleInfo*>(m_roles[i]);
        // A role's entry takes a name and a type where a user's takes a name and an address;
        // loadList tells them apart again with isRoleProp.
        entries.Add(new KvUserProperties(pRole->getRoleName(), pRole->getRoleType()));
      }
      if (m_kind.resetsStatusClass) pProps->setStatusClassFlag(0);
    }
    setModified(FALSE);
    KvWinApp::markDocumentModified();
  }
  KvParticipantPageBase::OnOK();
}

void KvOrgStepUsersPage::OnRoles() { addRoles(); }

void KvOrgStepUsersPage::OnHelp() { help().onHelpCommand(this); }

// The hit test answers with the page's one help context, wherever the pointer is.
LRESULT KvOrgStepUsersPage::OnHelpHitTest(WPARAM, LPARAM) { return m_kind.helpContext; }

BOOL KvOrgStepUsersPage::OnHelpInfo(HELPINFO* pHelpInfo) { return help().onHelpInfo(pHelpInfo); }

void KvOrgStepUsersPage::OnContextMenu(CWnd* pWnd, CPoint) { help().onContextMenu(pWnd); }

// KvStepPropGeneralPage: a user step's name, subject, participants and
// permissions.
//
// The page edits the designer's node of the step through the node's
// virtual operations only (its step record, its participants, its label),
// so the kit needs the canvas's declarations but none of its code.
#include "vlmui/KvStepPropGeneralPage.h"

#include <algorithm>

#include "canvas/KvUILabel.h"
#include "canvas/KvUIWflStep.h"
#include "vlmui/KvAddressBase.h"
#include "vlmui/KvContextHelp.h"
#include "vlmui/KvWinApp.h"
#include "xebase/foundation/KvUtil.h"
#include "xebase/model/KvEMailUserInfo.h"
#include "xebase/model/KvOrgStepProperties.h"
#include "xebase/model/KvRoot.h"
#include "xebase/model/KvUserProperties.h"
#include "xebase/model/KvUserStepData.h"

// Edits the general properties of a user step: name, subject, participants and four permissions.
// OnInitDialog takes the step's record from the canvas node and fills the controls; OnOK writes
// them back to the node and the record and marks the document. m_pStep is null for a node that is
// not a user step, and then the page loads and saves nothing. The participants being edited sit in
// the base class's lists until OnOK copies them out. updateButtons keeps the right to set
// attachment rights tied to the right to attach.
IMPLEMENT_DYNAMIC(KvStepPropGeneralPage, KvParticipantPageBase)

BEGIN_MESSAGE_MAP(KvStepPropGeneralPage, KvParticipantPageBase)
  ON_BN_CLICKED(IDC_KV_STEP_ROLES, OnRoles)
  ON_BN_CLICKED(IDC_KV_STEP_MAY_ATTACH, OnMayAttach)
  ON_BN_CLICKED(IDC_KV_STEP_MAY_SET_RIGHTS, OnChanged)
  ON_BN_CLICKED(IDC_KV_STEP_MAY_REASSIGN, OnChanged)
  ON_BN_CLICKED(IDC_KV_STEP_MAY_SEE_STATUS, OnChanged)
  ON_EN_CHANGE(IDC_KV_PARTICIPANT_NAME, OnChanged)
  ON_EN_CHANGE(IDC_KV_STEP_SUBJECT, OnChanged)
  ON_BN_CLICKED(ID_HELP, OnHelp)
  ON_MESSAGE(WM_HELPHITTEST, OnHelpHitTest)
  ON_WM_HELPINFO()
  ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

namespace {

constexpr DWORD kHelpBase = 400000;
// The labels and the group share their controls' topics; the placeholder
// and the plain entry's field have the entry's.
constexpr DWORD kHelpTable[] = {
    IDC_KV_ADDRESS_PLACEHOLDER, 412523, IDC_KV_ADDRESS_FIELD, 412523, 10154, 410154,
    IDC_KV_STEP_PICTURE, 412514, 12541, 412541, IDC_KV_PARTICIPANT_NAME, 412500,
    12542, 412542, IDC_KV_STEP_SUBJECT, 412534, IDC_KV_PARTICIPANT_LABEL, 412543,
    12523, 412523, IDC_KV_PARTICIPANT_RESOLVE, 412507, IDC_KV_STEP_ROLES, 412591,
    IDC_KV_PARTICIPANT_REMOVE, 412511, IDC_KV_PARTICIPANT_REMOVE_ALL, 412504, 11429, 411429,
    IDC_KV_STEP_MAY_ATTACH, 411427, IDC_KV_STEP_MAY_SET_RIGHTS, 411433, IDC_KV_STEP_MAY_REASSIGN, 412572,
    IDC_KV_STEP_MAY_SEE_STATUS, 412573, IDC_KV_PARTICIPANT_LIST, 412501, 0, 0};

// A control that the page's template does not have is passed over here, and isChecked below reads
// it as not ticked.
void setCheck(CWnd* pPage, int nID, BOOL bChecked) {
  if (auto* pBox = static_cast<CButton*>(pPage->GetDlgItem(nID))) pBox->SetCheck(bChecked ? BST_CHECKED : BST_UNCHECKED);
}

BOOL isChecked(CWnd* pPage, int nID) {
  auto* pBox = static_cast<CButton*>(pPage->GetDlgItem(nID));
  return pBox != nullptr && pBox->GetCheck() == BST_CHECKED;
}

}  // namespace

UINT KvStepPropGeneralPage::editionTemplate() { return isQuillPost5() ? IDD_KV_STEP_GENERAL_QP : IDD_KV_STEP_GENERAL; }

KvStepPropGeneralPage::KvStepPropGeneralPage(UINT nIDTemplate) : KvParticipantPageBase(nIDTemplate, "pgstprop", TRUE) {
  // Adding a pair to the table without enlarging the member array stops the build here, before the
  // copy could run past its end.
  static_assert(sizeof(kHelpTable) == sizeof(m_helpTable));
  std::copy(std::begin(kHelpTable), std::end(kHelpTable), m_helpTable);
}

BOOL KvStepPropGeneralPage::createIfNeeded() {
  // OnInitDialog runs once per window, so a page that already exists reads the step's picture
  // again here.
  if (m_bInitialised) refreshPicture();
  return KvParticipantPageBase::createIfNeeded();
}

void KvStepPropGeneralPage::refreshPicture() {
  // The picture can be set only when there is a user step and the control has taken over its
  // placeholder.
  if (m_pStep == nullptr || m_picture.GetSafeHwnd() == nullptr) return;
  m_picture.setFrameStyle(0);
  m_picture.setDefaultBitmapId(m_pNode != nullptr ? m_pNode->getDefaultBitmapId() : IDB_KV_DEFAULT_BITMAP);
  m_picture.setBitmapDir(m_pStep->getBmpDir());
  m_picture.setBitmapFile(m_pStep->getBmpFile());
}

BOOL KvStepPropGeneralPage::OnInitDialog() {
  // Filling the edit fields below can raise EN_CHANGE, which ends in markModified. The flag goes
  // up only after the filling, and the setModified(FALSE) at the end drops what it may have
  // marked.
  m_bInitialised = FALSE;
  KvParticipantPageBase::OnInitDialog();
  m_list.SubclassDlgItem(IDC_KV_PARTICIPANT_LIST, this);
  createAddressEntry(m_helpTable);
  if (createFont(this, &m_font)) {
    for (int nID : {IDC_KV_PARTICIPANT_NAME, IDC_KV_STEP_SUBJECT})
      if (CWnd* pEdit = GetDlgItem(nID)) pEdit->SetFont(&m_font);
    if (m_pEntry) m_pEntry->setFont(&m_font, FALSE);
    m_list.SetFont(&m_font);
  }
  if (m_pNode != nullptr) {
    KvStepData* pData = m_pNode->getStepData();
    // The cast is valid only after isUserStepData has confirmed the type; other steps leave
    // m_pStep null.
    m_pStep = pData != nullptr && pData->isUserStepData() ? static_cast<KvUserStepData*>(pData) : nullptr;
  }
  // The picture control takes over its placeholder, sized to the picture
  // in its frame.
  if (m_picture.SubclassDlgItem(IDC_KV_STEP_PICTURE, this)) {
    m_picture.setFrameStyle(0);
    m_picture.setBitmapSize(CSize(32, 32));
  }
  refreshPicture();
  if (m_pStep != nullptr) {
    KvUserStepProperties& properties = m_pStep->getProperties();
    SetDlgItemText(IDC_KV_PARTICIPANT_NAME, m_pStep->getName());
    CString subject = properties.getInstructions();
    // A step without instructions of its own shows the subject of the root's step properties.
    // Since OnOK saves whatever the field holds, that text becomes the step's own on the next
    // save.
    if (subject.IsEmpty() && m_pRoot != nullptr)
      if (KvOrgStepProperties* pOrigin = m_pRoot->getOrgStepProp()) subject = pOrigin->getSubject();
    SetDlgItemText(IDC_KV_STEP_SUBJECT, subject);
    if (KvObjArray* pParticipants = m_pNode->getParticipants()) loadParticipants(*pParticipants);
    if (m_list.GetCount() > 0) m_list.SetCurSel(0);
    // The record uses other names than the page: reassigning is its delegate right, and setting
    // the rights of attachments its attach-sub right.
    setCheck(this, IDC_KV_STEP_MAY_REASSIGN, properties.canDelegate());
    setCheck(this, IDC_KV_STEP_MAY_SEE_STATUS, properties.canSeeStatus());
    setCheck(this, IDC_KV_STEP_MAY_ATTACH, properties.canAttach());
    setCheck(this, IDC_KV_STEP_MAY_SET_RIGHTS, properties.canAttachSub());
  }
  // Must follow the check boxes, because it reads the attach box and may clear and disable the one
  // that depends on it.
  updateButtons();
  m_bInitialised = TRUE;
  setModified(FALSE);
  return TRUE;
}

void KvStepPropGeneralPage::updateButtons() {
  KvParticipantPageBase::updateButtons();
  // Setting the rights of added attachments needs adding them.
  BOOL mayAttach = isChecked(this, IDC_KV_STEP_MAY_ATTACH);
  // Clears the box as well as disabling it: OnOK reads only the tick, so a disabled but ticked box
  // would still save the right.
  if (!mayAttach) setCheck(this, IDC_KV_STEP_MAY_SET_RIGHTS, FALSE);
  enableControl(GetDlgItem(IDC_KV_STEP_MAY_SET_RIGHTS), mayAttach);
}

void KvStepPropGeneralPage::OnOK() {
  // A page that was never opened holds no values, and writing its empty fields would wipe the
  // step's data.
  if (!m_bInitialised || m_pNode == nullptr || m_pStep == nullptr) return;
  // Tested before anything is written, so a refused OK leaves the node and the record as they
  // were.
  if (!hasParticipants()) {
    tell(IDS_KV_NO_PARTICIPANT, MB_OK);
    // Still modified: the sheet stays open.
    setModified(TRUE);
    return;
  }
  setModified(FALSE);
  CString name, subject;
  GetDlgItemText(IDC_KV_PARTICIPANT_NAME, name);
  GetDlgItemText(IDC_KV_STEP_SUBJECT, subject);
  KvUILabel* pLabel = m_pNode->getLabel();
  // Only the name is edited here, so the label's present placement is passed on; a node without a
  // label gets 0.
  m_pNode->setLabel(name, pLabel != nullptr ? pLabel->getPlacement() : 0);
  KvUserStepProperties& properties = m_pStep->getProperties();
  properties.setInstructions(subject);

  KvObjArray* pParticipants = m_pNode->getParticipants();
  // A node without a participant list gets a new one, which is handed to the node before it is
  // filled.
  if (pParticipants == nullptr) {
    pParticipants = new KvObjArray;
    m_pNode->setParticipants(pParticipants);
  }
  // The participants are kept twice, in the node's list and in the users of the step's properties.
  // Both are emptied and refilled in full, which also drops the ones removed on the page. A change
  // to one copy has to be made in the other too.
  pParticipants->cleanAll();
  copyParticipantsTo(*pParticipants);
  KvOwningList<KvObjArray>& users = properties.getUsers();
  users.cleanAll();
  for (int i = 0; i < m_users.GetSize(); ++i) {
    // The casts here and in the next loop rely on m_users holding only KvEMailUserInfo and m_roles
    // only KvWFRoleInfo.
    auto* pUser = static_cast<KvEMailUserInfo*>(m_users[i]);
    users.Add(new KvUserProperties(pUser->getName(), pUser->getEmailAddress(), KvUserProperties::USER_PROP));
  }
  for (int i = 0; i < m_roles.GetSize(); ++i) {
    auto* pRole = static_cast<KvWFRoleInfo*>(m_roles[i]);
    // Roles follow the users and carry a role type where a user has an address and USER_PROP. Two
    // users and one role give three entries, the role last.
    users.Add(new KvUserProperties(pRole->getRoleName(), pRole->getRoleType()));
  }
  properties.setDelegate(isChecked(this, IDC_KV_STEP_MAY_REASSIGN));
  properties.setSeeStatus(isChecked(this, IDC_KV_STEP_MAY_SEE_STATUS));
  properties.setAttach(isChecked(this, IDC_KV_STEP_MAY_ATTACH));
  properties.setAttachSub(isChecked(this, IDC_KV_STEP_MAY_SET_RIGHTS));
  // Marked after all the writes, so an early return above leaves the document unmarked.
  KvWinApp::markDocumentModified();
  KvParticipantPageBase::OnOK();
}

void KvStepPropGeneralPage::OnRoles() { addRoles(); }

void KvStepPropGeneralPage::OnMayAttach() {
  markModified();
  // SetCheck sends no BN_CLICKED, so clearing the dependent box in there does not come back as
  // another click.
  updateButtons();
}

void KvStepPropGeneralPage::OnChanged() { markModified(); }

// The help object is built for each call around the page's own copy of the table. It takes
// IDD_KV_STEP_GENERAL whichever template is in use, so both editions lead to the same topics.
void KvStepPropGeneralPage::OnHelp() { KvContextHelp(kHelpBase, IDD_KV_STEP_GENERAL, m_helpTable).onHelpCommand(this); }

// The page's own topic is the base plus the template's id, computed here without a help object.
LRESULT KvStepPropGeneralPage::OnHelpHitTest(WPARAM, LPARAM) { return kHelpBase + IDD_KV_STEP_GENERAL; }

BOOL KvStepPropGeneralPage::OnHelpInfo(HELPINFO* pHelpInfo) {
  return KvContextHelp(kHelpBase, IDD_KV_STEP_GENERAL, m_helpTable).onHelpInfo(pHelpInfo);
}

void KvStepPropGeneralPage::OnContextMenu(CWnd* pWnd, CPoint) {
  KvContextHelp(kHelpBase, IDD_KV_STEP_GENERAL, m_helpTable).onContextMenu(pWnd);
}

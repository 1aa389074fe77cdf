/*
 * Shows the label, participants and picture of the bound address-book entry and writes the label
 * and participants back on OK. OnInitDialog fills the controls from the entry; until it ends,
 * m_bInitialised is false, which holds back OnNameChange and OnOK. OnOK refuses an empty
 * participant list and only then changes the entry. The help handlers work on one topic table,
 * copied into the page by the constructor.
 */
#include "strip/KvAddrGenPropPage.h"

#include <algorithm>

#include "strip/KvUIAddrItem.h"
#include "vlmui/KvAddressBase.h"
#include "vlmui/KvContextHelp.h"
#include "xebase/foundation/KvUtil.h"

IMPLEMENT_DYNAMIC(KvAddrGenPropPage, KvParticipantPageBase)

BEGIN_MESSAGE_MAP(KvAddrGenPropPage, KvParticipantPageBase)
  ON_BN_CLICKED(KvAddrGenPropPage::IDC_ROLES, OnRoles)
  ON_EN_CHANGE(IDC_KV_PARTICIPANT_NAME, OnNameChange)
  ON_BN_CLICKED(ID_HELP, OnHelp)
  ON_MESSAGE(WM_HELPHITTEST, OnHelpHitTest)
  ON_WM_HELPINFO()
  ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

namespace {

// The labels share their controls' topics; the placeholder and the plain
// entry's field have the entry's.
constexpr DWORD kHelpTable[] = {
    IDC_KV_ADDRESS_PLACEHOLDER, 312523, IDC_KV_ADDRESS_FIELD,          312523, 10154,                    310154,
    KvAddrGenPropPage::IDC_PICTURE, 312519, 12541,                     312541, IDC_KV_PARTICIPANT_NAME,  312500,
    IDC_KV_PARTICIPANT_LABEL,   312543, IDC_KV_PARTICIPANT_LIST,       312501, IDC_KV_PARTICIPANT_RESOLVE, 312507,
    KvAddrGenPropPage::IDC_ROLES, 312532, IDC_KV_PARTICIPANT_REMOVE,   312511, IDC_KV_PARTICIPANT_REMOVE_ALL, 312504,
    0,                          0};

KvContextHelp helpOf(const DWORD* pTable) {
  return KvContextHelp(KvAddrGenPropPage::HELP_BASE, KvAddrGenPropPage::IDD_GENERAL, pTable);
}

}  // namespace

KvAddrGenPropPage::KvAddrGenPropPage(UINT nIDTemplate) : KvParticipantPageBase(nIDTemplate, "pgadrgen", FALSE) {
  // std::copy does not check the room in m_helpTable, so the two sizes must agree at compile time.
  static_assert(sizeof(kHelpTable) == sizeof(m_helpTable));
  std::copy(std::begin(kHelpTable), std::end(kHelpTable), m_helpTable);
}

BOOL KvAddrGenPropPage::createIfNeeded() {
  // OnInitDialog clears m_bPicturePending, so from then on a call takes the picture from the entry
  // again.
  if (!m_bPicturePending) refreshPicture();
  return KvParticipantPageBase::createIfNeeded();
}

void KvAddrGenPropPage::refreshPicture() {
  // Without an entry, or before the picture control has its window, nothing is set.
  if (m_pItem == nullptr || m_pItem->getAddressItem() == nullptr || m_picture.GetSafeHwnd() == nullptr) return;
  KvAddressItemData* pData = m_pItem->getAddressItem();
  m_picture.setFrameStyle(0);
  m_picture.setDefaultBitmapId(m_pItem->getDefaultBitmapId());
  m_picture.setBitmapDir(pData->getBmpDir());
  m_picture.setBitmapFile(pData->getBmpFile());
}

BOOL KvAddrGenPropPage::OnInitDialog() {
  m_bInitialised = FALSE;
  KvParticipantPageBase::OnInitDialog();
  m_list.SubclassDlgItem(IDC_KV_PARTICIPANT_LIST, this);
  // Comes before the fonts are set, so that the address field gets the font too; m_pEntry is still
  // tested for null there.
  createAddressEntry(m_helpTable);
  if (createFont(this, &m_font)) {
    if (CWnd* pName = GetDlgItem(IDC_KV_PARTICIPANT_NAME)) pName->SetFont(&m_font);
    m_list.SetFont(&m_font);
    if (m_pEntry) m_pEntry->setFont(&m_font, FALSE);
  }
  // The picture control takes over its placeholder, sized to the picture
  // in its frame.
  if (m_picture.SubclassDlgItem(IDC_PICTURE, this)) m_picture.setBitmapSize(CSize(32, 32));
  if (m_pItem != nullptr && m_pItem->getAddressItem() != nullptr) {
    KvAddressItemData* pData = m_pItem->getAddressItem();
    // Setting the text sends EN_CHANGE, which OnNameChange would take for an edit if
    // m_bInitialised were already true.
    SetDlgItemText(IDC_KV_PARTICIPANT_NAME, pData->getLabel());
    loadParticipants(*pData->getProp());
  }
  updateButtons();
  m_bPicturePending = FALSE;
  refreshPicture();
  m_bInitialised = TRUE;
  return TRUE;
}

void KvAddrGenPropPage::updateButtons() {
  // The base sets its button states first; the case below then overrides one of them.
  KvParticipantPageBase::updateButtons();
  // With no participant the action button always offers to add one.
  if (m_list.GetCount() == 0) enableControl(GetDlgItem(IDC_KV_PARTICIPANT_RESOLVE), TRUE);
}

void KvAddrGenPropPage::OnOK() {
  if (!m_bInitialised || m_pItem == nullptr || m_pItem->getAddressItem() == nullptr) return;
  // Checked before anything is written, so a refused OK leaves the entry as it was.
  if (!hasParticipants()) {
    tell(IDS_KV_NO_PARTICIPANT, MB_OK);
    // Still modified: the sheet stays open.
    setModified(TRUE);
    return;
  }
  UpdateData(TRUE);
  CString name;
  GetDlgItemText(IDC_KV_PARTICIPANT_NAME, name);
  // The label goes right of the picture, as the strip shows it; the rename
  // sorts the strip again.
  m_pItem->setLabel(name, 1);
  KvObjArray* pMembers = m_pItem->getAddressItem()->getProp();
  // The old members are deleted before the copies go in, so a removed participant disappears and a
  // kept one is not doubled.
  pMembers->cleanAll();
  copyParticipantsTo(*pMembers);
  KvParticipantPageBase::OnOK();
}

void KvAddrGenPropPage::OnRoles() { addRoles(); }

void KvAddrGenPropPage::OnNameChange() {
  if (m_bInitialised) markModified();
}

void KvAddrGenPropPage::OnHelp() { helpOf(m_helpTable).onHelpCommand(this); }

LRESULT KvAddrGenPropPage::OnHelpHitTest(WPARAM, LPARAM) { return helpOf(m_helpTable).dialogContext(); }

BOOL KvAddrGenPropPage::OnHelpInfo(HELPINFO* pHelpInfo) { return helpOf(m_helpTable).onHelpInfo(pHelpInfo); }

void KvAddrGenPropPage::OnContextMenu(CWnd* pWnd, CPoint) { helpOf(m_helpTable).onContextMenu(pWnd); }

// KvAddrPropSheet: an address-book entry's sheet.
#include "strip/KvAddrPropSheet.h"

#include "strip/KvAddrGenPropPage.h"
#include "strip/KvUIAddrItem.h"
#include "strip/KvUIAddressList.h"
#include "vlmui/KvContextHelp.h"
#include "vlmui/KvSelectAgentPage.h"
#include "vlmui/KvStepPropImagePage.h"
#include "xebase/foundation/KvLogger.h"
#include "xebase/foundation/KvUtil.h"
#include "xeglobal/KvRegData.h"

IMPLEMENT_DYNAMIC(KvAddrPropSheet, KvBaseTabbedDialog)

BEGIN_MESSAGE_MAP(KvAddrPropSheet, KvBaseTabbedDialog)
  ON_BN_CLICKED(ID_HELP, OnHelp)
  ON_WM_HELPINFO()
  ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

namespace {

// Pairs of a control id and its help topic, closed by a pair of zeros.
constexpr DWORD kHelpTable[] = {IDOK, 300001, IDCANCEL, 300002, ID_APPLY_NOW, 312321, ID_HELP, 357670, 0, 0};
const KvContextHelp kHelp(KvAddrPropSheet::HELP_BASE, KvAddrPropSheet::IDD_SHEET, kHelpTable);

}  // namespace

KvAddrPropSheet::KvAddrPropSheet(UINT nCaptionId, KvUIAddressList* pParent)
    : KvBaseTabbedDialog(IDD_SHEET, pParent), m_pBar(pParent) {
  m_caption.LoadString(nCaptionId);
  m_pGeneral = new KvAddrGenPropPage(isQuillPost5() ? KvAddrGenPropPage::IDD_GENERAL_QP : KvAddrGenPropPage::IDD_GENERAL);
  m_pImage = new KvPalettePropImagePage;
  m_pAgent = new KvSelectAgentPage;
  // The order of these calls is the order of the tabs: general, image, agent.
  addPage(m_pGeneral);
  addPage(m_pImage);
  addPage(m_pAgent);
}

// The sheet made the three pages with new and deletes them here.
KvAddrPropSheet::~KvAddrPropSheet() {
  delete m_pGeneral;
  delete m_pImage;
  delete m_pAgent;
}

// Ties the pages to one entry. The agent page works on m_agent, the sheet's own copy, so its edits
// reach the entry in applyPages() and a cancelled sheet leaves the entry's agent as it was. With a
// null entry m_agent keeps its former value.
void KvAddrPropSheet::bindItem(KvUIAddrItem* pItem) {
  m_pItem = pItem;
  m_pImage->setNode(pItem);
  m_pGeneral->setItem(pItem);
  if (pItem != nullptr && pItem->getAddressItem() != nullptr) m_agent.setAgentItem(pItem->getAddressItem()->getAgentItem());
  m_pAgent->setAgentItem(&m_agent);
}

// Has the bar add an entry with a default label and picture and no members, then binds the sheet
// to it. The entry is in the strip before the sheet is confirmed, so the caller has to take it out
// again on cancel. Null means there is no bar, the bar added nothing or an MFC exception was
// logged.
KvUIAddrItem* KvAddrPropSheet::createNewItem() {
  if (m_pBar == nullptr) return nullptr;
  try {
    CString label, bitmap, directory;
    label.LoadString(IDS_NEW_ITEM_LABEL);
    bitmap.LoadString(IDS_NEW_ITEM_BITMAP);
    KvRegData().getRegItem("Velmora1.0\\Path\\Bmp", directory);
    KvObjArray noMembers;
    KvUIAddrItem* pItem = m_pBar->addItem(label, &noMembers, directory, bitmap);
    if (pItem == nullptr) return nullptr;
    bindItem(pItem);
    m_pGeneral->setModified(TRUE);
    return pItem;
  } catch (CException* e) {
    KvLogger().log("Shtaddrp", __LINE__, e, FALSE);
    e->Delete();
    return nullptr;
  }
}

BOOL KvAddrPropSheet::OnInitDialog() {
  KvBaseTabbedDialog::OnInitDialog();
  ModifyStyleEx(0, WS_EX_CONTEXTHELP);
  SetWindowText(m_caption);
  // A new entry's general page is modified from the start.
  updateApplyNow();
  return TRUE;
}

BOOL KvAddrPropSheet::applyPages() {
  // The base call runs first, so that what the pages put into m_agent is there to be copied.
  BOOL modified = KvBaseTabbedDialog::applyPages();
  if (m_pItem != nullptr && m_pItem->getAddressItem() != nullptr) {
    KvAgentItem& own = m_pItem->getAddressItem()->getAgentItem();
    // Skips the copy when source and target are the same object.
    if (&own != &m_agent) own.setAgentItem(m_agent);
  }
  return modified;
}

void KvAddrPropSheet::OnHelp() {
  kHelp.onSheetHelpCommand(this, getActivePageHelpId());
}

BOOL KvAddrPropSheet::OnHelpInfo(HELPINFO* pHelpInfo) { return kHelp.onHelpInfo(pHelpInfo); }

void KvAddrPropSheet::OnContextMenu(CWnd* pWnd, CPoint) { kHelp.onContextMenu(pWnd); }

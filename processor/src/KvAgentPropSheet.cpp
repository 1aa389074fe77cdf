// KvAgentPropertyPage and KvAgentPropSheet: an agent's properties.
#include "KvAgentPropSheet.h"

#include "vlmui/KvContextHelp.h"
#include "vlmui/KvSelectAgentPage.h"
#include "xebase/model/KvAgentInfo.h"
#include "xebase/model/KvAgentItem.h"

namespace {

// Fills a small sheet with a single page that shows an agent's start method and label as text, and
// answers the help requests of both windows. The caller makes the sheet, passes the item to
// setAgentItem, which creates the page and adds it, and then runs the sheet modally. When the page
// opens it turns the item's start method into a string and takes the label from the agent info.
// Page and sheet have a help table each, made of pairs of control id and topic and closed by 0, 0.
const DWORD kPageHelpTable[] = {IDC_AGENT_LABEL,          3611457, 11456, 3611457, IDC_AGENT_START_METHOD, 3611459,
                                11458,                    3611459, IDC_KV_AGENT_DESCRIPTION, 3611452, 11460, 3611452,
                                IDC_KV_AGENT_PROGRAM,     3611453, 11461, 3611453, IDC_KV_AGENT_FIELDS, 3611455,
                                11462,                    3611455, 0, 0};
const DWORD kSheetHelpTable[] = {IDOK, 3600001, ID_HELP, 3657670, 0, 0};
const KvContextHelp kPageHelp(6100000, IDD_AGENT_PROPERTY_PAGE, kPageHelpTable);
// The sheet's Help shows the active page's topic, or this one.
const KvContextHelp kSheetHelp(500000, 0, kSheetHelpTable);

}  // namespace

BEGIN_MESSAGE_MAP(KvAgentPropertyPage, KvAgentPropertyBase)
  ON_BN_CLICKED(ID_HELP, OnHelp)
  ON_MESSAGE(WM_HELPHITTEST, OnHelpHitTest)
  ON_WM_HELPINFO()
  ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(KvAgentPropSheet, KvBaseTabbedDialog)
  ON_BN_CLICKED(ID_HELP, OnHelp)
  ON_WM_HELPINFO()
  ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

KvAgentPropertyPage::KvAgentPropertyPage() : KvAgentPropertyBase(IDD_AGENT_PROPERTY_PAGE) {}

BOOL KvAgentPropertyPage::OnInitDialog() {
  KvAgentPropertyBase::OnInitDialog();
  ModifyStyleEx(0, WS_EX_CONTEXTHELP);
  // Manual stands for a null item and for a start method that neither test below matches;
  // START_OPEN, for example, replaces it with IDS_KV_START_OPEN.
  UINT nMethod = IDS_KV_START_MANUAL;
  if (m_pItem != nullptr && m_pItem->getStartMethod() == KvAgentItem::START_OPEN) nMethod = IDS_KV_START_OPEN;
  else if (m_pItem != nullptr && m_pItem->getStartMethod() == KvAgentItem::START_OPEN_AND_DELIVERY)
    nMethod = IDS_KV_START_DELIVERY;
  CString method;
  method.LoadString(nMethod);
  SetDlgItemText(IDC_AGENT_START_METHOD, method);
  SetDlgItemText(IDC_AGENT_LABEL, m_pAgentInfo != nullptr ? static_cast<const char*>(m_pAgentInfo->getLabel()) : "");
  return TRUE;
}

void KvAgentPropertyPage::OnHelp() { kPageHelp.onHelpCommand(this); }
LRESULT KvAgentPropertyPage::OnHelpHitTest(WPARAM, LPARAM) { return kPageHelp.dialogContext(); }
BOOL KvAgentPropertyPage::OnHelpInfo(HELPINFO* pHelpInfo) { return kPageHelp.onHelpInfo(pHelpInfo); }
void KvAgentPropertyPage::OnContextMenu(CWnd* pWnd, CPoint) { kPageHelp.onContextMenu(pWnd); }

// The title is loaded here but set in OnInitDialog, because the constructor has no window yet. A
// string that fails to load leaves the caption empty.
KvAgentPropSheet::KvAgentPropSheet(UINT nIDTitle, CWnd* pParent) : KvBaseTabbedDialog(IDD_AGENT_PROP_SHEET, pParent) {
  if (!m_title.LoadString(nIDTitle)) m_title.Empty();
}

// The sheet owns its page, so a pointer from getPropertyPage must not be used after the sheet is
// gone.
KvAgentPropSheet::~KvAgentPropSheet() { delete m_pPage; }

void KvAgentPropSheet::setAgentItem(KvAgentItem* pItem) {
  delete m_pPage;
  m_pPage = new KvAgentPropertyPage;
  m_pPage->setAgentItem(pItem);
  addPage(m_pPage);
}

BOOL KvAgentPropSheet::OnInitDialog() {
  KvBaseTabbedDialog::OnInitDialog();
  ModifyStyleEx(0, WS_EX_CONTEXTHELP);
  SetWindowText(m_title);
  return TRUE;
}

void KvAgentPropSheet::OnHelp() { kSheetHelp.onSheetHelpCommand(this, getActivePageHelpId()); }
BOOL KvAgentPropSheet::OnHelpInfo(HELPINFO* pHelpInfo) { return kSheetHelp.onHelpInfo(pHelpInfo); }
void KvAgentPropSheet::OnContextMenu(CWnd* pWnd, CPoint) { kSheetHelp.onContextMenu(pWnd); }

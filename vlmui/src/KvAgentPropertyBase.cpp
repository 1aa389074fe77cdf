// KvAgentPropertyBase: one agent's description, program and fields.
#include "vlmui/KvAgentPropertyBase.h"

#include "xebase/model/KvAgentInfo.h"
#include "xebase/model/KvAgentItem.h"

// Holds one agent definition and shows its description, program and fields on a dialog page.
// setAgentItem fetches the definition, which the page owns, while the item stays with its owner;
// OnInitDialog then displays it.
IMPLEMENT_DYNAMIC(KvAgentPropertyBase, KvBaseTabbedDialogPage)

KvAgentPropertyBase::KvAgentPropertyBase(UINT nIDTemplate) : KvBaseTabbedDialogPage(nIDTemplate) {}

KvAgentPropertyBase::~KvAgentPropertyBase() { delete m_pAgentInfo; }

void KvAgentPropertyBase::replaceAgentInfo(KvAgentInfo* pInfo) {
  // Setting the same object again must not delete it.
  if (pInfo == m_pAgentInfo) return;
  delete m_pAgentInfo;
  m_pAgentInfo = pInfo;
}

void KvAgentPropertyBase::setAgentItem(KvAgentItem* pItem) {
  m_pItem = pItem;
  // Without an item the page gets an empty definition. The field list points into the old one, so
  // a page already on screen needs showAgent after this.
  replaceAgentInfo(pItem != nullptr ? pItem->getAgentInfo(TRUE) : new KvAgentInfo);
}

CFont* KvAgentPropertyBase::pageFont() { return m_pFont != nullptr ? m_pFont : GetFont(); }

void KvAgentPropertyBase::setFonts() {
  CFont* pFont = pageFont();
  if (pFont == nullptr) return;
  m_paramList.setListFont(pFont, TRUE);
  for (int nID : {IDC_KV_AGENT_DESCRIPTION, IDC_KV_AGENT_PROGRAM})
    if (CWnd* pText = GetDlgItem(nID)) pText->SetFont(pFont);
}

void KvAgentPropertyBase::showAgent(KvAgentInfo* pAgent) {
  SetDlgItemText(IDC_KV_AGENT_DESCRIPTION, pAgent != nullptr ? static_cast<const char*>(pAgent->getDescription()) : "");
  SetDlgItemText(IDC_KV_AGENT_PROGRAM, pAgent != nullptr ? static_cast<const char*>(pAgent->getExecutable()) : "");
  m_paramList.setAgent(pAgent);
}

BOOL KvAgentPropertyBase::OnInitDialog() {
  // The base call comes first: it runs DoDataExchange, which attaches m_paramList to its window,
  // and the lines below use that window.
  KvBaseTabbedDialogPage::OnInitDialog();
  setFonts();
  if (m_pAgentInfo != nullptr) showAgent(m_pAgentInfo);
  return TRUE;
}

void KvAgentPropertyBase::DoDataExchange(CDataExchange* pDX) {
  KvBaseTabbedDialogPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_KV_AGENT_FIELDS, m_paramList);
}

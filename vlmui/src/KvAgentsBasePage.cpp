// KvAgentsBasePage: the agents of the item or of an agent directory.
#include "vlmui/KvAgentsBasePage.h"

#include "KvAgentFiles.h"
#include "xebase/model/KvAgentInfo.h"
#include "xebase/model/KvAgentItem.h"

// Lists either the agents of a directory or the single agent of an item, as m_kind says. fillList
// rebuilds both the rows and m_agents, which owns the agents the rows point to, and
// getSelectedAgent returns one of them.
IMPLEMENT_DYNCREATE(KvAgentsBasePage, KvBaseTabbedDialogPage)

KvAgentsBasePage::KvAgentsBasePage(UINT nIDTemplate) : KvBaseTabbedDialogPage(nIDTemplate) {}

KvAgentsBasePage::~KvAgentsBasePage() {
  m_agents.cleanAll();
  delete m_pItemAgent;
}

void KvAgentsBasePage::setAgentItem(KvAgentItem* pItem, CFont* pFont) {
  m_pItem = pItem;
  delete m_pItemAgent;
  m_pItemAgent = nullptr;
  if (pItem != nullptr) {
    auto* pInfo = new KvAgentInfo;
    // The definition is kept only when the item is valid and names an agent file.
    if (pItem->isValid(TRUE, pInfo) && !pItem->getAgentFilename().IsEmpty()) m_pItemAgent = pInfo;
    else delete pInfo;
  }
  m_pFont = pFont;
}

void KvAgentsBasePage::setListFont() {
  // Before the dialog exists there is no list window; OnInitDialog calls this again.
  if (m_pFont != nullptr && m_agentList.GetSafeHwnd() != nullptr) m_agentList.SetFont(m_pFont);
}

void KvAgentsBasePage::addAgent(KvAgentInfo* pAgent) {
  m_agents.Add(pAgent);
  m_agentList.addItem(pAgent);
}

void KvAgentsBasePage::loadAgents() {
  for (std::unique_ptr<KvAgentInfo>& agent : kvReadAgentFiles(m_kind)) addAgent(agent.release());
}

void KvAgentsBasePage::fillList() {
  CWaitCursor wait;
  // The rows go before the agents they point to, so no row is left with a deleted agent.
  m_agentList.ResetContent();
  m_agents.cleanAll();
  if (m_kind == KV_LOCAL_AGENTS || m_kind == KV_REMOTE_AGENTS) {
    loadAgents();
  } else if (m_pItemAgent != nullptr && !m_pItemAgent->getLabel().IsEmpty()) {
    // A copy, because cleanAll deletes what m_agents holds while m_pItemAgent must last for the
    // next filling.
    auto* pCopy = new KvAgentInfo;
    pCopy->copyInfo(m_pItemAgent);
    addAgent(pCopy);
  }
  if (m_agentList.GetCount() > 0) {
    m_agentList.SetFocus();
    m_agentList.SetCurSel(0);
  }
  updateButtons();
}

void KvAgentsBasePage::showRemoteAgents() {
  m_kind = KV_REMOTE_AGENTS;
  fillList();
}

// Does nothing here; fillList calls it last, once the selection is set.
void KvAgentsBasePage::updateButtons() {}

KvAgentInfo* KvAgentsBasePage::getSelectedAgent() {
  if (m_agentList.GetSafeHwnd() == nullptr) return nullptr;
  int row = m_agentList.GetCurSel();
  if (row < 0 || row >= m_agentList.GetCount()) return nullptr;
  // The row's own agent: the list sorts by label, the agents stay in the
  // order their files were found.
  auto* pAgent = reinterpret_cast<KvAgentInfo*>(m_agentList.GetItemData(row));
  // Only a pointer that m_agents still holds is returned. It belongs to the page and ends with the
  // next fillList.
  return m_agents.find(pAgent) ? pAgent : nullptr;
}

BOOL KvAgentsBasePage::OnInitDialog() {
  KvBaseTabbedDialogPage::OnInitDialog();
  setListFont();
  return TRUE;
}

void KvAgentsBasePage::DoDataExchange(CDataExchange* pDX) {
  KvBaseTabbedDialogPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_KV_AGENT_LIST, m_agentList);
}

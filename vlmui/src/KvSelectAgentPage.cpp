// KvSelectAgentPage and KvSelectStepAgentPage: an agent and its start
// method for a step or an address-book entry.
#include "vlmui/KvSelectAgentPage.h"

#include "KvAgentFiles.h"
#include "vlmui/KvContextHelp.h"
#include "vlmui/KvWinApp.h"
#include "xebase/model/KvAgentItem.h"

// Lets the user pick an agent and its start method and hands the choice to m_pItem. OnInitDialog
// fills the combo with the remote agents and then looks up the stored one by file name; each
// choice passes through selectAgent, which sets m_pSelected, the start methods and the details
// shown. The combo's item data point to objects held in m_agents, so the two are emptied and
// refilled together. A new start method reaches the item at once, the agent only in OnOK. The step
// page swaps the help topics through the virtual help().
IMPLEMENT_DYNAMIC(KvSelectAgentPage, KvAgentPropertyBase)
IMPLEMENT_DYNCREATE(KvSelectStepAgentPage, KvSelectAgentPage)

namespace {

// The labels share their control's help.
const DWORD kAgentHelpTable[] = {
    IDC_KV_AGENT_COMBO,       312618, 11456,  312618, IDC_KV_START_METHOD, 312619, 11458, 312619,
    IDC_KV_AGENT_DESCRIPTION, 311452, 11460,  311452, IDC_KV_AGENT_PROGRAM, 311453, 11461, 311453,
    IDC_KV_AGENT_FIELDS,      311455, 11462,  311455, 0,                    0};
// The same controls as in the table above, each topic 100000 higher: 312618 becomes 412618.
const DWORD kStepAgentHelpTable[] = {
    IDC_KV_AGENT_COMBO,       412618, 11456,  412618, IDC_KV_START_METHOD, 412619, 11458, 412619,
    IDC_KV_AGENT_DESCRIPTION, 411452, 11460,  411452, IDC_KV_AGENT_PROGRAM, 411453, 11461, 411453,
    IDC_KV_AGENT_FIELDS,      411455, 11462,  411455, 0,                    0};
const KvContextHelp kAgentHelp(300000, IDD_KV_SELECT_AGENT, kAgentHelpTable);
const KvContextHelp kStepAgentHelp(400000, IDD_KV_SELECT_AGENT, kStepAgentHelpTable);

// The reverse of the mapping in fillStartMethods, so the entry order there and the numbers here
// must change together. Entry 0, the manual start, and CB_ERR for no selection both give
// START_UNKNOWN.
KvAgentItem::AgentStartMethod methodOfEntry(int entry) {
  if (entry == 1) return KvAgentItem::START_OPEN;
  if (entry == 2) return KvAgentItem::START_OPEN_AND_DELIVERY;
  return KvAgentItem::START_UNKNOWN;
}

}  // namespace

BEGIN_MESSAGE_MAP(KvSelectAgentPage, KvAgentPropertyBase)
  ON_CBN_SELCHANGE(IDC_KV_AGENT_COMBO, OnAgentChange)
  ON_CBN_DBLCLK(IDC_KV_AGENT_COMBO, OnAgentChange)
  ON_CBN_SELCHANGE(IDC_KV_START_METHOD, OnStartMethodChange)
  ON_BN_CLICKED(ID_HELP, OnHelp)
  ON_MESSAGE(WM_HELPHITTEST, OnHelpHitTest)
  ON_WM_HELPINFO()
  ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

KvSelectAgentPage::KvSelectAgentPage() : KvAgentPropertyBase(IDD_KV_SELECT_AGENT) {
  CString none;
  if (none.LoadString(IDS_KV_NO_AGENT)) m_noneAgent.setLabel(none);
}

KvSelectAgentPage::~KvSelectAgentPage() { cleanAgents(); }

void KvSelectAgentPage::cleanAgents() {
  // The no-agent entry is a member of the page and not made with new, so it has to leave the list
  // before cleanAll disposes of the entries. m_pSelected may point to one of them and is cleared
  // as well.
  m_agents.remove(&m_noneAgent);
  m_agents.cleanAll();
  m_pSelected = nullptr;
}

void KvSelectAgentPage::addAgent(KvAgentInfo* pAgent) {
  // From here on m_agents holds the agent until cleanAgents; the combo keeps only the pointer as
  // its item data.
  m_agents.Add(pAgent);
  m_agentCombo.addItem(pAgent);
}

// Searches by pointer, since a position in m_agents says nothing about the row in the sorted
// combo. Returns -1 when the agent has no row.
int KvSelectAgentPage::rowOf(const KvAgentInfo* pAgent) {
  for (int row = 0; row < m_agentCombo.GetCount(); ++row)
    if (reinterpret_cast<const KvAgentInfo*>(m_agentCombo.GetItemData(row)) == pAgent) return row;
  return -1;
}

void KvSelectAgentPage::fillCombo() {
  CWaitCursor wait;
  // The combo is emptied before the agents go, so that no row is left with a pointer to a deleted
  // one.
  m_agentCombo.ResetContent();
  cleanAgents();
  if (m_kind == KV_LOCAL_AGENTS || m_kind == KV_REMOTE_AGENTS) {
    if (kvAgentFilesExist(m_kind)) {
      // The no-agent entry is offered only when there are agent files; without them the combo
      // stays empty.
      addAgent(&m_noneAgent);
      for (std::unique_ptr<KvAgentInfo>& agent : kvReadAgentFiles(m_kind)) addAgent(agent.release());
    }
  } else if (m_pAgentInfo != nullptr && !m_pAgentInfo->getLabel().IsEmpty()) {
    // For other kinds the current agent is the only entry. It is copied because cleanAgents
    // disposes of what the list holds, and m_pAgentInfo must outlive that.
    auto* pCopy = new KvAgentInfo;
    pCopy->copyInfo(m_pAgentInfo);
    addAgent(pCopy);
  }
  if (m_agentCombo.GetCount() > 0) {
    m_agentCombo.SetFocus();
    m_agentCombo.SetCurSel(0);
  }
  // Called for an empty combo too: it clears m_pSelected and leaves the manual start as the only
  // method.
  selectAgent(0);
}

void KvSelectAgentPage::showRemoteAgents() {
  m_kind = KV_REMOTE_AGENTS;
  fillCombo();
}

void KvSelectAgentPage::selectAgent(int nRow) {
  CWaitCursor wait;
  // An agent that was not found arrives as -1 and becomes the first row.
  if (nRow < 0) nRow = 0;
  // The row's own agent: the combo sorts by label, the agents stay in the
  // order their files were found.
  m_pSelected = nRow < m_agentCombo.GetCount() ? reinterpret_cast<KvAgentInfo*>(m_agentCombo.GetItemData(nRow)) : nullptr;
  // Only a pointer that m_agents still holds is used further.
  if (m_pSelected != nullptr && !m_agents.find(m_pSelected)) m_pSelected = nullptr;
  fillStartMethods(m_pSelected != nullptr ? static_cast<LONG>(m_pSelected->getType()) : -1);
  showAgent(m_pSelected);
  if (m_agentCombo.GetCount() > 0) {
    m_agentCombo.SetFocus();
    m_agentCombo.SetCurSel(nRow);
  }
}

void KvSelectAgentPage::fillStartMethods(LONG type) {
  m_startCombo.ResetContent();
  CString text;
  text.LoadString(IDS_KV_START_MANUAL);
  m_startCombo.InsertString(0, text);
  if (type == KvAgentInfo::WORKFLOW_AGENT) {
    text.LoadString(IDS_KV_START_OPEN);
    m_startCombo.InsertString(1, text);
    text.LoadString(IDS_KV_START_DELIVERY);
    m_startCombo.InsertString(2, text);
  } else if (m_bInitialised && m_pItem != nullptr) {
    // Agents of other types have the manual start only, so an older method is dropped from the
    // item. This waits for m_bInitialised: while OnInitDialog runs, fillCombo first selects row 0,
    // and without the test that passing choice would wipe the stored method before selectAgentOf
    // finds its agent.
    m_pItem->setStartMethod(KvAgentItem::START_UNKNOWN);
  }
  KvAgentItem::AgentStartMethod method = m_pItem != nullptr ? m_pItem->getStartMethod() : KvAgentItem::START_UNKNOWN;
  int entry = method == KvAgentItem::START_OPEN ? 1 : method == KvAgentItem::START_OPEN_AND_DELIVERY ? 2 : 0;
  // A stored START_OPEN_AND_DELIVERY gives entry 2, but with the manual entry alone the count is
  // 1, so entry 0 is selected.
  if (entry >= m_startCombo.GetCount()) entry = 0;
  m_startCombo.SetCurSel(entry);
}

// The file name identifies the stored agent. With no name or no match, row stays -1 and
// selectAgent falls back to the first row.
void KvSelectAgentPage::selectAgentOf() {
  int row = -1;
  if (m_pAgentInfo != nullptr && !m_pAgentInfo->getFileName().IsEmpty()) {
    for (int i = 0; i < m_agents.GetSize(); ++i) {
      auto* pAgent = static_cast<KvAgentInfo*>(m_agents[i]);
      if (pAgent != &m_noneAgent && pAgent->getFileName() == m_pAgentInfo->getFileName()) {
        row = rowOf(pAgent);
        break;
      }
    }
  }
  selectAgent(row);
}

BOOL KvSelectAgentPage::OnInitDialog() {
  m_bInitialised = FALSE;
  KvAgentPropertyBase::OnInitDialog();
  ModifyStyleEx(0, WS_EX_CONTEXTHELP);
  if (CFont* pFont = pageFont()) {
    m_agentCombo.SetFont(pFont);
    m_startCombo.SetFont(pFont);
  }
  showRemoteAgents();
  selectAgentOf();
  m_agentCombo.SetFocus();
  // Follows the filling, so that setting up the page does not count as a change by the user.
  setModified(FALSE);
  m_bInitialised = TRUE;
  // FALSE tells the dialog manager to leave the focus where SetFocus put it.
  return FALSE;
}

BOOL KvSelectAgentPage::saveData() {
  if (!UpdateData(TRUE)) return FALSE;
  documentModified();
  return TRUE;
}

void KvSelectAgentPage::documentModified() { KvWinApp::markDocumentModified(); }

void KvSelectAgentPage::OnOK() {
  // A page whose window was never created has no choice to read, and the item keeps its agent.
  if (GetSafeHwnd() == nullptr || !saveData()) return;
  // The item gets a fresh object and not m_pSelected, which is disposed of when the combo is
  // refilled or the page destroyed.
  auto* pInfo = new KvAgentInfo;
  if (m_pSelected != nullptr && !isNoAgent(m_pSelected)) pInfo->copyInfo(m_pSelected);
  replaceAgentInfo(pInfo);
  // Label and file name of the chosen agent; none clears them.
  if (m_pItem != nullptr) m_pItem->setAgentInfo(pInfo);
  setModified(FALSE);
  KvAgentPropertyBase::OnOK();
}

void KvSelectAgentPage::DoDataExchange(CDataExchange* pDX) {
  KvAgentPropertyBase::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_KV_AGENT_COMBO, m_agentCombo);
  DDX_Control(pDX, IDC_KV_START_METHOD, m_startCombo);
}

void KvSelectAgentPage::OnAgentChange() {
  if (m_agentCombo.GetCount() == 0) return;
  selectAgent(m_agentCombo.GetCurSel());
  setModified(TRUE);
}

void KvSelectAgentPage::OnStartMethodChange() {
  if (m_pItem != nullptr) m_pItem->setStartMethod(methodOfEntry(m_startCombo.GetCurSel()));
  setModified(TRUE);
}

const KvContextHelp& KvSelectAgentPage::help() const { return kAgentHelp; }

void KvSelectAgentPage::OnHelp() { help().onHelpCommand(this); }

LRESULT KvSelectAgentPage::OnHelpHitTest(WPARAM, LPARAM) { return help().dialogContext(); }

BOOL KvSelectAgentPage::OnHelpInfo(HELPINFO* pHelpInfo) { return help().onHelpInfo(pHelpInfo); }

void KvSelectAgentPage::OnContextMenu(CWnd* pWnd, CPoint) { help().onContextMenu(pWnd); }

KvSelectStepAgentPage::KvSelectStepAgentPage() = default;

const KvContextHelp& KvSelectStepAgentPage::help() const { return kStepAgentHelp; }

// KvAgentsPage and KvWorkItemAgentsPage: running and showing agents for the
// open work item.
#include "KvAgentsPage.h"

#include "KvAgentPropSheet.h"
#include "vlmui/KvContextHelp.h"
#include "xebase/model/KvAgentInfo.h"
#include "xebase/model/KvAgentItem.h"

namespace {

// Lets the user pick a source of agents in a combo, fills the list from it, and runs the selected
// agent or shows its properties. A source change goes through onSourceChanged to the virtual
// selectSource, which turns the combo's text into m_kind and calls fillList; updateButtons then
// goes by the number of agents. setAgentItem supplies the instance that a started agent receives.
// The work item page reuses this path, adds the step's own agent as a further source and handles
// Properties itself.
const DWORD kAgentsHelpTable[] = {11441, 3111442, IDC_AGENT_SOURCE, 3111442, 14061, 3111443,
                                  IDC_KV_AGENT_LIST, 3111443, IDC_AGENT_RUN, 3114064, IDC_AGENT_PROPERTIES, 3114067,
                                  0, 0};
// The same controls as in the table above, with topics from this page's own range: Run is 3014064
// here and 3114064 there.
const DWORD kWorkItemAgentsHelpTable[] = {11441, 3011442, IDC_AGENT_SOURCE, 3011442, 14061, 3011443,
                                          IDC_KV_AGENT_LIST, 3011443, IDC_AGENT_RUN, 3014064, IDC_AGENT_PROPERTIES,
                                          3014067, 0, 0};
const KvContextHelp kAgentsHelp(3100000, IDD_AGENTS_PAGE, kAgentsHelpTable);
const KvContextHelp kWorkItemAgentsHelp(3000000, IDD_AGENTS_PAGE, kWorkItemAgentsHelpTable);

CString loadText(UINT nID) {
  CString text;
  if (!text.LoadString(nID)) text.Empty();
  return text;
}

}  // namespace

BEGIN_MESSAGE_MAP(KvAgentsPage, KvAgentsBasePage)
  ON_BN_CLICKED(IDC_AGENT_RUN, OnRun)
  ON_LBN_DBLCLK(IDC_KV_AGENT_LIST, OnRun)
  ON_CBN_SELCHANGE(IDC_AGENT_SOURCE, OnSourceChange)
  ON_BN_CLICKED(IDC_AGENT_PROPERTIES, OnProperties)
  ON_BN_CLICKED(ID_HELP, OnHelp)
  ON_MESSAGE(WM_HELPHITTEST, OnHelpHitTest)
  ON_WM_HELPINFO()
  ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(KvWorkItemAgentsPage, KvAgentsPage)
  ON_BN_CLICKED(IDC_AGENT_PROPERTIES, OnItemProperties)
END_MESSAGE_MAP()

KvAgentsPage::KvAgentsPage(UINT nIDTemplate) : KvAgentsBasePage(nIDTemplate) {}

void KvAgentsPage::setAgentItem(KvAgentItem* pItem, CFont* pFont, KvSnapShot* pSnapshot, KvRuntimeRoot* pRoot) {
  KvAgentsBasePage::setAgentItem(pItem, pFont);
  m_pSnapshot = pSnapshot;
  m_pRoot = pRoot;
}

// The combo has no window until DoDataExchange has attached it, so a call before that sets only
// what the base class sets.
void KvAgentsPage::setListFont() {
  KvAgentsBasePage::setListFont();
  if (m_pFont != nullptr && m_sourceCombo.GetSafeHwnd() != nullptr) m_sourceCombo.SetFont(m_pFont);
}

// A label stays empty when its directory is not set. selectSource relies on this: it tests the
// label for emptiness first, so a source that was not added can never match.
void KvAgentsPage::addDirectorySources() {
  if (!kvAgentDirectory(KV_LOCAL_AGENTS).IsEmpty()) {
    m_localLabel = loadText(IDS_AGENT_LOCAL);
    m_sourceCombo.AddString(m_localLabel);
  }
  if (!kvAgentDirectory(KV_REMOTE_AGENTS).IsEmpty()) {
    m_remoteLabel = loadText(IDS_AGENT_REMOTE);
    m_sourceCombo.AddString(m_remoteLabel);
  }
}

BOOL KvAgentsPage::OnInitDialog() {
  KvAgentsBasePage::OnInitDialog();
  addDirectorySources();
  // With no source in the combo this selects nothing and onSourceChanged returns without filling
  // the list. The separate updateButtons call is what sets the buttons in that case.
  m_sourceCombo.SetCurSel(0);
  onSourceChanged();
  updateButtons();
  m_agentList.SetFocus();
  // FALSE tells Windows that the focus was placed here; TRUE would move it on to the dialog's
  // first control.
  return FALSE;
}

void KvAgentsPage::onSourceChanged() {
  if (m_sourceCombo.GetCurSel() != CB_ERR) selectSource();
}

// The text decides the source, not the row number, because the rows vary with the settings: with
// only a remote directory set, row 0 is the remote one. Needs a selected row, which
// onSourceChanged checks.
void KvAgentsPage::selectSource() {
  CString source;
  m_sourceCombo.GetLBText(m_sourceCombo.GetCurSel(), source);
  if (!m_localLabel.IsEmpty() && source == m_localLabel) m_kind = KV_LOCAL_AGENTS;
  else if (!m_remoteLabel.IsEmpty() && source == m_remoteLabel) m_kind = KV_REMOTE_AGENTS;
  fillList();
  updateButtons();
}

void KvAgentsPage::showRemoteAgents() { selectSource(); }

void KvAgentsPage::updateButtons() {
  BOOL bAny = getAgentCount() > 0;
  for (int nID : {IDC_AGENT_RUN, IDC_AGENT_PROPERTIES})
    if (CWnd* pButton = GetDlgItem(nID)) enableControl(pButton, bAny);
}

void KvAgentsPage::runSelected() {
  if (getAgentCount() == 0) return;
  // The agent of the selected row, whatever its place in the sorted list.
  // The agent's program starts on its own and is not waited for.
  if (KvAgentInfo* pAgent = getSelectedAgent()) pAgent->run(m_pRoot);
}

void KvAgentsPage::showProperties(KvAgentItem& item) {
  KvAgentPropSheet sheet(IDS_AGENT_PROPERTIES, this);
  sheet.setAgentItem(&item);
  sheet.DoModal();
}

// The item is a temporary that wraps the selected agent. It may live on the stack because the
// sheet that points to it is modal and gone before this method returns.
void KvAgentsPage::showSelectedProperties() {
  KvAgentInfo* pAgent = getSelectedAgent();
  if (pAgent == nullptr) return;
  KvAgentItem item;
  item.setAgentInfo(pAgent);
  item.setAgentType(static_cast<KvAgentItem::AgentsType>(m_kind));
  showProperties(item);
}

void KvAgentsPage::DoDataExchange(CDataExchange* pDX) {
  KvAgentsBasePage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_AGENT_SOURCE, m_sourceCombo);
}

void KvAgentsPage::OnRun() { runSelected(); }
void KvAgentsPage::OnSourceChange() { onSourceChanged(); }
void KvAgentsPage::OnProperties() { showSelectedProperties(); }

const KvContextHelp& KvAgentsPage::help() const { return kAgentsHelp; }
void KvAgentsPage::OnHelp() { help().onHelpCommand(this); }
LRESULT KvAgentsPage::OnHelpHitTest(WPARAM, LPARAM) { return help().dialogContext(); }
BOOL KvAgentsPage::OnHelpInfo(HELPINFO* pHelpInfo) { return help().onHelpInfo(pHelpInfo); }
void KvAgentsPage::OnContextMenu(CWnd* pWnd, CPoint) { help().onContextMenu(pWnd); }

// ---- the work item's page ----

KvWorkItemAgentsPage::KvWorkItemAgentsPage() : KvAgentsPage(IDD_AGENTS_PAGE) {}

// Calls the tabbed page's OnInitDialog directly and passes over the two agent page classes
// between, so that the assigned agent can be added before the directories and the first selection
// is made only once. A step without an agent file gets no such source.
BOOL KvWorkItemAgentsPage::OnInitDialog() {
  KvBaseTabbedDialogPage::OnInitDialog();
  setListFont();
  if (m_pItemAgent != nullptr && !m_pItemAgent->getFileName().IsEmpty()) {
    m_assignedLabel = loadText(IDS_AGENT_ASSIGNED);
    m_sourceCombo.AddString(m_assignedLabel);
  }
  addDirectorySources();
  m_sourceCombo.SetCurSel(0);
  onSourceChanged();
  updateButtons();
  return FALSE;
}

void KvWorkItemAgentsPage::selectSource() {
  CString source;
  m_sourceCombo.GetLBText(m_sourceCombo.GetCurSel(), source);
  if (!m_assignedLabel.IsEmpty() && source == m_assignedLabel) m_kind = KV_ITEM_AGENT;
  else if (!m_localLabel.IsEmpty() && source == m_localLabel) m_kind = KV_LOCAL_AGENTS;
  else if (!m_remoteLabel.IsEmpty() && source == m_remoteLabel) m_kind = KV_REMOTE_AGENTS;
  fillList();
}

// Directory agents go through the list selection; for the step's own agent the item itself is
// shown. Its type is set from m_kind before either path.
void KvWorkItemAgentsPage::showItemProperties() {
  if (m_pItem == nullptr) return;
  m_pItem->setAgentType(static_cast<KvAgentItem::AgentsType>(m_kind));
  if (m_kind == KV_LOCAL_AGENTS || m_kind == KV_REMOTE_AGENTS) {
    showSelectedProperties();
    return;
  }
  // The step's own item, its start method included.
  showProperties(*m_pItem);
}

// MFC searches this class's message map before the base map, so the Properties button arrives here
// and not at OnProperties.
void KvWorkItemAgentsPage::OnItemProperties() { showItemProperties(); }

const KvContextHelp& KvWorkItemAgentsPage::help() const { return kWorkItemAgentsHelp; }

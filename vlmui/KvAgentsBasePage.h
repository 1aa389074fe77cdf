// The page base that lists agents: the edited item's own agent, or the
// agents of the local or the remote agent directory. The page owns copies
// of the agents it lists; a row's data is its agent, so a sorted list and
// the agents stay together.
#pragma once

#include "vlmui/KvAgentKinds.h"
#include "vlmui/KvBaseTabbedDialogPage.h"
#include "vlmui/KvOwnerDrawLists.h"
#include "xebase/foundation/KvObjArray.h"

class KvAgentInfo;
class KvAgentItem;

#define IDC_KV_AGENT_LIST 11443

class KvAgentsBasePage : public KvBaseTabbedDialogPage {
  DECLARE_DYNCREATE(KvAgentsBasePage)
 public:
  explicit KvAgentsBasePage(UINT nIDTemplate = 0);
  ~KvAgentsBasePage() override;

  // Keeps the item and the font (neither owned) and reads the item's
  // definition, none when it cannot be read.
  void setAgentItem(KvAgentItem* pItem, CFont* pFont);
  KvAgentItem* getAgentItem() const { return m_pItem; }
  KvAgentInfo* getItemAgent() const { return m_pItemAgent; }
  // 0 the item's agent, 1 the local directory, 2 the remote one.
  LONG getKind() const { return m_kind; }
  void setKind(LONG kind) { m_kind = kind; }
  int getAgentCount() const { return static_cast<int>(m_agents.GetSize()); }
  // The agent of the selected row; null when no row is selected.
  KvAgentInfo* getSelectedAgent();

  // The font to the list.
  virtual void setListFont();
  // The list again for the kind, its first row selected.
  virtual void fillList();
  // The remote directory's agents.
  virtual void showRemoteAgents();
  // The page's buttons for what it lists; nothing here.
  virtual void updateButtons();

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

 protected:
  // The kind's directory into the list and the agents, unreadable files
  // left out.
  void loadAgents();
  void addAgent(KvAgentInfo* pAgent);

  KvAgentListBox m_agentList;
  LONG m_kind = 0;
  CFont* m_pFont = nullptr;
  KvAgentItem* m_pItem = nullptr;
  KvAgentInfo* m_pItemAgent = nullptr;
  KvObjArray m_agents;
};

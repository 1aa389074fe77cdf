// The designer's page on which an author gives a step or an address-book
// entry its agent and the agent's start method: a combo of the remote
// directory's agents (the "no agent" entry first), the start methods the
// chosen agent allows, and the chosen agent's description, program and
// fields. The item changes when the page is applied; only the start method
// goes into it at once.
#pragma once

#include "vlmui/KvAgentKinds.h"
#include "vlmui/KvAgentPropertyBase.h"
#include "vlmui/KvOwnerDrawLists.h"
#include "xebase/foundation/KvObjArray.h"
#include "xebase/model/KvAgentInfo.h"

class KvContextHelp;

#define IDD_KV_SELECT_AGENT 12213
#define IDC_KV_AGENT_COMBO 12618
#define IDC_KV_START_METHOD 12619
// The start methods as the pages name them: by hand, on opening, on
// delivery.
#define IDS_KV_START_MANUAL 11805
#define IDS_KV_START_OPEN 11806
#define IDS_KV_START_DELIVERY 11807

class KvSelectAgentPage : public KvAgentPropertyBase {
  DECLARE_DYNAMIC(KvSelectAgentPage)
 public:
  KvSelectAgentPage();
  ~KvSelectAgentPage() override;

  LONG getKind() const { return m_kind; }
  void setKind(LONG kind) { m_kind = kind; }
  // The chosen agent: an agent of the combo, the "no agent" entry, or null.
  KvAgentInfo* getSelected() const { return m_pSelected; }
  BOOL isNoAgent(const KvAgentInfo* pAgent) const { return pAgent == &m_noneAgent; }
  BOOL isInitialised() const { return m_bInitialised; }

  // The combo again for the kind, its first entry chosen.
  virtual void fillCombo();
  // The remote directory's agents.
  virtual void showRemoteAgents();
  // Chooses the agent of the combo's row (-1 counts as 0; none past the
  // end) and shows it.
  void selectAgent(int nRow);
  // The start methods the agent type allows, the item's one selected.
  void fillStartMethods(LONG type);
  // Chooses the listed agent whose file name is the item's.
  void selectAgentOf();

  BOOL OnInitDialog() override;
  BOOL saveData() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* pDX) override;

 protected:
  // The page's help: the product help's topics of this page.
  virtual const KvContextHelp& help() const;
  // Tells the designer's open document that it changed.
  virtual void documentModified();
  void addAgent(KvAgentInfo* pAgent);
  // Empties the agents, deleting all but the "no agent" entry.
  void cleanAgents();
  // The combo's row that shows the agent, -1 for none.
  int rowOf(const KvAgentInfo* pAgent);

  afx_msg void OnAgentChange();
  afx_msg void OnStartMethodChange();
  afx_msg void OnHelp();
  afx_msg LRESULT OnHelpHitTest(WPARAM wParam, LPARAM lParam);
  afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);

  KvAgentComboBox m_agentCombo;
  CComboBox m_startCombo;
  LONG m_kind = 0;
  KvObjArray m_agents;
  KvAgentInfo* m_pSelected = nullptr;
  KvAgentInfo m_noneAgent;
  BOOL m_bInitialised = FALSE;

  DECLARE_MESSAGE_MAP()
};

// The same page for a user step, with the step's help topics.
class KvSelectStepAgentPage : public KvSelectAgentPage {
  DECLARE_DYNCREATE(KvSelectStepAgentPage)
 public:
  KvSelectStepAgentPage();

 protected:
  const KvContextHelp& help() const override;
};

// The agents page of the work item and report dialogs: the step's own agent
// and the agents of the local and remote directories, chosen in a source
// combo; Run starts the selected agent for the open work item, Properties
// shows it. Running an agent never changes the work item and never waits
// for the agent.
#pragma once

#include "vlmui/KvAgentsBasePage.h"

class KvContextHelp;
class KvRuntimeRoot;
class KvSnapShot;

#define IDD_AGENTS_PAGE 14004
#define IDC_AGENT_SOURCE 11442
#define IDC_AGENT_RUN 14064
#define IDC_AGENT_PROPERTIES 14067
// The sources: the step's agent, the local and the remote directory; the
// title of the agent's properties.
#define IDS_AGENT_ASSIGNED 11769
#define IDS_AGENT_LOCAL 11770
#define IDS_AGENT_REMOTE 11771
#define IDS_AGENT_PROPERTIES 14114

class KvAgentsPage : public KvAgentsBasePage {
 public:
  explicit KvAgentsPage(UINT nIDTemplate = IDD_AGENTS_PAGE);

  // The step's agent item and the dialog's font (for the base), and the
  // snapshot and instance the agents run for.
  void setAgentItem(KvAgentItem* pItem, CFont* pFont, KvSnapShot* pSnapshot, KvRuntimeRoot* pRoot);

  // The source the combo shows, and the list filled for it.
  virtual void selectSource();
  void onSourceChanged();
  // Starts the selected agent for the instance.
  void runSelected();
  // The selected agent's properties in their own sheet.
  void showSelectedProperties();

  void setListFont() override;
  void showRemoteAgents() override;
  void updateButtons() override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

 protected:
  // The directory sources whose setting is not empty.
  void addDirectorySources();
  // The agent in its sheet, shown modally.
  void showProperties(KvAgentItem& item);
  virtual const KvContextHelp& help() const;

  afx_msg void OnRun();
  afx_msg void OnSourceChange();
  afx_msg void OnProperties();
  afx_msg void OnHelp();
  afx_msg LRESULT OnHelpHitTest(WPARAM wParam, LPARAM lParam);
  afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);

  CComboBox m_sourceCombo;
  KvRuntimeRoot* m_pRoot = nullptr;
  KvSnapShot* m_pSnapshot = nullptr;
  CString m_localLabel;
  CString m_remoteLabel;

  DECLARE_MESSAGE_MAP()
};

// The work item dialog's page: the step's assigned agent is a source of
// its own, and its properties show the step's start method.
class KvWorkItemAgentsPage : public KvAgentsPage {
 public:
  KvWorkItemAgentsPage();

  void selectSource() override;
  // The selected directory agent, or the step's own agent item.
  void showItemProperties();
  BOOL OnInitDialog() override;

 protected:
  const KvContextHelp& help() const override;
  afx_msg void OnItemProperties();

  CString m_assignedLabel;

  DECLARE_MESSAGE_MAP()
};

// The property sheet of a user step (template 12224): the step's pages in
// tab order, each handed the step node or the part of the step it edits.
// Pages write into the step when the sheet applies; the sheet then copies
// the agent chosen on the agent page into the step. OK that ends the sheet
// confirms a step made from an address-book entry (its new-user mark goes).
#pragma once

#include <functional>

#include "vlmui/KvBaseTabbedDialog.h"

class KvAttachSecurityPage;
class KvDeadlinePage;
class KvRoot;
class KvSelectStepAgentPage;
class KvStepData;
class KvStepPropGeneralPage;
class KvStepPropImagePage;
class KvStepPropResponsesPage;
class KvTwayRouteData;
class KvUIWflUserStep;

#define IDD_KV_USER_STEP_SHEET 12224

class KvUserStepPropSheet : public KvBaseTabbedDialog {
  DECLARE_DYNAMIC(KvUserStepPropSheet)
 public:
  static constexpr DWORD HELP_BASE = 400000;

  KvUserStepPropSheet(UINT nIDCaption, CWnd* pParentWnd = nullptr);
  ~KvUserStepPropSheet() override;

  // The node (not owned) to the pages that show it, and its step's parts to
  // the others.
  void setStepNode(KvUIWflUserStep* pNode);
  void setRoot(KvRoot* pRoot);
  // How a route out of the step drops the responses the step no longer
  // offers (the designer's route objects, which redraw their boxes).
  void setRoutePruner(std::function<void(KvTwayRouteData&)> pruner);
  KvUIWflUserStep* getStepNode() const { return m_pNode; }
  KvStepPropGeneralPage& getGeneralPage() { return *m_pGeneralPage; }
  KvStepPropImagePage& getImagePage() { return *m_pImagePage; }
  KvStepPropResponsesPage& getResponsesPage() { return *m_pResponsesPage; }
  KvDeadlinePage& getDeadlinePage() { return *m_pDeadlinePage; }
  KvSelectStepAgentPage& getAgentPage() { return *m_pAgentPage; }
  KvAttachSecurityPage& getAttachSecurityPage() { return *m_pAttachSecurityPage; }

  BOOL applyPages() override;
  BOOL OnInitDialog() override;
  void OnOK() override;

 protected:
  KvStepData* stepData() const;

  afx_msg void OnHelp();
  afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);

  KvStepPropGeneralPage* m_pGeneralPage = nullptr;
  KvStepPropImagePage* m_pImagePage = nullptr;
  KvStepPropResponsesPage* m_pResponsesPage = nullptr;
  KvDeadlinePage* m_pDeadlinePage = nullptr;
  KvSelectStepAgentPage* m_pAgentPage = nullptr;
  KvAttachSecurityPage* m_pAttachSecurityPage = nullptr;
  KvUIWflUserStep* m_pNode = nullptr;

  DECLARE_MESSAGE_MAP()
};

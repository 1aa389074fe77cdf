// The property sheet of a user step (template 12224): the step's pages in
// tab order, each handed the step node or the part of the step it edits.
// Pages write into the step when the sheet applies; the sheet then copies
// the agent chosen on the agent page into the step. OK that ends the sheet
// confirms a step made from an address-book entry (its new-user mark goes).
#pragma once

#include "vlmui/KvBaseTabbedDialog.h"
#include "vlmui/KvSelectAgentPage.h"

class KvRoot;
class KvStepData;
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
  KvUIWflUserStep* getStepNode() const { return m_pNode; }
  KvSelectStepAgentPage& getAgentPage() { return *m_pAgentPage; }

  BOOL applyPages() override;
  BOOL OnInitDialog() override;
  void OnOK() override;

 protected:
  KvStepData* stepData() const;

  afx_msg void OnHelp();
  afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);

  KvSelectStepAgentPage* m_pAgentPage = nullptr;
  KvUIWflUserStep* m_pNode = nullptr;

  DECLARE_MESSAGE_MAP()
};

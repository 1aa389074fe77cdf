// The property sheet of a workflow (template 12223): the workflow's pages
// in tab order, handed the workflow root and the origin step. A document
// failure raised while a page applies (through ODMA) is shown by its text,
// and the sheet stays open.
#pragma once

#include "vlmui/KvBaseTabbedDialog.h"

class KvDrafterWflAttachSecurityPage;
class KvMonitorsPg;
class KvReportUsersPage;
class KvRoot;
class KvStepPropImagePage;
class KvUIWflOrgStep;
class KvWflPropGenPg;

#define IDD_KV_WORKFLOW_SHEET 12223

class KvWorkflowPropSheet : public KvBaseTabbedDialog {
  DECLARE_DYNAMIC(KvWorkflowPropSheet)
 public:
  static constexpr DWORD HELP_BASE = 500000;

  KvWorkflowPropSheet(UINT nIDCaption, CWnd* pParentWnd = nullptr);
  ~KvWorkflowPropSheet() override;

  void setOrgStepNode(KvUIWflOrgStep* pNode);
  void setRoot(KvRoot* pRoot);
  KvUIWflOrgStep* getOrgStepNode() const { return m_pOrgNode; }
  KvRoot* getRoot() const { return m_pRoot; }
  KvWflPropGenPg& getGeneralPage() { return *m_pGeneralPage; }
  KvReportUsersPage& getReportUsersPage() { return *m_pReportUsersPage; }
  KvMonitorsPg& getMonitorsPage() { return *m_pMonitorsPage; }
  KvStepPropImagePage& getImagePage() { return *m_pImagePage; }
  KvDrafterWflAttachSecurityPage& getAttachmentsPage() { return *m_pAttachmentsPage; }

  BOOL applyPages() override;
  BOOL OnInitDialog() override;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

 protected:
  afx_msg void OnHelp();
  afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);

  KvWflPropGenPg* m_pGeneralPage = nullptr;
  KvReportUsersPage* m_pReportUsersPage = nullptr;
  KvMonitorsPg* m_pMonitorsPage = nullptr;
  KvStepPropImagePage* m_pImagePage = nullptr;
  KvDrafterWflAttachSecurityPage* m_pAttachmentsPage = nullptr;
  KvUIWflOrgStep* m_pOrgNode = nullptr;
  KvRoot* m_pRoot = nullptr;

  DECLARE_MESSAGE_MAP()
};

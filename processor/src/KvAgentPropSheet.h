// One agent's properties, read only: its label, start method, description,
// program and fields on one page, in a small modal sheet.
#pragma once

#include "vlmui/KvAgentPropertyBase.h"
#include "vlmui/KvBaseTabbedDialog.h"

class KvContextHelp;

#define IDD_AGENT_PROPERTY_PAGE 11017
#define IDD_AGENT_PROP_SHEET 14015
#define IDC_AGENT_LABEL 11457
#define IDC_AGENT_START_METHOD 11459

class KvAgentPropertyPage : public KvAgentPropertyBase {
 public:
  KvAgentPropertyPage();
  BOOL OnInitDialog() override;

 protected:
  afx_msg void OnHelp();
  afx_msg LRESULT OnHelpHitTest(WPARAM wParam, LPARAM lParam);
  afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);

  DECLARE_MESSAGE_MAP()
};

class KvAgentPropSheet : public KvBaseTabbedDialog {
 public:
  // The title is the text of the string id.
  KvAgentPropSheet(UINT nIDTitle, CWnd* pParent);
  ~KvAgentPropSheet() override;

  // Makes the page for the item and adds it.
  void setAgentItem(KvAgentItem* pItem);
  KvAgentPropertyPage* getPropertyPage() const { return m_pPage; }

  BOOL OnInitDialog() override;

 protected:
  afx_msg void OnHelp();
  afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);

  CString m_title;
  KvAgentPropertyPage* m_pPage = nullptr;

  DECLARE_MESSAGE_MAP()
};

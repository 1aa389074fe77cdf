// The route's property sheet: a standard sheet with the route responses
// page alone. The designer shows it only for a route whose responses can be
// chosen (setRoute answered TRUE).
#pragma once

#include "vlmui/KvPropertySheet.h"
#include "vlmui/KvRouteResponsesPage.h"

class KvRoutePropSheet : public KvPropertySheet {
  DECLARE_DYNAMIC(KvRoutePropSheet)
 public:
  static constexpr DWORD HELP_BASE = 600000;

  KvRoutePropSheet(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);

  // Hands the route to the page; TRUE when its source is a user step.
  BOOL setRoute(KvUIWflRoute* pRoute);
  KvRouteResponsesPage& getResponsesPage() { return m_responsesPage; }

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnOK();
  afx_msg void OnCancel();
  afx_msg void OnHelp();
  afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);

  KvRouteResponsesPage m_responsesPage;

  DECLARE_MESSAGE_MAP()
};

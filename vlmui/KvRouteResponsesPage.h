// The page on which the author chooses the responses that select a route:
// the responses the source step offers and the route does not have yet at
// the left, the route's own at the right, and buttons (or a double click)
// to move the selected entries across. OK writes the route's responses and
// shows them in the route's box on the canvas.
#pragma once

#include "afx/afx.h"
#include "vlmui/KvPropertyPage.h"

class KvBaseStepData;
class KvUIWflRoute;

#define IDD_KV_ROUTE_RESPONSES 12209
#define IDC_KV_ROUTE_AVAILABLE 12506
#define IDC_KV_ROUTE_CHOSEN 12524
#define IDC_KV_ROUTE_ADD 12525
#define IDC_KV_ROUTE_REMOVE 12526
#define IDC_KV_ROUTE_AVAILABLE_LABEL 12520
#define IDC_KV_ROUTE_CHOSEN_LABEL 12547

class KvRouteResponsesPage : public KvPropertyPage {
  DECLARE_DYNAMIC(KvRouteResponsesPage)
 public:
  KvRouteResponsesPage();

  // Keeps the route and its source step; TRUE when the source is a user
  // step, whose responses select routes.
  BOOL setRoute(KvUIWflRoute* pRoute);
  KvUIWflRoute* getRoute() const { return m_pRoute; }
  BOOL isPageModified() const { return m_bModified; }

  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* pDX) override;

 protected:
  // The selected entries of one list into the other, last first.
  void moveSelected(CListBox& from, CListBox& to);
  void updateButtons();
  void markModified(BOOL bModified);

  afx_msg void OnAdd();
  afx_msg void OnRemove();
  afx_msg void OnAvailableSelChange();
  afx_msg void OnChosenSelChange();
  afx_msg void OnHelp();
  afx_msg LRESULT OnHelpHitTest(WPARAM wParam, LPARAM lParam);
  afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);

  CListBox m_available;
  CListBox m_chosen;
  CFont m_font;
  KvUIWflRoute* m_pRoute = nullptr;
  KvBaseStepData* m_pSource = nullptr;
  BOOL m_bModified = FALSE;

  DECLARE_MESSAGE_MAP()
};

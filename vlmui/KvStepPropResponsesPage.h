// The user-step sheet's page on which the author builds the responses a
// step offers: typed ones, or ones taken from the machine's standard
// responses, which the page keeps apart while they sit in the step's list
// and gives back to the standard list when they are removed.
#pragma once

#include <functional>

#include "afx/afxctl.h"
#include "vlmui/KvBaseTabbedDialogPage.h"

class KvContextHelp;
class KvTwayRouteData;
class KvUserStepData;

#define IDD_KV_STEP_RESPONSES 12208
#define IDC_KV_STD_RESPONSES 12506
#define IDC_KV_STEP_RESPONSES 12524
#define IDC_KV_RESPONSE_ADD_SELECTED 12525
#define IDC_KV_RESPONSE_REMOVE 12526
#define IDC_KV_RESPONSE_EDIT 12528
#define IDC_KV_RESPONSE_ADD_TYPED 12529

class KvStepPropResponsesPage : public KvBaseTabbedDialogPage {
  DECLARE_DYNCREATE(KvStepPropResponsesPage)
 public:
  explicit KvStepPropResponsesPage(UINT nIDTemplate = IDD_KV_STEP_RESPONSES);

  // The step whose responses the page edits (the sheet's step node's data).
  void setUserStep(KvUserStepData* pStep) { m_pStep = pStep; }
  KvUserStepData* getUserStep() const { return m_pStep; }
  // How an outgoing route drops the responses the step no longer offers;
  // the designer's sheet gives its route view's pruning, which also redraws
  // the route's box. Without one the route record is pruned here.
  void setRoutePruner(std::function<void(KvTwayRouteData&)> pruner) { m_pruner = std::move(pruner); }
  BOOL isInitialised() const { return m_bInitialised; }

  BOOL OnInitDialog() override;
  // Applies an edited step list, gives the routes what the step still
  // offers, stores the standard list when it changed and reloads the page.
  void OnOK() override;
  void OnCancel() override;

 protected:
  // Tells the designer's open document that it changed.
  virtual void documentModified();
  // Stores the standard list (kvSaveStdResponses); TRUE when it wrote.
  virtual BOOL storeStandard(const CStringArray& list);
  // The step's responses into the step list, taking each that the standard
  // list holds out of it.
  void loadStepList();
  // Adds the text to the step list, or says it is there already; a standard
  // response moves out of the standard list. TRUE when added.
  BOOL addResponse(const CString& text);
  void updateButtons();
  void edited();
  // The standard list as the registry should keep it: its items and every
  // taken standard response it does not hold.
  void standardListToStore(CStringArray& list);

  afx_msg void OnAddTyped();
  afx_msg void OnAddSelected();
  afx_msg void OnRemove();
  afx_msg void OnStdSelChange();
  afx_msg void OnStepSelChange();
  afx_msg void OnEditChange();
  afx_msg void OnHelp();
  afx_msg LRESULT OnHelpHitTest(WPARAM wParam, LPARAM lParam);
  afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);

  KvUserStepData* m_pStep = nullptr;
  std::function<void(KvTwayRouteData&)> m_pruner;
  CListBox m_stepList;
  CListBox m_stdList;
  CEdit m_edit;
  CFont m_font;
  // The standard responses that sit in the step list.
  CStringArray m_taken;
  CString m_typedBefore;
  BOOL m_bChanged = FALSE;
  BOOL m_bInitialised = FALSE;

  DECLARE_MESSAGE_MAP()
};

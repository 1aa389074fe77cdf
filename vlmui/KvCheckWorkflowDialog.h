// The designer's check-and-send dialog: validates a workflow, lists its
// problems, and sends it when it may be sent. Used without a window for a
// check or a send, and as a modeless window listing the problems with
// Check again and Send.
#pragma once

#include "vlmui/KvBaseDialog.h"
#include "vlmui/KvCheckWorkflowHost.h"
#include "vlmui/KvValidationListCtrl.h"
#include "xebase/model/KvValidation.h"

class KvRoot;

#define IDD_KV_CHECK_WORKFLOW 12221
#define IDC_KV_CHECK_TEXT 12608
#define IDC_KV_CHECK_PROBLEMS 12609
#define IDC_KV_CHECK_AGAIN 12611
#define IDC_KV_CHECK_SEND 12612
#define IDS_KV_SENT 12739
#define IDS_KV_SEND_FAILED 12743
#define IDS_KV_CHECK_CAPTION 12772
#define KV_CHECK_HELP_BASE 1600000

class KvCheckWorkflowDialog : public KvBaseDialog {
  DECLARE_DYNAMIC(KvCheckWorkflowDialog)
 public:
  KvCheckWorkflowDialog(KvCheckWorkflowHost& host, CWnd* pParent);
  ~KvCheckWorkflowDialog() override;

  // Validates the workflow with the interface locked; FALSE while busy.
  BOOL checkWorkflow(KvRoot* pWorkflow);
  // Sends the workflow last given, with its messages; FALSE while busy.
  BOOL sendWorkflow();
  // Refills the problem list, with bValidate after validating again.
  void refresh(BOOL bValidate);
  // One validation or send under the busy flag and the designer's bit of
  // QPWF\WorkflowBeingSent, both cleared on every way out; under user
  // control behind the animation dialog.
  BOOL run(BOOL bSend);
  void lockUserInterface(BOOL bLock);
  // The work itself, done by run or by the animation dialog.
  BOOL doWork(BOOL bSend);

  BOOL isBusy() const { return m_bBusy; }
  BOOL isClosable() const { return m_bClosable; }
  BOOL errorsShown() const { return m_bErrorsShown; }
  KvRoot* getWorkflow() const { return m_pWorkflow; }
  // The workflow a send goes out with when no check gave it.
  void setWorkflow(KvRoot* pWorkflow) { m_pWorkflow = pWorkflow; }
  KvValidation& getValidation() { return m_validation; }
  KvValidationListCtrl& getProblemList() { return m_problems; }

 protected:
  // FLOWCORE's validation and send of the workflow.
  virtual BOOL validate();
  virtual BOOL send();

  BOOL OnInitDialog() override;
  void OnOK() override;
  void PostNcDestroy() override;
  afx_msg void OnCheckAgain();
  afx_msg void OnSend();
  afx_msg void OnHelp();
  afx_msg void OnClose();
  afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
  afx_msg void OnListNotify(NMHDR* pNotify, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

 private:
  void enableButtons(BOOL bEnable);

  KvCheckWorkflowHost& m_host;
  KvValidationListCtrl m_problems;
  KvValidation m_validation;
  KvRoot* m_pWorkflow = nullptr;
  HCURSOR m_hViewCursor = nullptr;
  HCURSOR m_hDialogCursor = nullptr;
  BOOL m_bBusy = FALSE;
  BOOL m_bClosable = TRUE;
  BOOL m_bErrorsShown = TRUE;
};

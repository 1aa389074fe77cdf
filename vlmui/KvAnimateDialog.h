// The small modal window shown while the check dialog validates or sends
// under user control: the animation and the workflow's subject. It has the
// check dialog do the work and closes itself with the result, staying a
// little over a second on the screen.
#pragma once

#include "afx/afx.h"

class KvCheckWorkflowDialog;
class KvRoot;

#define IDD_KV_ANIMATE 12228
#define IDC_KV_ANIMATE_WORK 12653
#define IDC_KV_ANIMATE_SUBJECT 12654
#define IDC_KV_ANIMATE_PLACE 12655
#define IDC_KV_ANIMATE_TEXT 12656
#define IDS_KV_SENDING 12831
#define IDS_KV_VALIDATING 12832
#define IDS_KV_APP_TITLE 57344

class KvAnimateDialog : public CDialog {
 public:
  KvAnimateDialog(KvRoot* pWorkflow, KvCheckWorkflowDialog& checker, BOOL bSend, CWnd* pParent);

 protected:
  BOOL OnInitDialog() override;
  afx_msg void OnWork();
  DECLARE_MESSAGE_MAP()

 private:
  KvRoot* m_pWorkflow;
  KvCheckWorkflowDialog& m_checker;
  BOOL m_bSend;
  CAnimateCtrl m_animation;
};

// Handles pending window messages (or sleeps) until more than the given
// number of whole seconds has passed.
void waitSeconds(int nSeconds);

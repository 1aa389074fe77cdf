// The small window shown while a progress report of the work item goes to
// its monitors: an animation, and the send itself, after which it ends by
// itself with OK (sent) or Cancel (not sent).
#pragma once

#include "afx/afx.h"
#include "afx/afxcmn.h"

class KvRuntimeRoot;

class KvSendProgressDlg : public CDialog {
 public:
  enum : UINT { IDD_SEND_PROGRESS = 14017 };

  explicit KvSendProgressDlg(KvRuntimeRoot* instance);

  BOOL OnInitDialog() override;

 protected:
  // The send; the dialog ends with its answer.
  afx_msg void sendProgress();

  KvRuntimeRoot* m_instance;
  CAnimateCtrl m_animation;

  DECLARE_MESSAGE_MAP()
};

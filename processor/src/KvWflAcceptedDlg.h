// The notice of the partner mail system's object edition that a workflow
// task was accepted, with a check box to stop showing it.
#pragma once

#include "afx/afx.h"

class KvWflAcceptedDlg : public CDialog {
 public:
  enum : UINT { IDD_ACCEPTED = 9700 };

  explicit KvWflAcceptedDlg(CWnd* parent = nullptr);

  BOOL m_showAgain = TRUE;

  void DoDataExchange(CDataExchange* pDX) override;
};

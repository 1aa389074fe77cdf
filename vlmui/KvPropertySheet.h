// The class library's standard property sheet as the designer uses it: OK
// asks the shown page to let itself be left, applies that page and ends the
// sheet; Cancel cancels that page and ends it. A modeless sheet stays.
#pragma once

#include "afx/afx.h"

class KvPropertySheet : public CPropertySheet {
  DECLARE_DYNAMIC(KvPropertySheet)
 public:
  KvPropertySheet(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);

 protected:
  afx_msg void OnOK();
  afx_msg void OnCancel();

  DECLARE_MESSAGE_MAP()
};

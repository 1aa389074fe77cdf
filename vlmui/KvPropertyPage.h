// The base of the pages shown in the class library's standard property
// sheet. Created by name, a page has template 0.
#pragma once

#include "afx/afx.h"

class KvPropertyPage : public CPropertyPage {
  DECLARE_DYNCREATE(KvPropertyPage)
 public:
  KvPropertyPage() : KvPropertyPage(0) {}
  explicit KvPropertyPage(UINT nIDTemplate);

  // As KvBaseDialog::enableControl, for a page of the standard sheet.
  int enableControl(CWnd* pControl, BOOL bEnable);
};

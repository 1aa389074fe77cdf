// KvPropertyPage: the standard sheet's page of the kit.
#include "vlmui/KvPropertyPage.h"

#include "vlmui/KvBaseDialog.h"

IMPLEMENT_DYNCREATE(KvPropertyPage, CPropertyPage)

KvPropertyPage::KvPropertyPage(UINT nIDTemplate) : CPropertyPage(nIDTemplate) {}

int KvPropertyPage::enableControl(CWnd* pControl, BOOL bEnable) { return kvEnableControl(this, pControl, bEnable); }

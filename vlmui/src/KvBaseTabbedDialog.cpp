// KvBaseTabbedDialog: tabs of child pages with one OK / Cancel / Apply Now.
#include "vlmui/KvBaseTabbedDialog.h"

// Runs a dialog whose tabs each stand for a child page, and puts off creating a page's window
// until it is needed. Pages added before the tab control exists wait in m_pendingPages until
// OnInitDialog turns them into tabs; later ones become tabs at once. A page's index in m_pages is
// also its tab index, and lookups by tab rest on that. Changing tabs hides the old page and shows
// the new one at m_displayRect, while OK, Cancel and Apply Now go out to all pages. Teardown
// destroys the page windows but does not delete the page objects.
IMPLEMENT_DYNAMIC(KvBaseTabbedDialog, KvBaseDialog)

BEGIN_MESSAGE_MAP(KvBaseTabbedDialog, KvBaseDialog)
  ON_NOTIFY(TCN_SELCHANGE, IDC_KV_TABCTRL, OnTabSelChange)
  ON_NOTIFY(TCN_SELCHANGING, IDC_KV_TABCTRL, OnTabSelChanging)
  ON_WM_DESTROY()
  ON_WM_PAINT()
  ON_COMMAND(IDOK, OnOK)
  ON_COMMAND(IDCANCEL, OnCancel)
  ON_COMMAND(ID_APPLY_NOW, OnApplyNow)
END_MESSAGE_MAP()

KvBaseTabbedDialog::KvBaseTabbedDialog(UINT nIDTemplate, CWnd* pParentWnd) : KvBaseDialog(nIDTemplate, pParentWnd) {}

void KvBaseTabbedDialog::DoDataExchange(CDataExchange* pDX) {
  KvBaseDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_KV_TABCTRL, m_tabCtrl);
}

void KvBaseTabbedDialog::addPage(KvBaseTabbedDialogPage* pPage) {
  if (pPage == nullptr) return;
  if (m_tabCtrl.GetSafeHwnd() != nullptr)
    insertTab(pPage);
  else
    m_pendingPages.Add(pPage);
}

void KvBaseTabbedDialog::insertTab(KvBaseTabbedDialogPage* pPage) {
  m_pages.Add(pPage);
  int n = m_tabCtrl.GetItemCount();
  m_tabCtrl.InsertItem(TCIF_TEXT | TCIF_IMAGE, n, pPage->getCaption(), -1, 0);
  // Only the first tab gets its page window here; showPage creates the others when they are first
  // shown. The area measured now is kept in m_displayRect for them too.
  if (n != 0) return;
  CRect rect;
  m_tabCtrl.GetClientRect(&rect);
  // AdjustRect cuts the tab row and borders off the control's client area; the mapping then gives
  // dialog coordinates, because the pages are children of the dialog and not of the tab control.
  m_tabCtrl.AdjustRect(FALSE, &rect);
  m_tabCtrl.MapWindowPoints(this, &rect);
  m_displayRect = rect;
  if (pPage->createPage(this)) {
    pPage->SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOZORDER);
    pPage->ShowWindow(SW_SHOWNORMAL);
  }
}

KvBaseTabbedDialogPage* KvBaseTabbedDialog::getPage(int nTab) const {
  if (nTab < 0 || nTab >= getPageCount()) return nullptr;
  return static_cast<KvBaseTabbedDialogPage*>(m_pages[nTab]);
}

KvBaseTabbedDialogPage* KvBaseTabbedDialog::getActivePage() const {
  return m_tabCtrl.GetSafeHwnd() != nullptr ? getPage(m_tabCtrl.GetCurSel()) : nullptr;
}

BOOL KvBaseTabbedDialog::isActiveTab(int nTab) const {
  return m_tabCtrl.GetSafeHwnd() != nullptr && m_tabCtrl.GetCurSel() == nTab;
}

BOOL KvBaseTabbedDialog::activatePage(KvBaseTabbedDialogPage* pPage) {
  int nTab = -1;
  for (int i = 0; i < getPageCount() && nTab < 0; ++i)
    if (getPage(i) == pPage) nTab = i;
  if (nTab < 0 || m_tabCtrl.GetSafeHwnd() == nullptr) return FALSE;
  if (!isActiveTab(nTab)) {
    KvBaseTabbedDialogPage* pOld = getActivePage();
    if (pOld != nullptr && pOld->GetSafeHwnd() != nullptr) pOld->ShowWindow(SW_HIDE);
    // SetCurSel sends no TCN_SELCHANGING or TCN_SELCHANGE, so the old page is hidden and the new
    // one shown by hand.
    m_tabCtrl.SetCurSel(nTab);
  }
  showPage(pPage);
  return pPage->GetSafeHwnd() != nullptr;
}

BOOL KvBaseTabbedDialog::updateApplyNow() {
  BOOL bModified = FALSE;
  for (int i = 0; i < getPageCount() && !bModified; ++i) bModified = getPage(i)->isModified();
  enableDlgItem(ID_APPLY_NOW, bModified);
  return bModified;
}

void KvBaseTabbedDialog::enableDlgItem(int nID, BOOL bEnable) {
  if (m_hWnd == nullptr) return;
  // Going through enableControl moves the focus on before a focused button is disabled.
  if (CWnd* pItem = GetDlgItem(nID)) enableControl(pItem, bEnable);
}

void KvBaseTabbedDialog::enableTabCtrl(BOOL bEnable) {
  if (m_tabCtrl.GetSafeHwnd() != nullptr) m_tabCtrl.EnableWindow(bEnable);
}

DWORD KvBaseTabbedDialog::getActivePageHelpId() {
  KvBaseTabbedDialogPage* pPage = getActivePage();
  if (pPage == nullptr || pPage->GetSafeHwnd() == nullptr) return 0;
  return static_cast<DWORD>(pPage->SendMessage(WM_HELPHITTEST, 0, 0));
}

void KvBaseTabbedDialog::destroyPages() {
  for (int i = 0; i < getPageCount(); ++i) {
    KvBaseTabbedDialogPage* pPage = getPage(i);
    if (pPage->GetSafeHwnd() != nullptr) pPage->DestroyWindow();
  }
  m_pages.RemoveAll();
  if (m_tabCtrl.GetSafeHwnd() != nullptr) m_tabCtrl.DeleteAllItems();
}

BOOL KvBaseTabbedDialog::applyPages() {
  int nActive = m_tabCtrl.GetSafeHwnd() != nullptr ? m_tabCtrl.GetCurSel() : -1;
  // The active page is applied first, then the rest in tab order. Without a tab control nActive is
  // -1, getPage gives null and the loop reaches every page.
  if (KvBaseTabbedDialogPage* pActive = getPage(nActive)) pActive->OnOK();
  for (int i = 0; i < getPageCount(); ++i)
    if (i != nActive) getPage(i)->OnOK();
  return updateApplyNow();
}

BOOL KvBaseTabbedDialog::OnInitDialog() {
  // The base call runs DoDataExchange, which attaches m_tabCtrl; insertTab needs that window.
  KvBaseDialog::OnInitDialog();
  for (int i = 0; i < m_pendingPages.GetSize(); ++i)
    insertTab(static_cast<KvBaseTabbedDialogPage*>(m_pendingPages[i]));
  m_pendingPages.RemoveAll();
  enableDlgItem(ID_APPLY_NOW, FALSE);
  return TRUE;
}

void KvBaseTabbedDialog::OnOK() {
  applyPages();
  // A page that refused its data stays modified and keeps the dialog open.
  if (!updateApplyNow()) KvBaseDialog::OnOK();
}

void KvBaseTabbedDialog::OnCancel() {
  for (int i = 0; i < getPageCount(); ++i) getPage(i)->OnCancel();
  KvBaseDialog::OnCancel();
}

void KvBaseTabbedDialog::OnApplyNow() { applyPages(); }

void KvBaseTabbedDialog::showPage(KvBaseTabbedDialogPage* pPage) {
  if (pPage->GetSafeHwnd() == nullptr) {
    if (!pPage->createPage(this)) return;
    pPage->SetWindowPos(nullptr, m_displayRect.left, m_displayRect.top, m_displayRect.Width(),
                        m_displayRect.Height(), SWP_NOZORDER);
  } else {
    // A page shown again takes up what the other tabs changed meanwhile
    // (the image tab's picture in the general tab's preview).
    pPage->createIfNeeded();
  }
  pPage->ShowWindow(SW_SHOWNORMAL);
}

void KvBaseTabbedDialog::OnTabSelChanging(NMHDR*, LRESULT* pResult) {
  // The control still reports the old selection at this point, so this is the page being left. The
  // zero result lets the change go ahead.
  KvBaseTabbedDialogPage* pPage = getActivePage();
  if (pPage != nullptr && pPage->GetSafeHwnd() != nullptr) pPage->ShowWindow(SW_HIDE);
  *pResult = 0;
}

void KvBaseTabbedDialog::OnTabSelChange(NMHDR*, LRESULT* pResult) {
  if (KvBaseTabbedDialogPage* pPage = getActivePage()) {
    showPage(pPage);
    m_tabCtrl.SetFocus();
  }
  *pResult = 0;
}

// The CPaintDC in its own block validates the update region; without it WM_PAINT would keep coming
// back.
void KvBaseTabbedDialog::OnPaint() {
  { CPaintDC dc(this); }
  KvBaseTabbedDialogPage* pPage = getActivePage();
  if (pPage == nullptr) return;
  if (pPage->GetSafeHwnd() == nullptr) {
    // A derived dialog selected a tab itself.
    KvBaseTabbedDialogPage* pFirst = getPage(0);
    // Page 0 is the one insertTab showed, so it must make way for the page really selected.
    if (pFirst != nullptr && pFirst->GetSafeHwnd() != nullptr) pFirst->ShowWindow(SW_HIDE);
    showPage(pPage);
  }
  if (pPage->GetSafeHwnd() != nullptr) pPage->Invalidate(TRUE);
}

void KvBaseTabbedDialog::OnDestroy() {
  // The tab control and page windows still exist while the parent handles WM_DESTROY, so they can
  // be taken down in order here.
  destroyPages();
  KvBaseDialog::OnDestroy();
}

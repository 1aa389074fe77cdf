// A dialog hosting a tab control (10151) whose tabs are
// KvBaseTabbedDialogPage child dialogs, each made when first shown, with one
// OK / Cancel / Apply Now protocol for all of them. The dialog does not own
// its pages: the derived sheet makes, keeps and deletes them.
#pragma once

#include "vlmui/KvBaseDialog.h"
#include "vlmui/KvBaseTabbedDialogPage.h"

// The tab control of every tabbed dialog's template.
#define IDC_KV_TABCTRL 10151

class KvBaseTabbedDialog : public KvBaseDialog {
  DECLARE_DYNAMIC(KvBaseTabbedDialog)
 public:
  KvBaseTabbedDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);

  // A tab at once when the tab control exists, else pending until
  // OnInitDialog inserts the pages in the order added.
  void addPage(KvBaseTabbedDialogPage* pPage);
  // Appends the page and its tab; the first tab's page is made and shown.
  void insertTab(KvBaseTabbedDialogPage* pPage);
  KvBaseTabbedDialogPage* getPage(int nTab) const;
  KvBaseTabbedDialogPage* getActivePage() const;
  BOOL isActiveTab(int nTab) const;
  // Brings the page's tab forward, as a click on it would (the page window
  // made when it has none); FALSE for a page that is not a tab here.
  BOOL activatePage(KvBaseTabbedDialogPage* pPage);
  int getPageCount() const { return static_cast<int>(m_pages.GetSize()); }
  // Apply Now on while some page is modified; answers whether one is.
  BOOL updateApplyNow();
  void enableDlgItem(int nID, BOOL bEnable);
  void enableTabCtrl(BOOL bEnable);
  // The active page's help context (its answer to WM_HELPHITTEST), 0 for
  // none.
  DWORD getActivePageHelpId();
  void destroyPages();
  // Applies the active page, then every other; answers updateApplyNow.
  virtual BOOL applyPages();

  const CRect& getDisplayRect() const { return m_displayRect; }
  CTabCtrl& getTabCtrl() { return m_tabCtrl; }

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void DoDataExchange(CDataExchange* pDX) override;

 protected:
  // Makes the page's window when it has none (else lets the page refresh
  // itself through createIfNeeded) and shows it in the display rectangle.
  void showPage(KvBaseTabbedDialogPage* pPage);
  afx_msg void OnTabSelChange(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnTabSelChanging(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnDestroy();
  afx_msg void OnPaint();
  afx_msg void OnApplyNow();

  CTabCtrl m_tabCtrl;
  CRect m_displayRect;
  CObArray m_pages;
  CObArray m_pendingPages;
  CString m_caption;

  DECLARE_MESSAGE_MAP()
};

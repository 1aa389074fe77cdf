// One tab of a KvBaseTabbedDialog: a modeless child dialog made from its own
// template when first shown; the template's caption is the tab's text.
#pragma once

#include "vlmui/KvBaseDialog.h"

class KvBaseTabbedDialog;

class KvBaseTabbedDialogPage : public KvBaseDialog {
  DECLARE_DYNAMIC(KvBaseTabbedDialogPage)
 public:
  explicit KvBaseTabbedDialogPage(UINT nIDTemplate);

  // Finds the dialog template in the program's resource modules, keeps it
  // and takes its caption. FALSE when there is none or it is malformed.
  BOOL loadTemplate(LPCTSTR lpszResourceName);
  // Makes the page window from the kept template as a child of the sheet.
  BOOL createPage(CWnd* pSheet);
  // TRUE when the window exists, else makes it in the remembered sheet.
  virtual BOOL createIfNeeded();
  // Data from the controls into the page.
  virtual BOOL saveData();
  // Stores the flag; answers the sheet's updateApplyNow, or the flag when
  // the page has no sheet.
  BOOL setModified(BOOL bModified);
  BOOL isModified() const { return m_bModified; }
  const CString& getCaption() const { return m_caption; }
  LPCDLGTEMPLATEA getTemplate() const { return m_pTemplate; }
  // The sheet hosting the page, null while it has none.
  KvBaseTabbedDialog* getSheet() const;

  BOOL OnInitDialog() override;
  // Clear the modified flag; the window stays. Derived pages apply their
  // data in OnOK first and call this only when it was accepted.
  void OnOK() override;
  void OnCancel() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

 protected:
  afx_msg void OnClose();

  LPCDLGTEMPLATEA m_pTemplate = nullptr;
  CString m_caption;
  BOOL m_bModified = FALSE;

  DECLARE_MESSAGE_MAP()
};

// Dialogs of the class library and data exchange.
//
// A CDialog is made from a dialog template of the resources (the language
// library first): modeless with Create, modal with DoModal, whose loop is the
// class library's (the thread's pre-translation and idle updates go on while
// it runs). OnInitDialog fills the controls from the members
// (UpdateData(FALSE)); OK takes them back (UpdateData(TRUE)) and ends the
// dialog only when every value passed its checks. EndDialog ends a modal
// dialog's loop and hides a modeless one.
//
// DoDataExchange lists the controls with DDX_ calls (and DDV_ range checks
// after the value they check). Going to the controls they set each control;
// coming back they read and check, and the first value that fails shows
// its message, puts the focus on its control and stops the exchange.
#pragma once

#include <vector>

#include "afx/afxcmn.h"
#include "afx/afxctl.h"
#include "afx/afxwnd.h"

class CDataExchange {
 public:
  CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);

  // The control's window (for the checks that follow it); throws when the
  // dialog has no such control.
  HWND PrepareCtrl(int nIDC);
  HWND PrepareEditCtrl(int nIDC);
  // After a message: the focus to the last control (its text selected) and
  // the exchange stops (CUserException).
  [[noreturn]] void Fail();

  BOOL m_bSaveAndValidate;
  CWnd* m_pDlgWnd;
  HWND m_hWndLastControl = nullptr;
  BOOL m_bEditLastControl = FALSE;
};

// Binds a control of the dialog to its wrapper (subclasses it once).
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
// Texts and numbers in edits (and any window's text). A number that is none
// or out of its type's range fails with the class library's message.
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
void DDX_Text(CDataExchange* pDX, int nIDC, long& value);
void DDX_Text(CDataExchange* pDX, int nIDC, short& value);
void DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value);
void DDX_Text(CDataExchange* pDX, int nIDC, double& value);
// A check box's state: 0, 1 or 2 (indeterminate).
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
// A group of radio buttons from nIDC (the group's first) to the next
// WS_GROUP: the index of the checked one, -1 for none.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
// The selected entry of a combo box or list box (-1 for none).
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);
void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index);
// The text of a combo box (its edit or its selection) and of a list box's
// selection; going to the control selects the first entry starting so.
void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value);
void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value);

// Checks of the value just exchanged (only when coming back).
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal);
void DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal);
void DDV_MinMaxDWord(CDataExchange* pDX, DWORD value, DWORD minVal, DWORD maxVal);
void DDV_MinMaxShort(CDataExchange* pDX, short value, short minVal, short maxVal);
void DDV_MinMaxByte(CDataExchange* pDX, BYTE value, BYTE minVal, BYTE maxVal);
void DDV_MinMaxDouble(CDataExchange* pDX, const double& value, double minVal, double maxVal);
// At most nChars characters; going to the control it limits the edit.
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars);

class CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)
 public:
  CDialog() = default;
  explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  explicit CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);

  // Modeless, from the template of the resources (or the one given).
  virtual BOOL Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
  virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  // From a template in memory, read as far as its layout says.
  virtual BOOL CreateIndirect(LPCDLGTEMPLATEA lpDialogTemplate, CWnd* pParentWnd = nullptr);
  // DoModal then uses this template instead of a resource's.
  BOOL InitModalIndirect(LPCDLGTEMPLATEA lpDialogTemplate, CWnd* pParentWnd = nullptr);
  // Shows the dialog modally: its owner is disabled until it ends. Answers
  // EndDialog's result, IDABORT when the template is missing or the dialog
  // could not be made (-1 when WM_QUIT ended it).
  virtual INT_PTR DoModal();
  void EndDialog(int nResult);

  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  BOOL PreTranslateMessage(MSG* pMsg) override;
  // Commands the dialog does not handle go to its parent, then the
  // application.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

  void NextDlgCtrl() const;
  void PrevDlgCtrl() const;
  void GotoDlgCtrl(CWnd* pWndCtrl);
  void SetDefID(UINT nID);
  DWORD GetDefID() const;

  LPCTSTR m_lpszTemplateName = nullptr;
  UINT m_nIDHelp = 0;
  LPCDLGTEMPLATEA m_lpDialogTemplate = nullptr;
  CWnd* m_pParentWnd = nullptr;

 protected:
  friend INT_PTR CALLBACK AfxDlgProc(HWND, UINT, WPARAM, LPARAM);
  HWND PreModal();
  void SetTemplateName(LPCTSTR lpszTemplateName);
  CString m_nameKept;
  afx_msg LRESULT OnCommandHelp(WPARAM, LPARAM lParam);
  afx_msg LRESULT OnHelpHitTest(WPARAM, LPARAM);

  DECLARE_MESSAGE_MAP()
};

// The dialog procedure of the class library's dialogs: WM_INITDIALOG
// becomes OnInitDialog; everything else went through the message map.
INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

class CPropertySheet;

// A page of a property sheet: a child dialog made when its tab is first
// shown. The sheet's notifications become OnSetActive, OnKillActive (data
// exchange from the controls: a value that fails keeps the page), OnApply
// (every page made, on OK and Apply; the default is OnOK), OnReset,
// OnQueryCancel and the Help button.
class CPropertyPage : public CDialog {
  DECLARE_DYNAMIC(CPropertyPage)
 public:
  CPropertyPage() = default;
  explicit CPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0);
  explicit CPropertyPage(LPCTSTR lpszTemplateName, UINT nIDCaption = 0);
  void Construct(UINT nIDTemplate, UINT nIDCaption = 0);

  // The sheet's Apply follows the pages' modified flags.
  void SetModified(BOOL bChanged = TRUE);
  BOOL IsModified() const { return m_bChanged; }
  CPropertySheet* GetSheet() const;

  virtual BOOL OnSetActive();
  virtual BOOL OnKillActive();
  virtual BOOL OnApply();
  virtual void OnReset();
  virtual BOOL OnQueryCancel();
  void OnOK() override;
  void OnCancel() override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  PROPSHEETPAGEA m_psp{};
  CString m_strCaption;
  BOOL m_bChanged = FALSE;
  CPropertySheet* m_pSheet = nullptr;

  // The sheet's call before the page's dialog is made: it becomes this
  // object's.
  static UINT CALLBACK PageCallback(HWND hWnd, UINT message, PROPSHEETPAGEA* pPropPage);
};

// A property sheet: tabs over its pages, with OK, Cancel, Apply and Help.
// DoModal runs the class library's modal loop over a sheet that it ends
// once OK or Cancel closed it; it answers IDOK or IDCANCEL.
class CPropertySheet : public CWnd {
  DECLARE_DYNAMIC(CPropertySheet)
 public:
  CPropertySheet() = default;
  explicit CPropertySheet(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
  explicit CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
  ~CPropertySheet() override;

  void AddPage(CPropertyPage* pPage);
  void RemovePage(CPropertyPage* pPage);
  int GetPageCount() const { return static_cast<int>(m_pages.size()); }
  CPropertyPage* GetPage(int nPage) const;
  int GetPageIndex(CPropertyPage* pPage) const;
  CPropertyPage* GetActivePage() const;
  int GetActiveIndex() const;
  BOOL SetActivePage(int nPage);
  BOOL SetActivePage(CPropertyPage* pPage);
  void SetTitle(LPCTSTR lpszText, UINT nStyle = 0);
  CTabCtrl* GetTabControl() const;
  BOOL PressButton(int nButton);

  virtual INT_PTR DoModal();
  // Modeless, shown at once; PreTranslateMessage passes it the thread's
  // messages.
  virtual BOOL Create(CWnd* pParentWnd = nullptr, DWORD dwStyle = static_cast<DWORD>(-1), DWORD dwExStyle = 0);
  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL ContinueModal() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

  PROPSHEETHEADERA m_psh{};
  CString m_strCaption;
  CWnd* m_pParentWnd = nullptr;
  UINT m_nStartPage = 0;
  std::vector<CPropertyPage*> m_pages;
  BOOL m_bModeless = FALSE;

 protected:
  // Builds the header and runs the sheet (modeless); its window or null.
  HWND BuildAndCreate(HWND hWndParent, BOOL bVisible);
  PROPSHEETPAGEA PageStructure(CPropertyPage* pPage);
  std::vector<BYTE> m_pageBlock;
};

// The common dialogs of the class library: choosing a file to open or save
// (with a program's own controls below the standard ones) and choosing the
// printer and the pages to print, over the window layer's common dialogs.
//
// A CFileDialog is the child dialog of the system's file dialog: its
// window (m_hWnd) is that child, made from the program's template when
// m_ofn asks for one (OFN_ENABLETEMPLATE, m_ofn.lpTemplateName) or empty
// otherwise, and GetParent() is the file dialog itself. The child's
// OnInitDialog runs its data exchange as any dialog's does; the file
// dialog's news arrive as OnInitDone, OnFileNameChange (the selection),
// OnFolderChange, OnTypeChange and OnFileNameOK (the user confirmed a file:
// TRUE keeps the dialog open).
#pragma once

#include "afx/afxcollimpl.h"  // POSITION
#include "afx/afxdlgs.h"
#include "commdlg/commdlg.h"

class CCommonDialog : public CDialog {
  DECLARE_DYNAMIC(CCommonDialog)
 public:
  explicit CCommonDialog(CWnd* pParentWnd = nullptr) { m_pParentWnd = pParentWnd; }

 protected:
  // The system dialog ends itself: its child has no OK or Cancel of its own.
  void OnOK() override {}
  void OnCancel() override {}
};

class CFileDialog : public CCommonDialog {
  DECLARE_DYNAMIC(CFileDialog)
 public:
  // The filter is pairs of "description|patterns|", ended by "||" (the
  // patterns separated by ';').
  explicit CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr, LPCTSTR lpszFileName = nullptr,
                       DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR lpszFilter = nullptr,
                       CWnd* pParentWnd = nullptr);

  // IDOK when a file was chosen, IDCANCEL when the user cancelled or the
  // dialog could not be shown (CommDlgExtendedError tells which).
  INT_PTR DoModal() override;

  // The chosen file (while the dialog runs: the one its name box names;
  // in OnFileNameOK the one confirmed), its name, extension and name
  // without extension.
  CString GetPathName() const;
  CString GetFileName() const;
  CString GetFileExt() const;
  CString GetFileTitle() const;
  // The folder shown while the dialog runs.
  CString GetFolderPath() const;
  BOOL GetReadOnlyPref() const { return (m_ofn.Flags & OFN_READONLY) != 0; }
  // The files chosen with OFN_ALLOWMULTISELECT, one by one.
  POSITION GetStartPosition() const;
  CString GetNextPathName(POSITION& pos) const;
  // While the dialog runs: a standard control's text, hidden, the default
  // extension.
  void SetControlText(int nID, LPCTSTR lpsz);
  void HideControl(int nID);
  void SetDefExt(LPCTSTR lpsz);

  OPENFILENAME m_ofn{};
  BOOL m_bOpenFileDialog;

 protected:
  friend UINT_PTR CALLBACK AfxFileDialogHook(HWND, UINT, WPARAM, LPARAM);
  virtual BOOL OnFileNameOK();
  virtual void OnInitDone();
  virtual void OnFileNameChange();
  virtual void OnFolderChange();
  virtual void OnTypeChange();
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

  CString m_strFilter;  // the filter with its '|' turned into NULs
  CString m_strDefExt;
  CString m_strTitle;
  char m_szFileName[MAX_PATH] = "";
  char m_szFileTitle[64] = "";
  BOOL m_bConfirming = FALSE;  // in OnFileNameOK
};

// The print dialog (or with bPrintSetupOnly the print set-up dialog) of the
// desktop's printer. m_pd is the record it fills; hDevMode and hDevNames
// given to it are the caller's settings to start from.
class CPrintDialog : public CCommonDialog {
  DECLARE_DYNAMIC(CPrintDialog)
 public:
  explicit CPrintDialog(BOOL bPrintSetupOnly,
                        DWORD dwFlags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE |
                                        PD_NOSELECTION,
                        CWnd* pParentWnd = nullptr);
  ~CPrintDialog() override;

  // IDOK when the user chose, IDCANCEL otherwise.
  INT_PTR DoModal() override;
  // The default printer's settings without a dialog (m_pd's hDevMode and
  // hDevNames are then the caller's to free).
  BOOL GetDefaults();
  // A device context of the chosen printer (m_pd.hDC after PD_RETURNDC, or
  // one made from the settings); the caller deletes it.
  HDC CreatePrinterDC();

  int GetCopies() const;
  BOOL PrintAll() const { return !PrintRange() && !PrintSelection(); }
  BOOL PrintRange() const { return (m_pd.Flags & PD_PAGENUMS) != 0; }
  BOOL PrintSelection() const { return (m_pd.Flags & PD_SELECTION) != 0; }
  BOOL PrintCollate() const { return (m_pd.Flags & PD_COLLATE) != 0; }
  int GetFromPage() const { return m_pd.nFromPage; }
  int GetToPage() const { return m_pd.nToPage; }
  CString GetDeviceName() const;
  CString GetDriverName() const;
  CString GetPortName() const;

  PRINTDLG m_pd{};
};

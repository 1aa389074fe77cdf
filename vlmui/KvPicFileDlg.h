// The bitmap file chooser: the system's open-file dialog with a preview of
// the chosen file as the canvas would show it and a check box that turns
// the preview on and off. A file that is not a readable bitmap cannot be
// confirmed. KvDfPicFileDlg is the designer's, with context help.
#pragma once

#include "afx/afx.h"
#include "afx/afxcommdlg.h"
#include "vlmui/KvBmpCtrl.h"

// The extension template and its controls, the preview's default bitmap,
// and the texts of the language library.
#define IDD_KV_PIC_FILE 11210
#define IDC_KV_PIC_PREVIEW 11464
#define IDC_KV_PIC_SHOW 11465
#define IDB_KV_PIC_DEFAULT 11005
#define IDS_KV_PIC_FILTER 11808
#define IDS_KV_PIC_EXTENSION 11809
#define IDS_KV_PIC_TITLE 11810

class KvPicFileDlg : public CFileDialog {
  DECLARE_DYNAMIC(KvPicFileDlg)
 public:
  // An open dialog for the file in the directory, with the caller's flags.
  KvPicFileDlg(LPCTSTR lpszFileName, LPCTSTR lpszInitialDir, DWORD dwFlags);

  // The drive and directory of the selected file, with its trailing
  // backslash.
  CString getFolder() const;
  KvBmpCtrl& getPreview() { return m_preview; }
  BOOL isPreviewOn() const { return m_bPreview; }

  BOOL OnInitDialog() override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnFileNameChange() override;
  // Keeps the dialog open (TRUE) for a file that is not a readable bitmap.
  BOOL OnFileNameOK() override;
  afx_msg void OnShowPreview();
  // Shows the file of the path in the preview.
  void updatePreview(const CString& path);
  // The drive and directory of a path, with its trailing backslash.
  static CString folderOf(const CString& path);

  KvBmpCtrl m_preview;
  BOOL m_bPreview = TRUE;
  CString m_initialDir;
  CString m_initialFile;

  DECLARE_MESSAGE_MAP()
};

class KvDfPicFileDlg : public KvPicFileDlg {
  DECLARE_DYNCREATE(KvDfPicFileDlg)
 public:
  // No file, no directory, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY.
  KvDfPicFileDlg();
  // The file in the directory, with the caller's flags.
  KvDfPicFileDlg(LPCTSTR lpszFileName, LPCTSTR lpszInitialDir, DWORD dwFlags);

 protected:
  afx_msg LRESULT OnHelpHitTest(WPARAM wParam, LPARAM lParam);
  afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);

  DECLARE_MESSAGE_MAP()
};

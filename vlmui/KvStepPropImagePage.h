// The image page: the picture of a canvas node or of an address-book entry,
// a bitmap file given as a directory and a file name and shown in a preview.
// The page edits its own copy of the node's picture (the preview) and writes
// directory and file back into the node when it is applied.
// KvStepPropImagePage serves the user step's and the workflow's sheets (the
// workflow's gives it the origin step's node); KvPalettePropImagePage the
// address-book entry's sheet, with that sheet's help topics.
#pragma once

#include "vlmui/KvBaseTabbedDialogPage.h"
#include "vlmui/KvBmpCtrl.h"

class KvContextHelp;
class KvUIWflNode;

#define IDD_KV_IMAGE_PAGE 12200
// The path (directory and file), the preview, the chooser's button and the
// two labels.
#define IDC_KV_IMAGE_PATH 12521
#define IDC_KV_IMAGE_PREVIEW 12516
#define IDC_KV_IMAGE_BROWSE 12515
#define IDC_KV_IMAGE_PATH_LABEL 12544
#define IDC_KV_IMAGE_PREVIEW_LABEL 12522
// "Bitmap file %s does not exist" (the page's own text when it is missing).
#define IDS_KV_IMAGE_MISSING 12725
// The origin step's default picture.
#define IDB_KV_ORIGIN_BITMAP 11019

class KvStepPropImagePage : public KvBaseTabbedDialogPage {
  DECLARE_DYNAMIC(KvStepPropImagePage)
 public:
  KvStepPropImagePage();

  // The node whose picture the page edits (not owned); the sheet gives it
  // before the page window is made.
  void setNode(KvUIWflNode* pNode) { m_pNode = pNode; }
  KvUIWflNode* getNode() const { return m_pNode; }
  KvBmpCtrl& getPreview() { return m_preview; }
  BOOL isInitialised() const { return m_bInitialised; }

  // Takes the edit's text as the picture: a bare name lies in the default
  // bitmap directory; an existing file is shown with its full path and,
  // when it is another file than the preview's, becomes the preview's (the
  // page is then modified). FALSE for an empty text or a file that is not
  // there, said so when `bShowMessage`.
  BOOL checkPath(BOOL bShowMessage);

  // The default bitmap directory (`Velmora1.0\Path\Bmp`); empty, and said
  // so, when the setting cannot be read.
  static CString getDefaultBitmapDir();
  // The directory (a backslash added when it has none and is not empty)
  // followed by the file exists.
  static BOOL pathExists(const CString& directory, const CString& file);

  BOOL createIfNeeded() override;
  BOOL OnInitDialog() override;
  // Writes the preview's directory and file into the node and marks the
  // document modified; a path that is not there keeps the page modified and
  // nothing is written (a changed one is said so, its tab brought forward).
  void OnOK() override;
  void DoDataExchange(CDataExchange* pDX) override;

 protected:
  // The page's help topics; the help hit test answers the step's page in
  // both variants.
  virtual const KvContextHelp& help() const;
  // The edit shows the text, and the text is the last one seen.
  void showPath(const CString& text);
  // The edit's text set by the page, which counts as no typing.
  void setPathText(const CString& text);
  // The preview's directory followed by its file.
  CString previewPath() const;
  // "Bitmap file ... does not exist", then the focus to the edit.
  void tellMissing(const CString& path);

  afx_msg void OnBrowse();
  afx_msg void OnPathSetFocus();
  afx_msg void OnPathChanged();
  afx_msg void OnPathUpdate();
  afx_msg void OnPathKillFocus();
  afx_msg void OnHelp();
  afx_msg LRESULT OnHelpHitTest(WPARAM wParam, LPARAM lParam);
  afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);

  CEdit m_path;
  KvBmpCtrl m_preview;
  KvUIWflNode* m_pNode = nullptr;
  BOOL m_bStarting = TRUE;
  BOOL m_bTyped = FALSE;
  CString m_shownPath;
  BOOL m_bInitialised = FALSE;
  CString m_lastText;
  BOOL m_bSettingText = FALSE;

  DECLARE_MESSAGE_MAP()
};

// The address-book entry's image page: its own help topics.
class KvPalettePropImagePage : public KvStepPropImagePage {
  DECLARE_DYNAMIC(KvPalettePropImagePage)
 public:
  KvPalettePropImagePage() = default;

 protected:
  const KvContextHelp& help() const override;
};

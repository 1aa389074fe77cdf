// The attachment properties dialog, shared by the designer's attachment
// pages and the work item processor's: an attachment's label, its kind (a
// file that travels with the workflow, a reference to a file on a network
// share, a URL, a document of the document-management system, or such a
// document copied out to a file) and what it stands for. The dialog works
// on a copy and writes it back into the caller's attachment only on OK,
// when the label is set and unique, a file reference is a network path and
// the file or document is not attached twice in the owning list.
#pragma once

#include "afx/afx.h"
#include "vlmui/KvBaseDialog.h"

class KvAttachmentListCtrl;
class KvAttachmentProp;

#define IDD_KV_ATTACHMENT_PROP 11211
#define IDC_KV_ATTACH_TYPE_LABEL 11463
#define IDC_KV_ATTACH_TYPE 11464
#define IDC_KV_ATTACH_NAME_LABEL 11467
#define IDC_KV_ATTACH_NAME 11468
#define IDC_KV_ATTACH_FILE_LABEL 11469
#define IDC_KV_ATTACH_FILE 11470
#define IDC_KV_ATTACH_BROWSE 11471

// Texts of the dialog (the language library's).
#define IDS_KV_ATTACH_TWICE 11732
#define IDS_KV_ATTACH_LABEL_FORMAT 11811
#define IDS_KV_ATTACH_NEW_CAPTION 11812
#define IDS_KV_ATTACH_PROP_CAPTION 11813
#define IDS_KV_ATTACH_NO_LABEL 11814
#define IDS_KV_ATTACH_LABEL_TAKEN 11815
#define IDS_KV_ATTACH_TYPE_FILE 11822
#define IDS_KV_ATTACH_TYPE_FILEREF 11823
#define IDS_KV_ATTACH_TYPE_ODMA 11824
#define IDS_KV_ATTACH_TYPE_URL 11825
#define IDS_KV_ATTACH_NOT_NETWORK 11826
#define IDS_KV_ATTACH_TYPE_ODMA_COPY 11837
#define IDS_KV_ATTACH_TYPE_CHANGE 11844
#define IDS_KV_ATTACH_FILE_FILTER 11850

class KvAttachmentPropDialog : public KvBaseDialog {
 public:
  // The way of choosing that copies a document out to a file; it ends as a
  // file attachment.
  static constexpr int TYPE_ODMA_COPY = 4;

  explicit KvAttachmentPropDialog(int newAttachment, CWnd* pParent = nullptr);
  ~KvAttachmentPropDialog() override;

  // Before DoModal: the owning list and the attachment to edit. A label
  // of "*" is made unique first; the working copy is made here.
  void setAttachment(KvAttachmentListCtrl* pList, KvAttachmentProp* pAttachment);
  // Selects the type in the combo and refreshes the controls.
  void setAttachmentType(int type);

  int getSelectedType() const { return m_selectedType; }
  KvAttachmentProp* getCopy() const { return m_pCopy; }
  BOOL isViewOnly() const { return m_bViewOnly; }

  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  // A document-management failure of any command is shown by its text id
  // and the command counts as not handled.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

  // The first "Attach<n>" (the language library's format) no row carries.
  void makeUniqueLabel(KvAttachmentProp* pAttachment);
  // A path on a mapped network drive in its network form; others as given.
  static CString toUNCPath(const CString& path);
  static BOOL isUNCPath(const CString& path);

 protected:
  void DoDataExchange(CDataExchange* pDX) override;

  // Asks for a file: the open dialog (bOpen) or the save dialog, with the
  // flags and the initial name given; TRUE with the path when confirmed.
  virtual BOOL browseForFile(BOOL bOpen, DWORD dwFlags, CString& path);
  // Shows a text of the language library; the answer.
  virtual int showMessage(UINT nIDText, UINT nType);

  BOOL browseFile();
  BOOL selectOdmaDocument();
  BOOL copyOdmaDocument();
  BOOL applyLabel();
  BOOL applyFileName();
  void refreshControls();
  // Whether the text may stay in the file edit when the type becomes
  // newType.
  BOOL fitsType(const CString& text, int newType, int previousType) const;
  BOOL isPlaceholderOrEmpty(const CString& text) const;
  // Another row (not the target's own) shows the same file or document.
  BOOL isFileAttached(const CString& fileName);
  BOOL isDocumentAttached(const CString& docId);
  BOOL odmaInstalled() const;
  void showCopyFile();

  afx_msg void OnBrowse();
  afx_msg void OnTypeChanged();
  afx_msg void OnHelp();
  afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);

  CComboBox m_typeCombo;
  CEdit m_labelEdit;
  CEdit m_fileEdit;
  CButton m_browseButton;
  CString m_placeholder;
  BOOL m_bViewOnly = FALSE;
  BOOL m_bNew;
  KvAttachmentListCtrl* m_pList = nullptr;
  KvAttachmentProp* m_pTarget = nullptr;
  KvAttachmentProp* m_pCopy = nullptr;
  int m_selectedType = -1;
  int m_ownIndex = -1;
  BOOL m_bFileReadOnly = FALSE;

  DECLARE_MESSAGE_MAP()
};

// The attachments tab of a work item, and of the report: the documents that
// travel with the workflow, opened, copied, added, changed, removed and
// checked in and out under the rights of the current step, with the rights
// of the attachments the participant added. Every change goes into the
// current step of the running instance and into each attachment's history.
#pragma once

#include <memory>

#include "vlmui/KvAttachmentListCtrl.h"
#include "vlmui/KvBaseTabbedDialogPage.h"
#include "vlmui/KvContextHelp.h"

class KvAttachmentProp;
class KvAttachmentRecord;
class KvRuntimeRoot;
class KvSnapShot;
class KvStepData;

class KvAttachmentPageBase : public KvBaseTabbedDialogPage {
 public:
  explicit KvAttachmentPageBase(UINT templateId);

  // Before the window exists; none of them is owned.
  virtual void setData(CFont* font, KvRuntimeRoot* root, KvStepData* stepData, KvSnapShot* snapshot);
  virtual void loadAttachments();
  virtual void updateButtons();
  // The rows into the step: history, records, cleanup, rights. 0, or 1
  // after an error (logged).
  virtual int saveAttachments(BOOL propagate);
  virtual int messageBox(UINT stringId, UINT type);
  virtual int messageBox(LPCTSTR text, UINT type);

  // FALSE when an attached file is missing (each one told).
  BOOL checkFilesExist();
  // FALSE when a document is checked out, or one is still open and the
  // user chose not to go on.
  BOOL canLeave(BOOL ignoreCheckedOut);
  // saveAttachments(TRUE); when finishing, the records settle their state.
  BOOL saveChanges(BOOL finishing);
  void reloadAttachments();
  BOOL openAttachment();
  // The program the user confirms in the association dialog opens the
  // attachment's file (a document's viewing copy).
  void openAttachmentWith(KvAttachmentProp* attachment);

  KvAttachmentListCtrl& getList() { return m_list; }
  const CString& getUserName() const { return m_userName; }

  BOOL OnInitDialog() override;
  BOOL createIfNeeded() override;
  // A document-store failure of any command is shown by its text id.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  // The record of the attachment in the current participant's snapshot at
  // the position (-1: at the end).
  KvAttachmentRecord* addAttachmentRecord(KvAttachmentProp* attachment, int position);
  void storeSecurityOptions();
  void enableButtons(BOOL readOnly);
  void showRights(KvAttachmentProp* attachment);
  void storeRights();
  // The other boxes follow the rules after a click, then the rights go
  // into the current attachment.
  void rightsClicked(CButton& clicked);
  BOOL isAssigned(KvAttachmentProp* attachment) const;
  BOOL askCopyFileName(CString& name);
  // The mail user's name, asked again when it was not known.
  const CString& userName();
  LONG doneState() const;
  void replaceRow(int row, KvAttachmentProp* attachment);
  // The page's context help in the group of `base`: each control's context
  // is the base plus its id, the page's own the base plus its template id.
  void useHelp(DWORD base);

  afx_msg void OnItemChangedAttachList(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnViewRight();
  afx_msg void OnEditRight();
  afx_msg void OnDeleteRight();
  afx_msg void OnOpen();
  afx_msg void OnSaveCopy();
  afx_msg void OnAdd();
  afx_msg void OnProperties();
  afx_msg void OnRemove();
  afx_msg void OnCheckInOut();
  afx_msg LRESULT OnHelpHitTest(WPARAM wParam, LPARAM lParam);
  afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);

  KvAttachmentListCtrl m_list;
  CButton m_viewBox;
  CButton m_editBox;
  CButton m_deleteBox;
  KvAttachmentProp* m_current = nullptr;
  KvSnapShot* m_snapshot = nullptr;
  KvStepData* m_stepData = nullptr;
  KvRuntimeRoot* m_root = nullptr;
  CFont* m_font = nullptr;
  BOOL m_initialised = FALSE;
  CString m_userName;
  CString m_placeholder;
  // (control id, context) for the page's eleven controls, ended by (0, 0).
  DWORD m_helpTable[24] = {};
  std::unique_ptr<KvContextHelp> m_help;

  DECLARE_MESSAGE_MAP()
};

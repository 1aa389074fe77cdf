// The designer's workflow document: one workflow definition, made, opened
// and saved through FLOWCORE's designer entry, with the flags the check and
// the send use.
#pragma once

#include "afx/afxwin.h"

class KvRoot;

class CDrafterDoc : public CDocument {
  DECLARE_DYNCREATE(CDrafterDoc)
 public:
  CDrafterDoc() = default;
  ~CDrafterDoc() override;

  BOOL OnNewDocument() override;
  BOOL OnOpenDocument(LPCTSTR lpszPathName) override;
  BOOL OnSaveDocument(LPCTSTR lpszPathName) override;
  BOOL DoSave(LPCTSTR lpszPathName, BOOL bReplace = TRUE) override;
  void SetModifiedFlag(BOOL bModified = TRUE) override;
  void DeleteContents() override;

  // The folder new workflows are saved in and opened from
  // (Velmora1.0\Path\Workflow); empty when it is not set.
  static CString defaultFolder();
  // That folder, a backslash and the file-name part of the document's path;
  // the document's own path when the folder is not set.
  CString getDefaultPath();
  // The document's path (the ODMA variant answers its document id).
  virtual void getDocumentId(CString& id);

  void setCheckBusy(BOOL busy);
  void setSendBusy(BOOL busy);

  KvRoot* getRoot() const { return root; }

  BOOL sendBusy = FALSE;
  BOOL checkBusy = FALSE;
  BOOL checkedOK = FALSE;

 protected:
  afx_msg void OnUpdateFileSave(CCmdUI* pCmdUI);
  afx_msg void OnUpdateFileSaveAs(CCmdUI* pCmdUI);
  afx_msg void OnUpdateBusyCommand(CCmdUI* pCmdUI);
  afx_msg void OnNewWorkflow();
  afx_msg void OnUpdateNewWorkflow(CCmdUI* pCmdUI);

  // The new workflow's origin step: name, position and picture.
  void setOriginDefaults();

  KvRoot* root = nullptr;

  DECLARE_MESSAGE_MAP()
};

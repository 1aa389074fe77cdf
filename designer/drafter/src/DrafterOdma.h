// The designer's frame and document when an ODMA document-management
// provider is connected: workflows are opened as documents of the provider.
#pragma once

#include "CDrafterDoc.h"
#include "CMainFrame.h"

class KvOdmaDocId;

class DrafterOdmaFrame : public CMainFrame {
  DECLARE_DYNCREATE(DrafterOdmaFrame)
 public:
  DrafterOdmaFrame() = default;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

 protected:
  afx_msg void OnFileOpen();

  DECLARE_MESSAGE_MAP()
};

class DrafterOdmaDoc : public CDrafterDoc {
  DECLARE_DYNCREATE(DrafterOdmaDoc)
 public:
  DrafterOdmaDoc() = default;
  ~DrafterOdmaDoc() override;

  // A command line holding an ODMA document id: the document is opened
  // through the provider and its local file replaces the line. FALSE when
  // nothing is to be opened (the id is the open document, or the provider
  // failed: the line is then cleared).
  BOOL takeCommandLine(CString& commandLine);
  // The same for a name an automation client gives: a failure of the
  // provider is thrown to the caller (KvOdmaException) with the name kept.
  BOOL resolveDocumentId(CString& name);
  // Opens the provider's document for reading; its local file, or empty.
  CString openOdmaDocument(KvOdmaDocId& id);
  BOOL isOpenDocument(const KvOdmaDocId& id) const;

  void DeleteContents() override;
  BOOL OnOpenDocument(LPCTSTR lpszPathName) override;
  void SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU = TRUE) override;
  BOOL OnSaveDocument(LPCTSTR lpszPathName) override;
  // Save: an ODMA document is written to its working copy while checked
  // out. Save As (no path): a new document of the provider holds the
  // workflow from then on.
  BOOL DoSave(LPCTSTR lpszPathName, BOOL bReplace = TRUE) override;
  BOOL CanCloseFrame(CFrameWnd* pFrame) override;
  void getDocumentId(CString& id) override;

 protected:
  afx_msg void OnUpdateFileSave(CCmdUI* pCmdUI);

  BOOL saveAsNewOdmaDocument();
  // Checks the current document in and forgets it.
  void releaseCurrentDocument();

  KvOdmaDocId* currentDocId = nullptr;
  // The document just opened for reading, until the next DeleteContents
  // takes it over.
  static inline KvOdmaDocId* pendingDocId = nullptr;

  DECLARE_MESSAGE_MAP()
};

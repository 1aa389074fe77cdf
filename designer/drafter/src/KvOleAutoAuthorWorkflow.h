// The Workflow of VlmAuthor.Application: the designer's one workflow, its
// subject and origin attachments, checked, saved and sent by the roads the
// designer's menu takes. Every change made through it marks the document
// modified, so a send validates what the client changed.
#pragma once

#include "processor/KvOleAutoObject.h"

class CDrafterDoc;
class KvOleAutoAttachmentCollection;
class KvOleAutoAuthorApp;
class KvRoot;

class KvOleAutoAuthorWorkflow : public KvOleAutoObject {
  DECLARE_DYNCREATE(KvOleAutoAuthorWorkflow)
 public:
  KvOleAutoAuthorWorkflow() = default;
  ~KvOleAutoAuthorWorkflow() override;

  // Shows the document (or none) from now on; the attachment collection
  // made for the previous one is let go.
  void bindDocument(CDrafterDoc* doc);

  // A change below the Workflow marks the document modified.
  void notify(UINT message, WPARAM wParam, LPARAM lParam) override;

  // Attachments added through the collection take the workflow's security.
  void propagateSecurity();

 protected:
  LPDISPATCH GetAttachments();
  void SetAttachments(LPDISPATCH value);
  CString GetDocumentId();
  void SetDocumentId(LPCTSTR value);
  CString GetSubject();
  void SetSubject(LPCTSTR value);
  BOOL FileCheckWorkflow();
  void FileClose(BOOL force);
  BOOL FileRun();
  CString FileSave();
  CString FileSaveAs();

  DECLARE_DISPATCH_MAP()

 private:
  KvOleAutoAuthorApp* application() const;
  void releaseAttachments();
  // Raises the error of a save that did not happen.
  [[noreturn]] void saveFailed(const CString& path);

  CDrafterDoc* m_doc = nullptr;
  KvRoot* m_root = nullptr;
  KvOleAutoAttachmentCollection* m_attachments = nullptr;
};

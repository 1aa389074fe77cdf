/*
 * Serves automation clients the designer's workflow by passing each call on to the bound document,
 * its root or the application object. The application binds the document and binds again whenever
 * it is replaced, which also drops the attachment collection. Checking, sending and saving first
 * push the attachments' security down, so the document works with current settings. Where a step
 * would need the user and the designer is hidden, the client gets an error instead of a dialog.
 */
#include "KvOleAutoAuthorWorkflow.h"

#include <new>

#include "CDrafterDoc.h"
#include "KvOleAutoAuthorApp.h"
#include "processor/KvOleAutoAttachmentCollection.h"
#include "resource.h"
#include "support/xeprogstart.h"
#include "xebase/foundation/KvDbFile.h"
#include "xebase/model/KvOrgStepProperties.h"
#include "xebase/model/KvRoot.h"

namespace {

enum : UINT {
  IDS_AUTO_OUT_OF_MEMORY = 10304,
  IDS_AUTO_ATTACHMENTS_READ_ONLY = 10306,
  IDS_AUTO_MUST_BE_VISIBLE = 10312,
  IDS_AUTO_DOCUMENT_ID_READ_ONLY = 10324,
};

}  // namespace

IMPLEMENT_DYNCREATE(KvOleAutoAuthorWorkflow, KvOleAutoObject)

BEGIN_DISPATCH_MAP(KvOleAutoAuthorWorkflow, KvOleAutoObject)
  DISP_PROPERTY_EX(KvOleAutoAuthorWorkflow, "Attachments", GetAttachments, SetAttachments, VT_DISPATCH)
  DISP_PROPERTY_EX(KvOleAutoAuthorWorkflow, "DocumentId", GetDocumentId, SetDocumentId, VT_BSTR)
  DISP_PROPERTY_EX(KvOleAutoAuthorWorkflow, "Subject", GetSubject, SetSubject, VT_BSTR)
  DISP_FUNCTION(KvOleAutoAuthorWorkflow, "FileCheckWorkflow", FileCheckWorkflow, VT_BOOL, VTS_NONE)
  DISP_FUNCTION(KvOleAutoAuthorWorkflow, "FileClose", FileClose, VT_EMPTY, VTS_BOOL)
  DISP_FUNCTION(KvOleAutoAuthorWorkflow, "FileRun", FileRun, VT_BOOL, VTS_NONE)
  DISP_FUNCTION(KvOleAutoAuthorWorkflow, "FileSave", FileSave, VT_BSTR, VTS_NONE)
  DISP_FUNCTION(KvOleAutoAuthorWorkflow, "FileSaveAs", FileSaveAs, VT_BSTR, VTS_NONE)
END_DISPATCH_MAP()

KvOleAutoAuthorWorkflow::~KvOleAutoAuthorWorkflow() { releaseAttachments(); }

// Null when the parent is unset or of another class, so callers test the result before using it.
KvOleAutoAuthorApp* KvOleAutoAuthorWorkflow::application() const {
  return dynamic_cast<KvOleAutoAuthorApp*>(getParent());
}

void KvOleAutoAuthorWorkflow::releaseAttachments() {
  if (m_attachments == nullptr) return;
  KvOleAutoAttachmentCollection* attachments = m_attachments;
  // Cleared before the release, so nothing reached during it finds the old pointer. Only this
  // object's own reference is given up.
  m_attachments = nullptr;
  attachments->InternalRelease();
}

void KvOleAutoAuthorWorkflow::bindDocument(CDrafterDoc* doc) {
  // The collection was loaded from the old root and must not outlive the change of document here.
  // A null document leaves a null root, which the subject members accept.
  releaseAttachments();
  m_doc = doc;
  m_root = doc != nullptr ? doc->getRoot() : nullptr;
}

void KvOleAutoAuthorWorkflow::notify(UINT, WPARAM, LPARAM) {
  // The check must see the change before the next send.
  if (m_doc != nullptr) m_doc->SetModifiedFlag(TRUE);
}

void KvOleAutoAuthorWorkflow::propagateSecurity() {
  // Without a collection there is nothing to push: no client has asked for the attachments since
  // the last binding.
  if (m_attachments != nullptr) m_attachments->propagateSecurity();
}

LPDISPATCH KvOleAutoAuthorWorkflow::GetAttachments() {
  if (m_attachments == nullptr) {
    m_attachments = new (std::nothrow) KvOleAutoAttachmentCollection;
    if (m_attachments == nullptr) throwError(IDS_AUTO_OUT_OF_MEMORY);
    m_attachments->setParent(this);
  }
  // Loaded again at each request, so a collection handed out earlier is refreshed from the current
  // root too.
  m_attachments->loadAttachments(m_root);
  return m_attachments->dispatchWithReference();
}
void KvOleAutoAuthorWorkflow::SetAttachments(LPDISPATCH) { throwError(IDS_AUTO_ATTACHMENTS_READ_ONLY); }

CString KvOleAutoAuthorWorkflow::GetDocumentId() {
  CString id;
  if (m_doc != nullptr) m_doc->getDocumentId(id);
  return id;
}
void KvOleAutoAuthorWorkflow::SetDocumentId(LPCTSTR) { throwError(IDS_AUTO_DOCUMENT_ID_READ_ONLY); }

CString KvOleAutoAuthorWorkflow::GetSubject() {
  KvOrgStepProperties* properties = m_root != nullptr ? m_root->getOrgStepProp() : nullptr;
  return properties != nullptr ? properties->getSubject() : CString();
}
void KvOleAutoAuthorWorkflow::SetSubject(LPCTSTR value) {
  KvOrgStepProperties* properties = m_root != nullptr ? m_root->getOrgStepProp() : nullptr;
  // Without properties the new subject is dropped silently, and the document is not marked as
  // changed.
  if (properties == nullptr) return;
  properties->setSubject(value != nullptr ? value : "");
  notify(0, 0, 0);
}

BOOL KvOleAutoAuthorWorkflow::FileCheckWorkflow() {
  if (m_doc == nullptr) return FALSE;
  propagateSecurity();
  return m_doc->checkCommand();
}

void KvOleAutoAuthorWorkflow::FileClose(BOOL force) {
  KvOleAutoAuthorApp* app = application();
  if (app == nullptr) return;
  // Without a name the workflow could only be kept by asking the user.
  if (!force && m_doc != nullptr && m_doc->GetPathName().IsEmpty() && !app->isVisible())
    throwError(IDS_AUTO_MUST_BE_VISIBLE);
  // Closing means replacing the workflow with a new empty one. The application calls bindDocument
  // on its workflow object during this call, so an m_doc or m_root value read earlier is stale
  // afterwards.
  app->openOrNew(CString());
}

BOOL KvOleAutoAuthorWorkflow::FileRun() {
  if (m_doc == nullptr) return FALSE;
  // The same test the send command makes: workflows leave from the user's
  // primary workflow machine only.
  if (!isPrimaryWorkflowMachine()) throwError(IDS_DRAFTER_NOT_PRIMARY);
  propagateSecurity();
  return m_doc->sendWorkflow();
}

// Ends in an error on both paths, so callers need no return after it. An empty path skips the
// read-only test and gives the general message.
void KvOleAutoAuthorWorkflow::saveFailed(const CString& path) {
  if (!path.IsEmpty() && KvDbFile::isReadOnly(path)) throwError(IDS_AUTO_SAVE_READ_ONLY);
  throwError(IDS_AUTO_NOT_SAVED);
}

CString KvOleAutoAuthorWorkflow::FileSave() {
  KvOleAutoAuthorApp* app = application();
  if (m_doc == nullptr || app == nullptr) return CString();
  propagateSecurity();
  CString path = m_doc->GetPathName();
  // Tested before saving, since a workflow without a path would need the user to choose a name.
  // For a hidden designer, no path gives 10312, while a read-only path gives the read-only error
  // below.
  if (path.IsEmpty() && !app->isVisible()) throwError(IDS_AUTO_MUST_BE_VISIBLE);
  // A read-only file would need the user to choose another name: a hidden
  // designer says so to its client instead.
  if (!app->isVisible() && KvDbFile::isReadOnly(path)) saveFailed(path);
  CString id;
  // The path was read before the save, so the failure is explained by the file the workflow had at
  // the start.
  if (!m_doc->saveAndGetId(id)) saveFailed(path);
  return id;
}

CString KvOleAutoAuthorWorkflow::FileSaveAs() {
  KvOleAutoAuthorApp* app = application();
  if (m_doc == nullptr || app == nullptr) return CString();
  propagateSecurity();
  // Choosing a new name needs the user even when the workflow already has a path, so a hidden
  // designer is refused here.
  if (!app->isVisible()) throwError(IDS_AUTO_MUST_BE_VISIBLE);
  CString id;
  // The name the user chose is not known here, so the empty path selects the general message.
  if (!m_doc->saveAsAndGetId(id)) saveFailed(CString());
  return id;
}

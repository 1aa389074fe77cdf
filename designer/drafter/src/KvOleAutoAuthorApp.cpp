#include "KvOleAutoAuthorApp.h"

#include <new>

#include "CDrafterApp.h"
#include "CDrafterDoc.h"
#include "CMainFrame.h"
#include "DrafterOdma.h"
#include "KvOleAutoAuthorWorkflow.h"
#include "KvSingleDocTemplate.h"
#include "afx/afxres.h"
#include "xebase/foundation/KvException32.h"

namespace {

enum : UINT {
  IDS_AUTO_OUT_OF_MEMORY = 10304,
  IDS_AUTO_WORKFLOW_READ_ONLY = 10305,
  IDS_AUTO_MUST_BE_VISIBLE = 10312,
  IDS_AUTO_OPEN_FAILED = 10315,
};

// The main window, its exit command enabled: a designer started for a
// client keeps it disabled for the user, and its client ends it.
CWnd* allowExit() {
  CWnd* main = AfxGetMainWnd();
  if (auto* frame = dynamic_cast<CMainFrame*>(main)) frame->enableCloseCommand(TRUE);
  return main;
}

// The workflow document the main window shows, or none.
CDrafterDoc* shownDocument() {
  auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
  return frame != nullptr ? dynamic_cast<CDrafterDoc*>(frame->GetActiveDocument()) : nullptr;
}

}  // namespace

IMPLEMENT_DYNCREATE(KvOleAutoAuthorApp, KvOleAutoApplication)

// Each client gets a designer of its own.
const GUID KvOleAutoAuthorApp::guid = {0xF70714E4, 0xA75C, 0x11CF, {0xAD, 0x8D, 0x00, 0x20, 0xAF, 0x73, 0x9C, 0xE3}};
COleObjectFactory KvOleAutoAuthorApp::factory(KvOleAutoAuthorApp::guid, RUNTIME_CLASS(KvOleAutoAuthorApp), TRUE,
                                              "VlmAuthor.Application");

BEGIN_DISPATCH_MAP(KvOleAutoAuthorApp, KvOleAutoApplication)
  DISP_PROPERTY_EX(KvOleAutoAuthorApp, "Workflow", GetWorkflow, SetWorkflow, VT_DISPATCH)
  DISP_FUNCTION(KvOleAutoAuthorApp, "FileNew", FileNew, VT_EMPTY, VTS_NONE)
  DISP_FUNCTION(KvOleAutoAuthorApp, "FileOpen", FileOpen, VT_BSTR, VTS_BSTR)
END_DISPATCH_MAP()

KvOleAutoAuthorApp::KvOleAutoAuthorApp() : m_app(drafterApp()) {
  AfxOleLockApp();
  if (m_app != nullptr) {
    m_app->automationApp = this;
    // A designer that has a workflow already shows it to the client.
    m_doc = shownDocument();
  }
}

KvOleAutoAuthorApp::~KvOleAutoAuthorApp() {
  if (m_app != nullptr && m_app->automationApp == this) m_app->automationApp = nullptr;
  // A hidden designer whose client let go (or died) has nobody to serve:
  // its workflow goes unsaved, and the program ends with its document,
  // which holds the program as long as it is open.
  if (m_app != nullptr && !m_app->userControl) {
    if (CDrafterDoc* shown = shownDocument()) shown->SetModifiedFlag(FALSE);
    if (CWnd* main = allowExit()) main->PostMessage(WM_COMMAND, ID_APP_EXIT);
  }
  if (m_workflow != nullptr) {
    KvOleAutoAuthorWorkflow* workflow = m_workflow;
    m_workflow = nullptr;
    workflow->InternalRelease();
  }
  AfxOleUnlockApp();
}

void KvOleAutoAuthorApp::rebind(CDrafterDoc* doc) {
  m_doc = doc;
  if (m_workflow != nullptr) m_workflow->bindDocument(doc);
}

BOOL KvOleAutoAuthorApp::isVisible() const { return m_app != nullptr && m_app->userControl; }

void KvOleAutoAuthorApp::openOrNew(const CString& name) {
  if (m_app == nullptr || m_app->currentTemplate == nullptr) throwError(IDS_AUTO_OPEN_FAILED);
  // The current workflow's changes go without a question.
  if (CDrafterDoc* shown = shownDocument()) shown->SetModifiedFlag(FALSE);
  KvSingleDocTemplate* docTemplate = m_app->currentTemplate;
  BOOL visible = isVisible();
  // The one document and its frame are made first, empty: a workflow that
  // cannot be opened then leaves them in place, as the menu's open does.
  CDrafterDoc* doc = shownDocument();
  if (doc == nullptr || name.IsEmpty()) doc = dynamic_cast<CDrafterDoc*>(docTemplate->OpenDocumentFile(nullptr, visible));
  BOOL failed = doc == nullptr;
  if (!failed && !name.IsEmpty()) {
    CString path = name;
    CDrafterDoc* opened = nullptr;
    // A document id of the provider is fetched to a local file first; the
    // provider's refusal is the client's error, by its text's id, and the
    // workflow shown stays.
    auto* odma = dynamic_cast<DrafterOdmaDoc*>(doc);
    BOOL resolved = TRUE;
    try {
      if (odma != nullptr) resolved = odma->resolveDocumentId(path);
    } catch (KvOdmaException& e) {
      rebind(doc);
      throwError(static_cast<UINT>(e.getErrorCode()));
    }
    if (!resolved) {
      // Nothing to open: the id is the workflow shown, or the provider
      // gave no local file (and the name is gone).
      if (!path.IsEmpty()) opened = doc;
    } else {
      opened = dynamic_cast<CDrafterDoc*>(docTemplate->OpenDocumentFile(path, visible));
    }
    if (opened == nullptr) {
      // The client has an empty workflow, whatever was shown before.
      failed = TRUE;
      doc->SetModifiedFlag(FALSE);
      opened = dynamic_cast<CDrafterDoc*>(docTemplate->OpenDocumentFile(nullptr, visible));
    }
    doc = opened;
  }
  rebind(doc);
  if (failed || doc == nullptr) throwError(IDS_AUTO_OPEN_FAILED);
}

LPDISPATCH KvOleAutoAuthorApp::GetWorkflow() {
  if (m_workflow == nullptr) {
    if (m_doc == nullptr) FileNew();
    m_workflow = new (std::nothrow) KvOleAutoAuthorWorkflow;
    if (m_workflow == nullptr) throwError(IDS_AUTO_OUT_OF_MEMORY);
    m_workflow->setParent(this);
    m_workflow->bindDocument(m_doc);
  }
  return m_workflow->dispatchWithReference();
}
void KvOleAutoAuthorApp::SetWorkflow(LPDISPATCH) { throwError(IDS_AUTO_WORKFLOW_READ_ONLY); }

void KvOleAutoAuthorApp::FileNew() { openOrNew(CString()); }

CString KvOleAutoAuthorApp::FileOpen(LPCTSTR name) {
  CString path = name != nullptr ? name : "";
  if (!path.IsEmpty()) {
    openOrNew(path);
  } else {
    // Choosing a file needs the user.
    if (!isVisible()) throwError(IDS_AUTO_MUST_BE_VISIBLE);
    m_app->openThroughUserInterface();
    if (CDrafterDoc* doc = shownDocument()) rebind(doc);
    else FileNew();
  }
  CString id;
  if (m_doc != nullptr) m_doc->getDocumentId(id);
  return id;
}

BOOL KvOleAutoAuthorApp::getVisible() { return isVisible(); }

void KvOleAutoAuthorApp::setVisible(BOOL visible) {
  if (m_app == nullptr) return;
  m_app->userControl = visible;
  // A designer the user sees stays when its clients let go.
  AfxOleSetUserCtrl(visible);
  if (!visible) return;
  if (m_doc == nullptr) FileNew();
  if (auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd())) {
    // A frame made hidden has not laid out its view and bars yet: the first
    // showing does what showing it at once would have done.
    if (m_shownFrame != frame->m_hWnd) {
      m_shownFrame = frame->m_hWnd;
      frame->InitialUpdateFrame(m_doc, TRUE);
    }
    frame->ShowWindow(SW_SHOWNORMAL);
    frame->SetForegroundWindow();
  }
}

void KvOleAutoAuthorApp::quit() {
  if (CDrafterDoc* shown = shownDocument()) shown->SetModifiedFlag(FALSE);
  if (CWnd* main = allowExit()) main->SendMessage(WM_COMMAND, ID_APP_EXIT);
  // The workflow closed with the window; the objects show none from now on.
  rebind(shownDocument());
}

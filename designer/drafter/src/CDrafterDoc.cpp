#include "CDrafterDoc.h"

#include "CDrafterApp.h"
#include "CMainFrame.h"
#include "resource.h"
#include "xebase/foundation/KvDbFile.h"
#include "xebase/foundation/KvLogger.h"
#include "xebase/foundation/KvXebaseStr.h"
#include "xebase/model/KvAuthorControl.h"
#include "xebase/model/KvOrgStepData.h"
#include "xebase/model/KvRoot.h"
#include "xebase/model/KvRuntimeRoot.h"
#include "xeglobal/KvRegData.h"

IMPLEMENT_DYNCREATE(CDrafterDoc, CDocument)

BEGIN_MESSAGE_MAP(CDrafterDoc, CDocument)
  ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, OnUpdateFileSave)
  ON_UPDATE_COMMAND_UI(ID_FILE_SAVE_AS, OnUpdateFileSaveAs)
  ON_UPDATE_COMMAND_UI(ID_DRAFTER_CHECK, OnUpdateBusyCommand)
  ON_UPDATE_COMMAND_UI(ID_DRAFTER_SEND, OnUpdateBusyCommand)
  ON_COMMAND(ID_DRAFTER_NEW_WORKFLOW, OnNewWorkflow)
  ON_UPDATE_COMMAND_UI(ID_DRAFTER_NEW_WORKFLOW, OnUpdateNewWorkflow)
END_MESSAGE_MAP()

namespace {

const char kSource[] = "Drafterdoc";
constexpr LONG kOriginX = 30;
constexpr LONG kOriginY = -150;
constexpr UINT IDS_ORIGIN_BITMAP = 10057;

BOOL underUserControl() {
  CDrafterApp* app = drafterApp();
  return app == nullptr || app->userControl;
}
BOOL automationStarted() {
  CDrafterApp* app = drafterApp();
  return app != nullptr && app->automationStarted;
}

// A text of the language library, or `fallback` when it has none.
CString textOr(UINT id, const char* fallback) {
  CString text;
  KvXebaseStr::getString(text, id);
  return text.IsEmpty() ? CString(fallback) : text;
}

}  // namespace

CDrafterDoc::~CDrafterDoc() { delete root; }

BOOL CDrafterDoc::OnNewDocument() {
  if (!CDocument::OnNewDocument()) return FALSE;
  if (!Views().empty()) Views().front()->Invalidate();
  CString name;
  KvAuthorControl author;
  root = author.createTaskway(name, static_cast<KvRoot::KvTaskwayOwner>(1));
  if (!Views().empty()) {
    if (auto* view = dynamic_cast<CScrollView*>(Views().front())) view->ScrollToPosition(CPoint(0, 0));
  }
  setOriginDefaults();
  return TRUE;
}

void CDrafterDoc::setOriginDefaults() {
  try {
    KvOrgStepData* origin = root ? root->getOrgStepData() : nullptr;
    if (origin == nullptr) AfxThrowUserException();
    origin->setName(textOr(IDS_DRAFTER_ORIGIN_NAME, "Workflow"));
    origin->setPosition(kOriginX, kOriginY);
    CString bitmapDir;
    KvRegData settings;
    settings.getRegItem("Velmora1.0\\Path\\Bmp", bitmapDir);
    origin->setBmpDir(bitmapDir);
    origin->setBmpFile(textOr(IDS_ORIGIN_BITMAP, "start32.bmp"));
  } catch (CException* e) {
    KvLogger logger;
    logger.log(kSource, __LINE__, e, FALSE);
    e->Delete();
    if (underUserControl()) AfxMessageBox(IDS_DRAFTER_NEW_DEFAULTS_FAILED);
  }
}

BOOL CDrafterDoc::OnOpenDocument(LPCTSTR lpszPathName) {
  CFileStatus status;
  if (lpszPathName == nullptr || !CFile::GetStatus(lpszPathName, status)) {
    if (underUserControl()) AfxMessageBox(IDS_DRAFTER_NO_SUCH_FILE);
    return FALSE;
  }
  KvAuthorControl author;
  KvRoot* opened = author.openTaskway(lpszPathName, underUserControl());
  if (opened == nullptr) return FALSE;
  DeleteContents();
  root = opened;
  if (!Views().empty()) {
    CView* view = Views().front();
    if (auto* scroll = dynamic_cast<CScrollView*>(view)) scroll->ScrollToPosition(CPoint(0, 0));
    view->Invalidate();
  }
  SetModifiedFlag(FALSE);
  return TRUE;
}

BOOL CDrafterDoc::OnSaveDocument(LPCTSTR lpszPathName) {
  CString path = lpszPathName ? lpszPathName : "";
  if (KvDbFile::isReadOnly(path)) {
    CString format, text;
    format.LoadString(IDS_DRAFTER_READ_ONLY);
    text.Format(format, static_cast<const char*>(path));
    AfxMessageBox(text);
    return FALSE;
  }
  if (root != nullptr) {
    KvAuthorControl author;
    // A failed save is shown by FLOWCORE (under user control); the workflow
    // stays modified, so it is neither lost nor taken for saved.
    if (!author.saveTaskway(*root, path)) return FALSE;
    root->readOnly(KvDbFile::isReadOnly(path));
  }
  SetModifiedFlag(FALSE);
  return TRUE;
}

BOOL CDrafterDoc::DoSave(LPCTSTR lpszPathName, BOOL bReplace) {
  char saved[MAX_PATH] = "";
  ::GetCurrentDirectoryA(sizeof saved, saved);
  if (GetPathName().IsEmpty()) {
    CString folder = defaultFolder();
    if (!folder.IsEmpty()) ::SetCurrentDirectoryA(folder);
  }
  BOOL result = CDocument::DoSave(lpszPathName, bReplace);
  ::SetCurrentDirectoryA(saved);
  return result;
}

void CDrafterDoc::SetModifiedFlag(BOOL bModified) {
  CDocument::SetModifiedFlag(bModified);
  if (bModified) checkedOK = FALSE;
}

void CDrafterDoc::DeleteContents() {
  delete root;
  root = nullptr;
  checkedOK = FALSE;
  CDocument::DeleteContents();
}

CString CDrafterDoc::defaultFolder() {
  try {
    KvRegData settings;
    CString folder;
    settings.getRegItem("Velmora1.0\\Path\\Workflow", folder);
    return folder;
  } catch (CException* e) {
    e->Delete();
    return CString();
  }
}

CString CDrafterDoc::getDefaultPath() {
  CString folder;
  try {
    KvRegData settings;
    settings.getRegItem("Velmora1.0\\Path\\Workflow", folder);
  } catch (CException* e) {
    KvLogger logger;
    logger.log(kSource, __LINE__, e, FALSE);
    e->Delete();
    return GetPathName();
  }
  CString path = GetPathName();
  int slash = path.ReverseFind('\\');
  return folder + "\\" + (slash >= 0 ? path.Mid(slash + 1) : path);
}

void CDrafterDoc::getDocumentId(CString& id) { id = GetPathName(); }

void CDrafterDoc::setCheckBusy(BOOL busy) {
  checkBusy = busy;
  if (CWinApp* app = AfxGetApp()) app->OnIdle(0);
}

void CDrafterDoc::setSendBusy(BOOL busy) {
  sendBusy = busy;
  if (CWinApp* app = AfxGetApp()) app->OnIdle(0);
}

void CDrafterDoc::OnUpdateFileSave(CCmdUI* pCmdUI) {
  pCmdUI->Enable(!automationStarted() && !(root != nullptr && root->isReadOnly()));
}

void CDrafterDoc::OnUpdateFileSaveAs(CCmdUI* pCmdUI) { pCmdUI->Enable(!automationStarted()); }

void CDrafterDoc::OnUpdateBusyCommand(CCmdUI* pCmdUI) { pCmdUI->Enable(!checkBusy && !sendBusy); }

void CDrafterDoc::OnNewWorkflow() {
  if (CWnd* main = AfxGetMainWnd()) main->SendMessage(WM_COMMAND, ID_FILE_NEW);
}

void CDrafterDoc::OnUpdateNewWorkflow(CCmdUI* pCmdUI) { pCmdUI->Enable(!automationStarted()); }

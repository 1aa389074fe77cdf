/*
 * Connects the designer's open, save and close commands to an ODMA provider. An opened id waits in
 * a static pointer shared by the document objects until DeleteContents makes it the document's
 * current id, so openOdmaDocument must run before the local file is loaded. From then on the
 * current id decides where a save goes, whether Save is enabled and what is checked in on closing.
 * With no current id, saving by path and the Save update fall back to the plain-file base class.
 */
#include "DrafterOdma.h"

#include <memory>

#include "CDrafterApp.h"
#include "odma/KvOdmaDocId.h"
#include "resource.h"
#include "xebase/foundation/KvException32.h"

namespace {

BOOL underUserControl() {
  CDrafterApp* app = drafterApp();
  return app == nullptr || app->userControl;
}

// An ODMA failure: its text by its code, for the user.
void showOdmaFailure(KvOdmaException& e) { AfxMessageBox(static_cast<UINT>(e.getErrorCode())); }

constexpr ODMSTATUS kChosen = 0;
constexpr ODMSTATUS kCancelled = 2;
constexpr ODMSTATUS kOwnDialog = 6;

}  // namespace

IMPLEMENT_DYNCREATE(DrafterOdmaFrame, CMainFrame)

BEGIN_MESSAGE_MAP(DrafterOdmaFrame, CMainFrame)
  ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
END_MESSAGE_MAP()

BOOL DrafterOdmaFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // Provider exceptions thrown in command handlers and update handlers routed through here end as
  // a message box; FALSE reports the command as not handled.
  try {
    return CMainFrame::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
  } catch (KvOdmaException& e) {
    showOdmaFailure(e);
    return FALSE;
  }
}

void DrafterOdmaFrame::OnFileOpen() {
  CDrafterApp* app = drafterApp();
  if (app == nullptr) return;
  KvOdmaDocId picked;
  ODMSTATUS status = picked.selectDoc();
  if (status == kCancelled) return;
  auto* doc = dynamic_cast<DrafterOdmaDoc*>(GetActiveDocument());
  if (status != kChosen || doc == nullptr) {
    // Plain file opening is the fallback for a status other than chosen or cancelled, and for an
    // active document of another class. The qualified call bypasses any override.
    app->CDrafterApp::OnFileOpen();
    return;
  }
  if (doc->isOpenDocument(picked)) {
    if (app->userControl) AfxMessageBox(IDS_DRAFTER_ALREADY_OPEN);
    return;
  }
  CString local = doc->openOdmaDocument(picked);
  if (!local.IsEmpty()) app->OpenDocumentFile(local);
  else app->CDrafterApp::OnFileOpen();
}

IMPLEMENT_DYNCREATE(DrafterOdmaDoc, CDrafterDoc)

BEGIN_MESSAGE_MAP(DrafterOdmaDoc, CDrafterDoc)
  ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, OnUpdateFileSave)
END_MESSAGE_MAP()

DrafterOdmaDoc::~DrafterOdmaDoc() { delete currentDocId; }

// Ids are compared by their text, so a freshly picked id object matches the current one.
BOOL DrafterOdmaDoc::isOpenDocument(const KvOdmaDocId& id) const {
  return currentDocId != nullptr && currentDocId->getOdmDocIdStr() == id.getOdmDocIdStr();
}

CString DrafterOdmaDoc::openOdmaDocument(KvOdmaDocId& id) {
  if (!id.openDoc(id.getMode())) return CString();
  delete pendingDocId;
  // The copy outlives the caller's local id. If openDoc fails above, an id already pending is left
  // alone.
  pendingDocId = new KvOdmaDocId(id);
  return id.getLocation();
}

BOOL DrafterOdmaDoc::resolveDocumentId(CString& name) {
  if (!KvOdmaDocId::isOdmaId(name)) return TRUE;
  KvOdmaDocId id(name, 1, "");
  if (isOpenDocument(id)) {
    if (underUserControl()) AfxMessageBox(IDS_DRAFTER_ALREADY_OPEN);
    return FALSE;
  }
  // On refusal the name becomes empty, while the already-open case above keeps it;
  // KvOleAutoAuthorApp::openOrNew tells the two FALSE results apart by this.
  name = openOdmaDocument(id);
  return !name.IsEmpty();
}

BOOL DrafterOdmaDoc::takeCommandLine(CString& commandLine) {
  try {
    return resolveDocumentId(commandLine);
  } catch (KvOdmaException& e) {
    if (underUserControl()) showOdmaFailure(e);
    commandLine.Empty();
    return FALSE;
  }
}

void DrafterOdmaDoc::DeleteContents() {
  // An id whose check-in fails stays current, unless a pending id replaces it below.
  if (currentDocId != nullptr && currentDocId->checkIn(FALSE)) {
    delete currentDocId;
    currentDocId = nullptr;
  }
  if (pendingDocId != nullptr) {
    delete currentDocId;
    currentDocId = pendingDocId;
    pendingDocId = nullptr;
  }
  CDrafterDoc::DeleteContents();
}

BOOL DrafterOdmaDoc::OnOpenDocument(LPCTSTR lpszPathName) {
  BOOL opened = CDrafterDoc::OnOpenDocument(lpszPathName);
  // The id is still pending here only if DeleteContents has not taken it. It must go, or the next
  // new document would adopt it.
  if (!opened && pendingDocId != nullptr) {
    pendingDocId->checkIn(FALSE);
    delete pendingDocId;
    pendingDocId = nullptr;
  }
  return opened;
}

void DrafterOdmaDoc::SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU) {
  // Provider documents stay off the recent-file list, which would otherwise name their local copy.
  CDrafterDoc::SetPathName(lpszPathName, bAddToMRU && currentDocId == nullptr);
}

BOOL DrafterOdmaDoc::OnSaveDocument(LPCTSTR lpszPathName) {
  if (!CDrafterDoc::OnSaveDocument(lpszPathName)) return FALSE;
  if (currentDocId == nullptr) return TRUE;
  return currentDocId->saveDoc();
}

BOOL DrafterOdmaDoc::DoSave(LPCTSTR lpszPathName, BOOL bReplace) {
  if (lpszPathName == nullptr) return saveAsNewOdmaDocument();
  if (currentDocId == nullptr) return CDrafterDoc::DoSave(lpszPathName, bReplace);
  // The same condition greys Save in OnUpdateFileSave; the test here also covers saves that do not
  // come through the menu.
  if (!currentDocId->isCheckedOut()) {
    if (underUserControl()) AfxMessageBox(IDS_DRAFTER_NOT_CHECKED_OUT);
    return FALSE;
  }
  CString location = currentDocId->getLocation();
  if (!OnSaveDocument(location)) return FALSE;
  SetPathName(location, FALSE);
  return TRUE;
}

BOOL DrafterOdmaDoc::saveAsNewOdmaDocument() {
  auto created = std::make_unique<KvOdmaDocId>();
  ODMSTATUS status = created->createDoc("");
  // Either call may cancel or hand over to the program's own dialog: createDoc giving 0 and saveAs
  // giving 6 leads to a plain file save.
  if (status == kChosen) status = created->saveAs("");
  if (status == kCancelled) return FALSE;
  if (status == kOwnDialog) {
    // The user chose the program's own file: the workflow becomes a plain file.
    if (!CDrafterDoc::DoSave(nullptr, TRUE)) return FALSE;
    // Released only after the plain save succeeded, so a failed one keeps the provider's document
    // current.
    releaseCurrentDocument();
    return TRUE;
  }
  if (status != kChosen || !created->checkOut()) return FALSE;
  CString location = created->getLocation();
  // The base class writes the file, because this class's OnSaveDocument would also call saveDoc on
  // the old current id. On failure the old id stays current.
  if (!CDrafterDoc::OnSaveDocument(location) || !created->saveDoc()) {
    created->checkIn(FALSE);
    return FALSE;
  }
  releaseCurrentDocument();
  currentDocId = created.release();
  SetPathName(location, FALSE);
  return TRUE;
}

void DrafterOdmaDoc::releaseCurrentDocument() {
  if (currentDocId == nullptr) return;
  currentDocId->checkIn(FALSE);
  delete currentDocId;
  currentDocId = nullptr;
}

BOOL DrafterOdmaDoc::CanCloseFrame(CFrameWnd* pFrame) {
  // The base class decides first, so a refused close leaves the document checked out. After that
  // only an exception from check-in keeps the frame open; a FALSE result does not.
  if (!CDrafterDoc::CanCloseFrame(pFrame)) return FALSE;
  try {
    if (currentDocId != nullptr) currentDocId->checkIn(FALSE);
  } catch (KvOdmaException& e) {
    showOdmaFailure(e);
    return FALSE;
  }
  return TRUE;
}

void DrafterOdmaDoc::getDocumentId(CString& id) {
  if (currentDocId != nullptr) id = currentDocId->getOdmDocIdStr();
  else CDrafterDoc::getDocumentId(id);
}

void DrafterOdmaDoc::OnUpdateFileSave(CCmdUI* pCmdUI) {
  if (currentDocId == nullptr || currentDocId->isCheckedOut()) CDrafterDoc::OnUpdateFileSave(pCmdUI);
  else pCmdUI->Enable(FALSE);
}

// CDocument: its path and title, modified flag, views, and its new, open,
// save and close.
#include <cstdio>

#include "afx/afxwin.h"
#include "kernel/winbase.h"

// Holds a document's path, title, modified flag and list of views, and carries out its commands.
// Save commands run through DoFileSave or DoSave to OnSaveDocument, which serializes into a
// temporary file; opening runs Serialize the other way. SaveModified guards closing and replacing,
// and a FALSE from it means the contents must stay. OnCloseDocument and RemoveView can both delete
// the document, so callers must not use it after either unless m_bAutoDelete is off.
IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
  ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
  ON_COMMAND(ID_FILE_SAVE, OnFileSave)
  ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
END_MESSAGE_MAP()

namespace {

// The file's name without its directory.
CString fileTitle(LPCTSTR lpszPathName) {
  // The colon counts as a separator too, so "C:notes.txt" gives "notes.txt". With no separator
  // slash stays -1 and Mid(0) returns the whole name.
  CString path(lpszPathName);
  int slash = -1;
  for (int i = 0; i < path.GetLength(); i++)
    if (path[i] == '\\' || path[i] == '/' || path[i] == ':') slash = i;
  return path.Mid(slash + 1);
}

}  // namespace

CDocument::CDocument() = default;

CDocument::~CDocument() {
  // Views that outlive their document forget it.
  for (CView* pView : m_viewList) pView->m_pDocument = nullptr;
  // A template that has already let go has set this pointer to null, which prevents a second
  // removal.
  if (m_pDocTemplate != nullptr) m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(LPCTSTR lpszTitle) {
  m_strTitle = lpszTitle;
  UpdateFrameCounts();
}

void CDocument::SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU) {
  m_strPathName = lpszPathName;
  // The title follows the path, and SetTitle in turn refreshes the caption of the frames around
  // the views.
  SetTitle(fileTitle(lpszPathName));
  if (bAddToMRU) {
    if (CWinApp* pApp = AfxGetApp()) pApp->AddToRecentFileList(m_strPathName);
  }
}

void CDocument::SetModifiedFlag(BOOL bModified) { m_bModified = bModified; }

void CDocument::AddView(CView* pView) {
  // Adding the same view twice would put it in the list twice, and RemoveView erases just one
  // entry.
  if (pView == nullptr || pView->m_pDocument == this) return;
  m_viewList.push_back(pView);
  pView->m_pDocument = this;
}

void CDocument::RemoveView(CView* pView) {
  for (auto it = m_viewList.begin(); it != m_viewList.end(); ++it) {
    if (*it == pView) {
      m_viewList.erase(it);
      pView->m_pDocument = nullptr;
      // A document whose last view went closes, unless kept.
      if (m_viewList.empty() && m_bAutoDelete) OnCloseDocument();
      return;
    }
  }
}

POSITION CDocument::GetFirstViewPosition() const {
  // A position is the view's index plus one, which leaves null free to mean the end. With two
  // views the walk goes 1, 2, null.
  return m_viewList.empty() ? nullptr : reinterpret_cast<POSITION>(static_cast<ULONG_PTR>(1));
}

CView* CDocument::GetNextView(POSITION& rPosition) const {
  // A null position wraps i round to a huge value, but the test below catches null before i is
  // used as an index.
  size_t i = static_cast<size_t>(reinterpret_cast<ULONG_PTR>(rPosition)) - 1;
  if (rPosition == nullptr || i >= m_viewList.size()) {
    rPosition = nullptr;
    return nullptr;
  }
  rPosition = i + 1 < m_viewList.size() ? reinterpret_cast<POSITION>(static_cast<ULONG_PTR>(i + 2)) : nullptr;
  return m_viewList[i];
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint) {
  // Walks a copy, so a view that adds or removes views in OnUpdate does not invalidate the loop.
  std::vector<CView*> views = m_viewList;
  for (CView* pView : views)
    if (pView != pSender) pView->OnUpdate(pSender, lHint, pHint);
}

void CDocument::UpdateFrameCounts() {
  for (CView* pView : m_viewList) {
    if (CFrameWnd* pFrame = pView->GetParentFrame()) pFrame->OnUpdateFrameTitle(TRUE);
  }
}

BOOL CDocument::OnNewDocument() {
  DeleteContents();
  m_strPathName.Empty();
  SetModifiedFlag(FALSE);
  return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCTSTR lpszPathName) {
  CFile file;
  CFileException fe;
  // A failed open returns before DeleteContents, so the old contents and the modified flag are
  // untouched. CSingleDocTemplate::OpenDocumentFile relies on this to tell the two kinds of
  // failure apart.
  if (!file.Open(lpszPathName, CFile::modeRead | CFile::shareDenyWrite, &fe)) {
    ReportSaveLoadException(lpszPathName, &fe, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
    return FALSE;
  }
  DeleteContents();
  SetModifiedFlag(TRUE);  // dirty while the contents come in
  try {
    CArchive loadArchive(&file, CArchive::load | CArchive::bNoFlushOnDelete);
    // Gives Serialize code a way from the archive back to the document.
    loadArchive.m_pDocument = this;
    Serialize(loadArchive);
    loadArchive.Close();
    file.Close();
  } catch (CException* e) {
    // Abort closes without throwing, which keeps a second exception out of the handler. The
    // modified flag stays TRUE, telling the caller that the old contents are gone.
    file.Abort();
    DeleteContents();
    ReportSaveLoadException(lpszPathName, e, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
    e->Delete();
    return FALSE;
  }
  SetModifiedFlag(FALSE);
  return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCTSTR lpszPathName) {
  // Written beside the target under a name of our own, then moved over it.
  CString target(lpszPathName);
  CString dir;
  int slash = -1;
  for (int i = 0; i < target.GetLength(); i++)
    if (target[i] == '\\' || target[i] == '/') slash = i;
  // The temporary file goes into the target's own directory, because MoveFileExA without the copy
  // flag cannot move a file to another volume.
  dir = slash >= 0 ? target.Left(slash + 1) : CString(".\\");
  char temp[MAX_PATH] = "";
  // With 0 as the unique number the call also creates the file, so each later failure has to
  // delete it.
  if (!::GetTempFileNameA(dir, "sav", 0, temp)) {
    CFileException fe(CFileException::badPath, static_cast<LONG>(::GetLastError()), lpszPathName);
    ReportSaveLoadException(lpszPathName, &fe, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
    return FALSE;
  }
  CFile file;
  CFileException fe;
  if (!file.Open(temp, CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive, &fe)) {
    ::DeleteFileA(temp);
    ReportSaveLoadException(lpszPathName, &fe, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
    return FALSE;
  }
  try {
    CArchive saveArchive(&file, CArchive::store | CArchive::bNoFlushOnDelete);
    saveArchive.m_pDocument = this;
    Serialize(saveArchive);
    // The archive is closed before the file so that its buffered data reaches the file first. An
    // error in either call lands in the handler, and the old target is still intact.
    saveArchive.Close();
    file.Close();
  } catch (CException* e) {
    file.Abort();
    ::DeleteFileA(temp);
    ReportSaveLoadException(lpszPathName, e, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
    e->Delete();
    return FALSE;
  }
  if (!::MoveFileExA(temp, lpszPathName, MOVEFILE_REPLACE_EXISTING)) {
    // The error code is captured before DeleteFileA, which could overwrite it.
    CFileException moveError(CFileException::accessDenied, static_cast<LONG>(::GetLastError()), lpszPathName);
    ::DeleteFileA(temp);
    ReportSaveLoadException(lpszPathName, &moveError, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
    return FALSE;
  }
  SetModifiedFlag(FALSE);
  return TRUE;
}

// Chooses the message by the kind of exception: path and access errors, bad archive formats and
// user exceptions have their own handling, and everything else gets nIDPDefault. That default also
// tells saving from loading when access is refused.
void CDocument::ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL, UINT nIDPDefault) {
  UINT nIDP = nIDPDefault;
  CString prompt;
  if (e != nullptr && e->IsKindOf(RUNTIME_CLASS(CFileException))) {
    switch (static_cast<CFileException*>(e)->m_cause) {
      case CFileException::fileNotFound:
      case CFileException::badPath:
        nIDP = AFX_IDP_FAILED_INVALID_PATH;
        break;
      case CFileException::accessDenied:
      case CFileException::sharingViolation:
        nIDP = nIDPDefault == AFX_IDP_FAILED_TO_SAVE_DOC ? AFX_IDP_FAILED_ACCESS_WRITE : AFX_IDP_FAILED_ACCESS_READ;
        break;
      default:
        break;
    }
  } else if (e != nullptr && e->IsKindOf(RUNTIME_CLASS(CArchiveException))) {
    nIDP = AFX_IDP_FAILED_INVALID_FORMAT;
  } else if (e != nullptr && e->IsKindOf(RUNTIME_CLASS(CUserException))) {
    return;  // it said so itself
  }
  AfxFormatString1(prompt, nIDP, lpszPathName);
  AfxMessageBox(prompt, MB_ICONEXCLAMATION, nIDP);
}

void CDocument::OnCloseDocument() {
  // The frames go (and with them the views), then the contents.
  BOOL bAutoDelete = m_bAutoDelete;
  // Otherwise the last view to go would re-enter this function through RemoveView and delete the
  // document too early.
  m_bAutoDelete = FALSE;  // not while the views go
  // The frames are gathered first, since destroying one changes m_viewList. A frame holding
  // several views of this document is listed once, so it is destroyed once.
  std::vector<CFrameWnd*> frames;
  for (CView* pView : m_viewList) {
    CFrameWnd* pFrame = pView->GetParentFrame();
    bool seen = false;
    for (CFrameWnd* f : frames) seen = seen || f == pFrame;
    if (pFrame != nullptr && !seen) frames.push_back(pFrame);
  }
  for (CFrameWnd* pFrame : frames) {
    PreCloseFrame(pFrame);
    pFrame->DestroyWindow();
  }
  m_bAutoDelete = bAutoDelete;
  DeleteContents();
  if (m_bAutoDelete) delete this;
}

void CDocument::DeleteContents() {}

void CDocument::Serialize(CArchive&) {}

BOOL CDocument::SaveModified() {
  if (!IsModified()) return TRUE;
  CString name = m_strPathName.IsEmpty() ? m_strTitle : fileTitle(m_strPathName);
  if (name.IsEmpty()) AfxLoadStringOrBuiltin(AFX_IDS_UNTITLED, name);
  CString prompt;
  AfxFormatString1(prompt, AFX_IDP_ASK_TO_SAVE, name);
  switch (AfxMessageBox(prompt, MB_YESNOCANCEL, AFX_IDP_ASK_TO_SAVE)) {
    case IDCANCEL:
      return FALSE;
    case IDYES:
      // The result of the save is the answer: cancelling the file dialog, or a failed write, also
      // stops the close.
      return DoFileSave();
    default:
      return TRUE;
  }
}

BOOL CDocument::CanCloseFrame(CFrameWnd*) { return SaveModified(); }

void CDocument::PreCloseFrame(CFrameWnd*) {}

// An empty or null name means asking the user. With bReplace FALSE a copy is written and the
// document keeps its own path and title.
BOOL CDocument::DoSave(LPCTSTR lpszPathName, BOOL bReplace) {
  CString newName = lpszPathName ? lpszPathName : "";
  if (newName.IsEmpty()) {
    CWinApp* pApp = AfxGetApp();
    newName = m_strPathName;
    if (bReplace && newName.IsEmpty()) newName = SuggestedFileName();
    if (pApp == nullptr || !pApp->DoPromptFileName(newName, bReplace ? AFX_IDS_SAVEFILE : AFX_IDS_SAVEFILECOPY,
                                                   OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, FALSE, m_pDocTemplate))
      return FALSE;  // no name, nothing saved
  }
  CWaitCursor wait;
  // The path changes only after a successful save, so a failure leaves the document tied to its
  // old file.
  if (!OnSaveDocument(newName)) return FALSE;
  if (bReplace) SetPathName(newName);
  return TRUE;
}

// A title "Q1/Q2" is cut to "Q1", and a template extension of "txt" or ".txt" makes it "Q1.txt". A
// name that already contains a dot gets no extension, and an empty one stays empty.
CString CDocument::SuggestedFileName() const {
  // The title up to a character no file name holds, with the template's
  // extension.
  CString name = m_strTitle;
  for (int i = 0; i < name.GetLength(); i++) {
    char c = name[i];
    if (static_cast<unsigned char>(c) < 32 || c == '\\' || c == '/' || c == ':' || c == '*' || c == '?' ||
        c == '"' || c == '<' || c == '>' || c == '|') {
      name = name.Left(i);
      break;
    }
  }
  // Cutting "Plan : draft" at the colon leaves a trailing blank, which goes here.
  name.TrimRight();
  CString ext;
  if (!name.IsEmpty() && m_pDocTemplate != nullptr && m_pDocTemplate->GetDocString(ext, CDocTemplate::filterExt) &&
      name.Find('.') < 0)
    name += ext[0] == '.' ? ext : "." + ext;
  return name;
}

BOOL CDocument::DoFileSave() {
  DWORD attributes = m_strPathName.IsEmpty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesA(m_strPathName);
  // INVALID_FILE_ATTRIBUTES has every bit set, so it must be ruled out before the read-only bit is
  // tested. A read-only file leads to the name prompt instead of a write that would fail.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) return DoSave(nullptr);
  return DoSave(m_strPathName.IsEmpty() ? nullptr : static_cast<LPCTSTR>(m_strPathName));
}

void CDocument::OnFileSave() { DoFileSave(); }
void CDocument::OnFileSaveAs() { DoSave(nullptr); }

void CDocument::OnFileClose() {
  if (!SaveModified()) return;
  // This may delete the document, so it has to be the last step.
  OnCloseDocument();
}

BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The document's own handlers come first, and the template sees only the commands they leave
  // unhandled.
  if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return m_pDocTemplate != nullptr && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

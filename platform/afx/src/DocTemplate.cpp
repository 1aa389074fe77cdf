// Document templates: the document strings, and the single document that
// New and Open reuse.
#include "afx/afxwin.h"

// Ties a document class, a frame class and a view class to one resource id and makes documents and
// frames from them at run time. OpenDocumentFile drives the rest: it takes the present document or
// creates one, finds or builds a frame, loads or empties the contents, then shows the frame.
// Template and document point at each other, and AddDocument and RemoveDocument keep the two
// pointers in step. The base class loops rest on GetFirstDocPosition and GetNextDoc.
IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

CDocTemplate::CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                           CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass), m_pViewClass(pViewClass) {}

CDocTemplate::~CDocTemplate() = default;

// Loads the strings while they are still empty, so repeated calls cost nothing once a load has
// succeeded.
void CDocTemplate::LoadTemplate() {
  if (m_strDocStrings.IsEmpty()) AfxLoadStringOrBuiltin(m_nIDResource, m_strDocStrings);
}

// Picks one newline-separated field, counting from 0. For "Main\nDoc\n", index 1 gives "Doc",
// index 2 gives an empty field and so FALSE, and index 3 meets the end of the text while skipping
// and also returns FALSE.
BOOL CDocTemplate::GetDocString(CString& rString, DocStringIndex index) const {
  rString.Empty();
  LPCTSTR p = m_strDocStrings;
  for (int i = 0; i < static_cast<int>(index); i++) {
    while (*p != '\0' && *p != '\n') p++;
    if (*p == '\0') return FALSE;
    p++;
  }
  LPCTSTR end = p;
  while (*end != '\0' && *end != '\n') end++;
  rString = CString(p, static_cast<int>(end - p));
  return !rString.IsEmpty();
}

CDocument* CDocTemplate::CreateNewDocument() {
  if (m_pDocClass == nullptr) return nullptr;
  CObject* pObject = m_pDocClass->CreateObject();
  CDocument* pDocument = dynamic_cast<CDocument*>(pObject);
  if (pDocument == nullptr) {
    // The class made something that is no CDocument; it is still owned here and must be freed.
    delete pObject;
    return nullptr;
  }
  AddDocument(pDocument);
  return pDocument;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther) {
  CCreateContext context;
  // The context tells the frame which view class to create and which document to attach it to, so
  // it has to be filled before LoadFrame runs.
  context.m_pCurrentFrame = pOther;
  context.m_pCurrentDoc = pDoc;
  context.m_pNewViewClass = m_pViewClass;
  context.m_pNewDocTemplate = this;
  if (m_pFrameClass == nullptr) return nullptr;
  CObject* pObject = m_pFrameClass->CreateObject();
  CFrameWnd* pFrame = dynamic_cast<CFrameWnd*>(pObject);
  if (pFrame == nullptr) {
    delete pObject;
    return nullptr;
  }
  // A frame that could not be made has deleted itself (PostNcDestroy).
  if (!pFrame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context)) return nullptr;
  return pFrame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible) {
  pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

void CDocTemplate::AddDocument(CDocument* pDoc) { pDoc->m_pDocTemplate = this; }

void CDocTemplate::RemoveDocument(CDocument* pDoc) { pDoc->m_pDocTemplate = nullptr; }

BOOL CDocTemplate::SaveAllModified() {
  POSITION pos = GetFirstDocPosition();
  while (pos != nullptr) {
    CDocument* pDoc = GetNextDoc(pos);
    // The first refusal, such as Cancel in the save prompt, stops the walk and leaves later
    // documents unasked.
    if (!pDoc->SaveModified()) return FALSE;
  }
  return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL) {
  POSITION pos = GetFirstDocPosition();
  while (pos != nullptr) {
    // GetNextDoc moves pos on before the close, because OnCloseDocument may delete the document.
    CDocument* pDoc = GetNextDoc(pos);
    pDoc->OnCloseDocument();
  }
}

void CDocTemplate::OnIdle() {
  POSITION pos = GetFirstDocPosition();
  while (pos != nullptr) GetNextDoc(pos)->OnIdle();
}

// ---- one document -------------------------------------------------------------------------

CSingleDocTemplate::CSingleDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                       CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {}

CSingleDocTemplate::~CSingleDocTemplate() {
  if (m_pOnlyDoc != nullptr) {
    CDocument* pDoc = m_pOnlyDoc;
    // Both links are cut before the delete, so ~CDocument does not call back into a template that
    // is being destroyed. A document that still has views is left alive for them.
    m_pOnlyDoc = nullptr;
    pDoc->m_pDocTemplate = nullptr;
    if (pDoc->m_viewList.empty()) delete pDoc;
  }
}

void CSingleDocTemplate::AddDocument(CDocument* pDoc) {
  CDocTemplate::AddDocument(pDoc);
  m_pOnlyDoc = pDoc;
}

void CSingleDocTemplate::RemoveDocument(CDocument* pDoc) {
  CDocTemplate::RemoveDocument(pDoc);
  if (m_pOnlyDoc == pDoc) m_pOnlyDoc = nullptr;
}

POSITION CSingleDocTemplate::GetFirstDocPosition() const {
  // The position is the document pointer itself, and GetNextDoc ends the walk by setting it to
  // null after one step.
  return m_pOnlyDoc == nullptr ? nullptr : reinterpret_cast<POSITION>(m_pOnlyDoc);
}

CDocument* CSingleDocTemplate::GetNextDoc(POSITION& rPos) const {
  CDocument* pDoc = reinterpret_cast<CDocument*>(rPos);
  rPos = nullptr;
  return pDoc;
}

void CSingleDocTemplate::SetDefaultTitle(CDocument* pDocument) {
  CString title;
  if (!GetDocString(title, docName) || title.IsEmpty()) AfxLoadStringOrBuiltin(AFX_IDS_UNTITLED, title);
  pDocument->SetTitle(title);
}

CDocument* CSingleDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible) {
  CDocument* pDocument = nullptr;
  CFrameWnd* pFrame = nullptr;
  BOOL bCreated = FALSE;
  if (m_pOnlyDoc != nullptr) {
    // The one document is reused once it may let its contents go.
    pDocument = m_pOnlyDoc;
    if (!pDocument->SaveModified()) return nullptr;
    CWnd* pMain = AfxGetMainWnd();
    pFrame = pMain ? dynamic_cast<CFrameWnd*>(pMain) : nullptr;
  } else {
    pDocument = CreateNewDocument();
    bCreated = TRUE;
  }
  if (pDocument == nullptr) {
    AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
    return nullptr;
  }
  if (pFrame == nullptr) {
    BOOL bAutoDelete = pDocument->m_bAutoDelete;
    // With the flag on, losing its last view would make the document delete itself, and the code
    // below still uses it.
    pDocument->m_bAutoDelete = FALSE;  // the frame's failure must not take it
    pFrame = CreateNewFrame(pDocument, nullptr);
    pDocument->m_bAutoDelete = bAutoDelete;
    if (pFrame == nullptr) {
      AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
      if (bCreated) {
        RemoveDocument(pDocument);
        delete pDocument;
      }
      return nullptr;
    }
  }
  if (lpszPathName == nullptr) {
    SetDefaultTitle(pDocument);
    if (!bMakeVisible) pDocument->m_bEmbedded = TRUE;
    if (!pDocument->OnNewDocument()) {
      // Destroying the frame takes its view along, and the document's auto-delete then frees the
      // document, so pDocument is not touched afterwards.
      if (bCreated) pFrame->DestroyWindow();
      return nullptr;
    }
  } else {
    CWaitCursor wait;
    // The flag can still be set here, since answering No in SaveModified lets the open go on
    // without clearing it.
    BOOL bWasModified = pDocument->IsModified();
    // Cleared so that the flag reports how far a failed load got: OnOpenDocument sets it again
    // only after it has dropped the old contents.
    pDocument->SetModifiedFlag(FALSE);
    if (!pDocument->OnOpenDocument(lpszPathName)) {
      if (bCreated) {
        pFrame->DestroyWindow();
      } else if (!pDocument->IsModified()) {
        pDocument->SetModifiedFlag(bWasModified);  // the old contents are still there
      } else {
        // The old contents went in the failed load: an empty document.
        SetDefaultTitle(pDocument);
        if (!pDocument->OnNewDocument()) pFrame->DestroyWindow();
      }
      return nullptr;
    }
    pDocument->SetPathName(lpszPathName);
  }
  CWinThread* pThread = AfxGetThread();
  // A main window that is already set stays in place.
  if (bCreated && pThread->m_pMainWnd == nullptr) pThread->m_pMainWnd = pFrame;
  InitialUpdateFrame(pFrame, pDocument, bMakeVisible);
  return pDocument;
}

// Server documents and the class object of their template.
#include "afx/afxole.h"

IMPLEMENT_DYNAMIC(COleServerDoc, COleLinkingDoc)
IMPLEMENT_DYNAMIC(COleTemplateServer, COleObjectFactory)

// ---- COleServerDoc --------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(COleServerDoc, COleLinkingDoc)
  ON_COMMAND(ID_FILE_UPDATE, OnFileUpdate)
  ON_COMMAND(ID_FILE_SAVE_COPY_AS, OnFileSaveCopyAs)
  ON_UPDATE_COMMAND_UI(ID_FILE_UPDATE, OnUpdateFileUpdate)
END_MESSAGE_MAP()

COleServerDoc::COleServerDoc() = default;
COleServerDoc::~COleServerDoc() = default;

COleServerItem* COleServerDoc::GetEmbeddedItem() {
  POSITION pos = GetStartPosition();
  while (pos != nullptr) {
    COleServerItem* pItem = GetNextServerItem(pos);
    if (pItem != nullptr && pItem->GetItemName().IsEmpty()) return pItem;
  }
  COleServerItem* pItem = OnGetEmbeddedItem();
  if (pItem != nullptr && pItem->m_pDocument != this) AddItem(pItem);
  return pItem;
}

void COleServerDoc::UpdateAllItems(COleServerItem* pSender, LPARAM lHint, CObject* pHint, DVASPECT nDrawAspect) {
  std::vector<CDocItem*> items = m_docItemList;
  for (CDocItem* p : items)
    if (auto* pItem = dynamic_cast<COleServerItem*>(p); pItem != nullptr && pItem != pSender)
      pItem->OnUpdate(pSender, lHint, pHint, nDrawAspect);
}

void COleServerDoc::OnShowDocument(BOOL bShow) {
  for (CView* pView : m_viewList) {
    CFrameWnd* pFrame = pView->GetParentFrame();
    if (pFrame == nullptr) continue;
    if (bShow) pFrame->ActivateFrame(SW_SHOW);
    else pFrame->ShowWindow(SW_HIDE);
  }
}

BOOL COleServerDoc::OnNewDocument() { return COleLinkingDoc::OnNewDocument(); }

BOOL COleServerDoc::OnOpenDocument(LPCTSTR lpszPathName) { return COleLinkingDoc::OnOpenDocument(lpszPathName); }

BOOL COleServerDoc::SaveModified() {
  if (IsEmbedded()) return TRUE;
  return COleLinkingDoc::SaveModified();
}

BOOL COleServerDoc::CanCloseFrame(CFrameWnd* pFrame) { return COleLinkingDoc::CanCloseFrame(pFrame); }

void COleServerDoc::OnCloseDocument() {
  // Items held elsewhere (a drag, the clipboard's source) go with the
  // document: the document deletes what it still keeps.
  COleLinkingDoc::OnCloseDocument();
}

void COleServerDoc::OnFinalRelease() {
  // The last program that held the document let go: it closes (frames,
  // contents, then itself when it deletes itself).
  if (m_bAutoDelete) OnCloseDocument();
}

void COleServerDoc::OnFileUpdate() { OnFileSave(); }
void COleServerDoc::OnFileSaveCopyAs() { DoSave(nullptr, FALSE); }
void COleServerDoc::OnUpdateFileUpdate(CCmdUI* pCmdUI) { pCmdUI->Enable(IsEmbedded() && IsModified()); }

// ---- COleTemplateServer -------------------------------------------------------------------------

COleTemplateServer::COleTemplateServer() : COleObjectFactory(CLSID_NULL, nullptr, FALSE, nullptr) {}

void COleTemplateServer::ConnectTemplate(REFCLSID clsid, CDocTemplate* pDocTemplate, BOOL bMultiInstance) {
  m_clsid = clsid;
  m_pDocTemplate = pDocTemplate;
  m_bMultiInstance = bMultiInstance;
  CString progID;
  if (pDocTemplate != nullptr && pDocTemplate->GetDocString(progID, CDocTemplate::regFileTypeId))
    m_strProgID = progID;
}

BOOL COleTemplateServer::UpdateRegistry(LPCTSTR lpszProgID) {
  if (lpszProgID != nullptr) m_strProgID = lpszProgID;
  return UpdateRegistry(OAT_INPLACE_SERVER);
}

BOOL COleTemplateServer::UpdateRegistry(OLE_APPTYPE nAppType, LPCTSTR*, LPCTSTR*) {
  if (m_pDocTemplate == nullptr || IsEqualGUID(m_clsid, CLSID_NULL)) return FALSE;
  CString typeName;
  m_pDocTemplate->GetDocString(typeName, CDocTemplate::regFileTypeName);
  if (typeName.IsEmpty()) typeName = m_strProgID;
  // A container serves no class of its own. Otherwise the program is the
  // class's server: the object system adds the embedding switch when it
  // starts it.
  return WriteClassEntries(m_strProgID, typeName, nAppType == OAT_CONTAINER ? nullptr : "");
}

CCmdTarget* COleTemplateServer::OnCreateObject() {
  if (m_pDocTemplate == nullptr) return nullptr;
  // A document the program had already (its one document) gets a
  // reference for the caller; a new one's first reference is the caller's.
  POSITION before = m_pDocTemplate->GetFirstDocPosition();
  CDocument* pDoc = m_pDocTemplate->OpenDocumentFile(nullptr, FALSE);
  if (pDoc == nullptr) return nullptr;
  if (before != nullptr) pDoc->InternalAddRef();
  return pDoc;
}

// ---- in-place frames --------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(COleIPFrameWnd, CFrameWnd)

BOOL COleIPFrameWnd::OnCreateControlBars(CFrameWnd*, CFrameWnd*) { return TRUE; }

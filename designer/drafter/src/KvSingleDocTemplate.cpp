/*
 * Puts the template's only document into the main window that is already open, without loading a
 * frame for it. A document that is there already is reused once SaveModified agrees, and a view is
 * made only when the frame has no active one. OnNewDocument then starts the content afresh before
 * the frame's initial update.
 */
#include "KvSingleDocTemplate.h"

IMPLEMENT_DYNAMIC(KvSingleDocTemplate, CSingleDocTemplate)

CDocument* KvSingleDocTemplate::openInExistingFrame(BOOL makeVisible) {
  auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
  if (frame == nullptr) return nullptr;
  CDocument* document = m_pOnlyDoc;
  BOOL created = FALSE;
  if (document != nullptr) {
    if (!document->SaveModified()) return nullptr;
  } else {
    document = CreateNewDocument();
    if (document == nullptr) {
      AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
      return nullptr;
    }
    created = TRUE;
  }
  SetDefaultTitle(document);
  if (!makeVisible) document->m_bEmbedded = TRUE;
  if (frame->GetActiveView() == nullptr) {
    CCreateContext context;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pCurrentDoc = document;
    context.m_pNewDocTemplate = this;
    context.m_pCurrentFrame = frame;
    auto* view = dynamic_cast<CView*>(frame->CreateView(&context, AFX_IDW_PANE_FIRST));
    if (view != nullptr) {
      view->ShowWindow(SW_SHOW);
      view->OnInitialUpdate();
      frame->SetActiveView(view);
    }
    frame->RecalcLayout();
  }
  if (!document->OnNewDocument()) {
    // A reused document leaves the window standing; only one made by this call takes the frame
    // down.
    if (created) frame->DestroyWindow();
    return nullptr;
  }
  InitialUpdateFrame(frame, document, makeVisible);
  return document;
}

/*
 * Wraps a group of copied steps as an OLE item that can be dragged or put on the clipboard. The
 * group holds the data and does the archiving; the item adds the device context, the extent and
 * the clipboard formats. The same Serialize therefore writes the private clipboard format and any
 * archive of the item.
 */
#include "canvas/KvServerItem.h"

#include "afx/afxgdi.h"
#include "canvas/KvCanvasState.h"
#include "canvas/KvServerDoc.h"

IMPLEMENT_DYNAMIC(KvServerItem, COleServerItem)

KvServerItem::KvServerItem(KvServerDoc* document) : COleServerItem(document, TRUE) {}

KvServerItem::KvServerItem(KvServerDoc* document, KvObjArray& steps, int left, int top, int scale,
                           CObArray* outlines)
    : COleServerItem(document, TRUE) {
  // The group takes over the outlines and deletes them later, so the caller must not.
  m_group.build(*document->getRoot(), steps, left, top, scale, outlines);
}

KvServerItem::~KvServerItem() = default;

KvServerDoc* KvServerItem::GetDocument() const { return static_cast<KvServerDoc*>(COleServerItem::GetDocument()); }

void KvServerItem::showOutlines(CWnd* wnd, BOOL show) {
  if (show == m_group.outlinesShown()) return;
  CClientDC dc(wnd);
  // Gives the context the view's mapping and scroll origin; without it the outlines would land in
  // the wrong place.
  if (wnd->IsKindOf(RUNTIME_CLASS(CView))) static_cast<CView*>(wnd)->OnPrepareDC(&dc);
  m_group.showOutlines(&dc, show);
}

void KvServerItem::Serialize(CArchive& ar) { m_group.Serialize(ar); }

BOOL KvServerItem::OnGetExtent(DVASPECT nDrawAspect, CSize& rSize) {
  if (nDrawAspect != DVASPECT_CONTENT) return COleServerItem::OnGetExtent(nDrawAspect, rSize);
  rSize = CSize(3000, 3000);
  return TRUE;
}

BOOL KvServerItem::OnDraw(CDC* pDC, CSize&) {
  // The item's picture: no embedded item of the document is drawn here
  // (none is ever made on this desktop), only the mapping is set.
  pDC->SetMapMode(MM_ANISOTROPIC);
  pDC->SetWindowOrg(0, 0);
  pDC->SetWindowExt(3000, 3000);
  return TRUE;
}

COleDataSource* KvServerItem::OnGetClipboardData(BOOL bIncludeLink, LPPOINT lpOffset, LPSIZE lpSize) {
  auto* source = new COleDataSource;
  try {
    CSharedFile file(GMEM_MOVEABLE | GMEM_DDESHARE, 4096);
    {
      CArchive ar(&file, CArchive::store, 4096);
      Serialize(ar);
      // Closing flushes the archive's buffer into the file, which must happen before Detach hands
      // over the memory.
      ar.Close();
    }
    source->CacheGlobalData(static_cast<CLIPFORMAT>(KvCanvasState::get().stepsFormat()), file.Detach());
    // Adds the standard OLE formats after the private one.
    GetClipboardData(source, bIncludeLink, lpOffset, lpSize);
  } catch (...) {
    delete source;
    throw;
  }
  return source;
}

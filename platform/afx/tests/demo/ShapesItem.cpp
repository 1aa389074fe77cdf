// The shapes' group on the clipboard and in drags.
#include "ShapesItem.h"

#include <algorithm>

// Turns a group of shapes into a data source and reads such a group back. OnGetClipboardData
// writes the item's own copy of the shapes through CShapesDoc's archive form into global memory,
// and ReadShapes loads that same form.
CShapesItem::CShapesItem(CShapesDoc* pDoc, std::vector<Shape> shapes, BOOL bAutoDelete)
    : COleServerItem(pDoc, bAutoDelete), m_shapes(std::move(shapes)) {}

CLIPFORMAT CShapesItem::Format() {
  static CLIPFORMAT cf = static_cast<CLIPFORMAT>(RegisterClipboardFormatA("AfxDemo Shapes"));
  return cf;
}

BOOL CShapesItem::ReadShapes(COleDataObject* pData, std::vector<Shape>& shapes) {
  CFile* pFile = pData->GetFileData(Format());
  if (pFile == nullptr) return FALSE;
  BOOL ok = TRUE;
  try {
    CArchive ar(pFile, CArchive::load, 4096);
    CShapesDoc::SerializeShapes(ar, shapes);
  } catch (CException* e) {
    e->Delete();
    ok = FALSE;
  }
  // The archive is destroyed at the end of the try block, so nothing uses the file any more.
  delete pFile;
  return ok;
}

void CShapesItem::Serialize(CArchive& ar) { CShapesDoc::SerializeShapes(ar, m_shapes); }

BOOL CShapesItem::OnDraw(CDC*, CSize&) { return TRUE; }

BOOL CShapesItem::OnGetExtent(DVASPECT, CSize& rSize) {
  if (m_shapes.empty()) return FALSE;
  // Hundredths of an inch to hundredths of a millimetre.
  int right = 0, bottom = 0;
  for (const Shape& s : m_shapes) {
    right = std::max(right, s.x + s.size);
    // y grows upwards, so a shape at y -50 of size 50 reaches down to 100.
    bottom = std::max(bottom, s.size - s.y);
  }
  rSize = CSize(MulDiv(right, 254, 100), MulDiv(bottom, 254, 100));
  return TRUE;
}

COleDataSource* CShapesItem::OnGetClipboardData(BOOL bIncludeLink, LPPOINT lpOffset, LPSIZE lpSize) {
  auto* pSource = new COleDataSource;
  try {
    CSharedFile file(GMEM_MOVEABLE | GMEM_DDESHARE, 4096);
    CArchive ar(&file, CArchive::store, 4096);
    Serialize(ar);
    // Flushes the archive's buffer; detaching the memory earlier could lose the last bytes.
    ar.Close();
    pSource->CacheGlobalData(Format(), file.Detach());
    GetClipboardData(pSource, bIncludeLink, lpOffset, lpSize);
  } catch (CException*) {
    delete pSource;
    throw;
  }
  return pSource;
}

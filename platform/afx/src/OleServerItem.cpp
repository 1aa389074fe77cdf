// COleServerItem: a server document's data on the clipboard and in drags,
// with its description ("Object Descriptor").
#include <cstring>

#include "afx/afxole.h"
#include "kernel/winbase.h"

// Packs a description of a server document into a global memory block and offers it through a data
// source, for the clipboard or a drag. CopyToClipboard and DoDragDrop both get their source from
// OnGetClipboardData, which fills it through GetClipboardData and GetObjectDescriptorData. A drag
// first converts its pixel measurements to HIMETRIC, whereas a clipboard copy passes none and
// leaves the size to OnGetExtent. The item keeps no content of its own: serializing it serializes
// its document.
IMPLEMENT_DYNAMIC(COleServerItem, CDocItem)

namespace {

CLIPFORMAT objectDescriptorFormat() {
  // Windows gives the same number for the same format name, so one registration serves the whole
  // run.
  static CLIPFORMAT cf = static_cast<CLIPFORMAT>(RegisterClipboardFormatA(CF_OBJECTDESCRIPTOR_NAME));
  return cf;
}

// Pixels of the screen to HIMETRIC (0.01 mm).
CSize himetricOf(CSize pixels) {
  HDC hdc = GetDC(nullptr);
  int dpiX = hdc != nullptr ? GetDeviceCaps(hdc, LOGPIXELSX) : 96;
  int dpiY = hdc != nullptr ? GetDeviceCaps(hdc, LOGPIXELSY) : 96;
  if (hdc != nullptr) ReleaseDC(nullptr, hdc);
  if (dpiX <= 0) dpiX = 96;
  if (dpiY <= 0) dpiY = 96;
  // An inch is 2540 HIMETRIC units: at 96 dpi, 48 pixels become 48 * 2540 / 96 = 1270.
  return CSize(MulDiv(pixels.cx, 2540, dpiX), MulDiv(pixels.cy, 2540, dpiY));
}

std::u16string oleText(const CString& s) {
  std::u16string out;
  // Without the cast, a byte such as 0xE9 would be sign-extended to 0xFFE9 where char is signed.
  for (int i = 0; i < s.GetLength(); i++) out.push_back(static_cast<unsigned char>(s[i]));
  return out;
}

}  // namespace

COleServerItem::COleServerItem(COleServerDoc* pServerDoc, BOOL bAutoDelete) : m_bAutoDelete(bAutoDelete) {
  if (pServerDoc != nullptr) pServerDoc->AddItem(this);
}

COleServerItem::~COleServerItem() = default;

COleServerDoc* COleServerItem::GetDocument() const { return static_cast<COleServerDoc*>(m_pDocument); }

void COleServerItem::OnFinalRelease() {
  if (m_bAutoDelete) delete this;
}

// FALSE means the size is unknown; the descriptor then carries 0 by 0 unless its caller supplied a
// size.
BOOL COleServerItem::OnGetExtent(DVASPECT, CSize&) { return FALSE; }

void COleServerItem::OnUpdate(COleServerItem*, LPARAM, CObject*, DVASPECT nDrawAspect) { NotifyChanged(nDrawAspect); }

void COleServerItem::Serialize(CArchive& ar) {
  if (COleServerDoc* pDoc = GetDocument()) pDoc->Serialize(ar);
}

void COleServerItem::CopyToClipboard(BOOL bIncludeLink) {
  COleDataSource* pDataSource = OnGetClipboardData(bIncludeLink, nullptr, nullptr);
  pDataSource->SetClipboard();
}

COleDataSource* COleServerItem::OnGetClipboardData(BOOL bIncludeLink, LPPOINT lpOffset, LPSIZE lpSize) {
  auto* pDataSource = new COleDataSource;
  try {
    GetClipboardData(pDataSource, bIncludeLink, lpOffset, lpSize);
  } catch (...) {
    // Nobody else has the data source yet, so a failure while filling it, such as the memory
    // exception from GetClipboardData, must delete it here.
    delete pDataSource;
    throw;
  }
  return pDataSource;
}

void COleServerItem::GetClipboardData(COleDataSource* pDataSource, BOOL, LPPOINT lpOffset, LPSIZE lpSize) {
  // The formats an embedding container would take (the item's storage, a
  // link, a picture) have no reader here: only the description goes.
  HGLOBAL hDescriptor = GetObjectDescriptorData(lpOffset, lpSize);
  if (hDescriptor == nullptr) AfxThrowMemoryException();
  pDataSource->CacheGlobalData(objectDescriptorFormat(), hDescriptor);
}

// Returns one movable block holding the fixed structure, then the type name, then the source name,
// both as zero-terminated UTF-16. Null means the allocation failed; otherwise the handle passes to
// the caller.
HGLOBAL COleServerItem::GetObjectDescriptorData(LPPOINT lpOffset, LPSIZE lpSize) {
  CSize size;
  if (lpSize != nullptr) size = *lpSize;
  else if (!OnGetExtent(DVASPECT_CONTENT, size)) size = CSize(0, 0);
  // Names: the document type's, and the document's as where it was copied from.
  CString typeName, source;
  COleServerDoc* pDoc = GetDocument();
  if (pDoc != nullptr) {
    if (CDocTemplate* pTemplate = pDoc->GetDocTemplate()) pTemplate->GetDocString(typeName, CDocTemplate::regFileTypeName);
    // A document without a path is described by its title.
    source = pDoc->GetPathName().IsEmpty() ? pDoc->GetTitle() : pDoc->GetPathName();
  }
  if (typeName.IsEmpty()) typeName = AfxGetAppName();
  std::u16string type = oleText(typeName), from = oleText(source);
  const size_t fixed = sizeof(OBJECTDESCRIPTOR);
  // Each name needs one extra unit for its terminator. Names of 3 and 5 characters add (4 + 6) * 2
  // = 20 bytes, and the second begins 8 bytes after the structure.
  const size_t total = fixed + (type.size() + 1 + from.size() + 1) * sizeof(char16_t);
  // GMEM_ZEROINIT supplies the terminators, since the copies below move only the characters.
  HGLOBAL hGlobal = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT, total);
  if (hGlobal == nullptr) return nullptr;
  auto* bytes = static_cast<BYTE*>(GlobalLock(hGlobal));
  OBJECTDESCRIPTOR od{};
  od.cbSize = static_cast<ULONG>(total);
  // Without a document or factory the class ID stays all zero from the initialization above.
  if (pDoc != nullptr && pDoc->m_pFactory != nullptr) od.clsid = pDoc->m_pFactory->GetClassID();
  od.dwDrawAspect = DVASPECT_CONTENT;
  od.sizel = SIZEL{size.cx, size.cy};
  od.pointl = lpOffset != nullptr ? POINTL{lpOffset->x, lpOffset->y} : POINTL{0, 0};
  // Both name fields are byte offsets from the start of the block, not pointers, so they hold
  // wherever the block is locked.
  od.dwFullUserTypeName = static_cast<DWORD>(fixed);
  od.dwSrcOfCopy = static_cast<DWORD>(fixed + (type.size() + 1) * sizeof(char16_t));
  std::memcpy(bytes, &od, fixed);
  std::memcpy(bytes + od.dwFullUserTypeName, type.c_str(), type.size() * sizeof(char16_t));
  std::memcpy(bytes + od.dwSrcOfCopy, from.c_str(), from.size() * sizeof(char16_t));
  GlobalUnlock(hGlobal);
  return hGlobal;
}

DROPEFFECT COleServerItem::DoDragDrop(LPCRECT lpItemRect, CPoint ptOffset, BOOL bIncludeLink, DWORD dwEffects,
                                      LPCRECT lpRectStartDrag) {
  // The description carries the item's size and the grab point in HIMETRIC.
  CSize sizePixels = lpItemRect != nullptr ? CRect(*lpItemRect).Size() : CSize(0, 0);
  // A rectangle with swapped edges still gives a positive size: left 100 and right 40 yield -60,
  // stored as 60.
  sizePixels.cx = sizePixels.cx < 0 ? -sizePixels.cx : sizePixels.cx;
  sizePixels.cy = sizePixels.cy < 0 ? -sizePixels.cy : sizePixels.cy;
  CSize size = himetricOf(sizePixels);
  CSize offset = himetricOf(CSize(ptOffset.x, ptOffset.y));
  POINT point{offset.cx, offset.cy};
  SIZE extent{size.cx, size.cy};
  COleDataSource* pDataSource = OnGetClipboardData(bIncludeLink, &point, &extent);
  DROPEFFECT effect = pDataSource->DoDragDrop(dwEffects, lpRectStartDrag);
  // The program that took the drop may hold the data a moment longer.
  pDataSource->InternalRelease();
  return effect;
}

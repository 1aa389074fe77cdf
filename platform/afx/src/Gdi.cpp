// The GDI object wrappers.
#include <cstdlib>
#include <cstring>

#include "afx/afx.h"
#include "afx/afxmodule.h"
#include "HandleMap.h"
#include "HandleSlot.h"
#include "kernel/winbase.h"
#include "resources/winresrc.h"

// Ties GDI handles to C++ objects that own them. A Create method makes the handle, Attach enters
// the pair in a per-thread map, and DeleteObject or the destructor detaches and frees it.
// FromHandle goes the other way and yields the wrapper on record or a temporary one. The Create
// methods refuse an object that already holds a handle before calling GDI, so nothing is made that
// would have no owner; call DeleteObject first to reuse an object.
IMPLEMENT_DYNAMIC(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)

namespace {

HandleMap<HGDIOBJ, CGdiObject>& objectMap() {
  // One map per thread, so a wrapper is found only on the thread that attached it. The first
  // function tells whether a handle is still alive, the second disposes of a temporary.
  thread_local HandleMap<HGDIOBJ, CGdiObject> map(
      [](HGDIOBJ h) { return ::GetObjectType(h) != 0; },
      [](CGdiObject* w) {
        w->m_hObject = nullptr;  // a temporary never deletes its handle
        delete w;
      });
  return map;
}

// A wrapper of the class that fits the object.
CGdiObject* wrapperFor(HGDIOBJ h) {
  CGdiObject* w;
  switch (::GetObjectType(h)) {
    case OBJ_PEN: w = new CPen; break;
    case OBJ_BRUSH: w = new CBrush; break;
    case OBJ_FONT: w = new CFont; break;
    case OBJ_BITMAP: w = new CBitmap; break;
    case OBJ_REGION: w = new CRgn; break;
    // Other kinds, such as palettes, get no wrapper, so the result is null.
    default: return nullptr;
  }
  // Set directly and not through Attach, which would enter the temporary as the handle's owner.
  w->m_hObject = h;
  return w;
}

}  // namespace

CGdiObject::~CGdiObject() { DeleteObject(); }

BOOL CGdiObject::Attach(HGDIOBJ hObject) {
  if (!attachHandle(m_hObject, hObject)) return FALSE;
  // Reached only when the handle was accepted, so a refused one never enters the map.
  objectMap().hold(hObject, this);
  return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
  // The map is keyed by the handle, so the entry has to go before the member is cleared.
  if (m_hObject) objectMap().letGo(m_hObject);
  return detachHandle(m_hObject);
}

BOOL CGdiObject::DeleteObject() {
  if (!m_hObject) return FALSE;
  // Detaching comes first: GDI may reuse the value for a new object, and the map must not lead
  // from it to this wrapper.
  return ::DeleteObject(Detach());
}

int CGdiObject::GetObject(int nCount, LPVOID lpObject) const { return ::GetObjectA(m_hObject, nCount, lpObject); }

CGdiObject* CGdiObject::FromHandle(HGDIOBJ hObject) { return objectMap().find(hObject, wrapperFor); }

BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor) {
  return !m_hObject && Attach(::CreatePen(nPenStyle, nWidth, crColor));
}

BOOL CPen::CreatePenIndirect(LPLOGPEN lpLogPen) { return !m_hObject && Attach(::CreatePenIndirect(lpLogPen)); }

BOOL CBrush::CreateSolidBrush(COLORREF crColor) { return !m_hObject && Attach(::CreateSolidBrush(crColor)); }

BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* lpLogBrush) {
  return !m_hObject && Attach(::CreateBrushIndirect(lpLogBrush));
}

BOOL CBrush::CreateSysColorBrush(int nIndex) { return !m_hObject && Attach(::GetSysColorBrush(nIndex)); }

BOOL CFont::CreateFontIndirect(const LOGFONTA* lpLogFont) {
  return !m_hObject && Attach(::CreateFontIndirectA(lpLogFont));
}

BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                       BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                       BYTE nQuality, BYTE nPitchAndFamily, LPCTSTR lpszFacename) {
  return !m_hObject && Attach(::CreateFontA(nHeight, nWidth, nEscapement, nOrientation, nWeight, bItalic, bUnderline,
                                            cStrikeOut, nCharSet, nOutPrecision, nClipPrecision, nQuality,
                                            nPitchAndFamily, lpszFacename));
}

BOOL CFont::CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC* pDC) {
  LOGFONTA logFont{};
  logFont.lfCharSet = DEFAULT_CHARSET;
  // Still in tenths of a point: 120 asks for 12 points.
  logFont.lfHeight = nPointSize;
  // The struct starts zeroed, so leaving out the last byte keeps the name terminated; a longer one
  // is cut to 31 characters.
  if (lpszFaceName) std::strncpy(logFont.lfFaceName, lpszFaceName, LF_FACESIZE - 1);
  return CreatePointFontIndirect(&logFont, pDC);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONTA* lpLogFont, CDC* pDC) {
  if (!lpLogFont) return FALSE;
  // Tenths of a point to pixels of the context (the screen's when there is
  // none), then to its logical units.
  HDC hDC = pDC ? pDC->m_hAttribDC : nullptr;
  bool screen = hDC == nullptr;
  if (screen) hDC = ::GetDC(nullptr);
  LOGFONTA logFont = *lpLogFont;
  // 720 is 72 points per inch times ten. At 96 pixels per inch, 120 becomes 96 * 120 / 720 = 16
  // pixels.
  POINT pt[2] = {{0, 0}, {0, ::MulDiv(::GetDeviceCaps(hDC, LOGPIXELSY), logFont.lfHeight, 720)}};
  ::DPtoLP(hDC, pt, 2);
  // Taking the difference of two converted points cancels any shifted origin, and abs copes with
  // an upward axis. A negative height asks for character height, not cell height.
  logFont.lfHeight = -std::abs(pt[1].y - pt[0].y);
  // Only the screen context obtained here is given back; the caller's stays the caller's.
  if (screen) ::ReleaseDC(nullptr, hDC);
  return CreateFontIndirect(&logFont);
}

int CFont::GetLogFont(LOGFONTA* pLogFont) const { return ::GetObjectA(m_hObject, sizeof(LOGFONTA), pLogFont); }

BOOL CBitmap::LoadBitmap(LPCTSTR lpszResourceName) {
  // Checked before the load, so no bitmap is loaded that could not be attached.
  if (m_hObject) return FALSE;
  HINSTANCE module = AfxFindResourceHandle(lpszResourceName, RT_BITMAP);
  return Attach(::LoadBitmapA(module, lpszResourceName));
}

BOOL CBitmap::LoadBitmap(UINT nIDResource) { return LoadBitmap(MAKEINTRESOURCE(nIDResource)); }

BOOL CBitmap::CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits) {
  return !m_hObject && Attach(::CreateBitmap(nWidth, nHeight, nPlanes, nBitcount, lpBits));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight) {
  // The bitmap takes its colour format from the context. A fresh memory context holds a monochrome
  // bitmap and would give a monochrome one.
  return !m_hObject && pDC && Attach(::CreateCompatibleBitmap(pDC->m_hDC, nWidth, nHeight));
}

BOOL CRgn::CreateRectRgn(int x1, int y1, int x2, int y2) { return !m_hObject && Attach(::CreateRectRgn(x1, y1, x2, y2)); }

BOOL CRgn::CreateRectRgnIndirect(LPCRECT lpRect) { return !m_hObject && Attach(::CreateRectRgnIndirect(lpRect)); }

BOOL CRgn::CreateEllipticRgn(int x1, int y1, int x2, int y2) {
  return !m_hObject && Attach(::CreateEllipticRgn(x1, y1, x2, y2));
}

BOOL CRgn::CreatePolygonRgn(const POINT* lpPoints, int nCount, int nMode) {
  return !m_hObject && Attach(::CreatePolygonRgn(lpPoints, nCount, nMode));
}

int CRgn::CombineRgn(const CRgn* pRgn1, const CRgn* pRgn2, int nCombineMode) {
  // The result replaces the contents of this region, which must already exist and may be one of
  // the sources. RGN_COPY needs only the first source, so the second can be null.
  return ::CombineRgn(*this, pRgn1 ? HRGN(*pRgn1) : nullptr, pRgn2 ? HRGN(*pRgn2) : nullptr, nCombineMode);
}

// CDC: the device context wrapper.
#include "afx/afx.h"
#include "HandleMap.h"
#include "HandleSlot.h"
#include "kernel/winbase.h"

// Wraps a Windows device context behind two handles: m_hDC receives output, while m_hAttribDC
// answers most questions about mapping, text size and capabilities. Attach sets both to the same
// handle and records the wrapper in a per-thread map, which FromHandle consults to get from a
// handle back to an object. Mapping changes go to both contexts when they differ, so measurements
// keep agreeing with drawing. The destructor deletes the context still attached, so a borrowed one
// must be detached first.
IMPLEMENT_DYNAMIC(CDC, CObject)

namespace {

HandleMap<HDC, CDC>& dcMap() {
  // Being thread_local, the map is separate for each thread: a wrapper recorded on one is not
  // found from another. The first callback tests whether a handle still names a GDI object, the
  // second disposes of a wrapper.
  thread_local HandleMap<HDC, CDC> map(
      [](HDC h) { return ::GetObjectType(h) != 0; },
      [](CDC* w) {
        // Cleared before the delete because the destructor calls DeleteDC, which would otherwise
        // destroy a context this wrapper merely borrowed.
        w->m_hDC = w->m_hAttribDC = nullptr;
        delete w;
      });
  return map;
}

// The object selected before, as its wrapper.
template <class Wrapper>
Wrapper* previous(HGDIOBJ old) {
  // The cast is unchecked. It holds because GDI returns an object of the same kind as the one
  // selected, such as the old pen for a new pen.
  return static_cast<Wrapper*>(CGdiObject::FromHandle(old));
}

// A size scaled by the context's extents, without signs.
void scaleSize(HDC dc, LPSIZE size, bool toLogical) {
  SIZE window{}, viewport{};
  ::GetWindowExtEx(dc, &window);
  ::GetViewportExtEx(dc, &viewport);
  // Signs are dropped because modes such as MM_HIMETRIC have y pointing up; a height would
  // otherwise turn negative.
  LONG wx = std::abs(window.cx), wy = std::abs(window.cy), vx = std::abs(viewport.cx), vy = std::abs(viewport.cy);
  // With a window extent of 100 and a viewport extent of 200, a logical 30 becomes 30 * 200 / 100
  // = 60 pixels, and 60 converts back to 30. MulDiv keeps a 64-bit product and rounds.
  size->cx = toLogical ? ::MulDiv(size->cx, wx, vx) : ::MulDiv(size->cx, vx, wx);
  size->cy = toLogical ? ::MulDiv(size->cy, wy, vy) : ::MulDiv(size->cy, vy, wy);
}

}  // namespace

CDC::~CDC() { DeleteDC(); }

BOOL CDC::Attach(HDC hDC) {
  // On refusal, neither the attribute handle nor the map is touched.
  if (!attachHandle(m_hDC, hDC)) return FALSE;
  m_hAttribDC = hDC;
  dcMap().hold(hDC, this);
  return TRUE;
}

HDC CDC::Detach() {
  // The map entry is released while m_hDC still holds the key. The context itself survives and
  // passes to the caller.
  if (m_hDC) dcMap().letGo(m_hDC);
  m_hAttribDC = nullptr;
  return detachHandle(m_hDC);
}

CDC* CDC::FromHandle(HDC hDC) {
  return dcMap().find(hDC, [](HDC h) {
    auto* dc = new CDC;
    // The fields are written directly rather than through Attach, so this wrapper is not
    // registered with hold as an owner's would be.
    dc->m_hDC = dc->m_hAttribDC = h;
    return dc;
  });
}

BOOL CDC::CreateCompatibleDC(CDC* pDC) {
  // A context already held would be lost if replaced, so the call refuses.
  if (m_hDC) return FALSE;
  // A null pDC gives a memory context compatible with the screen. It starts with a 1 by 1
  // monochrome bitmap, so select a real one before drawing.
  return Attach(::CreateCompatibleDC(pDC ? pDC->m_hDC : nullptr));
}

BOOL CDC::CreateDC(LPCTSTR lpszDriverName, LPCTSTR lpszDeviceName, LPCTSTR lpszOutput, const void* lpInitData) {
  if (m_hDC) return FALSE;
  return Attach(::CreateDCA(lpszDriverName, lpszDeviceName, lpszOutput, static_cast<const DEVMODEA*>(lpInitData)));
}

BOOL CDC::DeleteDC() {
  if (!m_hDC) return FALSE;
  // Detaching first clears the fields and the map entry before the handle dies, so a second call
  // returns FALSE.
  return ::DeleteDC(Detach());
}

int CDC::GetDeviceCaps(int nIndex) const { return ::GetDeviceCaps(m_hAttribDC, nIndex); }

// A null pen leaves the context unchanged. Keep the returned pen and select it back before
// destroying the new one; the same goes for the overloads below.
CPen* CDC::SelectObject(CPen* pPen) { return previous<CPen>(pPen ? ::SelectObject(m_hDC, *pPen) : nullptr); }
CBrush* CDC::SelectObject(CBrush* pBrush) {
  return previous<CBrush>(pBrush ? ::SelectObject(m_hDC, *pBrush) : nullptr);
}
CFont* CDC::SelectObject(CFont* pFont) { return previous<CFont>(pFont ? ::SelectObject(m_hDC, *pFont) : nullptr); }
CBitmap* CDC::SelectObject(CBitmap* pBitmap) {
  return previous<CBitmap>(pBitmap ? ::SelectObject(m_hDC, *pBitmap) : nullptr);
}
// Regions become the clipping area and yield an int code, not a previous object.
int CDC::SelectObject(CRgn* pRgn) { return SelectClipRgn(pRgn); }
CGdiObject* CDC::SelectObject(CGdiObject* pObject) {
  return previous<CGdiObject>(pObject ? ::SelectObject(m_hDC, pObject->m_hObject) : nullptr);
}
CGdiObject* CDC::SelectStockObject(int nIndex) {
  HGDIOBJ stock = ::GetStockObject(nIndex);
  return stock ? previous<CGdiObject>(::SelectObject(m_hDC, stock)) : nullptr;
}
CBrush* CDC::GetCurrentBrush() const { return CBrush::FromHandle(HBRUSH(::GetCurrentObject(m_hDC, OBJ_BRUSH))); }
CFont* CDC::GetCurrentFont() const { return CFont::FromHandle(HFONT(::GetCurrentObject(m_hDC, OBJ_FONT))); }
CBitmap* CDC::GetCurrentBitmap() const { return CBitmap::FromHandle(HBITMAP(::GetCurrentObject(m_hDC, OBJ_BITMAP))); }

namespace {

// A mapping change goes to the output context, answering what it had, and
// to the attribute context when that is another one.
template <class Value, class Change>
Value changeBoth(const CDC& dc, Change change) {
  Value old;
  change(dc.m_hDC, static_cast<Value*>(&old));
  // Skipped when both handles are the same, or relative changes would count twice: an offset of 10
  // would move the origin by 20. The second call passes null, keeping the output context's old
  // value as the answer.
  if (dc.m_hAttribDC != dc.m_hDC) change(dc.m_hAttribDC, static_cast<Value*>(nullptr));
  return old;
}

template <class Value, class Read>
Value readAttribute(const CDC& dc, Read read) {
  Value v;
  // Queries use the attribute context, which changeBoth keeps in step.
  read(dc.m_hAttribDC, &v);
  return v;
}

}  // namespace

CPoint CDC::SetViewportOrg(int x, int y) {
  return changeBoth<CPoint>(*this, [&](HDC h, POINT* old) { ::SetViewportOrgEx(h, x, y, old); });
}
CPoint CDC::GetViewportOrg() const { return readAttribute<CPoint>(*this, ::GetViewportOrgEx); }
CPoint CDC::OffsetViewportOrg(int nWidth, int nHeight) {
  return changeBoth<CPoint>(*this, [&](HDC h, POINT* old) { ::OffsetViewportOrgEx(h, nWidth, nHeight, old); });
}
CSize CDC::SetViewportExt(int x, int y) {
  // Extents take effect just in MM_ISOTROPIC and MM_ANISOTROPIC; in isotropic mode set the window
  // extent first.
  return changeBoth<CSize>(*this, [&](HDC h, SIZE* old) { ::SetViewportExtEx(h, x, y, old); });
}
CSize CDC::GetViewportExt() const { return readAttribute<CSize>(*this, ::GetViewportExtEx); }
CPoint CDC::SetWindowOrg(int x, int y) {
  return changeBoth<CPoint>(*this, [&](HDC h, POINT* old) { ::SetWindowOrgEx(h, x, y, old); });
}
CPoint CDC::GetWindowOrg() const { return readAttribute<CPoint>(*this, ::GetWindowOrgEx); }
CPoint CDC::OffsetWindowOrg(int nWidth, int nHeight) {
  return changeBoth<CPoint>(*this, [&](HDC h, POINT* old) { ::OffsetWindowOrgEx(h, nWidth, nHeight, old); });
}
CSize CDC::SetWindowExt(int x, int y) {
  return changeBoth<CSize>(*this, [&](HDC h, SIZE* old) { ::SetWindowExtEx(h, x, y, old); });
}
CSize CDC::GetWindowExt() const { return readAttribute<CSize>(*this, ::GetWindowExtEx); }

// Sizes depend on extents alone, so origins play no part here.
void CDC::DPtoLP(LPSIZE lpSize) const { scaleSize(m_hAttribDC, lpSize, true); }
void CDC::LPtoDP(LPSIZE lpSize) const { scaleSize(m_hAttribDC, lpSize, false); }

void CDC::HIMETRICtoDP(LPSIZE lpSize) const {
  int mode = ::GetMapMode(m_hAttribDC);
  // Already in the wanted mode, so the save and restore are unnecessary.
  if (mode == MM_HIMETRIC) return LPtoDP(lpSize);
  ::SaveDC(m_hAttribDC);
  ::SetMapMode(m_hAttribDC, MM_HIMETRIC);
  // Runs while MM_HIMETRIC is in force, where a unit is 0.01 mm: 2540 units make one inch, about
  // 96 pixels at 96 dpi. The restore with -1 then brings back the caller's mapping.
  LPtoDP(lpSize);
  ::RestoreDC(m_hAttribDC, -1);
}

void CDC::DPtoHIMETRIC(LPSIZE lpSize) const {
  int mode = ::GetMapMode(m_hAttribDC);
  if (mode == MM_HIMETRIC) return DPtoLP(lpSize);
  ::SaveDC(m_hAttribDC);
  ::SetMapMode(m_hAttribDC, MM_HIMETRIC);
  // The inverse conversion, under the same temporary mode.
  DPtoLP(lpSize);
  ::RestoreDC(m_hAttribDC, -1);
}

CPoint CDC::MoveTo(int x, int y) {
  // Moves the current position in both contexts and returns the old one.
  return changeBoth<CPoint>(*this, [&](HDC h, POINT* old) { ::MoveToEx(h, x, y, old); });
}

void CDC::FillRect(LPCRECT lpRect, CBrush* pBrush) {
  if (pBrush) ::FillRect(m_hDC, lpRect, *pBrush);
}

void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr) {
  // Opaque text output fills with the background colour; so does this.
  COLORREF old = ::SetBkColor(m_hDC, clr);
  ::ExtTextOutA(m_hDC, 0, 0, ETO_OPAQUE, lpRect, nullptr, 0, nullptr);
  ::SetBkColor(m_hDC, old);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr) {
  // Turns a size into corners: x 10 with cx 5 gives right 15. A negative cx puts right before
  // left, which Draw3dRect uses.
  RECT r = {x, y, x + cx, y + cy};
  FillSolidRect(&r, clr);
}

void CDC::FrameRect(LPCRECT lpRect, CBrush* pBrush) {
  if (pBrush) ::FrameRect(m_hDC, lpRect, *pBrush);
}

void CDC::Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight) {
  Draw3dRect(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, clrTopLeft,
             clrBottomRight);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight) {
  // For a 10 by 5 box at the origin, this fills x 0 to 8 of the top row and the next line y 0 to 3
  // of the left column.
  FillSolidRect(x, y, cx - 1, 1, clrTopLeft);
  FillSolidRect(x, y, 1, cy - 1, clrTopLeft);
  // Width -1 reaches back inside the box: from x 10 it covers column 9. This and the bottom edge
  // run full length, so they own the top-right and bottom-left corners.
  FillSolidRect(x + cx, y, -1, cy, clrBottomRight);
  FillSolidRect(x, y + cy, cx, -1, clrBottomRight);
}

// Either pointer being null gives FALSE without calling GDI.
BOOL CDC::FillRgn(CRgn* pRgn, CBrush* pBrush) { return pRgn && pBrush && ::FillRgn(m_hDC, *pRgn, *pBrush); }

BOOL CDC::TextOut(int x, int y, LPCTSTR lpszString, int nCount) { return ::TextOutA(m_hDC, x, y, lpszString, nCount); }

BOOL CDC::TextOut(int x, int y, const CString& str) { return TextOut(x, y, str, str.GetLength()); }

BOOL CDC::ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCTSTR lpszString, UINT nCount,
                     LPINT lpDxWidths) {
  // lpDxWidths may be null for default spacing; otherwise it needs one advance per character.
  return ::ExtTextOutA(m_hDC, x, y, nOptions, lpRect, lpszString, nCount, lpDxWidths);
}

BOOL CDC::ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, const CString& str, LPINT lpDxWidths) {
  return ExtTextOut(x, y, nOptions, lpRect, str, UINT(str.GetLength()), lpDxWidths);
}

int CDC::DrawText(LPCTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat) {
  // A count of -1 means the text is null-terminated. With DT_CALCRECT nothing is drawn and lpRect
  // is resized to fit.
  return ::DrawTextA(m_hDC, lpszString, nCount, lpRect, nFormat);
}

int CDC::DrawText(const CString& str, LPRECT lpRect, UINT nFormat) {
  return DrawText(str, str.GetLength(), lpRect, nFormat);
}

// Measures with the font of the attribute context; GetOutputTextExtent uses the output one, and
// results can differ when the two do.
CSize CDC::GetTextExtent(LPCTSTR lpszString, int nCount) const {
  CSize size;
  ::GetTextExtentPoint32A(m_hAttribDC, lpszString, nCount, &size);
  return size;
}

CSize CDC::GetTextExtent(const CString& str) const { return GetTextExtent(str, str.GetLength()); }

CSize CDC::GetOutputTextExtent(LPCTSTR lpszString, int nCount) const {
  CSize size;
  ::GetTextExtentPoint32A(m_hDC, lpszString, nCount, &size);
  return size;
}

CSize CDC::GetOutputTextExtent(const CString& str) const { return GetOutputTextExtent(str, str.GetLength()); }

BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop) {
  // A null source suits raster operations that need none, such as PATCOPY or BLACKNESS.
  return ::BitBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC ? pSrcDC->m_hDC : nullptr, xSrc, ySrc, dwRop);
}

BOOL CDC::StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                     int nSrcHeight, DWORD dwRop) {
  // Source and destination sizes of opposite sign mirror the image.
  return ::StretchBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC ? pSrcDC->m_hDC : nullptr, xSrc, ySrc, nSrcWidth,
                      nSrcHeight, dwRop);
}

int CDC::StartDoc(LPCTSTR lpszDocName) {
  // The first member must hold the structure's size. The null output name sends the job to the
  // context's own device rather than a file.
  DOCINFOA doc = {sizeof(DOCINFOA), lpszDocName, nullptr, nullptr, 0};
  return StartDoc(&doc);
}

// CPreviewDC: drawing meant for the printer, shown on the screen. Every
// mapping change goes to the printer (the attribute context), whose
// mapping is then copied onto the screen in MM_ANISOTROPIC with the
// extents scaled, so a page drawn in logical units lands in the page
// rectangle the preview shows. Fonts go to both: text is measured on the
// printer and drawn on the screen at the same logical size.
#include "afx/afxwin.h"

IMPLEMENT_DYNAMIC(CPreviewDC, CDC)

CPreviewDC::~CPreviewDC() {
  // Neither context is ours to delete.
  m_hDC = nullptr;
  m_hAttribDC = nullptr;
}

void CPreviewDC::SetOutputDC(HDC hDC) {
  m_hDC = hDC;
  MirrorMappingMode();
}

void CPreviewDC::SetScaleRatio(int nNumerator, int nDenominator) {
  if (nNumerator <= 0 || nDenominator <= 0) return;
  m_nScaleNum = nNumerator;
  m_nScaleDen = nDenominator;
  MirrorMappingMode();
}

void CPreviewDC::SetTopLeftOffset(CSize sizeTopLeft) {
  m_sizeTopLeft = sizeTopLeft;
  MirrorMappingMode();
}

int CPreviewDC::SaveDC() {
  int nSaved = ::SaveDC(m_hAttribDC);
  if (m_hDC != nullptr && m_hDC != m_hAttribDC) ::SaveDC(m_hDC);
  return nSaved;
}

BOOL CPreviewDC::RestoreDC(int nSavedDC) {
  BOOL bDone = ::RestoreDC(m_hAttribDC, nSavedDC);
  if (m_hDC != nullptr && m_hDC != m_hAttribDC) ::RestoreDC(m_hDC, nSavedDC);
  MirrorMappingMode();
  return bDone;
}

CFont* CPreviewDC::SelectObject(CFont* pFont) {
  if (pFont == nullptr) return nullptr;
  HGDIOBJ hOld = ::SelectObject(m_hAttribDC, *pFont);
  if (m_hDC != nullptr && m_hDC != m_hAttribDC) ::SelectObject(m_hDC, *pFont);
  return CFont::FromHandle(static_cast<HFONT>(hOld));
}

CGdiObject* CPreviewDC::SelectStockObject(int nIndex) {
  HGDIOBJ hStock = ::GetStockObject(nIndex);
  if (hStock == nullptr) return nullptr;
  // Fonts are measured on the printer; pens and brushes only draw.
  if (::GetObjectType(hStock) == OBJ_FONT) ::SelectObject(m_hAttribDC, hStock);
  HGDIOBJ hOld = m_hDC != nullptr ? ::SelectObject(m_hDC, hStock) : nullptr;
  return CGdiObject::FromHandle(hOld);
}

int CPreviewDC::SetMapMode(int nMapMode) {
  int nOld = ::SetMapMode(m_hAttribDC, nMapMode);
  MirrorMappingMode();
  return nOld;
}

CPoint CPreviewDC::SetViewportOrg(int x, int y) {
  CPoint old;
  ::SetViewportOrgEx(m_hAttribDC, x, y, &old);
  MirrorMappingMode();
  return old;
}

CPoint CPreviewDC::OffsetViewportOrg(int nWidth, int nHeight) {
  CPoint old;
  ::OffsetViewportOrgEx(m_hAttribDC, nWidth, nHeight, &old);
  MirrorMappingMode();
  return old;
}

CSize CPreviewDC::SetViewportExt(int x, int y) {
  CSize old;
  ::SetViewportExtEx(m_hAttribDC, x, y, &old);
  MirrorMappingMode();
  return old;
}

CPoint CPreviewDC::SetWindowOrg(int x, int y) {
  CPoint old;
  ::SetWindowOrgEx(m_hAttribDC, x, y, &old);
  MirrorMappingMode();
  return old;
}

CPoint CPreviewDC::OffsetWindowOrg(int nWidth, int nHeight) {
  CPoint old;
  ::OffsetWindowOrgEx(m_hAttribDC, nWidth, nHeight, &old);
  MirrorMappingMode();
  return old;
}

CSize CPreviewDC::SetWindowExt(int x, int y) {
  CSize old;
  ::SetWindowExtEx(m_hAttribDC, x, y, &old);
  MirrorMappingMode();
  return old;
}

void CPreviewDC::MirrorMappingMode() {
  if (m_hDC == nullptr || m_hAttribDC == nullptr || m_hDC == m_hAttribDC) return;
  SIZE windowExt{}, viewportExt{};
  POINT windowOrg{}, viewportOrg{};
  ::GetWindowExtEx(m_hAttribDC, &windowExt);
  ::GetViewportExtEx(m_hAttribDC, &viewportExt);
  ::GetWindowOrgEx(m_hAttribDC, &windowOrg);
  ::GetViewportOrgEx(m_hAttribDC, &viewportOrg);
  // Logical -> printer pixel -> screen pixel: the screen's viewport is the
  // printer's times num/den, kept exact by scaling the window the other
  // way rather than dividing.
  ::SetMapMode(m_hDC, MM_ANISOTROPIC);
  ::SetWindowExtEx(m_hDC, windowExt.cx * m_nScaleDen, windowExt.cy * m_nScaleDen, nullptr);
  ::SetViewportExtEx(m_hDC, viewportExt.cx * m_nScaleNum, viewportExt.cy * m_nScaleNum, nullptr);
  ::SetWindowOrgEx(m_hDC, windowOrg.x, windowOrg.y, nullptr);
  ::SetViewportOrgEx(m_hDC, ::MulDiv(viewportOrg.x, m_nScaleNum, m_nScaleDen) + m_sizeTopLeft.cx,
                     ::MulDiv(viewportOrg.y, m_nScaleNum, m_nScaleDen) + m_sizeTopLeft.cy, nullptr);
}

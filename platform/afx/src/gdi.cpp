// CGdiObject and CFont.
#include <cstdlib>
#include <cstring>

#include "afx/afx.h"
#include "handleslot.h"
#include "kernel/winbase.h"

IMPLEMENT_DYNAMIC(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)

CGdiObject::~CGdiObject() { DeleteObject(); }

BOOL CGdiObject::Attach(HGDIOBJ hObject) { return attachHandle(m_hObject, hObject); }

HGDIOBJ CGdiObject::Detach() { return detachHandle(m_hObject); }

BOOL CGdiObject::DeleteObject() {
  if (!m_hObject) return FALSE;
  return ::DeleteObject(Detach());
}

int CGdiObject::GetObject(int nCount, LPVOID lpObject) const {
  return ::GetObjectA(m_hObject, nCount, lpObject);
}

BOOL CFont::CreateFontIndirect(const LOGFONTA* lpLogFont) {
  if (m_hObject) return FALSE;
  return Attach(::CreateFontIndirectA(lpLogFont));
}

BOOL CFont::CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC* pDC) {
  LOGFONTA logFont{};
  logFont.lfCharSet = DEFAULT_CHARSET;
  logFont.lfHeight = nPointSize;
  if (lpszFaceName) std::strncpy(logFont.lfFaceName, lpszFaceName, LF_FACESIZE - 1);
  return CreatePointFontIndirect(&logFont, pDC);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONTA* lpLogFont, CDC* pDC) {
  if (!lpLogFont) return FALSE;
  // Tenths of a point to device units of the context (the screen's when
  // there is none); there are no mapping modes yet, so device units are the
  // logical ones.
  HDC hDC = pDC ? pDC->m_hAttribDC : nullptr;
  bool screen = hDC == nullptr;
  if (screen) hDC = ::GetDC(nullptr);
  LOGFONTA logFont = *lpLogFont;
  logFont.lfHeight = -std::abs(::MulDiv(::GetDeviceCaps(hDC, LOGPIXELSY), logFont.lfHeight, 720));
  if (screen) ::ReleaseDC(nullptr, hDC);
  return CreateFontIndirect(&logFont);
}

int CFont::GetLogFont(LOGFONTA* pLogFont) const {
  return ::GetObjectA(m_hObject, sizeof(LOGFONTA), pLogFont);
}

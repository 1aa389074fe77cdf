// Drawing objects of the class library: the GDI object wrapper, fonts and
// device contexts. A wrapper owns the handle it holds and deletes it with
// itself unless it was detached.
#pragma once

#include "afx/afxobject.h"
#include "gdi/wingdi.h"

class CDC;

class CGdiObject : public CObject {
  DECLARE_DYNAMIC(CGdiObject)
 public:
  CGdiObject() = default;
  ~CGdiObject() override;  // deletes the object it holds

  HGDIOBJ GetSafeHandle() const { return m_hObject; }
  operator HGDIOBJ() const { return m_hObject; }
  // FALSE for a null handle, or when a handle is held already (it would leak).
  BOOL Attach(HGDIOBJ hObject);
  HGDIOBJ Detach();
  BOOL DeleteObject();
  int GetObject(int nCount, LPVOID lpObject) const;

  HGDIOBJ m_hObject = nullptr;
};

class CFont : public CGdiObject {
  DECLARE_DYNAMIC(CFont)
 public:
  operator HFONT() const { return static_cast<HFONT>(m_hObject); }

  BOOL CreateFontIndirect(const LOGFONTA* lpLogFont);
  // A font of nPointSize tenths of a point on the device context (the
  // screen's when null): lfHeight = -MulDiv(tenths, LOGPIXELSY, 720).
  BOOL CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC* pDC = nullptr);
  // The same with lfHeight of the logical font in tenths of a point.
  BOOL CreatePointFontIndirect(const LOGFONTA* lpLogFont, CDC* pDC = nullptr);
  int GetLogFont(LOGFONTA* pLogFont) const;
};

class CDC : public CObject {
  DECLARE_DYNAMIC(CDC)
 public:
  CDC() = default;
  ~CDC() override;  // deletes a device context it made or was given

  HDC GetSafeHdc() const { return m_hDC; }
  operator HDC() const { return m_hDC; }
  BOOL Attach(HDC hDC);
  HDC Detach();
  // A memory device context like pDC's (the screen's when null).
  BOOL CreateCompatibleDC(CDC* pDC);
  BOOL DeleteDC();
  int GetDeviceCaps(int nIndex) const;

  HDC m_hDC = nullptr;
  HDC m_hAttribDC = nullptr;
};

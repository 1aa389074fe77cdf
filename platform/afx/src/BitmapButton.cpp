// CBitmapButton: an owner-drawn push button that shows one of its bitmaps.
#include "afx/afxwin.h"

IMPLEMENT_DYNAMIC(CBitmapButton, CButton)

namespace {

// A bitmap of the resources, or none.
void loadInto(CBitmap& bitmap, LPCTSTR lpszName) {
  // The old bitmap goes first, so a null name leaves the member empty and LoadBitmaps can be
  // called again.
  bitmap.DeleteObject();
  if (lpszName != nullptr) bitmap.LoadBitmap(lpszName);
}

}  // namespace

BOOL CBitmapButton::LoadBitmaps(LPCTSTR lpszBitmapResource, LPCTSTR lpszBitmapResourceSel,
                                LPCTSTR lpszBitmapResourceFocus, LPCTSTR lpszBitmapResourceDisabled) {
  loadInto(m_bitmap, lpszBitmapResource);
  loadInto(m_bitmapSel, lpszBitmapResourceSel);
  loadInto(m_bitmapFocus, lpszBitmapResourceFocus);
  loadInto(m_bitmapDisabled, lpszBitmapResourceDisabled);
  // Without its first bitmap the button has nothing to show.
  return m_bitmap.GetSafeHandle() != nullptr;
}

BOOL CBitmapButton::LoadBitmaps(UINT nIDBitmapResource, UINT nIDBitmapResourceSel, UINT nIDBitmapResourceFocus,
                                UINT nIDBitmapResourceDisabled) {
  // An ID of 0 means no bitmap for that state.
  auto name = [](UINT nID) { return nID ? MAKEINTRESOURCE(nID) : static_cast<LPCTSTR>(nullptr); };
  return LoadBitmaps(name(nIDBitmapResource), name(nIDBitmapResourceSel), name(nIDBitmapResourceFocus),
                     name(nIDBitmapResourceDisabled));
}

// The control's caption names the bitmaps: "OK" loads OKU, OKD, OKF and OKX. Only the U bitmap is
// required. The control is subclassed first, since GetWindowText needs the window; it stays
// subclassed when a later step returns FALSE.
BOOL CBitmapButton::AutoLoad(UINT nID, CWnd* pParent) {
  if (!SubclassDlgItem(nID, pParent)) return FALSE;
  CString name;
  GetWindowText(name);
  if (name.IsEmpty()) return FALSE;
  if (!LoadBitmaps(name + "U", name + "D", name + "F", name + "X")) return FALSE;
  SizeToContent();
  return TRUE;
}

// Takes the size from the first bitmap alone; position and z-order stay.
void CBitmapButton::SizeToContent() {
  BITMAP bm{};
  if (m_bitmap.GetSafeHandle() == nullptr || !m_bitmap.GetBitmap(&bm)) return;
  SetWindowPos(nullptr, 0, 0, bm.bmWidth, bm.bmHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CBitmapButton::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
  CBitmap* pBitmap = &m_bitmap;
  UINT state = lpDIS->itemState;
  // Selected wins over focused, and focused over disabled. A state without its own bitmap falls
  // through to the next test and in the end to m_bitmap, so a pressed, focused button lacking
  // m_bitmapSel shows m_bitmapFocus.
  if ((state & ODS_SELECTED) && m_bitmapSel.GetSafeHandle() != nullptr) pBitmap = &m_bitmapSel;
  else if ((state & ODS_FOCUS) && m_bitmapFocus.GetSafeHandle() != nullptr) pBitmap = &m_bitmapFocus;
  else if ((state & ODS_DISABLED) && m_bitmapDisabled.GetSafeHandle() != nullptr) pBitmap = &m_bitmapDisabled;
  if (pBitmap->GetSafeHandle() == nullptr) return;
  CDC* pDC = CDC::FromHandle(lpDIS->hDC);
  CDC memDC;
  if (!memDC.CreateCompatibleDC(pDC)) return;
  CBitmap* pOld = memDC.SelectObject(pBitmap);
  CRect rect(lpDIS->rcItem);
  pDC->BitBlt(rect.left, rect.top, rect.Width(), rect.Height(), &memDC, 0, 0, SRCCOPY);
  // The bitmap must be out of memDC before the next paint can select it into another one.
  memDC.SelectObject(pOld);
}

// CRectTracker: the rubber band the user draws with the mouse.
#include "afx/afxwin.h"
#include "MouseTrack.h"

// Follows the captured mouse from the given point and leaves the dragged rectangle in m_rect, in
// the window's client coordinates. The band is drawn by inverting, so redraw erases the old one by
// drawing it again. The result is TRUE just when the button came up on a large enough rectangle;
// m_rect changes either way.
BOOL CRectTracker::TrackRubberBand(CWnd* pWnd, CPoint point, BOOL bAllowInvert) {
  if (pWnd == nullptr || pWnd->m_hWnd == nullptr) return FALSE;
  HWND hWnd = pWnd->m_hWnd;
  m_rect.SetRect(point.x, point.y, point.x, point.y);
  ::SetCapture(hWnd);
  if (::GetCapture() != hWnd) return FALSE;
  HDC hDC = ::GetDC(hWnd);
  CDC* pDC = CDC::FromHandle(hDC);
  CRect drawn;
  BOOL bDrawn = FALSE;
  BOOL bResult = FALSE;
  auto redraw = [&](BOOL bShow) {
    if (bDrawn) DrawTrackerRect(&drawn, pWnd, pDC, pWnd);  // drawn twice erases
    bDrawn = FALSE;
    if (bShow) {
      // A copy is kept because m_rect moves on before the erase, which must hit the same pixels.
      drawn = m_rect;
      drawn.NormalizeRect();
      DrawTrackerRect(&drawn, pWnd, pDC, pWnd);
      bDrawn = TRUE;
    }
  };
  afxTrackCapturedMouse(hWnd, [&](const MSG& msg, CPoint pt) {
    if (msg.hwnd != hWnd) ::MapWindowPoints(msg.hwnd, hWnd, &pt, 1);
    m_rect.right = pt.x;
    m_rect.bottom = pt.y;
    // An override may correct the rectangle here, before it is measured or drawn.
    AdjustRect(0, &m_rect);
    bool done = false;
    if (msg.message == WM_LBUTTONUP) {
      CRect r = m_rect;
      r.NormalizeRect();
      // One side is enough: with a minimum of 5 by 5, a drag of 2 by 9 counts and one of 4 by 4
      // does not.
      bResult = r.Width() >= m_sizeMin.cx || r.Height() >= m_sizeMin.cy;
      done = true;
    }
    redraw(!done);
    return done;
  });
  // Erases a band left over when tracking ended without the button coming up; otherwise it does
  // nothing.
  redraw(FALSE);
  ::ReleaseDC(hWnd, hDC);
  if (::GetCapture() == hWnd) ::ReleaseCapture();
  // If inverting is allowed, left may exceed right, which tells the caller the direction of the
  // drag.
  if (!bAllowInvert) m_rect.NormalizeRect();
  return bResult;
}

void CRectTracker::DrawTrackerRect(LPCRECT lpRect, CWnd*, CDC* pDC, CWnd*) {
  if (pDC != nullptr) pDC->DrawFocusRect(lpRect);
}

void CRectTracker::AdjustRect(int, LPRECT) {}

void CRectTracker::GetTrueRect(LPRECT lpTrueRect) const {
  CRect r = m_rect;
  r.NormalizeRect();
  *lpTrueRect = r;
}

void CRectTracker::Draw(CDC* pDC) const {
  if (pDC == nullptr) return;
  CRect r = m_rect;
  r.NormalizeRect();
  if (m_nStyle & dottedLine) {
    pDC->DrawFocusRect(&r);
    return;
  }
  CBrush* pBrush = CBrush::FromHandle(static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
  pDC->FrameRect(&r, pBrush);
}

// CScrollView: a view over a document of a fixed size in a mapping mode,
// scrolled by its window's scroll bars.
#include <algorithm>

#include "afx/afxwin.h"

// Keeps the document's size in device units and lets the window's scroll bars hold the position,
// also in device units; no member copies it. SetScrollSizes comes first, since a mapping mode of 0
// means that no sizes are set and UpdateBars does nothing. Bar messages pass through OnScroll,
// which works out a new position, to OnScrollBy, which limits and applies it. OnPrepareDC then
// shifts the drawing by that same position.
IMPLEMENT_DYNAMIC(CScrollView, CView)

BEGIN_MESSAGE_MAP(CScrollView, CView)
  ON_WM_SIZE()
  ON_WM_HSCROLL()
  ON_WM_VSCROLL()
END_MESSAGE_MAP()

const SIZE CScrollView::sDefaultSize = {0, 0};

namespace {

// A logical size in device units of the mode (without signs).
CSize toDevice(int nMapMode, SIZE size) {
  // A memory context for the screen is enough for the conversion, so this works before the view
  // has a window.
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  dc.SetMapMode(nMapMode);
  CSize s(size);
  dc.LPtoDP(&s);
  // The metric modes turn y around, which makes a converted height negative.
  return CSize(std::abs(s.cx), std::abs(s.cy));
}

}  // namespace

void CScrollView::SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage, const SIZE& sizeLine) {
  m_nMapMode = nMapMode;
  m_totalLog = sizeTotal;
  m_totalDev = toDevice(nMapMode, sizeTotal);
  m_pageDev = toDevice(nMapMode, sizePage);
  m_lineDev = toDevice(nMapMode, sizeLine);
  // A zero page is a tenth of the total and a zero line a tenth of the page: a width of 1000 gives
  // 100 and 10. A width of 50 gives 5, and the line is held at 1 so that the arrows still move.
  if (m_pageDev.cx == 0) m_pageDev.cx = m_totalDev.cx / 10;
  if (m_pageDev.cy == 0) m_pageDev.cy = m_totalDev.cy / 10;
  if (m_lineDev.cx == 0) m_lineDev.cx = std::max(1L, static_cast<long>(m_pageDev.cx / 10));
  if (m_lineDev.cy == 0) m_lineDev.cy = std::max(1L, static_cast<long>(m_pageDev.cy / 10));
  if (m_hWnd != nullptr) {
    UpdateBars();
    Invalidate(TRUE);
  }
}

void CScrollView::GetDeviceScrollSizes(int& nMapMode, SIZE& sizeTotal, SIZE& sizePage, SIZE& sizeLine) const {
  nMapMode = m_nMapMode;
  sizeTotal = m_totalDev;
  sizePage = m_pageDev;
  sizeLine = m_lineDev;
}

CPoint CScrollView::GetDeviceScrollPosition() const {
  return CPoint(GetScrollPos(SB_HORZ), GetScrollPos(SB_VERT));
}

CPoint CScrollView::GetScrollPosition() const {
  CPoint pt = GetDeviceScrollPosition();
  // In MM_TEXT a logical unit is a pixel, so the position needs no conversion; nor does it while
  // no mode is set.
  if (m_nMapMode != MM_TEXT && m_nMapMode != 0) {
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SetMapMode(m_nMapMode);
    dc.DPtoLP(&pt);
  }
  return pt;
}

void CScrollView::ScrollToPosition(POINT pt) {
  CPoint ptDev(pt);
  if (m_nMapMode != MM_TEXT && m_nMapMode != 0) {
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SetMapMode(m_nMapMode);
    dc.LPtoDP(&ptDev);
  }
  // Logical y grows upwards in the metric modes: the window's top is at
  // a negative y.
  if (ptDev.y < 0) ptDev.y = -ptDev.y;
  ScrollToDevicePosition(ptDev);
}

void CScrollView::ScrollToDevicePosition(POINT ptDev) {
  // The inner max keeps the upper bound from falling below 0, where std::clamp would be undefined.
  int x = std::clamp(static_cast<int>(ptDev.x), 0, std::max(0, GetScrollLimit(SB_HORZ)));
  int y = std::clamp(static_cast<int>(ptDev.y), 0, std::max(0, GetScrollLimit(SB_VERT)));
  int xOrig = GetScrollPos(SB_HORZ);
  int yOrig = GetScrollPos(SB_VERT);
  SetScrollPos(SB_HORZ, x);
  SetScrollPos(SB_VERT, y);
  // The content moves against the position: going from 100 to 130 shifts it by -30.
  ScrollWindow(xOrig - x, yOrig - y);
}

void CScrollView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) {
  pDC->SetMapMode(m_nMapMode == 0 ? MM_TEXT : m_nMapMode);
  CPoint ptVpOrg(0, 0);
  // At scroll position 130 the origin lies at -130, so document point 130 falls on the window's
  // edge. A printed page is not shifted by the scroll position.
  if (!pDC->IsPrinting()) ptVpOrg = -GetDeviceScrollPosition();
  pDC->SetViewportOrg(ptVpOrg);
  CView::OnPrepareDC(pDC, pInfo);
}

void CScrollView::UpdateBars() {
  if (m_hWnd == nullptr || m_nMapMode == 0) return;
  // The client area without bars, then with the bars it needs.
  CRect client;
  GetClientRect(&client);
  DWORD style = GetStyle();
  int cxBar = ::GetSystemMetrics(SM_CXVSCROLL), cyBar = ::GetSystemMetrics(SM_CYHSCROLL);
  // Bars now showing have already been taken out of the client area; adding them back makes the
  // decision independent of the present state.
  CSize size(client.Width() + ((style & WS_VSCROLL) ? cxBar : 0), client.Height() + ((style & WS_HSCROLL) ? cyBar : 0));
  bool needH = m_totalDev.cx > size.cx;
  bool needV = m_totalDev.cy > size.cy;
  // One bar can call for the other. With 300 by 300 free, bars of 17 and a document of 400 by 290,
  // the width needs a bar; that leaves 283 of height, less than 290, so the vertical one is needed
  // too.
  if (needH && !needV) needV = m_totalDev.cy > size.cy - cyBar;
  if (needV && !needH) needH = m_totalDev.cx > size.cx - cxBar;
  if (needV) size.cx -= cxBar;
  if (needH) size.cy -= cyBar;
  CPoint pos = GetDeviceScrollPosition();
  ShowScrollBar(SB_HORZ, needH);
  ShowScrollBar(SB_VERT, needV);
  SCROLLINFO info{};
  info.fMask = SIF_PAGE | SIF_RANGE | SIF_POS;
  info.nMin = 0;
  // The range is inclusive. For 400 units and a page of 283 it runs from 0 to 399, and the last
  // position is 400 - 283 = 117.
  info.nMax = needH ? m_totalDev.cx - 1 : 0;
  info.nPage = needH ? static_cast<UINT>(size.cx) : 0;
  // A window that grew may leave the old position past the new end, so it is pulled back.
  info.nPos = needH ? std::clamp(static_cast<int>(pos.x), 0, std::max(0, static_cast<int>(m_totalDev.cx - size.cx))) : 0;
  SetScrollInfo(SB_HORZ, &info, TRUE);
  info.nMax = needV ? m_totalDev.cy - 1 : 0;
  info.nPage = needV ? static_cast<UINT>(size.cy) : 0;
  info.nPos = needV ? std::clamp(static_cast<int>(pos.y), 0, std::max(0, static_cast<int>(m_totalDev.cy - size.cy))) : 0;
  SetScrollInfo(SB_VERT, &info, TRUE);
  CPoint now = GetDeviceScrollPosition();
  // The position moved without ScrollWindow, so what is on the screen no longer fits it.
  if (now != pos) Invalidate(TRUE);
}

void CScrollView::OnSize(UINT nType, int cx, int cy) {
  CView::OnSize(nType, cx, cy);
  UpdateBars();
}

void CScrollView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  if (pScrollBar != nullptr && pScrollBar->m_hWnd != nullptr) return;  // a control's, not ours
  // The low byte carries the horizontal code, the high byte the vertical one. 0xFF matches no case
  // in OnScroll and leaves that direction alone.
  OnScroll(MAKEWORD(nSBCode, 0xFF), nPos);
}

void CScrollView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  if (pScrollBar != nullptr && pScrollBar->m_hWnd != nullptr) return;
  OnScroll(MAKEWORD(0xFF, nSBCode), nPos);
}

BOOL CScrollView::OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll) {
  int x = GetScrollPos(SB_HORZ), y = GetScrollPos(SB_VERT);
  int xOrig = x, yOrig = y;
  auto step = [&](BYTE code, int& pos, int bar, LONG page, LONG line) {
    switch (code) {
      case SB_TOP: pos = 0; break;
      case SB_BOTTOM: pos = GetScrollLimit(bar); break;
      case SB_LINEUP: pos -= line; break;
      case SB_LINEDOWN: pos += line; break;
      case SB_PAGEUP: pos -= page; break;
      case SB_PAGEDOWN: pos += page; break;
      case SB_THUMBTRACK:
      case SB_THUMBPOSITION: {
        SCROLLINFO info{};
        // The message carries just 16 bits of thumb position, so the full value is asked from the
        // bar, with nPos as the fallback.
        pos = GetScrollInfo(bar, &info, SIF_TRACKPOS) ? info.nTrackPos : static_cast<int>(nPos);
        break;
      }
      default: break;
    }
  };
  step(LOBYTE(nScrollCode), x, SB_HORZ, m_pageDev.cx, m_lineDev.cx);
  step(HIBYTE(nScrollCode), y, SB_VERT, m_pageDev.cy, m_lineDev.cy);
  // The steps may overshoot either end; OnScrollBy limits them.
  return OnScrollBy(CSize(x - xOrig, y - yOrig), bDoScroll);
}

BOOL CScrollView::OnScrollBy(CSize sizeScroll, BOOL bDoScroll) {
  int xOrig = GetScrollPos(SB_HORZ), yOrig = GetScrollPos(SB_VERT);
  int x = std::clamp(xOrig + static_cast<int>(sizeScroll.cx), 0, std::max(0, GetScrollLimit(SB_HORZ)));
  int y = std::clamp(yOrig + static_cast<int>(sizeScroll.cy), 0, std::max(0, GetScrollLimit(SB_VERT)));
  // A direction without a bar does not scroll.
  if (!(GetStyle() & WS_HSCROLL)) x = xOrig;
  if (!(GetStyle() & WS_VSCROLL)) y = yOrig;
  // FALSE tells the caller that nothing would move, for instance at the end of the document.
  if (x == xOrig && y == yOrig) return FALSE;
  // With bDoScroll FALSE this just answers whether the scroll is possible.
  if (bDoScroll) {
    SetScrollPos(SB_HORZ, x);
    SetScrollPos(SB_VERT, y);
    ScrollWindow(xOrig - x, yOrig - y);
  }
  return TRUE;
}

// COleDropTarget: a window's drop target. The steps of a drag reach the
// window's view in client coordinates; near the edge of a view that can
// scroll, the drag scrolls it, also while the pointer rests there.
#include <map>

#include "afx/afxole.h"
#include "kernel/winbase.h"

IMPLEMENT_DYNAMIC(COleDropTarget, CCmdTarget)

BEGIN_INTERFACE_MAP(COleDropTarget, CCmdTarget)
  INTERFACE_PART(COleDropTarget, IID_IDropTarget, DropTarget)
END_INTERFACE_MAP()

namespace {

constexpr UINT kNoScroll = 0xFFFF;

// The thread timers that keep a resting drag scrolling, and their targets.
std::map<UINT_PTR, COleDropTarget*>& scrollTimers() {
  static std::map<UINT_PTR, COleDropTarget*> timers;
  return timers;
}

CView* viewOf(CWnd* pWnd) { return dynamic_cast<CView*>(pWnd); }

}  // namespace

COleDropTarget::COleDropTarget() : m_nScrollInset(11), m_nScrollDelay(50), m_nScrollInterval(50) {
  m_xDropTarget.m_pOuter = this;
}

COleDropTarget::~COleDropTarget() { Revoke(); }

BOOL COleDropTarget::Register(CWnd* pWnd) {
  if (pWnd == nullptr || pWnd->m_hWnd == nullptr) return FALSE;
  if (FAILED(RegisterDragDrop(pWnd->m_hWnd, static_cast<IDropTarget*>(&m_xDropTarget)))) return FALSE;
  m_hWnd = pWnd->m_hWnd;
  return TRUE;
}

void COleDropTarget::Revoke() {
  // A drag over the window leaves it without reaching the window, which may
  // be on its way out.
  HWND hWnd = m_hWnd;
  m_hWnd = nullptr;
  StopScroll();
  if (m_lpDataObject != nullptr) m_lpDataObject->Release();
  m_lpDataObject = nullptr;
  if (hWnd != nullptr) RevokeDragDrop(hWnd);
}

DROPEFFECT COleDropTarget::OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) {
  CView* pView = viewOf(pWnd);
  return pView != nullptr ? pView->OnDragEnter(pDataObject, dwKeyState, point) : DROPEFFECT_NONE;
}

DROPEFFECT COleDropTarget::OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) {
  CView* pView = viewOf(pWnd);
  return pView != nullptr ? pView->OnDragOver(pDataObject, dwKeyState, point) : DROPEFFECT_NONE;
}

void COleDropTarget::OnDragLeave(CWnd* pWnd) {
  if (CView* pView = viewOf(pWnd)) pView->OnDragLeave();
}

BOOL COleDropTarget::OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) {
  CView* pView = viewOf(pWnd);
  return pView != nullptr && pView->OnDrop(pDataObject, dropEffect, point);
}

DROPEFFECT COleDropTarget::OnDropEx(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropDefault,
                                    DROPEFFECT dropList, CPoint point) {
  CView* pView = viewOf(pWnd);
  return pView != nullptr ? pView->OnDropEx(pDataObject, dropDefault, dropList, point) : static_cast<DROPEFFECT>(-1);
}

DROPEFFECT COleDropTarget::OnDragScroll(CWnd* pWnd, DWORD dwKeyState, CPoint point) {
  CView* pView = viewOf(pWnd);
  if (pView == nullptr) return DROPEFFECT_NONE;
  DROPEFFECT answer = pView->OnDragScroll(dwKeyState, point);
  if (answer != DROPEFFECT_SCROLL) return answer;  // the view's own answer, no scroll
  auto* pScroll = dynamic_cast<CScrollView*>(pView);
  // Which way the edge under the point asks to scroll, when the view can.
  UINT code = kNoScroll;
  CRect client;
  pView->GetClientRect(&client);
  CRect inner = client;
  inner.DeflateRect(static_cast<int>(m_nScrollInset), static_cast<int>(m_nScrollInset));
  if (pScroll != nullptr && client.PtInRect(point) && !inner.PtInRect(point)) {
    BYTE h = point.x < inner.left ? SB_LINEUP : point.x >= inner.right ? SB_LINEDOWN : 0xFF;
    BYTE v = point.y < inner.top ? SB_LINEUP : point.y >= inner.bottom ? SB_LINEDOWN : 0xFF;
    code = MAKEWORD(h, v);
    if (!pScroll->OnScroll(code, 0, FALSE)) code = kNoScroll;
  }
  if (code == kNoScroll) {
    if (m_nScrollCode != kNoScroll) {
      // Back from the edge: the view hears the drag again.
      StopScroll();
      COleDataObject data;
      data.Attach(m_lpDataObject, FALSE);
      OnDragEnter(pWnd, &data, dwKeyState, point);
    }
    return DROPEFFECT_NONE;
  }
  if (code != m_nScrollCode) {
    // The view stops showing the drag while it scrolls under it.
    if (m_nScrollCode == kNoScroll) OnDragLeave(pWnd);
    StopScroll();
    m_nScrollCode = code;
    m_dwScrollTick = GetTickCount();
    m_dwScrollWait = m_nScrollDelay;
    // A drag resting at the edge goes on scrolling.
    UINT_PTR id = SetTimer(nullptr, 0, m_nScrollInterval > 0 ? m_nScrollInterval : 1,
                           [](HWND, UINT, UINT_PTR idEvent, DWORD) {
                             auto it = scrollTimers().find(idEvent);
                             if (it != scrollTimers().end()) it->second->ScrollStep();
                           });
    if (id != 0) {
      m_nScrollTimer = id;
      scrollTimers()[id] = this;
    }
  }
  ScrollStep();
  DROPEFFECT effect = (dwKeyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
  return DROPEFFECT_SCROLL | effect;
}

void COleDropTarget::ScrollStep() {
  if (m_nScrollCode == kNoScroll || m_hWnd == nullptr) return;
  auto* pScroll = dynamic_cast<CScrollView*>(CWnd::FromHandlePermanent(m_hWnd));
  if (pScroll == nullptr) return;
  DWORD now = GetTickCount();
  if (now - m_dwScrollTick < m_dwScrollWait) return;
  m_dwScrollTick = now;
  m_dwScrollWait = m_nScrollInterval;
  if (pScroll->OnScroll(m_nScrollCode, 0, TRUE)) pScroll->UpdateWindow();
}

void COleDropTarget::StopScroll() {
  if (m_nScrollTimer != 0) {
    KillTimer(nullptr, m_nScrollTimer);
    scrollTimers().erase(m_nScrollTimer);
  }
  m_nScrollTimer = 0;
  m_nScrollCode = kNoScroll;
}

DROPEFFECT COleDropTarget::FilterDropEffect(DROPEFFECT dropEffect, DROPEFFECT dwEffects) {
  DROPEFFECT scroll = dropEffect & DROPEFFECT_SCROLL;
  DROPEFFECT wanted = dropEffect & ~DROPEFFECT_SCROLL;
  if (wanted == DROPEFFECT_NONE) return scroll;
  if ((wanted & dwEffects) != 0) {
    // One effect: copy before move before a link when several are named.
    for (DROPEFFECT e : {DROPEFFECT_COPY, DROPEFFECT_MOVE, DROPEFFECT_LINK})
      if ((wanted & dwEffects & e) != 0) return scroll | e;
  }
  // What the target wants is not allowed: the nearest the source allows.
  for (DROPEFFECT e : {DROPEFFECT_COPY, DROPEFFECT_MOVE})
    if ((dwEffects & e) != 0) return scroll | e;
  return scroll;
}

// ---- its IDropTarget ----------------------------------------------------------------------------

STDMETHODIMP_(ULONG) COleDropTarget::XDropTarget::AddRef() { return m_pOuter->ExternalAddRef(); }
STDMETHODIMP_(ULONG) COleDropTarget::XDropTarget::Release() { return m_pOuter->ExternalRelease(); }
STDMETHODIMP COleDropTarget::XDropTarget::QueryInterface(REFIID iid, LPVOID* ppvObj) {
  return m_pOuter->ExternalQueryInterface(&iid, ppvObj);
}

namespace {

// The registered window (while it is) and the point in its client area.
CWnd* windowAt(HWND hWnd, POINTL pt, CPoint& point) {
  CWnd* pWnd = hWnd != nullptr ? CWnd::FromHandlePermanent(hWnd) : nullptr;
  POINT p{pt.x, pt.y};
  if (pWnd != nullptr) ::ScreenToClient(hWnd, &p);
  point = CPoint(p.x, p.y);
  return pWnd;
}

}  // namespace

STDMETHODIMP COleDropTarget::XDropTarget::DragEnter(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt,
                                                    DWORD* pdwEffect) {
  METHOD_PROLOGUE(COleDropTarget, DropTarget)
  if (pdwEffect == nullptr) return E_INVALIDARG;
  DWORD allowed = *pdwEffect;
  *pdwEffect = DROPEFFECT_NONE;
  CPoint point;
  CWnd* pWnd = windowAt(pThis->m_hWnd, pt, point);
  if (pWnd == nullptr || pDataObj == nullptr) return S_OK;
  if (pThis->m_lpDataObject != nullptr) pThis->m_lpDataObject->Release();
  pThis->m_lpDataObject = pDataObj;
  pDataObj->AddRef();
  pThis->StopScroll();
  COleDataObject data;
  data.Attach(pDataObj, FALSE);
  *pdwEffect = pThis->FilterDropEffect(pThis->OnDragEnter(pWnd, &data, grfKeyState, point), allowed);
  return S_OK;
}

STDMETHODIMP COleDropTarget::XDropTarget::DragOver(DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) {
  METHOD_PROLOGUE(COleDropTarget, DropTarget)
  if (pdwEffect == nullptr) return E_INVALIDARG;
  DWORD allowed = *pdwEffect;
  *pdwEffect = DROPEFFECT_NONE;
  CPoint point;
  CWnd* pWnd = windowAt(pThis->m_hWnd, pt, point);
  if (pWnd == nullptr || pThis->m_lpDataObject == nullptr) return S_OK;
  DROPEFFECT effect = pThis->OnDragScroll(pWnd, grfKeyState, point);
  if (effect == DROPEFFECT_NONE) {
    COleDataObject data;
    data.Attach(pThis->m_lpDataObject, FALSE);
    effect = pThis->OnDragOver(pWnd, &data, grfKeyState, point);
  }
  *pdwEffect = pThis->FilterDropEffect(effect, allowed);
  return S_OK;
}

STDMETHODIMP COleDropTarget::XDropTarget::DragLeave() {
  METHOD_PROLOGUE(COleDropTarget, DropTarget)
  BOOL bScrolling = pThis->m_nScrollCode != kNoScroll;
  pThis->StopScroll();
  CWnd* pWnd = pThis->m_hWnd != nullptr ? CWnd::FromHandlePermanent(pThis->m_hWnd) : nullptr;
  // A view scrolled under the drag has heard it leave already.
  if (pWnd != nullptr && !bScrolling) pThis->OnDragLeave(pWnd);
  if (pThis->m_lpDataObject != nullptr) pThis->m_lpDataObject->Release();
  pThis->m_lpDataObject = nullptr;
  return S_OK;
}

STDMETHODIMP COleDropTarget::XDropTarget::Drop(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) {
  METHOD_PROLOGUE(COleDropTarget, DropTarget)
  if (pdwEffect == nullptr) return E_INVALIDARG;
  DWORD allowed = *pdwEffect;
  *pdwEffect = DROPEFFECT_NONE;
  CPoint point;
  CWnd* pWnd = windowAt(pThis->m_hWnd, pt, point);
  IDataObject* pData = pDataObj != nullptr ? pDataObj : pThis->m_lpDataObject;
  if (pWnd == nullptr || pData == nullptr) return pThis->m_xDropTarget.DragLeave();
  pData->AddRef();
  COleDataObject data;
  data.Attach(pData, TRUE);
  // Dropped while scrolling: the view hears the drag come back first.
  if (pThis->m_nScrollCode != kNoScroll) {
    pThis->StopScroll();
    pThis->OnDragEnter(pWnd, &data, grfKeyState, point);
  }
  // The effect for the keys held at the drop, then the drop itself.
  DROPEFFECT dropDefault = pThis->FilterDropEffect(pThis->OnDragOver(pWnd, &data, grfKeyState, point), allowed);
  DROPEFFECT result = DROPEFFECT_NONE;
  if (dropDefault != DROPEFFECT_NONE) {
    result = pThis->OnDropEx(pWnd, &data, dropDefault, allowed, point);
    if (result == static_cast<DROPEFFECT>(-1))
      result = pThis->OnDrop(pWnd, &data, dropDefault, point) ? dropDefault : DROPEFFECT_NONE;
  } else {
    pThis->OnDragLeave(pWnd);
  }
  if (pThis->m_lpDataObject != nullptr) pThis->m_lpDataObject->Release();
  pThis->m_lpDataObject = nullptr;
  *pdwEffect = result & allowed;
  return S_OK;
}

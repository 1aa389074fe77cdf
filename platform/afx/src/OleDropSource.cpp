// COleDropSource: when a drag starts, how it goes on and ends.
#include "afx/afxole.h"

IMPLEMENT_DYNAMIC(COleDropSource, CCmdTarget)

BEGIN_INTERFACE_MAP(COleDropSource, CCmdTarget)
  INTERFACE_PART(COleDropSource, IID_IDropSource, DropSource)
END_INTERFACE_MAP()

COleDropSource::COleDropSource() {
  m_xDropSource.m_pOuter = this;
  m_rectStartDrag.SetRectEmpty();
}

BOOL COleDropSource::OnBeginDrag(CWnd* pWnd) {
  // The button that drags drops when let go; the other one cancels.
  if (GetKeyState(VK_RBUTTON) < 0 && GetKeyState(VK_LBUTTON) >= 0) {
    m_dwButtonDrop = MK_RBUTTON;
    m_dwButtonCancel = MK_LBUTTON;
  } else {
    m_dwButtonDrop = MK_LBUTTON;
    m_dwButtonCancel = MK_RBUTTON;
  }
  m_bDragStarted = FALSE;
  if (m_rectStartDrag.IsRectEmpty()) return m_bDragStarted = TRUE;
  // The pointer must leave the start rectangle with the button held: a
  // press and release inside it is a click, not a drag.
  HWND hWnd = pWnd != nullptr ? pWnd->m_hWnd : nullptr;
  if (hWnd == nullptr) return FALSE;
  ::SetCapture(hWnd);
  for (;;) {
    if (::GetCapture() != hWnd) break;  // someone took the mouse
    MSG msg;
    BOOL got = ::GetMessageA(&msg, nullptr, 0, 0);
    if (got <= 0) {
      if (got == 0) ::PostQuitMessage(static_cast<int>(msg.wParam));  // for the thread's own loop
      break;
    }
    if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONUP || msg.message == WM_LBUTTONDOWN ||
        msg.message == WM_RBUTTONDOWN || msg.message == WM_MBUTTONDOWN)
      break;
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) break;
    if (msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE) {
      if (!m_rectStartDrag.PtInRect(msg.pt)) {
        m_bDragStarted = TRUE;
        break;
      }
      continue;
    }
    if ((msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) ||
        (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST))
      continue;  // input waits for the drag
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
  if (::GetCapture() == hWnd) ::ReleaseCapture();
  return m_bDragStarted;
}

SCODE COleDropSource::QueryContinueDrag(BOOL bEscapePressed, DWORD dwKeyState) {
  if (bEscapePressed || (dwKeyState & m_dwButtonCancel) != 0) return DRAGDROP_S_CANCEL;
  if ((dwKeyState & m_dwButtonDrop) == 0) return DRAGDROP_S_DROP;
  return S_OK;
}

SCODE COleDropSource::GiveFeedback(DROPEFFECT) { return DRAGDROP_S_USEDEFAULTCURSORS; }

STDMETHODIMP_(ULONG) COleDropSource::XDropSource::AddRef() { return m_pOuter->ExternalAddRef(); }
STDMETHODIMP_(ULONG) COleDropSource::XDropSource::Release() { return m_pOuter->ExternalRelease(); }
STDMETHODIMP COleDropSource::XDropSource::QueryInterface(REFIID iid, LPVOID* ppvObj) {
  return m_pOuter->ExternalQueryInterface(&iid, ppvObj);
}
STDMETHODIMP COleDropSource::XDropSource::QueryContinueDrag(BOOL fEscapePressed, DWORD grfKeyState) {
  METHOD_PROLOGUE(COleDropSource, DropSource)
  return pThis->QueryContinueDrag(fEscapePressed, grfKeyState);
}
STDMETHODIMP COleDropSource::XDropSource::GiveFeedback(DWORD dwEffect) {
  METHOD_PROLOGUE(COleDropSource, DropSource)
  return pThis->GiveFeedback(dwEffect);
}

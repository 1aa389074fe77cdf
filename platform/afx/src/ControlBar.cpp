// CControlBar: a bar along one of its frame's sides (or floating in a small
// frame of its own), the frame's docking and the layout of its bars.
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "afx/afxwin.h"
#include "MouseTrack.h"

// Docks bars along a frame's sides, floats them in small windows and shares out the frame's client
// area. A bar's state lies in its style bits, the side it last had and its float frame;
// DockControlBar and FloatControlBar change these together and then call RecalcLayout.
// RepositionBars passes one rectangle from child to child with WM_SIZEPARENT, and each docked bar
// cuts its strip off in OnSizeParent. Dragging or double-clicking a bar ends in the same two frame
// methods. Idle-time updates run over the bar's controls through CCmdUI.
IMPLEMENT_DYNAMIC(CControlBar, CWnd)

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
  ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
  ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
  ON_WM_LBUTTONDBLCLK()
  ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

namespace {

// The small frame of a floating bar: closing it hides the bar, a double
// click on its caption docks the bar again.
class CFloatFrame : public CWnd {
 public:
  explicit CFloatFrame(CControlBar* pBar) : m_pBar(pBar) {}
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case WM_CLOSE:
        // The window is hidden and not destroyed, as the bar is its child and would go with it.
        if (m_pBar->m_pDockSite != nullptr) m_pBar->m_pDockSite->ShowControlBar(m_pBar, FALSE, FALSE);
        return 0;
      case WM_NCLBUTTONDBLCLK:
        if (m_pBar->m_pDockSite != nullptr) {
          // 0 names no side, so the bar returns to its last one if that is still allowed. The call
          // destroys this window and thereby deletes this object, so nothing may touch a member
          // afterwards.
          m_pBar->m_pDockSite->DockControlBar(m_pBar, 0);
          return 0;
        }
        break;
      case WM_COMMAND:
      case WM_NOTIFY:
        // The bar's own messages go to its frame.
        if (m_pBar->m_pDockSite != nullptr) return m_pBar->m_pDockSite->SendMessage(message, wParam, lParam);
        break;
      default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
  // FloatControlBar makes the object with new; the end of its window is what frees it.
  void PostNcDestroy() override { delete this; }

  CControlBar* m_pBar;
};

DWORD dockBarSide(UINT nDockBarID) {
  switch (nDockBarID) {
    case AFX_IDW_DOCKBAR_TOP: return CBRS_ALIGN_TOP;
    case AFX_IDW_DOCKBAR_BOTTOM: return CBRS_ALIGN_BOTTOM;
    case AFX_IDW_DOCKBAR_LEFT: return CBRS_ALIGN_LEFT;
    case AFX_IDW_DOCKBAR_RIGHT: return CBRS_ALIGN_RIGHT;
    // 0 tells DockControlBar to choose a side itself.
    default: return 0;
  }
}

// The border a bar draws on the side that faces the frame's middle.
DWORD borderFor(DWORD side) {
  switch (side) {
    case CBRS_ALIGN_TOP: return CBRS_BORDER_BOTTOM;
    case CBRS_ALIGN_BOTTOM: return CBRS_BORDER_TOP;
    case CBRS_ALIGN_LEFT: return CBRS_BORDER_RIGHT;
    case CBRS_ALIGN_RIGHT: return CBRS_BORDER_LEFT;
    default: return 0;
  }
}

}  // namespace

CControlBar::~CControlBar() {
  // First of all, so the frame no longer lists a bar that is being torn down.
  if (m_pDockSite != nullptr) m_pDockSite->RemoveControlBar(this);
  if (m_pFloatFrame != nullptr && m_pFloatFrame->m_hWnd != nullptr) {
    CWnd* pFloat = m_pFloatFrame;
    // Cleared before the windows go, so code called meanwhile finds no float frame. The bar's
    // window goes before the one that contains it.
    m_pFloatFrame = nullptr;
    DestroyWindow();
    pFloat->DestroyWindow();
  }
}

// The CBRS bits share one value with the window styles; they are taken out before a window is made
// with it.
DWORD CControlBar::BarWindowStyle(DWORD dwStyle) { return dwStyle & ~static_cast<DWORD>(CBRS_ALL); }

// 0 leaves the bar where it is: neither a drag nor a double click moves it then.
void CControlBar::EnableDocking(DWORD dwDockStyle) { m_dwDockStyle = dwDockStyle & CBRS_ALIGN_ANY; }

BOOL CControlBar::IsVisible() const {
  if (m_hWnd == nullptr || !(GetStyle() & WS_VISIBLE)) return FALSE;
  // Style bits are tested, not what is on the screen: a docked bar in a hidden frame still counts
  // as visible. A floating one needs the bit on its small frame as well.
  return m_pFloatFrame == nullptr || (m_pFloatFrame->GetStyle() & WS_VISIBLE);
}

CSize CControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  CRect rect;
  GetWindowRect(&rect);
  CSize size = rect.Size();
  if (bStretch) {
    // 32767 means "as long as there is room": OnSizeParent shortens a bar to its own length just
    // when that is less than the space.
    if (bHorz) size.cx = 32767;
    else size.cy = 32767;
  }
  return size;
}

LRESULT CControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_COMPAREITEM:
    case WM_DELETEITEM: {
      // The bar's own controls: what the bar leaves goes to its frame.
      LRESULT lResult = 0;
      // The bar's message map comes first, then the owner, then the default. The owner's handle is
      // compared with the bar's because a bar that owns itself would send the message to itself
      // without end.
      if (OnWndMsg(message, wParam, lParam, &lResult)) return lResult;
      CWnd* pOwner = GetOwner();
      if (pOwner != nullptr && pOwner->m_hWnd != nullptr && pOwner->m_hWnd != m_hWnd)
        return pOwner->SendMessage(message, wParam, lParam);
      return DefWindowProc(message, wParam, lParam);
    }
    default:
      return CWnd::WindowProc(message, wParam, lParam);
  }
}

void CControlBar::PostNcDestroy() {
  // A bar with this flag must have been made with new, and is gone once its window is.
  if (m_bAutoDelete) delete this;
}

LRESULT CControlBar::OnSizeParent(WPARAM, LPARAM lParam) {
  auto* layout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
  if (layout == nullptr || IsFloating() || !(GetStyle() & WS_VISIBLE)) return 0;
  DWORD align = m_dwStyle & CBRS_ALIGN_ANY;
  if (align == 0) return 0;  // not docked: it keeps its place
  BOOL bHorz = (align & CBRS_ORIENT_HORZ) != 0;
  CSize size = CalcFixedLayout(layout->bStretch, bHorz);
  CRect left(layout->rect);
  CRect rect = left;
  if (align & CBRS_ALIGN_TOP) {
    rect.bottom = rect.top + size.cy;
    // With 0 to 600 free, a top bar 28 high takes 0 to 28 and leaves 28 to 600. If only 20 were
    // free, the rest would end up empty and not turned inside out; the other sides are limited
    // likewise.
    layout->rect.top = std::min(left.bottom, rect.bottom);
  } else if (align & CBRS_ALIGN_BOTTOM) {
    rect.top = rect.bottom - size.cy;
    layout->rect.bottom = std::max(left.top, rect.top);
  } else if (align & CBRS_ALIGN_LEFT) {
    rect.right = rect.left + size.cx;
    layout->rect.left = std::min(left.right, rect.right);
  } else {
    rect.left = rect.right - size.cx;
    layout->rect.right = std::max(left.left, rect.left);
  }
  // An unstretched bar 200 long on a side of 640 covers just its 200, though its strip is taken
  // over the full length.
  if (bHorz && size.cx < rect.Width()) rect.right = rect.left + size.cx;
  if (!bHorz && size.cy < rect.Height()) rect.bottom = rect.top + size.cy;
  CRect now;
  GetWindowRect(&now);
  GetParent()->ScreenToClient(&now);
  // The layout runs often, so a bar that is already in place is not moved and repainted.
  if (now != rect) MoveWindow(&rect, TRUE);
  return 0;
}

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM) {
  if (!IsVisible()) return 0;
  CFrameWnd* pTarget = m_pDockSite;
  // The handlers are sought from the docking frame, else from an owner that is a frame, else from
  // the nearest frame above.
  if (pTarget == nullptr) pTarget = dynamic_cast<CFrameWnd*>(GetOwner());
  if (pTarget == nullptr) pTarget = CWnd::GetParentFrame();
  if (pTarget != nullptr) OnUpdateCmdUI(pTarget, static_cast<BOOL>(wParam));
  return 0;
}

void CControlBar::OnLButtonDblClk(UINT nFlags, CPoint point) {
  // A double click on a docked bar that may float floats it where it is.
  if (!IsFloating() && m_pDockSite != nullptr && m_dwDockStyle != 0) {
    CRect rect;
    GetWindowRect(&rect);
    // The side is passed for its direction, so a bar from the left or right floats upright.
    m_pDockSite->FloatControlBar(this, rect.TopLeft(), m_dwStyle & CBRS_ALIGN_ANY);
    return;
  }
  CWnd::OnLButtonDblClk(nFlags, point);
}

// In this class every point starts a drag.
BOOL CControlBar::IsDragPoint(CPoint) { return TRUE; }

void CControlBar::OnLButtonDown(UINT nFlags, CPoint point) {
  // A floating bar is not dragged from here; its small frame has a caption for that.
  if (m_pDockSite == nullptr || m_dwDockStyle == 0 || IsFloating() || !IsDragPoint(point)) {
    CWnd::OnLButtonDown(nFlags, point);
    return;
  }
  // DragToDock compares the pointer with windows, so it works in screen coordinates throughout.
  ClientToScreen(&point);
  DragToDock(point);
}

namespace {

// How near a side of the frame's client area a dragged bar docks on it.
constexpr int kDockZone = 24;

}  // namespace

void CControlBar::DragToDock(CPoint ptStart) {
  CFrameWnd* pFrame = m_pDockSite;
  // The handle is copied because messages handled during the drag may destroy the bar; afterwards
  // it can be tested without touching the object.
  HWND hWnd = m_hWnd;
  ::SetCapture(hWnd);
  if (::GetCapture() != hWnd) return;
  CRect rectStart;
  GetWindowRect(&rectStart);
  CRect client;
  pFrame->GetClientRect(&client);
  pFrame->ClientToScreen(&client);
  CRect frameWindow;
  pFrame->GetWindowRect(&frameWindow);
  // A side counts only when bar and frame both allow it.
  DWORD allowed = m_dwDockStyle & pFrame->m_dwDockStyle;

  // Where the bar would go for the pointer at pt: a side, or 0 to float.
  CRect rectDrag = rectStart;
  DWORD side = m_dwStyle & CBRS_ALIGN_ANY;
  auto place = [&](CPoint pt) {
    rectDrag = rectStart;
    rectDrag.OffsetRect(pt - ptStart);
    side = 0;
    CRect zone = client;
    zone.InflateRect(kDockZone, kDockZone);
    // A pointer more than 24 pixels outside the client area floats the bar, however near its edges
    // are.
    if (!zone.PtInRect(pt)) return;
    // Starting at 25 lets distances up to 24 count. It is the bar's edges that are measured, not
    // the pointer: left 10 away and top 30 away docks left. On a tie the earlier row wins, so left
    // comes before top.
    int best = kDockZone + 1;
    struct Near {
      DWORD side;
      int distance;
    } nears[] = {{CBRS_ALIGN_LEFT, std::abs(rectDrag.left - client.left)},
                 {CBRS_ALIGN_RIGHT, std::abs(client.right - rectDrag.right)},
                 {CBRS_ALIGN_TOP, std::abs(rectDrag.top - client.top)},
                 {CBRS_ALIGN_BOTTOM, std::abs(client.bottom - rectDrag.bottom)}};
    for (const Near& n : nears)
      if ((allowed & n.side) && n.distance < best) {
        best = n.distance;
        side = n.side;
      }
  };

  // The outline of where it would go, drawn over the frame (twice erases).
  CWindowDC dc(pFrame);
  CRect drawn;
  BOOL bDrawn = FALSE;
  auto outline = [&](BOOL bShow) {
    if (bDrawn) dc.DrawFocusRect(&drawn);
    bDrawn = FALSE;
    if (bShow) {
      // A copy is kept because erasing means drawing exactly the same rectangle again, and
      // rectDrag has moved on by then.
      drawn = rectDrag;
      // The window's device context counts from the frame's corner, not from the screen's.
      drawn.OffsetRect(-frameWindow.TopLeft());
      dc.DrawFocusRect(&drawn);
      bDrawn = TRUE;
    }
  };

  int cxDrag = ::GetSystemMetrics(SM_CXDRAG), cyDrag = ::GetSystemMetrics(SM_CYDRAG);
  BOOL bMoved = FALSE, bDrop = FALSE;
  afxTrackCapturedMouse(hWnd, [&](const MSG& msg, CPoint pt) {
    ::ClientToScreen(msg.hwnd, &pt);
    // Once beyond the system's drag distance it stays a drag, even if the pointer returns. A plain
    // click therefore moves nothing.
    if (std::abs(pt.x - ptStart.x) > cxDrag || std::abs(pt.y - ptStart.y) > cyDrag) bMoved = TRUE;
    place(pt);
    bool done = msg.message == WM_LBUTTONUP;
    // Only a released button drops the bar; tracking that ends in another way leaves it where it
    // was.
    bDrop = done && bMoved;
    outline(bMoved && !done);
    return done;
  });
  // Wipes an outline left when tracking stopped without the button, before the docking redraws the
  // frame.
  outline(FALSE);
  if (::GetCapture() == hWnd) ::ReleaseCapture();
  if (!bDrop || !::IsWindow(hWnd)) return;
  if (side != 0) {
    static const std::pair<DWORD, UINT> kDockBars[] = {{CBRS_ALIGN_TOP, AFX_IDW_DOCKBAR_TOP},
                                                       {CBRS_ALIGN_BOTTOM, AFX_IDW_DOCKBAR_BOTTOM},
                                                       {CBRS_ALIGN_LEFT, AFX_IDW_DOCKBAR_LEFT},
                                                       {CBRS_ALIGN_RIGHT, AFX_IDW_DOCKBAR_RIGHT}};
    for (const auto& [align, nID] : kDockBars)
      if (align == side) pFrame->DockControlBar(this, nID);
  } else {
    // A floating bar keeps the direction it had while docked.
    DWORD orientation = (m_dwStyle & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)) ? CBRS_ALIGN_LEFT : CBRS_ALIGN_TOP;
    pFrame->FloatControlBar(this, rectDrag.TopLeft(), orientation);
  }
}

// ---- the frame's side of docking ---------------------------------------------------------------

void CFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID, LPCRECT) {
  if (pBar == nullptr || pBar->m_hWnd == nullptr) return;
  DWORD side = dockBarSide(nDockBarID);
  if (side == 0) {
    DWORD allowed = pBar->m_dwDockStyle & m_dwDockStyle;
    // Without a named side, the last one is tried first, then the first allowed one in the order
    // top, bottom, left, right. Last left with top and bottom allowed gives top; last bottom with
    // all allowed gives bottom.
    DWORD current = pBar->m_dwLastDock ? pBar->m_dwLastDock : (pBar->m_dwStyle & CBRS_ALIGN_ANY);
    if (current & allowed) {
      side = current & allowed;
    } else {
      for (DWORD s : {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT})
        if (allowed & s) {
          side = s;
          break;
        }
    }
    // With no side allowed at all, the bar still goes to its present side, or to the top.
    if (side == 0) side = current ? current : CBRS_ALIGN_TOP;
  }
  // Only one side.
  for (DWORD s : {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT})
    if (side & s) {
      side = s;
      break;
    }
  // Must be asked while the float frame is still attached, since IsVisible looks at it.
  BOOL bWasVisible = pBar->IsVisible() || pBar->m_pFloatFrame == nullptr;
  if (pBar->m_pFloatFrame != nullptr) {
    CWnd* pFloat = pBar->m_pFloatFrame;
    // The bar moves into the main frame before the small one is destroyed; a window takes its
    // children with it.
    pBar->m_pFloatFrame = nullptr;
    ::SetParent(pBar->m_hWnd, m_hWnd);
    pFloat->DestroyWindow();
  }
  // Side, border and floating bit change in one step, so OnSizeParent finds the bar docked at the
  // layout below.
  pBar->m_dwStyle = (pBar->m_dwStyle & ~(CBRS_ALIGN_ANY | CBRS_BORDER_ANY | CBRS_FLOATING)) | side | borderFor(side);
  pBar->m_dwLastDock = side;
  AddControlBar(pBar);
  if (bWasVisible) pBar->ShowWindow(SW_SHOWNA);
  RecalcLayout();
}

void CFrameWnd::FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle) {
  if (pBar == nullptr || pBar->m_hWnd == nullptr) return;
  // Upright only when dwStyle names vertical sides and no horizontal one; 0 or a mixture lies
  // flat.
  DWORD orientation = (dwStyle & CBRS_ORIENT_VERT) && !(dwStyle & CBRS_ORIENT_HORZ) ? CBRS_ALIGN_LEFT : CBRS_ALIGN_TOP;
  // Remembered before the side bits are cleared; this is what a later docking without a named side
  // returns to.
  if (!pBar->IsFloating() && (pBar->m_dwStyle & CBRS_ALIGN_ANY)) pBar->m_dwLastDock = pBar->m_dwStyle & CBRS_ALIGN_ANY;
  pBar->m_dwStyle = (pBar->m_dwStyle & ~(CBRS_ALIGN_ANY | CBRS_BORDER_ANY)) | CBRS_FLOATING;
  CSize size = pBar->CalcFixedLayout(FALSE, orientation == CBRS_ALIGN_TOP);
  if (pBar->m_pFloatFrame == nullptr) {
    auto* pFloat = new CFloatFrame(pBar);
    CString title;
    pBar->GetWindowText(title);
    // Starts as the client area the bar needs and is widened by caption and borders, so the bar
    // fits exactly.
    CRect frame(0, 0, size.cx, size.cy);
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    ::AdjustWindowRectEx(&frame, style, FALSE, WS_EX_TOOLWINDOW);
    if (!pFloat->CreateEx(WS_EX_TOOLWINDOW, nullptr, title, style, point.x, point.y, frame.Width(), frame.Height(),
                          m_hWnd, nullptr)) {
      pBar->m_dwStyle &= ~CBRS_FLOATING;
      pBar->m_dwStyle |= pBar->m_dwLastDock;
      return;
    }
    pBar->m_pFloatFrame = pFloat;
    ::SetParent(pBar->m_hWnd, pFloat->m_hWnd);
  }
  pBar->MoveWindow(0, 0, size.cx, size.cy, TRUE);
  pBar->ShowWindow(SW_SHOWNA);
  pBar->m_pFloatFrame->ShowWindow(SW_SHOWNA);
  AddControlBar(pBar);
  RecalcLayout();
}

// ---- the layout of a frame's bars ---------------------------------------------------------------

void CWnd::RepositionBars(UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver, UINT nFlag, LPRECT lpRectParam,
                          LPCRECT lpRectClient, BOOL bStretch) {
  AFX_SIZEPARENTPARAMS layout{};
  layout.bStretch = bStretch;
  if (lpRectClient != nullptr) layout.rect = *lpRectClient;
  else GetClientRect(&layout.rect);
  HWND hWndLeftOver = nullptr;
  // The order of the children decides: an earlier bar gets the full length of its side, a later
  // one what is left. The left-over window is just noted, as its place is known only after the
  // last bar.
  for (HWND hWndChild = ::GetWindow(m_hWnd, GW_CHILD); hWndChild != nullptr;
       hWndChild = ::GetWindow(hWndChild, GW_HWNDNEXT)) {
    UINT nIDC = static_cast<UINT>(::GetDlgCtrlID(hWndChild));
    if (nIDC == nIDLeftOver) hWndLeftOver = hWndChild;
    else if (nIDC >= nIDFirst && nIDC <= nIDLast && FromHandlePermanent(hWndChild) != nullptr)
      ::SendMessageA(hWndChild, WM_SIZEPARENT, 0, reinterpret_cast<LPARAM>(&layout));
  }
  if (nFlag == CWnd_reposQuery) {
    if (lpRectParam != nullptr) *lpRectParam = layout.rect;
    return;
  }
  if (nFlag == CWnd_reposExtra && lpRectParam != nullptr) {
    // Here lpRectParam holds four margins, not a rectangle: margins of 2 turn 0, 28, 640, 480 into
    // 2, 30, 638, 478.
    layout.rect.left += lpRectParam->left;
    layout.rect.top += lpRectParam->top;
    layout.rect.right -= lpRectParam->right;
    layout.rect.bottom -= lpRectParam->bottom;
  }
  if (hWndLeftOver != nullptr) {
    CRect now;
    ::GetWindowRect(hWndLeftOver, &now);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(&now), 2);
    CRect want(layout.rect);
    // Bars and margins may have used up more than there was; the size is then zero, not negative.
    if (want.right < want.left) want.right = want.left;
    if (want.bottom < want.top) want.bottom = want.top;
    if (now != want) ::MoveWindow(hWndLeftOver, want.left, want.top, want.Width(), want.Height(), TRUE);
  }
}

// ---- the states of a window's controls ------------------------------------------------------------

void AfxUpdateDialogControls(CWnd* pWnd, CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
  CCmdUI state;
  for (HWND hWndChild = ::GetWindow(pWnd->m_hWnd, GW_CHILD); hWndChild != nullptr;
       hWndChild = ::GetWindow(hWndChild, GW_HWNDNEXT)) {
    UINT nID = static_cast<UINT>(::GetDlgCtrlID(hWndChild));
    // Static texts usually carry -1, which also shows up as 0xFFFF; they have no command to ask
    // about.
    if (nID == 0 || nID == 0xFFFF || nID == static_cast<UINT>(-1)) continue;  // labels
    BOOL bAutoDisable = bDisableIfNoHndler;
    if (::SendMessageA(hWndChild, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON) {
      DWORD type = static_cast<DWORD>(::GetWindowLongA(hWndChild, GWL_STYLE)) & BS_TYPEMASK;
      // Check boxes and radio buttons that switch themselves work without a command handler, and
      // so does a group box; disabling them for lack of one would make them useless. An update
      // handler can still disable them.
      if (type == BS_AUTOCHECKBOX || type == BS_AUTO3STATE || type == BS_GROUPBOX || type == BS_AUTORADIOBUTTON)
        bAutoDisable = FALSE;
    } else {
      bAutoDisable = FALSE;  // only buttons run commands
    }
    state.m_nID = nID;
    state.m_pOther = CWnd::FromHandle(hWndChild);
    state.DoUpdate(pTarget, bAutoDisable);
  }
}

// ---- dialog bars ------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDialogBar, CControlBar)

BOOL CDialogBar::Create(CWnd* pParentWnd, LPCTSTR lpszTemplateName, UINT nStyle, UINT nID) {
  if (m_hWnd != nullptr || pParentWnd == nullptr) return FALSE;
  m_dwStyle = nStyle & CBRS_ALL;
  HINSTANCE hInst = AfxFindResourceHandle(lpszTemplateName, MAKEINTRESOURCE(5));
  // The hook ties this object to the window while it is being created, so its first messages
  // already arrive here. It is removed at once, or the next window made would be taken for this
  // one.
  AfxHookWindowCreate(this);
  HWND hWnd = ::CreateDialogParamA(hInst, lpszTemplateName, pParentWnd->m_hWnd, AfxDlgProc, 0);
  AfxUnhookWindowCreate();
  if (hWnd == nullptr || m_hWnd != hWnd) {
    // A window that was attached and then died during creation leaves a stale handle, which would
    // block another try at the first test.
    if (m_hWnd != nullptr && !::IsWindow(m_hWnd)) Detach();
    return FALSE;
  }
  // Replaces the template's ID, since RepositionBars picks the bars by theirs.
  SetDlgCtrlID(static_cast<int>(nID));
  CRect rect;
  GetWindowRect(&rect);
  // The template's size is kept because a stretched layout changes the window; measuring it later
  // would give the stretched length.
  m_sizeDefault = rect.Size();
  m_hWndOwner = pParentWnd->m_hWnd;
  if (auto* pFrame = dynamic_cast<CFrameWnd*>(pParentWnd)) pFrame->AddControlBar(this);
  if (nStyle & WS_VISIBLE) ShowWindow(SW_SHOWNA);
  return TRUE;
}

BOOL CDialogBar::Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID) {
  return Create(pParentWnd, MAKEINTRESOURCE(nIDTemplate), nStyle, nID);
}

CSize CDialogBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  // Answers from the kept size, where the base class measures the window as it stands.
  if (bStretch) return bHorz ? CSize(32767, m_sizeDefault.cy) : CSize(m_sizeDefault.cx, 32767);
  return m_sizeDefault;
}

void CDialogBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
  AfxUpdateDialogControls(this, pTarget, bDisableIfNoHndler);
}

BOOL CDialogBar::PreTranslateMessage(MSG* pMsg) {
  // The frame's accelerators first: the dialog keyboard would eat them.
  if (m_pDockSite != nullptr && m_pDockSite->PreTranslateMessage(pMsg)) return TRUE;
  // Other messages skip the dialog keyboard handling. TRUE means IsDialogMessage has dealt with
  // the message, so it must not be dispatched again.
  bool input = (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) ||
               (pMsg->message >= WM_MOUSEFIRST && pMsg->message <= WM_MOUSELAST);
  return input && ::IsDialogMessageA(m_hWnd, pMsg);
}

// CToolBar: the toolbar control as a bar of its frame; its buttons follow
// the command route at idle, and the button under the mouse tells its
// prompt in the frame's status bar.
#include <algorithm>

#include "afx/afxwin.h"
#include "resources/winresrc.h"

// Wraps the Windows toolbar control so that a frame can place it, size it and keep its buttons up
// to date. Create makes the control and joins it to the frame, LoadBitmap hands it the images, and
// SetButtons fills it from an array of command IDs and measures its height. CalcFixedLayout later
// builds the bar's size from that height and the button size. The buttons themselves live in the
// control: the other methods ask it by message, and GetItemID turns an index into a command ID or
// ID_SEPARATOR.
IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

BEGIN_MESSAGE_MAP(CToolBar, CControlBar)
  ON_NOTIFY_REFLECT(TBN_HOTITEMCHANGE, OnHotItemChange)
  ON_MESSAGE(WM_HELPHITTEST, OnHelpHitTest)
END_MESSAGE_MAP()

namespace {

// A button's state set by the command route.
class CToolCmdUI : public CCmdUI {
 public:
  // The control is told of a real change alone, which spares a repaint on every idle pass. The !
  // on both sides compares truth values, so any nonzero result counts as enabled. m_pOther must be
  // a CToolBar, as OnUpdateCmdUI sets it.
  void Enable(BOOL bOn) override {
    m_bEnableChanged = TRUE;
    auto* pToolBar = static_cast<CToolBar*>(m_pOther);
    BOOL enabled = static_cast<BOOL>(pToolBar->SendMessage(TB_ISBUTTONENABLED, m_nID));
    if (!enabled != !bOn) pToolBar->SendMessage(TB_ENABLEBUTTON, m_nID, MAKELPARAM(bOn, 0));
  }
  // 0 is unchecked, 1 checked and 2 indeterminate. For 2 the check is taken off and the
  // indeterminate state put on.
  void SetCheck(int nCheck) override {
    auto* pToolBar = static_cast<CToolBar*>(m_pOther);
    BOOL checked = static_cast<BOOL>(pToolBar->SendMessage(TB_ISBUTTONCHECKED, m_nID));
    if (!checked != !(nCheck == 1)) pToolBar->SendMessage(TB_CHECKBUTTON, m_nID, MAKELPARAM(nCheck == 1, 0));
    pToolBar->SendMessage(TB_INDETERMINATE, m_nID, MAKELPARAM(nCheck == 2, 0));
  }
  // A handler's text is meant for a menu item as well, so the button ignores it.
  void SetText(LPCTSTR) override {}
};

}  // namespace

// The bar can be dragged by the space around its buttons and by its separators: just a point
// inside a real button gives FALSE.
BOOL CToolBar::IsDragPoint(CPoint point) {
  int nCount = static_cast<int>(SendMessage(TB_BUTTONCOUNT));
  for (int i = 0; i < nCount; i++) {
    TBBUTTON button{};
    CRect rect;
    if (!SendMessage(TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&button))) continue;
    if (button.fsStyle & TBSTYLE_SEP) continue;
    if (SendMessage(TB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&rect)) && rect.PtInRect(point))
      return FALSE;
  }
  return TRUE;
}

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
  if (pParentWnd == nullptr || m_hWnd != nullptr) return FALSE;
  m_dwStyle = dwStyle & CBRS_ALL;
  // The CCS styles keep the control from moving or sizing itself along its parent's edge, since
  // the frame lays out its bars.
  DWORD style = BarWindowStyle(dwStyle) | WS_CHILD | CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER;
  if (dwStyle & CBRS_TOOLTIPS) style |= TBSTYLE_TOOLTIPS;
  if (!CWnd::CreateEx(0, TOOLBARCLASSNAMEA, nullptr, style, CRect(0, 0, 0, 0), pParentWnd, nID)) return FALSE;
  // The control must know the structure's size before the first button is added.
  SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON));
  // Its clicks go to the frame even while it floats.
  SendMessage(TB_SETPARENT, reinterpret_cast<WPARAM>(pParentWnd->m_hWnd));
  m_hWndOwner = pParentWnd->m_hWnd;
  if (auto* pFrame = dynamic_cast<CFrameWnd*>(pParentWnd)) pFrame->AddControlBar(this);
  return TRUE;
}

// Before the window exists the sizes are just kept; LoadBitmap sends them again.
void CToolBar::SetSizes(SIZE sizeButton, SIZE sizeImage) {
  m_sizeButton = sizeButton;
  m_sizeImage = sizeImage;
  if (m_hWnd != nullptr) {
    SendMessage(TB_SETBITMAPSIZE, 0, MAKELPARAM(sizeImage.cx, sizeImage.cy));
    SendMessage(TB_SETBUTTONSIZE, 0, MAKELPARAM(sizeButton.cx, sizeButton.cy));
  }
}

// The bitmap is loaded here to learn its width and deleted at once; the control loads its own from
// the same resource. The sizes must be set before the images are added, because the control cuts
// the strip by them.
BOOL CToolBar::LoadBitmap(UINT nIDResource) {
  HINSTANCE hInst = AfxFindResourceHandle(MAKEINTRESOURCE(nIDResource), RT_BITMAP);
  HBITMAP hBitmap = ::LoadBitmapA(hInst, MAKEINTRESOURCE(nIDResource));
  if (hBitmap == nullptr) return FALSE;
  BITMAP bm{};
  ::GetObjectA(hBitmap, sizeof bm, &bm);
  ::DeleteObject(hBitmap);
  SendMessage(TB_SETBITMAPSIZE, 0, MAKELPARAM(m_sizeImage.cx, m_sizeImage.cy));
  SendMessage(TB_SETBUTTONSIZE, 0, MAKELPARAM(m_sizeButton.cx, m_sizeButton.cy));
  TBADDBITMAP add{hInst, nIDResource};
  // A strip 160 wide with images 16 wide holds 10. A width of 0 gives no images rather than a
  // division by zero.
  int nImages = m_sizeImage.cx > 0 ? bm.bmWidth / m_sizeImage.cx : 0;
  return SendMessage(TB_ADDBITMAP, static_cast<WPARAM>(nImages), reinterpret_cast<LPARAM>(&add)) != -1;
}

BOOL CToolBar::SetButtons(const UINT* lpIDArray, int nIDCount) {
  while (SendMessage(TB_BUTTONCOUNT) > 0) SendMessage(TB_DELETEBUTTON, 0);
  // Separators use up no image: for the IDs A, separator, B the buttons get images 0 and 1. The
  // bitmap must therefore follow the order of the real buttons.
  int iImage = 0;
  for (int i = 0; i < nIDCount; i++) {
    TBBUTTON button{};
    if (lpIDArray == nullptr || lpIDArray[i] == ID_SEPARATOR) {
      button.fsStyle = TBSTYLE_SEP;
    } else {
      button.iBitmap = iImage++;
      button.idCommand = static_cast<int>(lpIDArray[i]);
      button.fsState = TBSTATE_ENABLED;
      button.fsStyle = TBSTYLE_BUTTON;
    }
    if (!SendMessage(TB_ADDBUTTONSA, 1, reinterpret_cast<LPARAM>(&button))) return FALSE;
  }
  // Its height as the control lays itself out.
  DWORD style = GetStyle();
  // With CCS_NORESIZE set TB_AUTOSIZE would leave the height alone, so the styles come off for the
  // measurement and are put back afterwards.
  ModifyStyle(CCS_NORESIZE | CCS_NOPARENTALIGN, 0);
  SendMessage(TB_AUTOSIZE);
  CRect rect;
  GetWindowRect(&rect);
  m_nNaturalHeight = rect.Height();
  ::SetWindowLongA(m_hWnd, GWL_STYLE, static_cast<LONG>(style));
  if (m_pDockSite != nullptr) m_pDockSite->DelayRecalcLayout();
  return TRUE;
}

int CToolBar::GetCount() const { return static_cast<int>(SendMessage(TB_BUTTONCOUNT)); }

int CToolBar::CommandToIndex(UINT nIDFind) const { return static_cast<int>(SendMessage(TB_COMMANDTOINDEX, nIDFind)); }

// An index the control does not know gives 0.
UINT CToolBar::GetItemID(int nIndex) const {
  TBBUTTON button{};
  if (!SendMessage(TB_GETBUTTON, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&button))) return 0;
  return (button.fsStyle & TBSTYLE_SEP) ? ID_SEPARATOR : static_cast<UINT>(button.idCommand);
}

CSize CToolBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  int nCount = GetCount();
  DWORD buttonSize = static_cast<DWORD>(SendMessage(TB_GETBUTTONSIZE));
  int cxButton = LOWORD(buttonSize), cyButton = HIWORD(buttonSize);
  // Upright along a side: one button a row.
  BOOL bVertical = !bHorz;
  // The wrap states are rewritten when the direction changes, not on each layout.
  if (bVertical != m_bVertical) {
    m_bVertical = bVertical;
    for (int i = 0; i < nCount; i++) {
      UINT nID = GetItemID(i);
      if (nID == ID_SEPARATOR) continue;
      LRESULT state = SendMessage(TB_GETSTATE, nID);
      state = bVertical ? (state | TBSTATE_WRAP) : (state & ~TBSTATE_WRAP);
      SendMessage(TB_SETSTATE, nID, MAKELPARAM(state, 0));
    }
  }
  if (bHorz) {
    int cy = m_nNaturalHeight > 0 ? m_nNaturalHeight : cyButton + 4;
    int cx = 4;
    // Three buttons 23 wide and one separator make 4 + 3 * 23 + 8 = 81. A stretched bar asks for
    // 32767 instead, more than a frame has to give.
    for (int i = 0; i < nCount; i++) cx += GetItemID(i) == ID_SEPARATOR ? 8 : cxButton;
    return CSize(bStretch ? 32767 : cx, cy);
  }
  int cy = 4;
  for (int i = 0; i < nCount; i++) cy += GetItemID(i) == ID_SEPARATOR ? 8 : cyButton;
  return CSize(cxButton + 4, bStretch ? 32767 : cy);
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
  CToolCmdUI state;
  state.m_pOther = this;
  state.m_nIndexMax = static_cast<UINT>(GetCount());
  for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; state.m_nIndex++) {
    state.m_nID = GetItemID(static_cast<int>(state.m_nIndex));
    if (state.m_nID == ID_SEPARATOR) continue;
    state.DoUpdate(pTarget, bDisableIfNoHndler);
  }
  // Controls placed on the bar as child windows are no toolbar buttons, so they are updated
  // separately.
  AfxUpdateDialogControls(this, pTarget, bDisableIfNoHndler);
}

void CToolBar::OnHotItemChange(NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = 0;
  if (!(m_dwStyle & CBRS_FLYBY) || m_pDockSite == nullptr) return;
  auto* pHot = reinterpret_cast<NMTBHOTITEM*>(pNMHDR);
  // A button's command ID is also the ID of its prompt string. When the mouse leaves the buttons,
  // the idle message returns.
  if ((pHot->dwFlags & HICF_LEAVING) || pHot->idNew <= 0) m_pDockSite->SetMessageText(AFX_IDS_IDLEMESSAGE);
  else m_pDockSite->SetMessageText(static_cast<UINT>(pHot->idNew));
}

LRESULT CToolBar::OnHelpHitTest(WPARAM, LPARAM lParam) {
  // The coordinates are signed 16-bit values: 0xFFFF must become -1, not 65535.
  POINT pt{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  for (int i = 0, n = GetCount(); i < n; i++) {
    UINT nID = GetItemID(i);
    RECT rect;
    if (nID == ID_SEPARATOR || !SendMessage(TB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&rect)))
      continue;
    if (::PtInRect(&rect, pt)) return HID_BASE_COMMAND + nID;
  }
  return 0;
}

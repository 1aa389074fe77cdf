// CStatusBar: the status bar control as a bar of its frame, with panes by
// id: the first shows prompts, the others their command's state (the
// keyboard indicators) as the command route sets it at idle.
#include <algorithm>

#include "afx/afxwin.h"

// Keeps a table of panes with id, style, text width and text, and mirrors it into the Windows
// status bar control. Changes go to the table first and are then sent to the control, either as
// one pane's text or as a whole new division into parts. At idle OnUpdateCmdUI offers each pane
// that is not a separator to the command route through a CStatusCmdUI, whose calls come back as
// changes to that pane. Create must succeed before SetIndicators, which measures text with the
// window's own font.
IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

BEGIN_MESSAGE_MAP(CStatusBar, CControlBar)
  ON_WM_SIZE()
END_MESSAGE_MAP()

namespace {

// A pane's state: shown (its text) or not.
class CStatusCmdUI : public CCmdUI {
 public:
  // Disabling a pane hides its text without losing it, since only the style bit changes. The
  // comparison with the old style matters because SetPaneInfo sends all parts again, and this runs
  // for each command pane at every idle update.
  void Enable(BOOL bOn) override {
    m_bEnableChanged = TRUE;
    auto* pBar = static_cast<CStatusBar*>(m_pOther);
    UINT nID, nStyle;
    int cx;
    pBar->GetPaneInfo(static_cast<int>(m_nIndex), nID, nStyle, cx);
    UINT nNew = bOn ? (nStyle & ~SBPS_DISABLED) : (nStyle | SBPS_DISABLED);
    if (nNew != nStyle) pBar->SetPaneInfo(static_cast<int>(m_nIndex), nID, nNew, cx);
  }
  // A nonzero check state, the indeterminate one included, shows the pane raised.
  void SetCheck(int nCheck) override {
    auto* pBar = static_cast<CStatusBar*>(m_pOther);
    UINT nID, nStyle;
    int cx;
    pBar->GetPaneInfo(static_cast<int>(m_nIndex), nID, nStyle, cx);
    UINT nNew = nCheck ? (nStyle | SBPS_POPOUT) : (nStyle & ~SBPS_POPOUT);
    if (nNew != nStyle) pBar->SetPaneInfo(static_cast<int>(m_nIndex), nID, nNew, cx);
  }
  void SetText(LPCTSTR lpszText) override { static_cast<CStatusBar*>(m_pOther)->SetPaneText(static_cast<int>(m_nIndex), lpszText); }
};

}  // namespace

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
  if (pParentWnd == nullptr || m_hWnd != nullptr) return FALSE;
  m_dwStyle = dwStyle & CBRS_ALL;
  DWORD style = BarWindowStyle(dwStyle) | WS_CHILD;
  // Created with an empty rectangle, so that the control picks its own height for the measurement
  // below.
  if (!CWnd::CreateEx(0, STATUSCLASSNAMEA, nullptr, style, CRect(0, 0, 0, 0), pParentWnd, nID)) return FALSE;
  // The height the control chose; from now on the frame places it.
  CRect rect;
  GetWindowRect(&rect);
  m_nHeight = rect.Height();
  // Set only after the measurement, because with these styles the control would no longer size
  // itself.
  ModifyStyle(0, CCS_NOPARENTALIGN | CCS_NORESIZE);
  m_hWndOwner = pParentWnd->m_hWnd;
  // Only a frame takes the bar into its layout; under another parent the caller has to place it.
  if (auto* pFrame = dynamic_cast<CFrameWnd*>(pParentWnd)) pFrame->AddControlBar(this);
  return TRUE;
}

// Replaces all panes. A string that can't be loaded makes the result FALSE, but its pane is still
// added, so indexes keep matching the caller's array. A null array gives separators only.
BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount) {
  m_panes.clear();
  CClientDC dc(this);
  // Widths must be measured in the font the control draws with, or the texts would not fit their
  // parts.
  CFont* pOld = dc.SelectObject(GetFont());
  BOOL bOK = TRUE;
  for (int i = 0; i < nIDCount; i++) {
    Pane pane{lpIDArray ? lpIDArray[i] : ID_SEPARATOR, SBPS_NORMAL, 0, CString()};
    if (pane.nID != ID_SEPARATOR) {
      if (!AfxLoadStringOrBuiltin(pane.nID, pane.strText)) bOK = FALSE;
      pane.cxText = dc.GetTextExtent(pane.strText).cx;
    } else if (i == 0) {
      // Only a separator in first place stretches; a later one has no text and ends up 10 wide.
      pane.nStyle = SBPS_NOBORDERS | SBPS_STRETCH;
    }
    m_panes.push_back(pane);
  }
  if (pOld) dc.SelectObject(pOld);
  UpdateParts();
  return bOK;
}

void CStatusBar::UpdateParts() {
  if (m_hWnd == nullptr || m_panes.empty()) return;
  CRect client;
  GetClientRect(&client);
  // From the right: each pane as wide as its text (the last one runs to
  // the end), the stretching one takes the rest.
  std::vector<int> ends(m_panes.size());
  // With a right edge of 400 and text widths 30 and 40 after a stretching pane, the last part gets
  // -1 (up to the edge), the middle one ends at 350 and the first at 310.
  int x = client.right;
  for (size_t i = m_panes.size(); i-- > 0;) {
    ends[i] = (i + 1 == m_panes.size()) ? -1 : x;
    if (!(m_panes[i].nStyle & SBPS_STRETCH)) x -= m_panes[i].cxText + 10;
  }
  SendMessage(SB_SETPARTS, m_panes.size(), reinterpret_cast<LPARAM>(ends.data()));
  for (size_t i = 0; i < m_panes.size(); i++) {
    const Pane& pane = m_panes[i];
    // The message takes the part number in the low byte and the drawing type in the bits above it,
    // so the two can be combined.
    int type = (pane.nStyle & SBPS_NOBORDERS) ? SBT_NOBORDERS : (pane.nStyle & SBPS_POPOUT) ? SBT_POPOUT : 0;
    LPCTSTR text = (pane.nStyle & SBPS_DISABLED) ? "" : static_cast<LPCTSTR>(pane.strText);
    SendMessage(SB_SETTEXTA, static_cast<WPARAM>(i) | static_cast<WPARAM>(type), reinterpret_cast<LPARAM>(text));
  }
}

// Gives the first pane with the id; separators share one id, so searching for it finds the
// leftmost.
int CStatusBar::CommandToIndex(UINT nIDFind) const {
  for (size_t i = 0; i < m_panes.size(); i++)
    if (m_panes[i].nID == nIDFind) return static_cast<int>(i);
  return -1;
}

UINT CStatusBar::GetItemID(int nIndex) const {
  return nIndex >= 0 && nIndex < GetCount() ? m_panes[static_cast<size_t>(nIndex)].nID : 0;
}

BOOL CStatusBar::SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate) {
  if (nIndex < 0 || nIndex >= GetCount()) return FALSE;
  Pane& pane = m_panes[static_cast<size_t>(nIndex)];
  CString text = lpszNewText ? lpszNewText : "";
  // Unchanged text sends nothing, which spares the control a redraw.
  if (pane.strText == text) return TRUE;
  pane.strText = text;
  // Without bUpdate the text is only stored and reaches the control with the next UpdateParts. The
  // pane's width is not measured again in either case.
  if (bUpdate && m_hWnd != nullptr) {
    int type = (pane.nStyle & SBPS_NOBORDERS) ? SBT_NOBORDERS : (pane.nStyle & SBPS_POPOUT) ? SBT_POPOUT : 0;
    LPCTSTR shown = (pane.nStyle & SBPS_DISABLED) ? "" : static_cast<LPCTSTR>(pane.strText);
    SendMessage(SB_SETTEXTA, static_cast<WPARAM>(nIndex) | static_cast<WPARAM>(type), reinterpret_cast<LPARAM>(shown));
  }
  return TRUE;
}

CString CStatusBar::GetPaneText(int nIndex) const {
  return nIndex >= 0 && nIndex < GetCount() ? m_panes[static_cast<size_t>(nIndex)].strText : CString();
}

void CStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const {
  if (nIndex < 0 || nIndex >= GetCount()) {
    nID = 0, nStyle = 0, cxWidth = 0;
    return;
  }
  const Pane& pane = m_panes[static_cast<size_t>(nIndex)];
  nID = pane.nID;
  nStyle = pane.nStyle;
  cxWidth = pane.cxText;
}

void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth) {
  if (nIndex < 0 || nIndex >= GetCount()) return;
  Pane& pane = m_panes[static_cast<size_t>(nIndex)];
  pane.nID = nID;
  pane.nStyle = nStyle;
  pane.cxText = cxWidth;
  // A new width moves the parts to its left as well, so the whole bar is divided again.
  UpdateParts();
}

CSize CStatusBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  int cy = m_nHeight > 0 ? m_nHeight : 20;
  if (bHorz) return CSize(bStretch ? 32767 : 200, cy);
  return CSize(200, bStretch ? 32767 : cy);
}

void CStatusBar::OnSize(UINT nType, int cx, int cy) {
  CControlBar::OnSize(nType, cx, cy);
  // Part ends are absolute positions counted back from the right edge, so each new width needs
  // them recomputed.
  UpdateParts();
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
  CStatusCmdUI state;
  state.m_pOther = this;
  state.m_nIndexMax = static_cast<UINT>(GetCount());
  // The index tells CStatusCmdUI which pane to change, so it has to move in step with the id.
  for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; state.m_nIndex++) {
    state.m_nID = m_panes[state.m_nIndex].nID;
    if (state.m_nID == ID_SEPARATOR) continue;
    // A pane nobody answers for stays as it is.
    state.DoUpdate(pTarget, FALSE);
  }
  (void)bDisableIfNoHndler;
}

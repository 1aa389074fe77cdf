// CSplitterWnd, static: a grid of panes with bars between them that the
// user drags.
#include <algorithm>

#include "afx/afxwin.h"

// Splits a window into a fixed grid of child panes and lets the user resize them by dragging the
// bars between. Each row and column keeps an ideal, a minimum and a current size; RecalcLayout
// works out the current sizes from the other two and moves the panes. Painting and hit testing
// walk the same current sizes, so the three walks must agree on where the bars lie. A drag only
// rewrites one ideal size and lays out again. CreateStatic has to come first, because it sizes the
// row and column tables that the other methods index.
IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)

BEGIN_MESSAGE_MAP(CSplitterWnd, CWnd)
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
  ON_WM_SETCURSOR()
END_MESSAGE_MAP()

BOOL CSplitterWnd::CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle, UINT nID) {
  // The limit of 16 also keeps row numbers well below 100, where HitBar starts its codes for
  // columns.
  if (pParentWnd == nullptr || nRows < 1 || nCols < 1 || nRows > 16 || nCols > 16) return FALSE;
  m_nRows = nRows;
  m_nCols = nCols;
  // The tables are filled before the window exists, since a WM_SIZE leads to RecalcLayout, which
  // indexes them by m_nRows and m_nCols.
  m_rowInfo.assign(static_cast<size_t>(nRows), RowColInfo{0, 0, 0});
  m_colInfo.assign(static_cast<size_t>(nCols), RowColInfo{0, 0, 0});
  // A window class takes a system colour as its index plus one, cast to a brush handle.
  LPCTSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, IDC_ARROW),
                                    reinterpret_cast<HBRUSH>(static_cast<ULONG_PTR>(COLOR_BTNFACE + 1)));
  return CreateEx(0, cls, nullptr, dwStyle | WS_CHILD, CRect(0, 0, 0, 0), pParentWnd, nID);
}

// Creates the pane from its runtime class. The size is stored per column and per row, so the last
// view created in a row sets that row's ideal height, and likewise for columns; minimum sizes are
// left alone.
BOOL CSplitterWnd::CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext) {
  if (row < 0 || row >= m_nRows || col < 0 || col >= m_nCols || pViewClass == nullptr) return FALSE;
  CObject* pObject = pViewClass->CreateObject();
  CWnd* pWnd = dynamic_cast<CWnd*>(pObject);
  // Null here means that nothing was created or that the object is no window; deleting a null
  // pointer does nothing.
  if (pWnd == nullptr) {
    delete pObject;
    return FALSE;
  }
  m_colInfo[static_cast<size_t>(col)].nIdealSize = sizeInit.cx;
  m_rowInfo[static_cast<size_t>(row)].nIdealSize = sizeInit.cy;
  // Works on a copy, so that setting the view class does not change the caller's context.
  CCreateContext context;
  if (pContext != nullptr) context = *pContext;
  context.m_pNewViewClass = pViewClass;
  // The empty rectangle is provisional, as RecalcLayout places the pane. The child id is what
  // GetPane later finds it by.
  if (!pWnd->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this,
                    static_cast<UINT>(IdFromRowCol(row, col)), &context))
    return FALSE;  // the view deleted itself
  // The first pane is the frame's active view until another is chosen.
  if (row == 0 && col == 0) {
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame != nullptr && pFrame->GetActiveView() == nullptr && pWnd->IsKindOf(RUNTIME_CLASS(CView)))
      pFrame->SetActiveView(static_cast<CView*>(pWnd), FALSE);
  }
  RecalcLayout();
  return TRUE;
}

// No table of panes is kept: the child id computed from row and column is the only link. A cell
// without a view gives null, which RecalcLayout allows for.
CWnd* CSplitterWnd::GetPane(int row, int col) const {
  if (row < 0 || row >= m_nRows || col < 0 || col >= m_nCols) return nullptr;
  return CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, IdFromRowCol(row, col)));
}

// Only stores the sizes; they show after the next RecalcLayout. For the last row the ideal size
// has no effect, but the minimum does.
void CSplitterWnd::SetRowInfo(int row, int cyIdeal, int cyMin) {
  if (row < 0 || row >= m_nRows) return;
  m_rowInfo[static_cast<size_t>(row)].nIdealSize = cyIdeal;
  m_rowInfo[static_cast<size_t>(row)].nMinSize = cyMin;
}

void CSplitterWnd::SetColumnInfo(int col, int cxIdeal, int cxMin) {
  if (col < 0 || col >= m_nCols) return;
  m_colInfo[static_cast<size_t>(col)].nIdealSize = cxIdeal;
  m_colInfo[static_cast<size_t>(col)].nMinSize = cxMin;
}

// The current height is the one from the last layout, so it is 0 for a row that was hidden. A row
// out of range gives 0 for both values.
void CSplitterWnd::GetRowInfo(int row, int& cyCur, int& cyMin) const {
  cyCur = cyMin = 0;
  if (row < 0 || row >= m_nRows) return;
  cyCur = m_rowInfo[static_cast<size_t>(row)].nCurSize;
  cyMin = m_rowInfo[static_cast<size_t>(row)].nMinSize;
}

void CSplitterWnd::GetColumnInfo(int col, int& cxCur, int& cxMin) const {
  cxCur = cxMin = 0;
  if (col < 0 || col >= m_nCols) return;
  cxCur = m_colInfo[static_cast<size_t>(col)].nCurSize;
  cxMin = m_colInfo[static_cast<size_t>(col)].nMinSize;
}

namespace {

// Each row (or column) at its ideal size, the last one taking what is left;
// a pane below its minimum shows nothing.
void layoutLine(std::vector<CSplitterWnd::RowColInfo>& info, int total, int bar) {
  // With total 300, bar 4 and ideals 100 and 80 before a last pane: 100 leaves 196, 80 leaves 112,
  // and the last pane gets 112.
  int left = total;
  for (size_t i = 0; i < info.size(); i++) {
    bool last = i + 1 == info.size();
    int size = last ? left : std::min(info[i].nIdealSize, left);
    // The ideal size is not touched, so a hidden pane comes back once there is room. Its bar is
    // still subtracted below, as the painting code also counts it.
    if (size < info[i].nMinSize) size = 0;
    info[i].nCurSize = std::max(0, size);
    left -= info[i].nCurSize + (last ? 0 : bar);
    if (left < 0) left = 0;
  }
}

}  // namespace

void CSplitterWnd::RecalcLayout() {
  if (m_hWnd == nullptr) return;
  CRect client;
  GetClientRect(&client);
  layoutLine(m_rowInfo, client.Height(), m_cySplitter);
  layoutLine(m_colInfo, client.Width(), m_cxSplitter);
  int y = 0;
  for (int row = 0; row < m_nRows; row++) {
    int x = 0;
    int cy = m_rowInfo[static_cast<size_t>(row)].nCurSize;
    for (int col = 0; col < m_nCols; col++) {
      int cx = m_colInfo[static_cast<size_t>(col)].nCurSize;
      // An empty cell is skipped, but x still advances, so its neighbours keep their places.
      if (CWnd* pPane = GetPane(row, col)) pPane->MoveWindow(x, y, cx, cy, TRUE);
      x += cx + m_cxSplitter;
    }
    y += cy + m_cySplitter;
  }
  Invalidate(TRUE);
}

void CSplitterWnd::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  RecalcLayout();
}

void CSplitterWnd::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  // The bars in the face colour with a raised edge.
  int y = 0;
  // Bars lie only between panes, so three rows have two bars.
  for (int row = 0; row + 1 < m_nRows; row++) {
    y += m_rowInfo[static_cast<size_t>(row)].nCurSize;
    CRect bar(client.left, y, client.right, y + m_cySplitter);
    dc.FillSolidRect(&bar, ::GetSysColor(COLOR_BTNFACE));
    dc.DrawEdge(&bar, EDGE_RAISED, BF_TOP | BF_BOTTOM);
    y += m_cySplitter;
  }
  int x = 0;
  for (int col = 0; col + 1 < m_nCols; col++) {
    x += m_colInfo[static_cast<size_t>(col)].nCurSize;
    CRect bar(x, client.top, x + m_cxSplitter, client.bottom);
    dc.FillSolidRect(&bar, ::GetSysColor(COLOR_BTNFACE));
    dc.DrawEdge(&bar, EDGE_RAISED, BF_LEFT | BF_RIGHT);
    x += m_cxSplitter;
  }
}

// Returns the row number above a horizontal bar, 100 plus the column number left of a vertical
// bar, or -1. Rows are tried first, so where two bars cross the row wins. With a first row of 100
// and a bar of 4, y from 100 to 103 hits row 0 and 104 does not.
int CSplitterWnd::HitBar(CPoint point) const {
  int y = 0;
  for (int row = 0; row + 1 < m_nRows; row++) {
    y += m_rowInfo[static_cast<size_t>(row)].nCurSize;
    if (point.y >= y && point.y < y + m_cySplitter) return row;
    y += m_cySplitter;
  }
  int x = 0;
  for (int col = 0; col + 1 < m_nCols; col++) {
    x += m_colInfo[static_cast<size_t>(col)].nCurSize;
    if (point.x >= x && point.x < x + m_cxSplitter) return 100 + col;
    x += m_cxSplitter;
  }
  return -1;
}

void CSplitterWnd::OnLButtonDown(UINT, CPoint point) {
  m_nTracking = HitBar(point);
  if (m_nTracking < 0) return;
  bool column = m_nTracking >= 100;
  const RowColInfo& info = column ? m_colInfo[static_cast<size_t>(m_nTracking - 100)] : m_rowInfo[static_cast<size_t>(m_nTracking)];
  m_nTrackStart = column ? point.x : point.y;
  // Starts from the size on screen, as the ideal size may be larger than what the layout could
  // give.
  m_nTrackSize = info.nCurSize;
  // Capture keeps the mouse messages coming here while the pointer is over a pane or outside the
  // window.
  SetCapture();
}

void CSplitterWnd::OnMouseMove(UINT, CPoint point) {
  if (m_nTracking < 0 || ::GetCapture() != m_hWnd) return;
  bool column = m_nTracking >= 100;
  RowColInfo& info = column ? m_colInfo[static_cast<size_t>(m_nTracking - 100)] : m_rowInfo[static_cast<size_t>(m_nTracking)];
  // Measured from the start of the drag and not from the previous move, so clamping at 0 does not
  // add up. Pressed at 200 on a pane of 120, a move to 230 gives 150.
  info.nIdealSize = std::max(0, m_nTrackSize + (column ? point.x : point.y) - m_nTrackStart);
  RecalcLayout();
}

void CSplitterWnd::OnLButtonUp(UINT, CPoint) {
  if (m_nTracking >= 0 && ::GetCapture() == m_hWnd) ::ReleaseCapture();
  m_nTracking = -1;
}

BOOL CSplitterWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  // The message also comes up from child panes, with pWnd naming the child; those go to the base
  // class.
  if (pWnd == this && nHitTest == HTCLIENT) {
    CPoint pt;
    ::GetCursorPos(&pt);
    ScreenToClient(&pt);
    int bar = HitBar(pt);
    if (bar >= 0) {
      ::SetCursor(::LoadCursorA(nullptr, bar >= 100 ? IDC_SIZEWE : IDC_SIZENS));
      return TRUE;
    }
  }
  return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

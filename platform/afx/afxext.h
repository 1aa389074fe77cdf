// Control bars (toolbars, status bars, dialog bars) docked along a frame's
// sides or floating in a small frame of their own, static splitter windows
// and the rubber-band tracker.
#pragma once

#include "afx/afxcmn.h"
#include "afx/afxdlgs.h"
#include "afx/afxdoc.h"

// WM_SIZEPARENT's record: the frame's client area left so far, which each
// bar takes its side from.
struct AFX_SIZEPARENTPARAMS {
  RECT rect;
  SIZE sizeTotal;
  BOOL bStretch;
};

class CControlBar : public CWnd {
  DECLARE_DYNAMIC(CControlBar)
 public:
  CControlBar() = default;
  ~CControlBar() override;

  // The sides the bar may dock on (CBRS_ALIGN_*).
  void EnableDocking(DWORD dwDockStyle);
  BOOL IsFloating() const { return (m_dwStyle & CBRS_FLOATING) != 0; }
  BOOL IsVisible() const;
  DWORD GetBarStyle() const { return m_dwStyle; }
  void SetBarStyle(DWORD dwStyle) { m_dwStyle = dwStyle; }
  CFrameWnd* GetDockingFrame() const { return m_pDockSite; }
  // The bar's size docked along a side (bHorz: top or bottom), bStretch
  // across the whole side.
  virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz);
  // Sets its buttons', panes' or controls' states from the command route
  // (pTarget, the frame).
  virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) = 0;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void PostNcDestroy() override;

  afx_msg LRESULT OnSizeParent(WPARAM, LPARAM lParam);
  afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  // A press on a docked bar (not on one of its buttons) drags it: let go
  // near a side of the frame it may dock on, it docks there; elsewhere it
  // floats where it was let go. Escape or the right button leave it.
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  // Whether a press at point (client coordinates) drags the bar rather
  // than pressing something on it.
  virtual BOOL IsDragPoint(CPoint point);

  DWORD m_dwStyle = 0;       // CBRS_* of the bar
  DWORD m_dwDockStyle = 0;   // where it may dock
  CFrameWnd* m_pDockSite = nullptr;
  CWnd* m_pFloatFrame = nullptr;  // the small frame while floating
  DWORD m_dwLastDock = 0;    // the side it was docked on
  BOOL m_bAutoDelete = FALSE;

 protected:
  // The window styles of a bar for its CBRS_ styles.
  static DWORD BarWindowStyle(DWORD dwStyle);
  // The mouse's own loop of a drag from ptStart (screen coordinates).
  void DragToDock(CPoint ptStart);

  DECLARE_MESSAGE_MAP()
};

class CToolBar : public CControlBar {
  DECLARE_DYNAMIC(CToolBar)
 public:
  BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT nID = AFX_IDW_TOOLBAR);
  // The buttons' pictures: a strip of 16x15 (or SetSizes) images.
  BOOL LoadBitmap(UINT nIDResource);
  void SetSizes(SIZE sizeButton, SIZE sizeImage);
  // The buttons by command id, ID_SEPARATOR for a gap; the pictures in
  // order for the others.
  BOOL SetButtons(const UINT* lpIDArray, int nIDCount);
  int CommandToIndex(UINT nIDFind) const;
  UINT GetItemID(int nIndex) const;
  int GetCount() const;
  CToolBarCtrl& GetToolBarCtrl() const { return *const_cast<CToolBarCtrl*>(reinterpret_cast<const CToolBarCtrl*>(this)); }
  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
  BOOL IsDragPoint(CPoint point) override;  // not on a button

  afx_msg void OnHotItemChange(NMHDR* pNMHDR, LRESULT* pResult);
  // Help mode's question: the command of the button at the point (client
  // coordinates in lParam) as HID_BASE_COMMAND + its id, 0 elsewhere.
  afx_msg LRESULT OnHelpHitTest(WPARAM wParam, LPARAM lParam);

  CSize m_sizeButton{23, 22};
  CSize m_sizeImage{16, 15};
  int m_nNaturalHeight = 0;
  BOOL m_bVertical = FALSE;

  DECLARE_MESSAGE_MAP()
};

class CStatusBar : public CControlBar {
  DECLARE_DYNAMIC(CStatusBar)
 public:
  BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT nID = AFX_IDW_STATUS_BAR);
  // The panes: ID_SEPARATOR for the first, stretching one; the others show
  // their string's text (the keyboard indicators) and are as wide as it.
  BOOL SetIndicators(const UINT* lpIDArray, int nIDCount);
  int CommandToIndex(UINT nIDFind) const;
  UINT GetItemID(int nIndex) const;
  int GetCount() const { return static_cast<int>(m_panes.size()); }
  BOOL SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate = TRUE);
  CString GetPaneText(int nIndex) const;
  void GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const;
  void SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth);
  CStatusBarCtrl& GetStatusBarCtrl() const {
    return *const_cast<CStatusBarCtrl*>(reinterpret_cast<const CStatusBarCtrl*>(this));
  }
  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

  afx_msg void OnSize(UINT nType, int cx, int cy);

  struct Pane {
    UINT nID;
    UINT nStyle;
    int cxText;
    CString strText;
  };
  std::vector<Pane> m_panes;
  int m_nHeight = 0;

 protected:
  void UpdateParts();

  DECLARE_MESSAGE_MAP()
};

// Pane styles.
#define SBPS_NORMAL 0x0000
#define SBPS_NOBORDERS 0x0100
#define SBPS_POPOUT 0x0200
#define SBPS_DISABLED 0x04000000
#define SBPS_STRETCH 0x08000000

// A bar made from a dialog template (a child dialog): its controls talk to
// the frame, and their states follow the command route at idle.
class CDialogBar : public CControlBar {
  DECLARE_DYNAMIC(CDialogBar)
 public:
  BOOL Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID);
  BOOL Create(CWnd* pParentWnd, LPCTSTR lpszTemplateName, UINT nStyle, UINT nID);
  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  CSize m_sizeDefault;  // the template's size
};

// The states of a window's controls from the command route: each control
// with an id is asked like a menu item; buttons nobody handles are
// disabled when bDisableIfNoHndler.
void AfxUpdateDialogControls(CWnd* pWnd, CCmdTarget* pTarget, BOOL bDisableIfNoHndler);

// A static splitter: a grid of panes (views or other windows) of fixed
// rows and columns, with bars between them that the user drags.
class CSplitterWnd : public CWnd {
  DECLARE_DYNAMIC(CSplitterWnd)
 public:
  BOOL CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle = WS_CHILD | WS_VISIBLE,
                    UINT nID = AFX_IDW_PANE_FIRST);
  // A view of the class in pane (row, col).
  virtual BOOL CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext);
  int GetRowCount() const { return m_nRows; }
  int GetColumnCount() const { return m_nCols; }
  CWnd* GetPane(int row, int col) const;
  // The pane's child id: AFX_IDW_PANE_FIRST + row * 16 + col.
  int IdFromRowCol(int row, int col) const { return AFX_IDW_PANE_FIRST + row * 16 + col; }
  void SetRowInfo(int row, int cyIdeal, int cyMin);
  void SetColumnInfo(int col, int cxIdeal, int cxMin);
  void GetRowInfo(int row, int& cyCur, int& cyMin) const;
  void GetColumnInfo(int col, int& cxCur, int& cxMin) const;
  virtual void RecalcLayout();

  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);

  struct RowColInfo {
    int nMinSize;
    int nIdealSize;
    int nCurSize;
  };
  int m_nRows = 0;
  int m_nCols = 0;
  std::vector<RowColInfo> m_rowInfo;
  std::vector<RowColInfo> m_colInfo;
  int m_cxSplitter = 7;
  int m_cySplitter = 7;

 protected:
  // The bar under a point: a row's bottom (>= 0) or a column's right
  // (>= 100), -1 for none.
  int HitBar(CPoint point) const;
  int m_nTracking = -1;
  int m_nTrackStart = 0;
  int m_nTrackSize = 0;

  DECLARE_MESSAGE_MAP()
};

// A rectangle the user draws or moves with the mouse.
class CRectTracker {
 public:
  enum StyleFlags { solidLine = 1, dottedLine = 2, hatchedBorder = 4, resizeInside = 8, resizeOutside = 16,
                    hatchInside = 32 };
  CRectTracker() = default;
  CRectTracker(LPCRECT lpSrcRect, UINT nStyle) : m_rect(lpSrcRect), m_nStyle(nStyle) {}
  virtual ~CRectTracker() = default;

  // Draws a rubber band from point while the left button is held (its
  // own loop: the mouse is captured); the rectangle goes to m_rect,
  // normalised. FALSE when Escape or the right button cancelled it, or it
  // stayed empty. bAllowInvert keeps the sign of a band drawn up or left.
  BOOL TrackRubberBand(CWnd* pWnd, CPoint point, BOOL bAllowInvert = TRUE);
  void Draw(CDC* pDC) const;
  // The band's outline as it moves (XOR, drawn twice to erase).
  virtual void DrawTrackerRect(LPCRECT lpRect, CWnd* pWndClipTo, CDC* pDC, CWnd* pWnd);
  virtual void AdjustRect(int nHandle, LPRECT lpRect);
  void GetTrueRect(LPRECT lpTrueRect) const;

  CRect m_rect;
  UINT m_nStyle = solidLine;
  CSize m_sizeMin{4, 4};
};

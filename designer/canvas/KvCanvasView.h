// The scrolling view a workflow graph is shown and edited on (MM_LOENGLISH:
// 0.01 inch, y up; the graph lies at x >= 0, y <= 0). Step nodes are its
// child windows; it draws the routes, the page-break lines, tracks the
// rubber band and route hits on the empty canvas, keeps the active pane,
// and is both the source and the target of drags of steps in the format
// "Velmora1.0".
#pragma once

#include <memory>

#include "afx/afxdoc.h"
#include "afx/afxgdi.h"
#include "afx/afxole.h"

class KvServerDoc;
class KvServerItem;
class KvUIWflRoute;
class KvUIWflStep;

class KvCanvasView : public CScrollView {
  DECLARE_DYNCREATE(KvCanvasView)

 public:
  static constexpr UINT IDC_MOVE = 11410;
  static constexpr UINT IDC_ROUTE_DRAW = 11411;
  static constexpr UINT IDC_ROUTE = 11438;
  static constexpr int LINE_SIZE = 60;

  KvCanvasView();
  ~KvCanvasView() override;

  KvServerDoc* getDocument() const;

  // ---- own operations, in the order derived views override them
  virtual void loadDragItem(COleDataObject* data);
  virtual void readDragItem(COleDataObject* data);
  // Drags the nodes from the press at screenPoint; the drop's effect,
  // DROPEFFECT_NONE when the pointer was let go inside the start square.
  virtual DROPEFFECT beginDrag(CObArray& nodes, CPoint screenPoint);
  virtual void spareHook(int);
  virtual void onRouteZonePressed(KvUIWflStep* node);
  virtual void onRouteContextMenu(int x, int y, KvUIWflRoute* route);
  virtual void onCanvasContextMenu(UINT flags, int x, int y);
  virtual void printGraphPage(CDC* dc, CPrintInfo* info);
  virtual void printReportSection1(CDC* dc, CPrintInfo* info, BOOL draw);
  virtual void printReportSection2(CDC* dc, CPrintInfo* info, BOOL draw);
  virtual void printReportSection3(CDC* dc, CPrintInfo* info, BOOL draw);
  virtual void confirmNewStep(KvUIWflStep* node);
  virtual void trackRoute(CPoint point);
  virtual void finishRoute(CPoint point);

  // A client DC of the view prepared with its mapping (the scroll position
  // of now), kept for the view's life: conversions between client pixels
  // and logical units without a DC of their own each.
  CDC* mappingDC();

  void setScrollSizes(CSize total);
  // Page: two thirds of the client area; line: 60 by 60; the document's
  // extent when it has one.
  void updateScrollSizes();
  HBRUSH getBackgroundBrush();
  COLORREF getBackgroundColor();
  // The designer view's colour, set before the window is made.
  void setBackground(COLORREF colour);
  static void setActivePane(CWnd* pane);
  static BOOL isCanvasActive();
  void growExtentForDrag();
  void keepDragInsideOrigin(CPoint& point);
  void refreshAfterDrop();
  // The page-break grid: page size (logical) and how many rows and columns
  // of pages the graph takes.
  virtual void recalcPageBreaks();
  BOOL isDrawingRoute() const { return m_drawingRoute; }
  void setDrawingRoute(BOOL drawing) { m_drawingRoute = drawing; }
  KvServerItem* getDragItem() const { return m_dragItem; }

  // The canvas paints around its node windows, never over them.
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL IsSelected(const CObject* pDocItem) const override;
  BOOL OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll = TRUE) override;
  DROPEFFECT OnDragEnter(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
  DROPEFFECT OnDragOver(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
  void OnDragLeave() override;
  BOOL OnDrop(COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) override;
  void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
  void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
  void OnDraw(CDC* pDC) override;

 protected:
  // The drag's own description of the dragged group.
  BOOL fromThisDocument() const;
  void drawPageBreaks(CDC* dc);
  CSize pixelsToLogical(CSize size);
  CSize logicalToPixels(CSize size);

  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnMButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnParentNotify(UINT message, LPARAM lParam);

  std::unique_ptr<CClientDC> m_mappingDC;
  COleDropTarget m_dropTarget;
  DROPEFFECT m_lastEffect = DROPEFFECT_NONE;
  CSize m_dragSize;    // pixels
  CSize m_dragOffset;  // pixels
  KvServerItem* m_dragItem = nullptr;
  CPoint m_lastDragPoint;  // logical
  BOOL m_drawingRoute = FALSE;
  CBrush* m_backgroundBrush = nullptr;
  COLORREF m_backgroundColour = 0;
  BOOL m_backgroundSet = FALSE;
  CSize m_pageScroll;
  CSize m_lineScroll{LINE_SIZE, LINE_SIZE};
  CSize m_page{850, 1100};
  int m_pageRows = 1;
  int m_pageColumns = 1;

  DECLARE_MESSAGE_MAP()
};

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
#include "canvas/KvPrintFlow.h"

class CPrintDialog;
class KvServerDoc;
class KvServerItem;
class KvAgentInfo;
class KvAttachSecurityMgr;
class KvSecurityOption;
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
  // of pages the graph takes (updatePageBreaks).
  virtual void recalcPageBreaks();

  // ---- printing: the graph cut into pages, then three report sections
  // whose content the derived view prints through the layout services.
  static constexpr int MARGIN_LEFT = 50;
  static constexpr int MARGIN_RIGHT = 50;
  static constexpr int MARGIN_TOP = 75;
  static constexpr int MARGIN_BOTTOM = 75;
  static constexpr int INDENT = 50;
  static constexpr int REPORT_ICON = 25;
  enum Section { SECTION_GRAPH, SECTION_1, SECTION_2, SECTION_3 };

  // A printer DC of the application's default printer, kept until released;
  // FALSE without a default printer.
  BOOL getPrinterDC();
  void releasePrinterDC();
  // The printable page less the margins (W x H); FALSE (0 x 0) without a
  // printer.
  BOOL computePageSize();
  // Page size, the graph's grid of pages and the page-break lines.
  void updatePageBreaks();
  // Measures the sections' page ranges and the total page count.
  void layoutReport(CPrintInfo* info);
  void createPrintFonts();
  void setSection(Section section, BOOL on) { m_sections[section] = on; }
  BOOL isSectionOn(Section section) const { return m_sections[section]; }
  // Printing with the print-without-dialog flag set: the default printer,
  // every page.
  void printWithoutDialog();
  void setPrintWithoutDialog(BOOL on) { m_printWithoutDialog = on; }
  CSize getPageSize() const { return m_pageSize; }
  CSize getGraphGrid() const { return CSize(m_graphColumns, m_graphRows); }
  CSize getScreenGrid() const { return CSize(m_pageColumns, m_pageRows); }
  int getGraphPageCount() const { return m_sections[SECTION_GRAPH] ? m_graphColumns * m_graphRows : 0; }
  // First and last page of a report section (1 to 3); -1 between jobs.
  int getSectionFirst(int section) const { return m_sectionFirst[section - 1]; }
  int getSectionLast(int section) const { return m_sectionLast[section - 1]; }
  int getTotalPages() const { return m_totalPages; }
  BOOL isMeasuring() const { return m_measuring; }
  const CTime& getPrintTime() const { return m_printTime; }
  CFont* getTextFont() { return &m_textFont; }
  CFont* getHeadingFont() { return &m_headingFont; }
  CFont* getBoldHeadingFont() { return &m_boldHeadingFont; }
  // The flow of the section being printed or measured.
  KvPrintFlow& getFlow() { return m_flow; }
  // Where a section's flow begins on the page being printed.
  int flowTop() const { return m_flow.pageTop(); }

  // ---- layout services of the section printers: a block at a position,
  // its rectangle returned in rect, drawn only when draw is TRUE.
  void drawTextBlock(CDC* dc, const CString& text, int x, int y, CRect& rect, BOOL draw, UINT flags = DT_LEFT);
  void drawStringId(CDC* dc, UINT id, int x, int y, CRect& rect, BOOL draw, UINT flags = DT_LEFT);
  // Line by line, the flow moving on after each line.
  void drawMultiline(CDC* dc, const CString& text, int x, int y, CRect& rect, BOOL draw, UINT flags = DT_LEFT);
  void drawIcon(CDC* dc, UINT iconId, CPoint position, int w, int h, CRect& rect, BOOL draw);
  void drawBitmap(CDC* dc, CBitmap* bitmap, CPoint position, int w, int h, CRect& rect, BOOL draw);
  void drawCheckBox(CDC* dc, const CString& text, BOOL on, CPoint position, CRect& rect, BOOL draw);
  void drawStringIdCheckBox(CDC* dc, UINT id, BOOL on, CPoint position, CRect& rect, BOOL draw);
  // View, edit and delete side by side; nothing without an option.
  void drawSecurityOption(CDC* dc, const KvSecurityOption* option, CPoint position, CRect& rect, BOOL draw);
  // A line of an icon (at the report icon size) and a text right of it,
  // centred on the icon.
  void drawIconLine(CDC* dc, UINT iconId, const CString& text, CPoint position, CRect& rect, BOOL draw);
  void drawBitmapLine(CDC* dc, CBitmap* bitmap, const CString& text, CPoint position, CRect& rect, BOOL draw);
  // Each attachment record (KvAttachmentRecord) in order: its icon and its
  // name in lower case, then, one indent further, the access option the
  // map holds under its key. The flow moves on after each line; rect
  // receives the last line's rectangle.
  void drawAttachments(CDC* dc, const CObArray& attachments, KvAttachSecurityMgr* security, int x, int y, CRect& rect,
                       BOOL draw);
  // The heading 11783, then, one indent further and when the agent has a
  // label, its picture (bitmap 10108 when it has none that loads) and its
  // label. The flow moves on after each line, as above.
  void drawAgent(CDC* dc, const KvAgentInfo* agent, CPoint position, CRect& rect, BOOL draw);
  BOOL keepTogether(CPoint& position, CRect& rect);
  void advancePage(CRect& rect);
  // Steps by name, routes by their target's name, case-insensitively;
  // from ends empty.
  static void sortByName(CObArray& from, CObArray& to);
  static void sortRoutesByTarget(CObArray& from, CObArray& to);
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
  BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
  void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
  void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;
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
  // Printing.
  void runSection(int section, CDC* dc, CPrintInfo* info, BOOL draw);
  std::unique_ptr<CPrintDialog> m_printSettings;
  std::unique_ptr<CDC> m_printerDC;
  CSize m_pageSize{0, 0};
  int m_pageRows = 0;
  int m_pageColumns = 0;
  int m_graphRows = 0;
  int m_graphColumns = 0;
  BOOL m_sections[4] = {TRUE, TRUE, TRUE, TRUE};
  int m_sectionFirst[3] = {-1, -1, -1};
  int m_sectionLast[3] = {-1, -1, -1};
  int m_totalPages = -1;
  BOOL m_measuring = FALSE;
  BOOL m_printWithoutDialog = FALSE;
  CTime m_printTime;
  KvPrintFlow m_flow;
  CFont m_textFont;
  CFont m_headingFont;
  CFont m_boldHeadingFont;

  DECLARE_MESSAGE_MAP()
};

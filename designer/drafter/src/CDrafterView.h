// The designer's editing view of its workflow: the graph canvas with what
// the designer adds to it. A route is drawn with the mouse from a node's
// outer quarter to another node; the canvas and its routes have context
// menus and help by the point; steps go through the clipboard (cut, copy,
// paste at the scroll origin or where the menu was asked for); a step just
// made from an address-book entry is confirmed; the background colour comes
// from the author's setting.
#pragma once

#include "afx/afxgdi.h"
#include "canvas/KvCanvasView.h"

class CDrafterDoc;
class KvUIWflRoute;
class KvUIWflStep;

class CDrafterView : public KvCanvasView {
  DECLARE_DYNCREATE(CDrafterView)
 public:
  // Help contexts of the canvas's points: a route with responses, one
  // without, anything else.
  static constexpr DWORD HELP_ROUTE_WITH_RESPONSES = 112597;
  static constexpr DWORD HELP_ROUTE = 112598;
  static constexpr DWORD HELP_CANVAS = 100000;

  CDrafterView();

  CDrafterDoc* GetDocument() const;
  void OnDraw(CDC* pDC) override;
  void OnInitialUpdate() override;

  void onRouteZonePressed(KvUIWflStep* node) override;
  void onRouteContextMenu(int x, int y, KvUIWflRoute* route) override;
  void onCanvasContextMenu(UINT flags, int x, int y) override;
  void confirmNewStep(KvUIWflStep* node) override;
  void trackRoute(CPoint point) override;
  void finishRoute(CPoint point) override;
  // The printed report after the graph (CDrafterViewPrint.cpp).
  void printReportSection1(CDC* dc, CPrintInfo* info, BOOL draw) override;
  void printReportSection2(CDC* dc, CPrintInfo* info, BOOL draw) override;
  void printReportSection3(CDC* dc, CPrintInfo* info, BOOL draw) override;

  // The first route of the document hit at the client point, or none.
  KvUIWflRoute* routeAt(CPoint point);
  // The help context of a client point.
  DWORD helpContextAt(CPoint point);
  // The selected user steps to the clipboard; FALSE when that failed.
  BOOL copySelection();
  // The clipboard's steps added at the client point; FALSE when it holds
  // none (the document stays as it was).
  BOOL pasteAt(CPoint point);
  // A parsed background setting ("%lx"); `colour` unchanged for a text that
  // is no hexadecimal number.
  static BOOL parseColour(const CString& text, COLORREF& colour);

 protected:
  // The rubber-band line from routeStart to routeEnd, drawn inverting, so
  // a second drawing takes it away.
  void drawRubberBand();
  // Marks the document changed, lays the canvas out again and updates every
  // view after the steps changed.
  void refresh();
  void setModified();
  // The point where the line from the start (client pixels) to `point`
  // leaves the client area.
  CPoint clipToClient(CPoint start, CPoint point);
  void showContextMenu(UINT menuId, int x, int y);

  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  afx_msg LRESULT OnHelpHitTest(WPARAM, LPARAM lParam);
  afx_msg void OnEditCut();
  afx_msg void OnEditCopy();
  afx_msg void OnEditPaste();
  afx_msg void OnPasteHere();
  afx_msg void OnUpdateSelectionCommand(CCmdUI* pCmdUI);
  afx_msg void OnUpdatePaste(CCmdUI* pCmdUI);
  afx_msg void OnContextHelp();
  afx_msg void OnStepHelp(UINT nID);
  // The whole workflow on the default printer, without the print dialog.
  afx_msg void OnPrintAll();

  KvUIWflStep* routeSource = nullptr;
  KvUIWflStep* routeTarget = nullptr;
  CPen rubberPen;
  CPoint routeStart;  // logical
  CPoint routeEnd;    // logical
  CPoint contextPoint;
  DWORD contextHelpId = HELP_CANVAS;

  DECLARE_MESSAGE_MAP()
};

// A route of the workflow on the canvas: the route record's dependent view
// object. It lays out the line between its two step nodes, draws it with a
// filled arrowhead in the pen of its state, answers hit tests and shows the
// route's responses in a small list box on the canvas.
#pragma once

#include <vector>

#include "afx/afx.h"
#include "afx/afxctl.h"
#include "afx/afxgdi.h"

class CDC;
class KvCanvasView;
class KvServerDoc;
class KvTwayRouteData;
class KvUIWflRoute;
class KvUIWflStep;

// The responses of a route, sorted, owner-drawn, on the canvas.
class KvRouteRespListBox : public CListBox {
  DECLARE_DYNAMIC(KvRouteRespListBox)

 public:
  KvRouteRespListBox() = default;
  ~KvRouteRespListBox() override;

  void setRoute(KvUIWflRoute* route) { m_route = route; }
  KvUIWflRoute* getRoute() const { return m_route; }
  // Takes the string over and adds it as an item.
  virtual void addResponse(CString* response);
  virtual void printDraw(CDC* dc);

  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
  int CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct) override;
  void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;

  BOOL m_drawOnCanvasColour = FALSE;

 protected:
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  afx_msg LRESULT OnHelpHitTest(WPARAM, LPARAM);

  KvUIWflRoute* m_route = nullptr;
  std::vector<CString*> m_responses;
  int m_widest = 0;

  DECLARE_MESSAGE_MAP()
};

class KvUIWflRoute : public CObject {
  DECLARE_SERIAL(KvUIWflRoute)

 public:
  KvUIWflRoute() = default;
  // A new route between two step nodes: a new route record of the root.
  KvUIWflRoute(KvServerDoc* document, KvCanvasView* view, KvUIWflStep* source, KvUIWflStep* target);
  // The route object of an existing record.
  KvUIWflRoute(KvServerDoc* document, KvCanvasView* view, KvTwayRouteData* record);
  // Lets go of the record (which stays) and deletes the responses list.
  ~KvUIWflRoute() override;

  KvTwayRouteData* getRouteData() const { return m_record; }
  KvCanvasView* getView() const { return m_view; }
  BOOL isSelected() const { return m_selected; }
  int getState() const { return m_state; }
  CPoint getStart() const { return m_start; }
  CPoint getEnd() const { return m_end; }
  const POINT* getArrow() const { return m_arrow; }
  KvRouteRespListBox* getResponseList() const { return m_responseList; }

  virtual void setState(int state);
  virtual void createResponseList();
  virtual void placeResponseList();
  virtual void showResponseList();
  virtual BOOL isRouteObject() { return TRUE; }
  virtual void printResponses(CDC* dc);

  void select();
  void deselect();
  void invalidate(BOOL erase);
  // Lays the line out again; the logical copies are converted with the DC
  // when one prepared for the view is given, else with a client DC.
  void layout(CDC* prepared = nullptr);
  void draw(CDC* dc);
  void recalcAndRedraw();
  void refresh();
  BOOL hasConditions();
  void pruneConditions();
  void deleteRouteData();
  KvUIWflStep* getSourceNode();
  KvUIWflStep* getTargetNode();
  // p in the view's client pixels.
  BOOL hitTest(CPoint p);
  // The line and the arrowhead as last laid out, logical units, y up.
  CRect logicalBounds() const;

  void Serialize(CArchive& ar) override;

 private:
  void setArrowSize();
  CRect nodeRect(KvUIWflStep* node);

  KvTwayRouteData* m_record = nullptr;
  int m_unused1 = 0, m_unused2 = 0;
  KvCanvasView* m_view = nullptr;
  KvRouteRespListBox* m_responseList = nullptr;
  KvServerDoc* m_document = nullptr;
  CRect m_lineBox;
  POINT m_arrow[4] = {};
  CPoint m_start, m_end;
  POINT m_arrowLogical[4] = {};
  POINT m_lineLogical[2] = {};
  CRgn m_arrowRegion;
  // The view's scroll position (device) when the pixels above were laid
  // out: a scroll since moves them by the difference.
  CPoint m_layoutScroll;
  CRect m_arrowBox;
  BOOL m_selected = FALSE;
  int m_state = 1;
  int m_arrowLength = 12;
  int m_arrowWidth = 14;
};

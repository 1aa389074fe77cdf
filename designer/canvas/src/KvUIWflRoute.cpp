/*
 * Draws a route as a line with an arrow head between two step nodes and keeps a list box of its
 * responses at the line's middle. The route registers itself as a dependent of its data record and
 * finds both nodes through the record's steps. layout turns the node windows into line, arrow and
 * boxes, kept in pixels for hit tests and invalidation and in logical units for drawing. Pixel
 * values hold for the scroll position at layout time, so later uses must correct for scrolling.
 * The list box stores pointers to strings it owns and draws, sorts and prints them itself.
 */
#include "canvas/KvUIWflRoute.h"

#include <algorithm>
#include <cstdlib>

#include "canvas/KvCanvasState.h"
#include "canvas/KvCanvasView.h"
#include "canvas/KvRouteGeometry.h"
#include "canvas/KvRoutePen.h"
#include "canvas/KvServerDoc.h"
#include "canvas/KvUIWflStep.h"
#include "xebase/model/KvRoot.h"
#include "xebase/model/KvTwayRouteData.h"
#include "xebase/model/KvUserStepData.h"

IMPLEMENT_SERIAL(KvUIWflRoute, CObject, 0)
IMPLEMENT_DYNAMIC(KvRouteRespListBox, CListBox)

BEGIN_MESSAGE_MAP(KvRouteRespListBox, CListBox)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_MOUSEMOVE()
  ON_WM_RBUTTONDOWN()
  ON_MESSAGE(WM_HELPHITTEST, OnHelpHitTest)
END_MESSAGE_MAP()

// ---- the route object

KvUIWflRoute::KvUIWflRoute(KvServerDoc* document, KvCanvasView* view, KvUIWflStep* source, KvUIWflStep* target)
    : m_view(view), m_document(document) {
  setArrowSize();
  // Creates a new record between the two steps; the other constructor takes one that exists.
  m_record = document->getRoot()->newKvTwayRouteData("", source->getStepData(), target->getStepData());
  m_record->addDependent(this);
  layout();
  createResponseList();
  invalidate(TRUE);
}

// The record must not be null, as it is used here without a test.
KvUIWflRoute::KvUIWflRoute(KvServerDoc* document, KvCanvasView* view, KvTwayRouteData* record)
    : m_record(record), m_view(view), m_document(document) {
  setArrowSize();
  m_record->addDependent(this);
  layout();
  createResponseList();
  invalidate(TRUE);
}

KvUIWflRoute::~KvUIWflRoute() {
  // Just signs off from the record, which lives on; deleteRouteData is the method that deletes it.
  if (m_record) m_record->removeDependent(this);
  if (m_responseList) {
    if (m_responseList->GetSafeHwnd()) m_responseList->DestroyWindow();
    delete m_responseList;
  }
}

// Called again at each layout, so a changed icon size reaches the arrow with the next one.
void KvUIWflRoute::setArrowSize() {
  int width = KvCanvasState::get().iconSize.cx;
  m_arrowLength = KvRouteGeometry::arrowLength(width);
  m_arrowWidth = KvRouteGeometry::arrowWidth(width);
}

KvUIWflStep* KvUIWflRoute::getSourceNode() {
  if (!m_record || !m_record->prevStep()) return nullptr;
  // The record knows steps and not nodes, so the node is looked up among the step's dependents.
  return static_cast<KvUIWflStep*>(m_record->prevStep()->getDependent(RUNTIME_CLASS(KvUIWflStep)));
}

KvUIWflStep* KvUIWflRoute::getTargetNode() {
  if (!m_record || !m_record->nextStep()) return nullptr;
  return static_cast<KvUIWflStep*>(m_record->nextStep()->getDependent(RUNTIME_CLASS(KvUIWflStep)));
}

CRect KvUIWflRoute::nodeRect(KvUIWflStep* node) {
  CRect r;
  node->GetWindowRect(&r);
  m_view->ScreenToClient(&r);
  return r;
}

void KvUIWflRoute::layout(CDC* prepared) {
  setArrowSize();
  KvUIWflStep* source = getSourceNode();
  KvUIWflStep* target = getTargetNode();
  // With a node or its window absent, the previous geometry stays in place.
  if (!m_view || !source || !target || !source->GetSafeHwnd() || !target->GetSafeHwnd()) return;
  // Remembered because the pixel coordinates below are valid for this scroll position; invalidate
  // and hitTest work out the difference.
  m_layoutScroll = m_view->GetDeviceScrollPosition();
  KvRouteGeometry::Line line = KvRouteGeometry::layout(nodeRect(source), nodeRect(target));
  m_start = line.start;
  m_end = line.end;
  if (KvRouteGeometry::arrowHead(m_start, m_end, m_arrowLength, m_arrowWidth, m_arrow)) {
    // The line is shortened to the arrow's first point, so m_end is no longer the end that
    // KvRouteGeometry::layout returned.
    m_end = m_arrow[0];
    // The old region has to go first, since a CRgn must not be attached to a handle when a new
    // region is created in it.
    m_arrowRegion.DeleteObject();
    m_arrowRegion.CreatePolygonRgn(m_arrow, 4, ALTERNATE);
    m_arrowRegion.GetRgnBox(&m_arrowBox);
    m_arrowBox.InflateRect(2, 2);
  }
  m_lineBox = CRect(m_start, m_end);
  m_lineBox.NormalizeRect();
  // Gives a level or upright line an area: from (10,50) to (90,50) the box becomes (9,49) to
  // (91,51) instead of having no height.
  m_lineBox.InflateRect(1, 1);
  m_lineLogical[0] = m_start;
  m_lineLogical[1] = m_end;
  std::copy(std::begin(m_arrow), std::end(m_arrow), m_arrowLogical);
  // A printer's device units are not the view's pixels, so when printing the view's own mapping DC
  // does the conversion.
  if (prepared && !prepared->IsPrinting()) {
    prepared->DPtoLP(m_lineLogical, 2);
    prepared->DPtoLP(m_arrowLogical, 4);
    return;
  }
  CDC* dc = m_view->mappingDC();
  dc->DPtoLP(m_lineLogical, 2);
  dc->DPtoLP(m_arrowLogical, 4);
}

void KvUIWflRoute::draw(CDC* dc) {
  // Laid out anew on each draw, so the line follows nodes that have moved.
  layout(dc);
  KvCanvasState& state = KvCanvasState::get();
  // In status mode the route's state decides the pen even if it is selected.
  int effective = m_selected && !state.statusMode ? KvRoutePen::STATE_SELECTED : m_state;
  BOOL canvasActive = state.activePane && state.activePane->IsKindOf(RUNTIME_CLASS(KvCanvasView));
  KvRoutePen spec = KvRoutePen::forState(effective, canvasActive);
  CSize width(spec.width, spec.width);
  // The pen width is given in device units and converted to logical ones; abs is needed because an
  // axis may run the other way.
  dc->DPtoLP(&width);
  CPen pen(spec.style, std::abs(width.cx), spec.colour);
  CPen* oldPen = dc->SelectObject(&pen);
  dc->SetBkColor(m_view ? m_view->getBackgroundColor() : GetSysColor(COLOR_BTNFACE));
  dc->Polyline(m_lineLogical, 2);
  CGdiObject* oldBrush = dc->SelectStockObject(BLACK_BRUSH);
  dc->Polygon(m_arrowLogical, 4);
  // The old pen goes back before the local pen is destroyed at the end of the method.
  dc->SelectObject(oldPen);
  if (oldBrush) dc->SelectObject(oldBrush);
  // On screen the list box window paints itself; on paper its text has to be drawn here.
  if (dc->IsPrinting()) printResponses(dc);
}

void KvUIWflRoute::invalidate(BOOL erase) {
  if (!m_view || !m_view->GetSafeHwnd()) return;
  // Shifts the boxes by the scrolling done since layout: laid out at scroll 0 and now at 40, a top
  // of 100 is invalidated at 60.
  CPoint scrolled = m_view->GetDeviceScrollPosition() - m_layoutScroll;
  CRect line = m_lineBox - scrolled, arrow = m_arrowBox - scrolled;
  m_view->InvalidateRect(&line, erase);
  m_view->InvalidateRect(&arrow, erase);
}

// Here y grows upwards, so top takes the largest y and bottom the smallest: points at -50 and -120
// give top -50 and bottom -120.
CRect KvUIWflRoute::logicalBounds() const {
  CRect r(m_lineLogical[0].x, m_lineLogical[0].y, m_lineLogical[0].x, m_lineLogical[0].y);
  auto take = [&r](POINT p) {
    r.left = std::min(r.left, p.x);
    r.right = std::max(r.right, p.x);
    r.bottom = std::min(r.bottom, p.y);
    r.top = std::max(r.top, p.y);
  };
  take(m_lineLogical[1]);
  for (POINT p : m_arrowLogical) take(p);
  return r;
}

void KvUIWflRoute::select() {
  if (m_selected) return;
  m_selected = TRUE;
  invalidate(TRUE);
}

void KvUIWflRoute::deselect() {
  if (!m_selected) return;
  m_selected = FALSE;
  invalidate(TRUE);
}

void KvUIWflRoute::setState(int state) {
  if (state == m_state) return;
  m_state = state;
  invalidate(TRUE);
}

void KvUIWflRoute::recalcAndRedraw() {
  // The first call erases the old place and must come before layout overwrites the boxes; the one
  // after layout covers the new place.
  invalidate(TRUE);
  layout();
  invalidate(FALSE);
  placeResponseList();
}

// Does the work of recalcAndRedraw and also rebuilds the list box, as is needed when the responses
// have changed.
void KvUIWflRoute::refresh() {
  invalidate(TRUE);
  layout();
  createResponseList();
  invalidate(FALSE);
  placeResponseList();
}

BOOL KvUIWflRoute::hasConditions() { return m_record && m_record->getResponses().GetSize() > 0; }

// Drops the responses that the preceding user step does not offer. For other kinds of step nothing
// happens.
void KvUIWflRoute::pruneConditions() {
  if (!m_record || !m_record->prevStep() || !m_record->prevStep()->isUserStepData()) return;
  CStringArray& own = static_cast<KvUserStepData*>(m_record->prevStep())->getProperties().getResponses();
  CStringArray& responses = m_record->getResponses();
  // Runs backwards because RemoveAt moves later entries down. With A and C offered and A, B, C on
  // the route, index 1 is removed and index 0 is still checked correctly.
  for (int i = static_cast<int>(responses.GetSize()) - 1; i >= 0; --i) {
    bool kept = false;
    for (int k = 0; k < own.GetSize() && !kept; ++k) kept = own[k] == responses[i];
    if (!kept) responses.RemoveAt(i);
  }
  refresh();
}

void KvUIWflRoute::deleteRouteData() {
  if (!m_record) return;
  KvTwayRouteData* record = m_record;
  // Signing off and clearing m_record come before the delete, so the record no longer lists this
  // route and the destructor leaves it alone.
  record->removeDependent(this);
  m_record = nullptr;
  delete record;
}

BOOL KvUIWflRoute::hitTest(CPoint p) {
  // The reverse of the shift in invalidate: with 40 scrolled since layout, a click at y 60 is
  // tested at 100.
  if (m_view) p += m_view->GetDeviceScrollPosition() - m_layoutScroll;
  if (m_arrowRegion.GetSafeHandle() && m_arrowRegion.PtInRegion(p)) return TRUE;
  return KvRouteGeometry::hitsLine(m_start, m_end, p);
}

// Builds the list box from scratch. Without responses, or if the window cannot be created,
// m_responseList stays null, and the other methods test for that.
void KvUIWflRoute::createResponseList() {
  if (m_responseList) {
    if (m_responseList->GetSafeHwnd()) m_responseList->DestroyWindow();
    delete m_responseList;
    m_responseList = nullptr;
  }
  if (!m_record || !m_view || !m_view->GetSafeHwnd()) return;
  const CStringArray& responses = m_record->getResponses();
  int n = static_cast<int>(responses.GetSize());
  if (n < 1) return;
  // Without LBS_HASSTRINGS an owner-drawn box stores the pointer passed to AddString, and LBS_SORT
  // makes it ask CompareItem for the order. WS_VISIBLE is not set, so showResponseList has to show
  // it.
  DWORD style = WS_CHILD | WS_BORDER | LBS_DISABLENOSCROLL | LBS_OWNERDRAWFIXED | LBS_SORT | LBS_NOTIFY;
  if (n >= 2) style |= WS_VSCROLL;
  m_responseList = new KvRouteRespListBox;
  if (!m_responseList->Create(style, CRect(0, 0, 10, 10), m_view, 0)) {
    delete m_responseList;
    m_responseList = nullptr;
    return;
  }
  m_responseList->setRoute(this);
  // Each response is copied, and the list box takes over the copy.
  for (int i = 0; i < n; ++i) m_responseList->addResponse(new CString(responses[i]));
  if (CFont* font = m_view->GetFont()) m_responseList->SetFont(font);
  showResponseList();
  placeResponseList();
}

// Relies on m_start and m_end being fresh from layout, which its callers see to.
void KvUIWflRoute::placeResponseList() {
  if (!m_responseList || !m_responseList->GetSafeHwnd()) return;
  int n = m_responseList->GetCount();
  CClientDC dc(m_responseList);
  CFont* font = m_responseList->GetFont();
  CFont* old = font ? dc.SelectObject(font) : nullptr;
  int widest = 0;
  // The list keeps no strings of its own: each item's data is its response.
  for (int i = 0; i < n; ++i) {
    auto* text = reinterpret_cast<const CString*>(m_responseList->GetItemData(i));
    if (text) widest = std::max<int>(widest, dc.GetTextExtent(*text, text->GetLength()).cx);
  }
  if (old) dc.SelectObject(old);
  // With a widest text of 60, a border of 1, three items and a scroll bar of 17, the width is
  // 60+2+3+17 = 82.
  int width = widest + 2 * GetSystemMetrics(SM_CYBORDER) + 3 + (n >= 2 ? GetSystemMetrics(SM_CXVSCROLL) : 0);
  int rows = 1;
  int itemHeight = m_responseList->GetItemHeight(0);
  int height = (rows + 1) * itemHeight;
  CPoint mid((m_start.x + m_end.x) / 2, (m_start.y + m_end.y) / 2);
  // The box is two items high but is raised by half an item: with items of 16 its height is 32 and
  // its top lies 8 above the middle.
  m_responseList->MoveWindow(mid.x - width / 2, mid.y - rows * itemHeight / 2, width, height, TRUE);
}

void KvUIWflRoute::showResponseList() {
  if (m_responseList && m_responseList->GetSafeHwnd()) m_responseList->ShowWindow(SW_SHOW);
}

void KvUIWflRoute::printResponses(CDC* dc) {
  if (m_responseList) m_responseList->printDraw(dc);
}

void KvUIWflRoute::Serialize(CArchive&) {}

// ---- the responses list

KvRouteRespListBox::~KvRouteRespListBox() {
  // The items point at these strings, so the route destroys the window before it deletes this
  // object.
  for (CString* s : m_responses) delete s;
}

// Takes ownership of the string. The vector holds pointers, so its growth does not move the
// strings the items refer to.
void KvRouteRespListBox::addResponse(CString* response) {
  m_responses.push_back(response);
  int index = AddString(reinterpret_cast<LPCTSTR>(response));
  (void)index;
}

void KvRouteRespListBox::MeasureItem(LPMEASUREITEMSTRUCT) {}

int KvRouteRespListBox::CompareItem(LPCOMPAREITEMSTRUCT item) {
  auto* a = reinterpret_cast<const CString*>(item->itemData1);
  auto* b = reinterpret_cast<const CString*>(item->itemData2);
  // Compares bytes, so capitals come before small letters: "Zoo" sorts ahead of "abc". A null
  // entry counts as equal.
  int c = a && b ? strcmp(*a, *b) : 0;
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

void KvRouteRespListBox::DrawItem(LPDRAWITEMSTRUCT item) {
  // An item number of -1 means the box is empty and there is no text to draw.
  if (item->itemID == static_cast<UINT>(-1)) return;
  if (!(item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT | ODA_FOCUS))) return;
  CDC* dc = CDC::FromHandle(item->hDC);
  if (m_drawOnCanvasColour && m_route && m_route->getView())
    dc->SetBkColor(m_route->getView()->getBackgroundColor());
  auto* text = reinterpret_cast<const CString*>(item->itemData);
  if (!text) return;
  // ETO_OPAQUE fills the whole item rectangle, so no remains of earlier text show beside a shorter
  // one.
  dc->ExtTextOut(item->rcItem.left, item->rcItem.top, ETO_OPAQUE, &item->rcItem, *text, text->GetLength(), nullptr);
  int width = dc->GetTextExtent(*text, text->GetLength()).cx;
  // The scrollable width grows to the widest text drawn so far and does not shrink again.
  if (width > m_widest) {
    m_widest = width;
    SetHorizontalExtent(width);
  }
}

// Prints a single response, the selected one or else the first, framed and centred where the list
// box stands on the canvas. The text is measured on the target DC, sized and centred in pixels,
// then converted back to logical units.
void KvRouteRespListBox::printDraw(CDC* dc) {
  CWnd* parent = GetParent();
  if (!parent || !parent->IsKindOf(RUNTIME_CLASS(KvCanvasView)) || GetCount() == 0) return;
  auto* canvas = static_cast<KvCanvasView*>(parent);
  CClientDC canvasDC(canvas);
  canvas->OnPrepareDC(&canvasDC);
  int current = GetCurSel() >= 0 ? GetCurSel() : 0;
  // The items hold their responses as data, not as strings of the list:
  // the text is the one the item points to, as DrawItem shows it.
  auto* response = reinterpret_cast<const CString*>(GetItemData(current));
  if (!response || response == reinterpret_cast<const CString*>(LB_ERR)) return;
  CString text = *response;
  CRect rect;
  GetWindowRect(&rect);
  canvas->ScreenToClient(&rect);
  CSize extent = dc->GetTextExtent(text, text.GetLength());
  canvasDC.LPtoDP(&extent);
  extent.cx = std::abs(extent.cx);
  extent.cy = std::abs(extent.cy);
  CPoint centre = rect.CenterPoint();
  // The right edge is left plus width, so odd sizes lose nothing: centre 100 and width 51 give 75
  // to 126.
  rect = CRect(centre.x - extent.cx / 2, centre.y - extent.cy / 2, centre.x - extent.cx / 2 + extent.cx,
               centre.y - extent.cy / 2 + extent.cy);
  CRect frame = rect;
  frame.InflateRect(1, 1);
  canvasDC.DPtoLP(&rect);
  canvasDC.DPtoLP(&frame);
  CBrush white(RGB(255, 255, 255));
  dc->FillRect(&frame, &white);
  dc->FrameRect(&frame, CBrush::FromHandle(static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
  dc->SetBkColor(RGB(255, 255, 255));
  dc->DrawText(text, text.GetLength(), &frame, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  if (GetCount() > 1) {
    // A down arrow in a square as high as the frame, right of it.
    int side = std::abs(frame.top - frame.bottom);
    int left = frame.right, top = frame.top, bottom = frame.bottom;
    // For a frame with top 120, bottom 100 and right 200, side is 20: the shaft runs down at x
    // 210, and the strokes start at (205,110) and (215,110).
    int cx = left + side / 2;
    int halfY = (top + bottom) / 2;
    dc->MoveTo(cx, top);
    dc->LineTo(cx, bottom);
    dc->MoveTo(cx - side / 4, halfY);
    dc->LineTo(cx, bottom);
    dc->LineTo(cx + side / 4, halfY);
  }
}

// The base handler is not called, so the click goes to the route and does not pick an item.
void KvRouteRespListBox::OnLButtonDown(UINT, CPoint) {
  if (m_route && m_route->getView()) {
    auto* doc = static_cast<KvServerDoc*>(m_route->getView()->GetDocument());
    if (doc) doc->clickRoute(m_route);
  }
}

void KvRouteRespListBox::OnLButtonDblClk(UINT, CPoint) {
  if (m_route && m_route->getView()) {
    auto* doc = static_cast<KvServerDoc*>(m_route->getView()->GetDocument());
    // Takes no route: the first press of the double click has already passed this one to
    // clickRoute.
    if (doc) doc->editRouteProperties();
  }
}

void KvRouteRespListBox::OnMouseMove(UINT nFlags, CPoint point) {
  KvCanvasState& state = KvCanvasState::get();
  bool fromOrigin = m_route && m_route->getRouteData() && m_route->getRouteData()->prevStep() &&
                    m_route->getRouteData()->prevStep()->isOrgStepData();
  // Routes that start at an origin step keep the usual cursor.
  if (!fromOrigin && state.routeCursor) SetCursor(state.routeCursor);
  CListBox::OnMouseMove(nFlags, point);
}

void KvRouteRespListBox::OnRButtonDown(UINT, CPoint point) {
  if (!m_route || !m_route->getView()) return;
  // The menu handler gets the point in the view's client coordinates, not the list box's.
  MapWindowPoints(m_route->getView(), &point, 1);
  m_route->getView()->onRouteContextMenu(point.x, point.y, m_route);
}

LRESULT KvRouteRespListBox::OnHelpHitTest(WPARAM, LPARAM) { return 0; }

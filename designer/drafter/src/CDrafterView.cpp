/*
 * Turns mouse, menu and clipboard messages on the graph canvas into changes of the document.
 * Drawing a route goes through three methods that share routeSource, routeStart and routeEnd: a
 * press in a node's route zone starts it, mouse moves redraw an inverted line, and the button's
 * release erases the line and adds the route if the target allows one. While a route is being
 * drawn the context menus stay shut. A right click stores the point and help context, which the
 * menu's paste and help commands read later because a command carries no position. Cut, copy and
 * paste share copySelection and pasteAt, and refresh follows a change.
 */
#include "CDrafterView.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "CDrafterApp.h"
#include "CDrafterDoc.h"
#include "afx/afxres.h"
#include "canvas/KvBoundsRect.h"
#include "canvas/KvCanvasState.h"
#include "canvas/KvDragRects.h"
#include "canvas/KvServerItem.h"
#include "canvas/KvUIWflRoute.h"
#include "canvas/KvUIWflStep.h"
#include "resource.h"
#include "xebase/model/KvStepData.h"
#include "xebase/model/KvTwayRouteData.h"
#include "xeglobal/KvRegData.h"

IMPLEMENT_DYNCREATE(CDrafterView, KvCanvasView)

BEGIN_MESSAGE_MAP(CDrafterView, KvCanvasView)
  ON_WM_CREATE()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_RBUTTONDOWN()
  ON_MESSAGE(WM_HELPHITTEST, OnHelpHitTest)
  ON_COMMAND(ID_EDIT_CUT, OnEditCut)
  ON_COMMAND(ID_DRAFTER_CUT, OnEditCut)
  ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
  ON_COMMAND(ID_DRAFTER_COPY, OnEditCopy)
  ON_COMMAND(ID_EDIT_PASTE, OnEditPaste)
  ON_COMMAND(ID_DRAFTER_PASTE_HERE, OnPasteHere)
  ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateSelectionCommand)
  ON_UPDATE_COMMAND_UI(ID_DRAFTER_CUT, OnUpdateSelectionCommand)
  ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateSelectionCommand)
  ON_UPDATE_COMMAND_UI(ID_DRAFTER_COPY, OnUpdateSelectionCommand)
  ON_UPDATE_COMMAND_UI(ID_DRAFTER_DELETE, OnUpdateSelectionCommand)
  ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdatePaste)
  ON_UPDATE_COMMAND_UI(ID_DRAFTER_PASTE_HERE, OnUpdatePaste)
  ON_COMMAND(ID_DRAFTER_HELP_CANVAS, OnContextHelp)
  ON_COMMAND(ID_DRAFTER_HELP_ROUTE, OnContextHelp)
  ON_COMMAND_RANGE(ID_DRAFTER_HELP_ORIGIN_STEP, ID_DRAFTER_HELP_USER_STEP, OnStepHelp)
  ON_COMMAND(ID_DRAFTER_PRINT_ALL, OnPrintAll)
END_MESSAGE_MAP()

namespace {

// Help through the application, which always shows a context pop-up.
void showHelp(DWORD context) {
  if (CWinApp* app = AfxGetApp()) app->WinHelp(context);
}

}  // namespace

CDrafterView::CDrafterView() : rubberPen(PS_SOLID, 1, GetSysColor(COLOR_WINDOWTEXT)) {}

// Null when there is no document or it is of another class, so callers test the result before
// using it.
CDrafterDoc* CDrafterView::GetDocument() const { return dynamic_cast<CDrafterDoc*>(KvCanvasView::GetDocument()); }

void CDrafterView::OnInitialUpdate() {
  KvCanvasView::OnInitialUpdate();
  updateScrollSizes();
}

void CDrafterView::OnDraw(CDC* pDC) { KvCanvasView::OnDraw(pDC); }

// ---- creation: the background colour of the author's setting

BOOL CDrafterView::parseColour(const CString& text, COLORREF& colour) {
  // Leading blanks are skipped, then strtoul reads hexadecimal digits up to the first character
  // that is none. In a COLORREF the lowest byte is red, so "ff" gives pure red and "ff0000" pure
  // blue.
  const char* begin = text;
  while (*begin == ' ' || *begin == '\t') ++begin;
  char* end = nullptr;
  unsigned long value = std::strtoul(begin, &end, 16);
  // When end has not moved no digit was read, as with an empty text. The upper bound matters only
  // where unsigned long is wider than the 32 bits of a COLORREF.
  if (end == begin || value > 0xFFFFFFFFul) return FALSE;
  colour = static_cast<COLORREF>(value);
  return TRUE;
}

// The setting is optional: with no name, no entry or a text that does not parse, the background
// stays as it was. An MFC exception from the settings is swallowed for the same reason, so it
// can't stop the view from being created.
int CDrafterView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  CString name;
  name.LoadString(IDS_DRAFTER_BACKGROUND);
  if (!name.IsEmpty()) {
    try {
      KvRegData settings;
      if (settings.existRegItem(name)) {
        CString text;
        settings.getRegItem(name, text);
        COLORREF colour = getBackgroundColor();
        if (parseColour(text, colour)) setBackground(colour);
      }
    } catch (CException* e) {
      e->Delete();
    }
  }
  return KvCanvasView::OnCreate(lpCreateStruct);
}

// ---- drawing a route

void CDrafterView::drawRubberBand() {
  // The line's ends are logical, so the DC needs the view's mapping and scroll offset from
  // OnPrepareDC before it can draw them.
  CClientDC dc(this);
  OnPrepareDC(&dc);
  CPen* oldPen = dc.SelectObject(&rubberPen);
  // R2_NOT inverts what is on the screen whatever the pen's colour, so the same line drawn twice
  // restores it. That works only if neither the ends nor the scroll position changed in between.
  int rop = dc.SetROP2(R2_NOT);
  int mode = dc.SetBkMode(TRANSPARENT);
  dc.MoveTo(routeStart);
  dc.LineTo(routeEnd);
  dc.SetBkMode(mode);
  dc.SetROP2(rop);
  dc.SelectObject(oldPen);
}

// Both ends start at the node's centre, so the line has no length yet and the erasing that opens
// the first trackRoute leaves no mark. The centre is kept in logical units so that it stays on the
// node when the canvas scrolls.
void CDrafterView::onRouteZonePressed(KvUIWflStep* node) {
  if (node == nullptr) return;
  routeSource = node;
  CPoint centre = node->getCenter();
  mappingDC()->DPtoLP(&centre);
  routeStart = routeEnd = centre;
  setDrawingRoute(TRUE);
  // With the capture, moves and the release reach this view even when the pointer is over a step's
  // window or outside the client area.
  SetCapture();
}

// Takes the line as start + t * (dx, dy) and lowers t from 1 to the first edge crossed. In a
// client area 301 wide and 400 high, a line from (100, 100) to (500, 300) meets the last column at
// t = (300 - 100) / 400 = 0.5 and ends at (300, 200).
CPoint CDrafterView::clipToClient(CPoint start, CPoint point) {
  CRect client;
  GetClientRect(&client);
  double t = 1.0;
  double dx = point.x - start.x, dy = point.y - start.y;
  // An edge behind the start does not count, which happens once scrolling has moved the start out
  // of sight: from x = -50 to -100 the left edge at 0 gives -1. A delta of 0 would divide by zero.
  auto limit = [&t](double from, double delta, double edge) {
    if (delta == 0) return;
    double at = (edge - from) / delta;
    if (at >= 0 && at < t) t = at;
  };
  if (point.x < client.left) limit(start.x, dx, client.left);
  // A rectangle's right and bottom lie just outside it, so the last pixel inside is one less.
  if (point.x >= client.right) limit(start.x, dx, client.right - 1);
  if (point.y < client.top) limit(start.y, dy, client.top);
  if (point.y >= client.bottom) limit(start.y, dy, client.bottom - 1);
  return CPoint(start.x + static_cast<int>(dx * t), start.y + static_cast<int>(dy * t));
}

void CDrafterView::trackRoute(CPoint point) {
  // The old line must go before anything scrolls, while the inverted pixels are still where they
  // were drawn.
  drawRubberBand();
  CRect client;
  GetClientRect(&client);
  CPoint position = GetDeviceScrollPosition();
  // Beyond an edge the canvas scrolls a line towards the pointer, as far as
  // it goes.
  if (point.x >= client.right && position.x < GetScrollLimit(SB_HORZ)) OnScroll(MAKEWORD(SB_LINEDOWN, 0xFF), 0);
  else if (point.x < client.left && position.x >= 1) OnScroll(MAKEWORD(SB_LINEUP, 0xFF), 0);
  // OnScroll takes the horizontal code in the low byte and the vertical one in the high byte; 0xFF
  // is no scroll code and leaves that axis alone. The axes are tested separately, so past a corner
  // one move can scroll both.
  if (point.y >= client.bottom && position.y < GetScrollLimit(SB_VERT)) OnScroll(MAKEWORD(0xFF, SB_LINEDOWN), 0);
  else if (point.y < client.top && position.y > 0) OnScroll(MAKEWORD(0xFF, SB_LINEUP), 0);
  // The uncovered strip is painted now. Painted after the new line, it would wipe part of it, and
  // the next erasing would draw that part instead of removing it.
  if (GetDeviceScrollPosition() != position) UpdateWindow();
  CDC* dc = mappingDC();
  CPoint end = point;
  // clipToClient works in client pixels, so the logical start is converted for it; the clipped end
  // goes back to logical units below.
  if (!client.PtInRect(point)) {
    CPoint start = routeStart;
    dc->LPtoDP(&start);
    end = clipToClient(start, point);
  }
  dc->DPtoLP(&end);
  routeEnd = end;
  drawRubberBand();
}

void CDrafterView::finishRoute(CPoint point) {
  // Erases the last line while routeStart and routeEnd still hold its ends.
  drawRubberBand();
  ReleaseCapture();
  setDrawingRoute(FALSE);
  CDrafterDoc* doc = GetDocument();
  CWnd* child = ChildWindowFromPoint(point);
  // ChildWindowFromPoint gives the view itself where no child lies and null outside the client
  // area. FromHandlePermanent finds the lasting C++ object of the window rather than a temporary
  // wrapper, so IsKindOf sees its real class.
  CWnd* object = child ? CWnd::FromHandlePermanent(child->GetSafeHwnd()) : nullptr;
  routeTarget = object && object->IsKindOf(RUNTIME_CLASS(KvUIWflStep)) ? static_cast<KvUIWflStep*>(object) : nullptr;
  if (doc && routeSource && routeTarget && routeTarget != routeSource && routeSource->getStepData() &&
      routeTarget->getStepData()) {
    // Never a second route to a step that already follows, nor one back to
    // the step itself.
    std::unique_ptr<KvObjArray> unroutable(routeSource->getStepData()->unroutableSteps());
    BOOL allowed = TRUE;
    for (int i = 0; unroutable && i < unroutable->GetSize(); ++i)
      if (unroutable->GetAt(i) == routeTarget->getStepData()) allowed = FALSE;
    // The array is deleted on leaving this block, but the records in it are those of the
    // workflow's steps, so it is emptied first.
    if (unroutable) unroutable->RemoveAll();
    if (allowed) {
      CWaitCursor wait;
      doc->addRoute(new KvUIWflRoute(doc, this, routeSource, routeTarget));
      setModified();
    }
  }
  // Reached for a refused route as well, so no pointer to a node stays behind that could be
  // deleted later.
  routeSource = nullptr;
  routeTarget = nullptr;
  routeStart = routeEnd = CPoint(0, 0);
}

void CDrafterView::OnMouseMove(UINT nFlags, CPoint point) {
  if (isDrawingRoute()) trackRoute(point);
  else KvCanvasView::OnMouseMove(nFlags, point);
}

void CDrafterView::OnLButtonUp(UINT nFlags, CPoint point) {
  // finishRoute ends the drawing state first, so the base class gets the release as an ordinary
  // one.
  if (isDrawingRoute()) finishRoute(point);
  KvCanvasView::OnLButtonUp(nFlags, point);
}

// ---- routes under the pointer, menus and help

KvUIWflRoute* CDrafterView::routeAt(CPoint point) {
  KvServerDoc* doc = getDocument();
  if (doc == nullptr) return nullptr;
  for (int i = 0; i < doc->getRoutes().GetSize(); ++i) {
    auto* route = static_cast<KvUIWflRoute*>(doc->getRoutes().GetAt(i));
    if (route->hitTest(point)) return route;
  }
  return nullptr;
}

DWORD CDrafterView::helpContextAt(CPoint point) {
  KvUIWflRoute* route = routeAt(point);
  if (route == nullptr) return HELP_CANVAS;
  KvTwayRouteData* record = route->getRouteData();
  // A route without a record counts as one without responses.
  return record && record->getResponses().GetSize() > 0 ? HELP_ROUTE_WITH_RESPONSES : HELP_ROUTE;
}

LRESULT CDrafterView::OnHelpHitTest(WPARAM, LPARAM lParam) {
  // The coordinates are signed 16-bit halves: without the casts 0xFFF6 would be read as 65526
  // instead of -10.
  return helpContextAt(CPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))));
}

void CDrafterView::OnLButtonDblClk(UINT nFlags, CPoint point) {
  if (!isDrawingRoute()) {
    if (KvUIWflRoute* route = routeAt(point)) {
      // The route's properties: the document shows the sheet of the first
      // selected route.
      if (CDrafterDoc* doc = GetDocument()) {
        doc->clickRoute(route);
        doc->editRouteProperties();
      }
    }
  }
  // Calls CView directly, passing over KvCanvasView's handling of a double-click.
  CView::OnLButtonDblClk(nFlags, point);
}

void CDrafterView::OnRButtonDown(UINT nFlags, CPoint point) {
  if (isDrawingRoute()) return;
  // Both values are stored before the base class handles the press, so they are in place for any
  // menu that follows. OnPasteHere later pastes at contextPoint.
  contextHelpId = helpContextAt(point);
  contextPoint = point;
  KvCanvasView::OnRButtonDown(nFlags, point);
}

void CDrafterView::onCanvasContextMenu(UINT, int x, int y) {
  if (isDrawingRoute()) return;
  CPoint point(x, y);
  contextHelpId = helpContextAt(point);
  onRouteContextMenu(x, y, routeAt(point));
}

void CDrafterView::onRouteContextMenu(int x, int y, KvUIWflRoute* route) {
  if (isDrawingRoute()) return;
  // Worked out again because this override can also be called without onCanvasContextMenu.
  contextHelpId = helpContextAt(CPoint(x, y));
  UINT menu = IDM_DRAFTER_CANVAS;
  if (route != nullptr) {
    if (CDrafterDoc* doc = GetDocument()) {
      // The clicked route becomes the only selection, so that menu commands working on the
      // selection meet this route.
      doc->deselectAll();
      route->select();
    }
    KvTwayRouteData* record = route->getRouteData();
    BOOL fromOrigin = record && record->prevStep() && record->prevStep()->isOrgStepData();
    menu = fromOrigin ? IDM_DRAFTER_ORIGIN_ROUTE : IDM_DRAFTER_ROUTE;
  }
  showContextMenu(menu, x, y);
}

void CDrafterView::showContextMenu(UINT menuId, int x, int y) {
  CMenu menu;
  if (!menu.LoadMenu(menuId)) return;
  CMenu* popup = menu.GetSubMenu(0);
  CPoint screen(x, y);
  // TrackPopupMenu expects screen coordinates. It returns once the menu has closed, so the local
  // CMenu lives long enough, and the main window as owner lets commands take MFC's usual way to
  // the active view.
  ClientToScreen(&screen);
  if (popup) popup->TrackPopupMenu(TPM_RIGHTBUTTON, screen.x, screen.y, AfxGetMainWnd());
}

void CDrafterView::OnContextHelp() { showHelp(contextHelpId); }

void CDrafterView::OnStepHelp(UINT nID) {
  showHelp(nID == ID_DRAFTER_HELP_ORIGIN_STEP ? KvUIWflOrgStep::HELP_ID : KvUIWflUserStep::HELP_ID);
}

// ---- a new step's confirmation

void CDrafterView::confirmNewStep(KvUIWflStep* node) {
  CDrafterDoc* doc = GetDocument();
  if (doc == nullptr || node == nullptr || node->getRecordFlag() != 1) return;
  // Without a sheet shown the step stays as it was made; one whose sheet
  // was cancelled goes again.
  if (!doc->showNewStepProperties(node)) return;
  // A flag still at 1 after the sheet means it was not confirmed. The node must not be used after
  // this call.
  if (node->getRecordFlag() == 1) doc->deleteNode(node);
}

// ---- the clipboard

void CDrafterView::setModified() {
  if (CDrafterApp* app = drafterApp(); app && AfxGetMainWnd()) app->setModifiedFlag(TRUE);
  else if (CDrafterDoc* doc = GetDocument()) doc->SetModifiedFlag(TRUE);
}

void CDrafterView::refresh() {
  CDrafterDoc* doc = GetDocument();
  if (doc == nullptr) return;
  setModified();
  // The new extent is set first, so that the items and views updated next already find it.
  doc->setExtent(doc->computeExtent().cx, doc->computeExtent().cy);
  doc->UpdateAllItems(nullptr);
  doc->UpdateAllViews(nullptr);
}

BOOL CDrafterView::copySelection() {
  CDrafterDoc* doc = GetDocument();
  if (doc == nullptr || doc->getRoot() == nullptr) return FALSE;
  try {
    std::unique_ptr<KvObjArray> nodes(doc->getSelectedUserSteps());
    KvObjArray steps;
    auto* outlines = new CObArray;
    KvBoundsRect bounds(TRUE);
    CDC* dc = mappingDC();
    // steps and outlines grow together: entry i of each belongs to the same node. The bounds
    // collect all nodes, and their left and top go to the item as its origin.
    for (int i = 0; i < nodes->GetSize(); ++i) {
      auto* node = static_cast<KvUIWflStep*>(nodes->GetAt(i));
      steps.Add(node->getStepData());
      auto* rects = new KvDragRects;
      outlines->Add(rects);
      CRect nodeBounds;
      node->getDragRects(dc, *rects, nodeBounds);
      bounds.add(node->getExtent());
    }
    CSize scale(KvCanvasState::get().dragScalePixels(), KvCanvasState::get().dragScalePixels());
    dc->DPtoLP(&scale);
    // The item takes the outlines over.
    std::unique_ptr<KvServerItem> item(
        new KvServerItem(doc, steps, bounds.left, bounds.top, std::abs(scale.cx), outlines));
    item->CopyToClipboard(FALSE);
  } catch (CException* e) {
    e->Delete();
    return FALSE;
  }
  return TRUE;
}

BOOL CDrafterView::pasteAt(CPoint point) {
  CDrafterDoc* doc = GetDocument();
  if (doc == nullptr) return FALSE;
  COleDataObject data;
  if (!data.AttachClipboard()) return FALSE;
  // loadDragItem leaves its result in m_dragItem, so an earlier item is freed first. The new one
  // owns nothing beyond this method: it is deleted below once its steps have been pasted.
  delete m_dragItem;
  m_dragItem = nullptr;
  loadDragItem(&data);
  BOOL pasted = FALSE;
  if (m_dragItem != nullptr && m_dragItem->getCopiedSteps() != nullptr) {
    // The node count before and after tells whether pasteSteps added anything.
    int before = doc->getNodes().GetSize();
    CPoint at = point;
    mappingDC()->DPtoLP(&at);
    doc->pasteSteps(m_dragItem->getCopiedSteps(), this, at.x, at.y);
    pasted = doc->getNodes().GetSize() != before;
  }
  delete m_dragItem;
  m_dragItem = nullptr;
  // A clipboard without steps changes nothing, the modified mark included.
  if (pasted) refresh();
  return pasted;
}

void CDrafterView::OnEditCopy() {
  if (!copySelection()) AfxMessageBox(IDS_DRAFTER_COPY_FAILED);
}

void CDrafterView::OnEditCut() {
  CDrafterDoc* doc = GetDocument();
  if (doc == nullptr) return;
  if (!copySelection()) {
    AfxMessageBox(IDS_DRAFTER_CUT_FAILED);
    return;
  }
  // Reached only after a successful copy; otherwise the steps would be gone without being on the
  // clipboard.
  doc->deleteSelection(FALSE);
  refresh();
}

// Client point (0, 0) is the upper left corner of the visible part, so on a scrolled canvas the
// steps still land in view.
void CDrafterView::OnEditPaste() { pasteAt(CPoint(0, 0)); }

void CDrafterView::OnPasteHere() { pasteAt(contextPoint); }

void CDrafterView::OnUpdateSelectionCommand(CCmdUI* pCmdUI) {
  CDrafterDoc* doc = GetDocument();
  pCmdUI->Enable(doc != nullptr && isCanvasActive() && doc->hasSelectedNodes());
}

void CDrafterView::OnUpdatePaste(CCmdUI* pCmdUI) {
  // Asks only whether the format is there, which needs no opening of the clipboard and suits a
  // handler that runs often.
  pCmdUI->Enable(IsClipboardFormatAvailable(KvCanvasState::get().stepsFormat()));
}

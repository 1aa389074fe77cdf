/*
 * Shows a workflow document's routes and nodes in a scrolling window and lets the user select,
 * drag and drop steps. Painting, hit tests and scroll ranges draw on the document's lists and
 * extent, in MM_LOENGLISH units where y falls below zero down the page, so most methods convert
 * between pixels and logical units. A drag starts in beginDrag and comes back through OnDragEnter,
 * OnDragOver and then OnDrop or OnDragLeave, with m_dragItem holding the payload meanwhile.
 * KvCanvasState carries what panes share: the active pane, the cursors and the document of a
 * running internal drag.
 */
#include "canvas/KvCanvasView.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "afx/afxext.h"
#include "afx/afxgdi.h"
#include "canvas/KvBoundsRect.h"
#include "canvas/KvCanvasState.h"
#include "canvas/KvDragRects.h"
#include "canvas/KvDropRules.h"
#include "canvas/KvRoutePen.h"
#include "canvas/KvServerDoc.h"
#include "canvas/KvServerItem.h"
#include "canvas/KvUILabel.h"
#include "canvas/KvUIWflRoute.h"
#include "canvas/KvUIWflStep.h"
#include "xebase/model/KvStepData.h"

IMPLEMENT_DYNCREATE(KvCanvasView, CScrollView)

BEGIN_MESSAGE_MAP(KvCanvasView, CScrollView)
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
  ON_WM_CREATE()
  ON_WM_RBUTTONDOWN()
  ON_WM_HSCROLL()
  ON_WM_VSCROLL()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_WM_SIZE()
  ON_WM_MBUTTONDOWN()
  ON_WM_PARENTNOTIFY()
END_MESSAGE_MAP()

KvCanvasView::KvCanvasView() { KvCanvasState::get().objectDescriptorFormat(); }

KvCanvasView::~KvCanvasView() {
  // setActivePane still calls into the old pane, so a pane that goes away must not stay
  // registered.
  KvCanvasState& state = KvCanvasState::get();
  if (state.activePane == this) state.activePane = nullptr;
  delete m_backgroundBrush;
  delete m_dragItem;
}

CDC* KvCanvasView::mappingDC() {
  if (!m_mappingDC) m_mappingDC = std::make_unique<CClientDC>(this);
  // The DC is created once and kept by the view, but it is prepared on every call, since scrolling
  // moves the origin between calls.
  OnPrepareDC(m_mappingDC.get());
  return m_mappingDC.get();
}

// Can be null while no document is attached, which is why callers test the result.
KvServerDoc* KvCanvasView::getDocument() const { return static_cast<KvServerDoc*>(GetDocument()); }

// ---- colours, scrolling, the active pane

void KvCanvasView::setBackground(COLORREF colour) {
  delete m_backgroundBrush;
  m_backgroundColour = colour;
  m_backgroundBrush = new CBrush(colour);
  m_backgroundSet = TRUE;
}

HBRUSH KvCanvasView::getBackgroundBrush() {
  // Until a colour is set, the first request picks the system's button face colour.
  if (!m_backgroundSet) setBackground(GetSysColor(COLOR_BTNFACE));
  return static_cast<HBRUSH>(m_backgroundBrush->GetSafeHandle());
}

COLORREF KvCanvasView::getBackgroundColor() {
  if (!m_backgroundSet) setBackground(GetSysColor(COLOR_BTNFACE));
  return m_backgroundColour;
}

void KvCanvasView::setScrollSizes(CSize total) { SetScrollSizes(MM_LOENGLISH, total, m_pageScroll, m_lineScroll); }

CSize KvCanvasView::pixelsToLogical(CSize size) {
  mappingDC()->DPtoLP(&size);
  // Only magnitudes come back, so a caller that needs an offset on the y-up axis negates cy
  // itself.
  return CSize(std::abs(size.cx), std::abs(size.cy));
}

CSize KvCanvasView::logicalToPixels(CSize size) {
  mappingDC()->LPtoDP(&size);
  return CSize(std::abs(size.cx), std::abs(size.cy));
}

void KvCanvasView::updateScrollSizes() {
  CRect client;
  GetClientRect(&client);
  CSize page = pixelsToLogical(CSize(client.Width(), client.Height()));
  // A page scroll moves two thirds of the visible area, so a third stays in view: 600 units
  // visible give a step of 400.
  m_pageScroll = CSize(page.cx * 2 / 3, page.cy * 2 / 3);
  m_lineScroll = CSize(LINE_SIZE, LINE_SIZE);
  KvServerDoc* doc = getDocument();
  CSize extent = doc ? doc->getExtent() : CSize(0, 0);
  // An extent with a zero side leaves the current range alone; the new page and line steps then
  // wait for the next setScrollSizes call.
  if (extent.cx != 0 && extent.cy != 0) setScrollSizes(extent);
}

void KvCanvasView::setActivePane(CWnd* pane) {
  KvCanvasState& state = KvCanvasState::get();
  CWnd* old = state.activePane;
  // Clicks and scrolls call this constantly; a pane that is already active causes no repaint.
  if (old == pane) return;
  state.activePane = pane;
  // Selections show only in the active pane: both panes repaint them.
  for (CWnd* wnd : {old, pane}) {
    if (!wnd || !wnd->GetSafeHwnd()) continue;
    // A canvas reaches its selected routes and nodes through its document. Another kind of pane
    // has no such lists here, so its nodes are looked for among its child windows.
    if (wnd->IsKindOf(RUNTIME_CLASS(KvCanvasView))) {
      KvServerDoc* doc = static_cast<KvCanvasView*>(wnd)->getDocument();
      if (!doc) continue;
      for (int i = 0; i < doc->getRoutes().GetSize(); ++i) {
        auto* route = static_cast<KvUIWflRoute*>(doc->getRoutes().GetAt(i));
        if (route->isSelected()) route->invalidate(TRUE);
      }
      for (int i = 0; i < doc->getNodes().GetSize(); ++i) {
        auto* node = static_cast<KvUIWflNode*>(doc->getNodes().GetAt(i));
        if (node->isSelected() && node->getLabel() && node->getLabel()->GetSafeHwnd())
          node->getLabel()->Invalidate(TRUE);
      }
    } else {
      for (CWnd* child = wnd->GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
        // GetWindow may return a temporary wrapper, which says nothing about the real class. The
        // permanent map yields the actual object, or null for a window without one.
        CWnd* object = CWnd::FromHandlePermanent(child->GetSafeHwnd());
        if (!object || !object->IsKindOf(RUNTIME_CLASS(KvUIWflNode))) continue;
        auto* node = static_cast<KvUIWflNode*>(object);
        if (node->isSelected() && node->getLabel() && node->getLabel()->GetSafeHwnd())
          node->getLabel()->Invalidate(TRUE);
      }
    }
  }
}

// True when any canvas is the active pane, not necessarily this one.
BOOL KvCanvasView::isCanvasActive() {
  CWnd* pane = KvCanvasState::get().activePane;
  return pane && pane->IsKindOf(RUNTIME_CLASS(KvCanvasView));
}

BOOL KvCanvasView::PreCreateWindow(CREATESTRUCT& cs) {
  // Keeps the canvas from painting over its child windows.
  cs.style |= WS_CLIPCHILDREN;
  return CScrollView::PreCreateWindow(cs);
}

BOOL KvCanvasView::IsSelected(const CObject*) const { return FALSE; }

// ---- painting

void KvCanvasView::OnPaint() {
  CPaintDC dc(this);
  OnPrepareDC(&dc);
  OnDraw(&dc);
  // Page breaks are added here and not in OnDraw, so output that goes through OnDraw alone does
  // not contain them.
  if (!KvCanvasState::get().statusMode) drawPageBreaks(&dc);
}

void KvCanvasView::OnDraw(CDC* pDC) {
  KvServerDoc* doc = getDocument();
  if (!doc) return;
  KvRoutePen::PaintScope pens;
  // On the screen only the routes that reach into the area being painted
  // are drawn, so a paint costs what it shows. Their layout is current: a
  // moved node lays its routes out again.
  CRect clip;
  // While printing, or with an empty clip box, culled is false: every route is drawn and the area
  // computed below goes unused.
  bool culled = !pDC->IsPrinting() && pDC->GetClipBox(&clip) != NULLREGION;
  KvBoundsRect area(TRUE);
  // With y up, the top edge is the larger y, so the margin is added to the top and taken from the
  // bottom: a clip from -100 to -300 becomes -80 to -320.
  area.SetRect(std::min(clip.left, clip.right) - 20, std::max(clip.top, clip.bottom) + 20,
               std::max(clip.left, clip.right) + 20, std::min(clip.top, clip.bottom) - 20);
  for (int i = 0; i < doc->getRoutes().GetSize(); ++i) {
    auto* route = static_cast<KvUIWflRoute*>(doc->getRoutes().GetAt(i));
    if (culled) {
      CRect bounds = route->logicalBounds();
      // A level or upright line has no height or width: it still counts.
      bounds.InflateRect(1, 0, 1, 0);
      // InflateRect would lower the top and raise the bottom, which shrinks a y-up rectangle, so
      // the height is widened by hand: a level line at -50 spans -49 to -51.
      bounds.top += 1;
      bounds.bottom -= 1;
      KvBoundsRect meet(TRUE);
      if (!meet.intersectionOf(bounds, area)) continue;
    }
    route->draw(pDC);
  }
}

void KvCanvasView::recalcPageBreaks() { updatePageBreaks(); }

void KvCanvasView::drawPageBreaks(CDC* dc) {
  // No page size is known yet, so there are no breaks to place.
  if (m_pageSize.cx <= 0 || m_pageSize.cy <= 0) return;
  KvServerDoc* doc = getDocument();
  CSize extent = doc ? doc->getExtent() : CSize(0, 0);
  CRect client;
  GetClientRect(&client);
  CSize clientLogical = pixelsToLogical(client.Size());
  // The lines cross the whole window even when the document is smaller than it.
  int w = std::max<int>(extent.cx, clientLogical.cx);
  int h = std::max<int>(extent.cy, clientLogical.cy);
  CPen pen(PS_DOT, 1, GetSysColor(COLOR_WINDOWTEXT));
  CPen* old = dc->SelectObject(&pen);
  // Inverting the pixels underneath keeps the lines visible on any background; the pen's own
  // colour plays no part.
  int rop = dc->SetROP2(R2_NOT);
  int mode = dc->SetBkMode(TRANSPARENT);
  // Only borders between pages are drawn, so counting starts at 1: three rows of height 1100 give
  // lines at -1100 and -2200.
  for (int i = 1; i < m_pageRows; ++i) {
    dc->MoveTo(0, -i * m_pageSize.cy);
    dc->LineTo(w, -i * m_pageSize.cy);
  }
  for (int i = 1; i < m_pageColumns; ++i) {
    dc->MoveTo(i * m_pageSize.cx, 0);
    dc->LineTo(i * m_pageSize.cx, -h);
  }
  dc->SetBkMode(mode);
  dc->SetROP2(rop);
  // The pen must leave the DC before it is destroyed at the end of this method.
  dc->SelectObject(old);
}


void KvCanvasView::OnUpdate(CView*, LPARAM, CObject*) {
  KvServerDoc* doc = getDocument();
  // Unlike updateScrollSizes, this applies the extent even when it is zero, so an emptied document
  // also resets the range.
  if (doc) setScrollSizes(doc->getExtent());
  recalcPageBreaks();
  Invalidate(TRUE);
}

// ---- window messages

int KvCanvasView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CScrollView::OnCreate(lpCreateStruct) == -1) return -1;
  // Registration needs a window handle, so it cannot happen in the constructor.
  m_dropTarget.Register(this);
  // This sets the brush of the window class, so it applies to every window of that class.
  SetClassLongPtrA(GetSafeHwnd(), GCL_HBRBACKGROUND, reinterpret_cast<LONG_PTR>(getBackgroundBrush()));
  KvCanvasState& state = KvCanvasState::get();
  HINSTANCE resources = AfxGetResourceHandle();
  state.moveCursor = LoadCursor(resources, MAKEINTRESOURCE(IDC_MOVE));
  state.routeDrawCursor = LoadCursor(resources, MAKEINTRESOURCE(IDC_ROUTE_DRAW));
  state.routeCursor = LoadCursor(resources, MAKEINTRESOURCE(IDC_ROUTE));
  if (m_lineScroll.cx == 0) m_lineScroll = CSize(LINE_SIZE, LINE_SIZE);
  return 0;
}

void KvCanvasView::OnSize(UINT nType, int cx, int cy) { CScrollView::OnSize(nType, cx, cy); }

void KvCanvasView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  setActivePane(this);
  CScrollView::OnHScroll(nSBCode, nPos, pScrollBar);
}

void KvCanvasView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  setActivePane(this);
  CScrollView::OnVScroll(nSBCode, nPos, pScrollBar);
}

BOOL KvCanvasView::OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll) {
  // The range has to grow before the base class works out the new position, or a drag could not
  // scroll past the present end of the document.
  growExtentForDrag();
  return CScrollView::OnScroll(nScrollCode, nPos, bDoScroll);
}

void KvCanvasView::OnParentNotify(UINT message, LPARAM lParam) {
  // The low word holds the child's event. A child being created or clicked activates the canvas;
  // one being destroyed does not.
  if (LOWORD(message) != WM_DESTROY) setActivePane(this);
  CScrollView::OnParentNotify(message, lParam);
}

void KvCanvasView::OnLButtonDown(UINT nFlags, CPoint point) {
  KvServerDoc* doc = getDocument();
  if (KvCanvasState::get().activePane != this) {
    // The first click only activates the canvas.
    setActivePane(this);
  } else if (doc) {
    KvUIWflRoute* hit = nullptr;
    // The search stops at the first hit, so where routes overlap the one earlier in the list wins.
    for (int i = 0; i < doc->getRoutes().GetSize() && !hit; ++i) {
      auto* route = static_cast<KvUIWflRoute*>(doc->getRoutes().GetAt(i));
      if (route->hitTest(point)) hit = route;
    }
    if (hit) {
      doc->clickRoute(hit);
    } else {
      doc->deselectAll();
      CRectTracker tracker;
      // FALSE means no band was drawn, and the selection stays empty after the deselect above.
      if (tracker.TrackRubberBand(this, point, TRUE)) {
        CRect band = tracker.m_rect;
        // The user may drag in any direction, so the corners are ordered while still in pixels.
        // After the conversion the top edge is the one with the larger y.
        band.NormalizeRect();
        CClientDC dc(this);
        OnPrepareDC(&dc);
        dc.DPtoLP(&band);
        doc->selectInRect(band);
      }
    }
  }
  CScrollView::OnLButtonDown(nFlags, point);
}

void KvCanvasView::OnLButtonUp(UINT nFlags, CPoint point) { CScrollView::OnLButtonUp(nFlags, point); }

void KvCanvasView::OnMouseMove(UINT nFlags, CPoint point) {
  KvServerDoc* doc = getDocument();
  HCURSOR routeCursor = KvCanvasState::get().routeCursor;
  // Without a loaded cursor the hit tests would serve no purpose and are skipped.
  if (doc && routeCursor) {
    for (int i = 0; i < doc->getRoutes().GetSize(); ++i)
      if (static_cast<KvUIWflRoute*>(doc->getRoutes().GetAt(i))->hitTest(point)) {
        SetCursor(routeCursor);
        break;
      }
  }
  CScrollView::OnMouseMove(nFlags, point);
}

void KvCanvasView::OnRButtonDown(UINT nFlags, CPoint point) {
  // Activation comes first so that the context menu hook already runs with this canvas as the
  // active pane.
  setActivePane(this);
  onCanvasContextMenu(nFlags, point.x, point.y);
  CScrollView::OnRButtonDown(nFlags, point);
}

void KvCanvasView::OnMButtonDown(UINT nFlags, CPoint point) {
  setActivePane(this);
  CScrollView::OnMButtonDown(nFlags, point);
}

// ---- hooks of the derived views

void KvCanvasView::spareHook(int) {}
// These hooks have empty bodies here, so a derived view overrides just the ones it needs.
void KvCanvasView::onRouteZonePressed(KvUIWflStep*) {}
void KvCanvasView::onRouteContextMenu(int, int, KvUIWflRoute*) {}
void KvCanvasView::onCanvasContextMenu(UINT, int, int) {}
void KvCanvasView::printReportSection1(CDC*, CPrintInfo*, BOOL) {}
void KvCanvasView::printReportSection2(CDC*, CPrintInfo*, BOOL) {}
void KvCanvasView::printReportSection3(CDC*, CPrintInfo*, BOOL) {}
void KvCanvasView::confirmNewStep(KvUIWflStep*) {}
void KvCanvasView::trackRoute(CPoint) {}
void KvCanvasView::finishRoute(CPoint) {}

// ---- the drag source

DROPEFFECT KvCanvasView::beginDrag(CObArray& nodes, CPoint screenPoint) {
  KvServerDoc* doc = getDocument();
  if (!doc || !doc->getRoot()) return DROPEFFECT_NONE;
  KvCanvasState& state = KvCanvasState::get();
  // DoDragDrop returns only when the drag is over, so the drop callbacks run inside that call and
  // read these two fields. They must be set before it and cleared after it on every path.
  state.internalDrag = TRUE;
  state.dragDocument = doc;
  // Moving is offered for any selection. One user step is enough to offer copying too, except in
  // status mode.
  DWORD allowed = DROPEFFECT_MOVE;
  KvObjArray steps;
  auto* outlines = new CObArray;
  KvBoundsRect bounds(TRUE);
  CClientDC dc(this);
  OnPrepareDC(&dc);
  for (int i = 0; i < nodes.GetSize(); ++i) {
    if (!nodes[i]->IsKindOf(RUNTIME_CLASS(KvUIWflStep))) continue;
    auto* node = static_cast<KvUIWflStep*>(nodes[i]);
    if (node->IsKindOf(RUNTIME_CLASS(KvUIWflUserStep)) && !state.statusMode) allowed |= DROPEFFECT_COPY;
    // A step without data still gets an outline and counts towards the bounds, but is not part of
    // the payload.
    if (node->getStepData()) steps.Add(node->getStepData());
    auto* rects = new KvDragRects;
    CRect nodeBounds;
    node->getDragRects(&dc, *rects, nodeBounds);
    outlines->Add(rects);
    bounds.add(nodeBounds);
  }
  CRect pixels = bounds;
  dc.LPtoDP(&pixels);
  pixels.NormalizeRect();
  // The drag begins once the cursor leaves this small square: a press at (200, 100) must get
  // outside 195 to 205 across and 95 to 105 down.
  CRect startDrag(screenPoint.x - 5, screenPoint.y - 5, screenPoint.x + 5, screenPoint.y + 5);
  CPoint client = screenPoint;
  ScreenToClient(&client);
  // Where the cursor holds the selection, measured from its top left corner: a cursor at (130, 90)
  // over bounds starting at (100, 70) gives (30, 20).
  CPoint grab(client.x - pixels.left, client.y - pixels.top);
  CSize scale = pixelsToLogical(CSize(state.dragScalePixels(), state.dragScalePixels()));
  auto* item = new KvServerItem(doc, steps, bounds.left, bounds.top, scale.cx, outlines);
  DROPEFFECT effect = DROPEFFECT_NONE;
  try {
    effect = item->DoDragDrop(&pixels, grab, FALSE, allowed, &startDrag);
  } catch (CException* e) {
    // A failed drag reports DROPEFFECT_NONE and still reaches the cleanup below.
    e->Delete();
  }
  delete item;
  state.internalDrag = FALSE;
  state.dragDocument = nullptr;
  return effect;
}

// ---- the drop target

BOOL KvCanvasView::fromThisDocument() const {
  KvCanvasState& state = KvCanvasState::get();
  // The flag alone is not enough: another canvas in this program may have started the drag from a
  // different document.
  return state.internalDrag && state.dragDocument == GetDocument();
}

void KvCanvasView::loadDragItem(COleDataObject* data) {
  CWaitCursor wait;
  // A drag without this format leaves m_dragItem null, and OnDragOver then refuses it.
  if (!data->IsDataAvailable(static_cast<CLIPFORMAT>(KvCanvasState::get().stepsFormat()))) return;
  try {
    readDragItem(data);
  } catch (CException* e) {
    // A payload that does not read is not ours: the drag counts as foreign.
    e->Delete();
    delete m_dragItem;
    m_dragItem = nullptr;
  }
}

void KvCanvasView::readDragItem(COleDataObject* data) {
  std::unique_ptr<CFile> file(data->GetFileData(static_cast<CLIPFORMAT>(KvCanvasState::get().stepsFormat())));
  if (!file) return;
  // The new item stays local until it has been read in full, so an exception midway frees it and
  // leaves m_dragItem as it was.
  auto item = std::make_unique<KvServerItem>(getDocument());
  {
    // The inner block ends the archive before the file it reads from goes away.
    CArchive ar(file.get(), CArchive::load, 4096);
    ar.m_pDocument = GetDocument();
    item->Serialize(ar);
    ar.Close();
  }
  delete m_dragItem;
  m_dragItem = item.release();
}

DROPEFFECT KvCanvasView::OnDragEnter(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) {
  // A source that supplies no usable descriptor is treated as having no size and no grab offset.
  m_dragSize = CSize(0, 0);
  m_dragOffset = CSize(0, 0);
  if (HGLOBAL block = pDataObject->GetGlobalData(
          static_cast<CLIPFORMAT>(KvCanvasState::get().objectDescriptorFormat()))) {
    if (GlobalSize(block) >= sizeof(OBJECTDESCRIPTOR)) {
      auto* descriptor = static_cast<OBJECTDESCRIPTOR*>(GlobalLock(block));
      m_dragSize = CSize(descriptor->sizel.cx, descriptor->sizel.cy);
      m_dragOffset = CSize(descriptor->pointl.x, descriptor->pointl.y);
      GlobalUnlock(block);
    }
    // GetGlobalData hands the block over to the caller, so it is freed here even when it was too
    // small to use.
    GlobalFree(block);
    CClientDC screen(nullptr);
    // The descriptor measures in HIMETRIC, while both fields hold pixels from here on.
    screen.HIMETRICtoDP(&m_dragSize);
    screen.HIMETRICtoDP(&m_dragOffset);
  }
  CClientDC dc(this);
  OnPrepareDC(&dc);
  CPoint logical = point;
  dc.DPtoLP(&logical);
  // Starting from the entry point means the OnDragOver call below sees no movement, unless the
  // point gets pinned, and simply shows the outlines.
  m_lastDragPoint = logical;
  if (!m_dragItem) loadDragItem(pDataObject);
  if (m_dragItem) {
    CSize scale = pixelsToLogical(CSize(KvCanvasState::get().dragScalePixels(), KvCanvasState::get().dragScalePixels()));
    CSize offset = pixelsToLogical(m_dragOffset);
    offset.cy = -offset.cy;  // y up
    CSize size = pixelsToLogical(m_dragSize);
    m_dragItem->fitToTarget(scale.cx, logical.x, logical.y, offset, size);
    // Back to pixels, where logicalToPixels also drops the minus sign given to cy above.
    m_dragOffset = logicalToPixels(offset);
    m_dragSize = logicalToPixels(size);
  }
  return OnDragOver(pDataObject, dwKeyState, point);
}

DROPEFFECT KvCanvasView::OnDragOver(COleDataObject*, DWORD dwKeyState, CPoint point) {
  // This may change the point and scroll the view, so the DC is prepared only afterwards; an
  // earlier one would map with the old origin.
  keepDragInsideOrigin(point);
  CClientDC dc(this);
  OnPrepareDC(&dc);
  CPoint logical = point;
  dc.DPtoLP(&logical);
  if (!m_dragItem) {
    m_lastEffect = DROPEFFECT_NONE;
    return m_lastEffect;
  }
  if (logical != m_lastDragPoint) {
    // The outlines are taken away at the old place before the item moves. From (100, -50) to (110,
    // -70) the step is (10, -20).
    m_dragItem->showOutlines(&dc, FALSE);
    m_dragItem->moveBy(logical.x - m_lastDragPoint.x, logical.y - m_lastDragPoint.y);
    m_lastDragPoint = logical;
    m_dragItem->showOutlines(&dc, TRUE);
  } else if (!m_dragItem->group().outlinesShown()) {
    m_dragItem->showOutlines(&dc, TRUE);
  }
  KvDropRules::Drag drag{fromThisDocument(), (dwKeyState & MK_CONTROL) != 0, m_dragItem->hasUserSteps(),
                         KvCanvasState::get().statusMode};
  // OnDrop chooses its action from this stored effect, not from the one passed to it.
  m_lastEffect = KvDropRules::effect(drag);
  return m_lastEffect;
}

void KvCanvasView::OnDragLeave() {
  m_lastEffect = DROPEFFECT_NONE;
  if (m_dragItem) {
    // Also serves as the cleanup of OnDrop, where the outlines are already hidden.
    m_dragItem->showOutlines(this, FALSE);
    delete m_dragItem;
    m_dragItem = nullptr;
  }
}

BOOL KvCanvasView::OnDrop(COleDataObject*, DROPEFFECT, CPoint point) {
  BOOL dropped = FALSE;
  keepDragInsideOrigin(point);
  if (m_dragItem) {
    m_dragItem->showOutlines(this, FALSE);
    KvServerDoc* doc = getDocument();
    if (m_dragItem->getCopiedSteps() && doc) {
      // The control key is passed as FALSE, because the choice it led to is already in
      // m_lastEffect.
      KvDropRules::Drag drag{fromThisDocument(), FALSE, m_dragItem->hasUserSteps(), KvCanvasState::get().statusMode};
      switch (KvDropRules::action(drag, m_lastEffect)) {
        case KvDropRules::PASTE: doc->pasteSteps(m_dragItem->getCopiedSteps(), this, 0, 0); dropped = TRUE; break;
        case KvDropRules::MOVE: doc->moveNodes(m_dragItem->getCopiedSteps(), this); dropped = TRUE; break;
        case KvDropRules::NOTHING: break;
      }
      if (dropped) {
        // Needs the drag item to work out the room it takes, so it must run before OnDragLeave
        // deletes it.
        refreshAfterDrop();
        recalcPageBreaks();
      }
    }
  }
  // Comes last because it resets m_lastEffect and frees the steps used above.
  OnDragLeave();
  return dropped;
}

void KvCanvasView::keepDragInsideOrigin(CPoint& point) {
  CClientDC dc(this);
  OnPrepareDC(&dc);
  CPoint logical = point;
  dc.DPtoLP(&logical);
  // The cursor must stay at least this far from the origin, or the selection's top left corner
  // would leave the canvas. With an offset of (30, -20), a cursor at (10, -5) is pinned to (30,
  // -20) with an overshoot of (-20, 15).
  CSize offset = pixelsToLogical(m_dragOffset);
  offset.cy = -offset.cy;
  CSize overshoot(0, 0);
  bool pinned = false;
  if (logical.x < offset.cx) {
    overshoot.cx = logical.x - offset.cx;
    logical.x = offset.cx;
    pinned = true;
  }
  if (logical.y > offset.cy) {
    overshoot.cy = logical.y - offset.cy;
    logical.y = offset.cy;
    pinned = true;
  }
  if (!pinned) return;
  // Hidden before the view scrolls beneath them; OnDragOver shows them again.
  if (m_dragItem) m_dragItem->showOutlines(&dc, FALSE);
  dc.LPtoDP(&logical);
  point = logical;
  CPoint screen = point;
  ClientToScreen(&screen);
  // The real cursor is moved too, so it keeps its hold on the same spot of the selection.
  SetCursorPos(screen.x, screen.y);
  CPoint position = GetScrollPosition();
  // The overshoot becomes scrolling towards the origin and stops there: from (50, -40) the
  // overshoot above leads to (30, -25), from (10, -10) to (0, 0).
  CPoint target(std::max<LONG>(0, position.x + overshoot.cx), std::min<LONG>(0, position.y + overshoot.cy));
  if (target != position) {
    ScrollToPosition(target);
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  }
}

void KvCanvasView::growExtentForDrag() {
  KvServerDoc* doc = getDocument();
  if (!doc) return;
  if (!m_dragItem || !m_dragItem->getCopiedSteps()) {
    // With no steps being dragged, the range simply follows the document.
    setScrollSizes(doc->getExtent());
    return;
  }
  // The distance from the cursor to the far edges of the selection, plus a scroll bar: a width of
  // 120 held at 30 with a 17 pixel bar needs 107.
  CSize room(m_dragSize.cx - m_dragOffset.cx + GetSystemMetrics(SM_CXHSCROLL),
             m_dragSize.cy - m_dragOffset.cy + GetSystemMetrics(SM_CYHSCROLL));
  room = pixelsToLogical(room);
  // The y of the drag point is negative below the origin, so subtracting it gives a depth: -500
  // with room for 80 needs 580.
  CSize needed(m_lastDragPoint.x + room.cx, room.cy - m_lastDragPoint.y);
  CSize extent = doc->getExtent();
  // The extent only grows here; a selection that already fits changes nothing.
  if (needed.cx <= extent.cx && needed.cy <= extent.cy) return;
  m_dragItem->showOutlines(this, FALSE);
  CRect before;
  GetClientRect(&before);
  CSize grown = doc->growExtent(needed.cx, needed.cy);
  setScrollSizes(grown);
  CRect after;
  GetClientRect(&after);
  // New scroll sizes can show or hide scroll bars. Only when that changed the client area is a
  // full repaint forced at once.
  if (before != after) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  recalcPageBreaks();
}

void KvCanvasView::refreshAfterDrop() {
  growExtentForDrag();
  KvServerDoc* doc = getDocument();
  // The view's total is written back to the document after any growth, so the two agree on the
  // extent once the drop is done.
  if (doc) doc->setExtent(GetTotalSize().cx, GetTotalSize().cy);
}

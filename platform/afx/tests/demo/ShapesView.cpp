// The shapes view.
#include "ShapesView.h"

#include <algorithm>
#include <cstdlib>

#include "ShapesItem.h"
#include "resource.h"

// Draws the page of shapes and turns mouse, clipboard and drop input into calls on the document.
// Points arrive in pixels and pass through a client DC set up by OnPrepareDC, so that mapping and
// scrolling are counted in before a shape is found or added. A press goes first to ShapeAt, then
// to DragShape or a rubber band. A drop or paste reads its shapes through CShapesItem and adds
// them to the document, which updates its views.
IMPLEMENT_DYNCREATE(CShapesView, CScrollView)

BEGIN_MESSAGE_MAP(CShapesView, CScrollView)
  ON_WM_CREATE()
  ON_WM_LBUTTONDOWN()
  ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
  ON_COMMAND(ID_EDIT_PASTE, OnEditPaste)
  ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateEditCopy)
  ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdateEditPaste)
  ON_COMMAND(ID_EDIT_CLEAR_ALL, OnEditClearAll)
  ON_COMMAND(ID_FILE_PRINT_PREVIEW, CView::OnFilePrintPreview)
  ON_UPDATE_COMMAND_UI(ID_EDIT_CLEAR_ALL, OnUpdateEditClearAll)
  ON_UPDATE_COMMAND_UI(IDC_COUNT, OnUpdateCount)
END_MESSAGE_MAP()

namespace {
// Indexed by Shape's colour number; loading takes that number modulo 3, which keeps it inside this
// table.
const COLORREF kColours[] = {RGB(192, 0, 0), RGB(0, 128, 0), RGB(0, 0, 160)};
}  // namespace

void CShapesView::OnInitialUpdate() {
  // A letter page: 8.5 by 11 inches.
  SetScrollSizes(MM_LOENGLISH, CSize(850, 1100));
  CScrollView::OnInitialUpdate();
}

void CShapesView::OnDraw(CDC* pDC) {
  CShapesDoc* pDoc = GetDocument();
  CBrush white(RGB(255, 255, 255));
  CRect page(0, 0, 850, -1100);
  pDC->FillRect(&page, &white);
  CBrush black(RGB(0, 0, 0));
  pDC->FrameRect(&page, &black);
  if (pDoc == nullptr) return;
  for (const Shape& s : pDoc->m_shapes) {
    CPen pen(PS_SOLID, 1, kColours[s.colour]);
    CBrush fill(kColours[s.colour]);
    CPen* pOldPen = pDC->SelectObject(&pen);
    CGdiObject* pOldBrush = s.filled ? static_cast<CGdiObject*>(pDC->SelectObject(&fill)) : pDC->SelectStockObject(NULL_BRUSH);
    pDC->Ellipse(s.x, s.y, s.x + s.size, s.y - s.size);
    // The pen and brush are destroyed at the end of this pass, so the old objects must be back in
    // the DC before then.
    pDC->SelectObject(pOldPen);
    pDC->SelectObject(pOldBrush);
  }
}

int CShapesView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CScrollView::OnCreate(lpCreateStruct) == -1) return -1;
  // Needs the window the base class has just created; without it OnDragEnter, OnDragOver and
  // OnDrop would not be called.
  m_dropTarget.Register(this);
  return 0;
}

int CShapesView::ShapeAt(CPoint point) {
  CShapesDoc* pDoc = GetDocument();
  if (pDoc == nullptr) return -1;
  CClientDC dc(this);
  OnPrepareDC(&dc);
  dc.DPtoLP(&point);
  for (int i = pDoc->GetCount() - 1; i >= 0; i--) {
    const Shape& s = pDoc->m_shapes[static_cast<size_t>(i)];
    // Tests the bounding square, so its corners outside the circle count too. A shape at 50, -50
    // of size 50 takes x from 50 to 99 and y from -50 down to -99.
    if (point.x >= s.x && point.x < s.x + s.size && point.y <= s.y && point.y > s.y - s.size) return i;
  }
  return -1;
}

BOOL CShapesView::DragShape(int index, CPoint point) {
  CShapesDoc* pDoc = GetDocument();
  Shape shape = pDoc->m_shapes[static_cast<size_t>(index)];
  // The shape at the group's top left; where it is shown, in pixels, and
  // the point of it pressed.
  CRect rect(shape.x, shape.y, shape.x + shape.size, shape.y - shape.size);
  CClientDC dc(this);
  OnPrepareDC(&dc);
  dc.LPtoDP(&rect);
  rect.NormalizeRect();
  CPoint grab = point - rect.TopLeft();
  CPoint screen = point;
  ClientToScreen(&screen);
  CRect start(screen.x - 5, screen.y - 5, screen.x + 5, screen.y + 5);
  // The item lives on this stack frame, so it must not delete itself. Its one shape sits at 0, 0,
  // so the offset added at the drop becomes the shape's position.
  CShapesItem item(pDoc, {Shape{0, 0, shape.size, shape.colour, shape.filled}}, FALSE);
  DROPEFFECT effect = item.DoDragDrop(&rect, grab, FALSE, DROPEFFECT_COPY | DROPEFFECT_MOVE, &start);
  if (effect == DROPEFFECT_NONE) return FALSE;
  // Moved: the shape leaves this page (a drop here added it anew, after it).
  if (effect == DROPEFFECT_MOVE) pDoc->RemoveShape(static_cast<size_t>(index));
  return TRUE;
}

void CShapesView::OnLButtonDown(UINT, CPoint point) {
  CShapesDoc* pDoc = GetDocument();
  if (pDoc == nullptr) return;
  int hit = ShapeAt(point);
  if (hit >= 0) {
    if (DragShape(hit, point)) return;
    // Pressed and let go on the shape: a click, which adds a shape there.
    CClientDC dc(this);
    OnPrepareDC(&dc);
    CPoint at = point;
    dc.DPtoLP(&at);
    pDoc->AddShape(at.x, at.y, pDoc->m_nSize);
    return;
  }
  // A band drawn from here sizes the shape; a plain click takes the size
  // of the options.
  CRectTracker tracker;
  CRect band;
  BOOL bBand = tracker.TrackRubberBand(this, point, TRUE);
  band = tracker.m_rect;
  // The TRUE above lets the band be pulled up or to the left, which leaves its sides swapped; this
  // makes left and top its upper left corner.
  band.NormalizeRect();
  CClientDC dc(this);
  OnPrepareDC(&dc);
  if (bBand) {
    dc.DPtoLP(&band);
    // The height is negative here because logical y grows upwards. The longer side counts: a band
    // of 120 by 80 gives 120, one of 5 by 3 is raised to 10.
    int size = std::max(std::abs(band.Width()), std::abs(band.Height()));
    pDoc->AddShape(band.left, band.top, std::clamp(size, 10, 200));
  } else {
    CPoint at = point;
    dc.DPtoLP(&at);
    pDoc->AddShape(at.x, at.y, pDoc->m_nSize);
  }
}

void CShapesView::OnEditClearAll() {
  if (CShapesDoc* pDoc = GetDocument()) pDoc->ClearShapes();
}

void CShapesView::OnUpdateEditClearAll(CCmdUI* pCmdUI) {
  CShapesDoc* pDoc = GetDocument();
  pCmdUI->Enable(pDoc != nullptr && pDoc->GetCount() > 0);
}

void CShapesView::OnUpdateCount(CCmdUI* pCmdUI) {
  CShapesDoc* pDoc = GetDocument();
  CString text;
  text.Format("%d shapes", pDoc ? pDoc->GetCount() : 0);
  pCmdUI->SetText(text);
}

void CShapesView::OnEditCopy() {
  CShapesDoc* pDoc = GetDocument();
  if (pDoc == nullptr || pDoc->GetCount() == 0) return;
  auto* pItem = new CShapesItem(pDoc, pDoc->m_shapes, TRUE);
  try {
    pItem->CopyToClipboard();
  } catch (CException* e) {
    e->ReportError();
    e->Delete();
  }
  // Gives up the creator's reference whether or not the copy worked; the item deletes itself once
  // the last reference is gone.
  pItem->InternalRelease();
}

void CShapesView::OnEditPaste() {
  CShapesDoc* pDoc = GetDocument();
  COleDataObject data;
  std::vector<Shape> shapes;
  if (pDoc == nullptr || !data.AttachClipboard() || !CShapesItem::ReadShapes(&data, shapes)) return;
  // OnEditCopy leaves the positions as they are on the page, so without an offset its shapes land
  // where they were copied from.
  pDoc->AddShapes(shapes, 0, 0);
}

void CShapesView::OnUpdateEditCopy(CCmdUI* pCmdUI) {
  CShapesDoc* pDoc = GetDocument();
  pCmdUI->Enable(pDoc != nullptr && pDoc->GetCount() > 0);
}

void CShapesView::OnUpdateEditPaste(CCmdUI* pCmdUI) {
  COleDataObject data;
  pCmdUI->Enable(data.AttachClipboard() && data.IsDataAvailable(CShapesItem::Format()));
}

DWORD CShapesView::OnDragEnter(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) {
  return OnDragOver(pDataObject, dwKeyState, point);
}

DWORD CShapesView::OnDragOver(COleDataObject* pDataObject, DWORD dwKeyState, CPoint) {
  if (!pDataObject->IsDataAvailable(CShapesItem::Format())) return DROPEFFECT_NONE;
  // A move makes DragShape take the shape off its page; a copy leaves it there.
  return (dwKeyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

BOOL CShapesView::OnDrop(COleDataObject* pDataObject, DWORD, CPoint point) {
  CShapesDoc* pDoc = GetDocument();
  std::vector<Shape> shapes;
  if (pDoc == nullptr || !CShapesItem::ReadShapes(pDataObject, shapes)) return FALSE;
  // The group's top left goes where the point pressed in it lands: the
  // description says how far into the group that was (HIMETRIC).
  CPoint grab(0, 0);
  static const CLIPFORMAT cfDescriptor = static_cast<CLIPFORMAT>(RegisterClipboardFormatA("Object Descriptor"));
  // The caller owns this block and frees it below. Without a descriptor grab stays 0, 0 and the
  // group's top left lands at the pointer.
  if (HGLOBAL h = pDataObject->GetGlobalData(cfDescriptor)) {
    if (GlobalSize(h) >= sizeof(OBJECTDESCRIPTOR)) {
      const auto* od = static_cast<const OBJECTDESCRIPTOR*>(GlobalLock(h));
      HDC screen = ::GetDC(nullptr);
      // HIMETRIC has 2540 units to the inch: at 96 pixels per inch, 1270 becomes 48 pixels.
      grab = CPoint(MulDiv(od->pointl.x, ::GetDeviceCaps(screen, LOGPIXELSX), 2540),
                    MulDiv(od->pointl.y, ::GetDeviceCaps(screen, LOGPIXELSY), 2540));
      ::ReleaseDC(nullptr, screen);
      GlobalUnlock(h);
    }
    GlobalFree(h);
  }
  // Both points are in pixels here, so the subtraction has to come before the conversion to page
  // units.
  CPoint topLeft = point - grab;
  CClientDC dc(this);
  OnPrepareDC(&dc);
  dc.DPtoLP(&topLeft);
  pDoc->AddShapes(shapes, topLeft.x, topLeft.y);
  return TRUE;
}

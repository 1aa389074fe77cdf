/*
 * Implements a node on the canvas as a window holding a picture control, with a label that is a
 * sibling window on the same parent. Windows are placed in pixels, while the stored position and
 * m_extent are in the canvas's logical units; toLogical converts between them. After a move or a
 * new icon size the label is repositioned first and recalcExtent then joins both rectangles, an
 * extent that the next moveTo reads. Because the label is not a child of the node, redrawing,
 * hiding and destroying have to deal with it separately.
 */
#include "canvas/KvUIWflNode.h"

#include <algorithm>

#include "afx/afxdoc.h"
#include "afx/afxgdi.h"
#include "canvas/KvBoundsRect.h"
#include "canvas/KvCanvasView.h"
#include "canvas/KvLabelPlacement.h"
#include "canvas/KvServerDoc.h"
#include "canvas/KvUILabel.h"

IMPLEMENT_DYNAMIC(KvServerNode, CWnd)
IMPLEMENT_SERIAL(KvUIWflNode, KvServerNode, 0)

BEGIN_MESSAGE_MAP(KvServerNode, CWnd)
  ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(KvUIWflNode, KvServerNode)
  ON_WM_PAINT()
  ON_WM_CREATE()
END_MESSAGE_MAP()

namespace {

// Gives null unless the main window is a frame whose active document is a KvServerDoc.
KvServerDoc* activeGraphDocument() {
  CWnd* main = AfxGetMainWnd();
  if (!main || !main->IsKindOf(RUNTIME_CLASS(CFrameWnd))) return nullptr;
  CDocument* doc = static_cast<CFrameWnd*>(main)->GetActiveDocument();
  return doc && doc->IsKindOf(RUNTIME_CLASS(KvServerDoc)) ? static_cast<KvServerDoc*>(doc) : nullptr;
}

}  // namespace

// A null argument falls back to the active document, which can be null too, so m_document has to
// be tested before use.
KvServerNode::KvServerNode(KvServerDoc* document) : m_document(document ? document : activeGraphDocument()) {}

void KvServerNode::OnLButtonDown(UINT nFlags, CPoint point) { CWnd::OnLButtonDown(nFlags, point); }

KvUIWflNode::KvUIWflNode(KvServerDoc* document) : KvServerNode(document) {}

KvUIWflNode::~KvUIWflNode() {
  // Destroying the node's window would not take the label's window along, since that one belongs
  // to the parent.
  delete m_label;
  m_label = nullptr;
  if (GetSafeHwnd()) DestroyWindow();
}

BOOL KvUIWflNode::createNode(CWnd* parent, CPoint point, UINT defaultBitmapId, const CString& bitmapDir,
                             const CString& bitmapFile, const CString& labelText, int placement) {
  // The window starts with no size because the picture control needs it as parent. Once the
  // picture exists, the window takes over its size, and moveTo then places the label and records
  // position and extent. On failure no label has been made.
  if (!Create(nullptr, "KvUIWflNode", WS_CHILD | WS_VISIBLE, CRect(point, point), parent, 0)) return FALSE;
  m_defaultBitmapId = defaultBitmapId;
  m_bitmap.setDefaultBitmapId(defaultBitmapId);
  m_bitmap.createControl(this, 0, 0, bitmapDir, bitmapFile, 0);
  m_label = new KvUILabel(parent, this, labelText, placement);
  CRect bitmap;
  m_bitmap.GetWindowRect(&bitmap);
  MoveWindow(point.x, point.y, bitmap.Width(), bitmap.Height(), TRUE);
  moveTo(point);
  return TRUE;
}

int KvUIWflNode::OnCreate(LPCREATESTRUCT lpCreateStruct) { return CWnd::OnCreate(lpCreateStruct); }

void KvUIWflNode::OnPaint() {
  CPaintDC dc(this);
  draw(&dc);
}

void KvUIWflNode::draw(CDC*) {}

void KvUIWflNode::select() {
  if (m_selected) return;
  // Set before the redraws, because the label's OnCtlColor asks isSelected() while it paints.
  m_selected = TRUE;
  const UINT flags = RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW;
  if (GetSafeHwnd()) RedrawWindow(nullptr, nullptr, flags);
  if (m_bitmap.GetSafeHwnd()) m_bitmap.RedrawWindow(nullptr, nullptr, flags);
  if (m_label && m_label->GetSafeHwnd()) m_label->RedrawWindow(nullptr, nullptr, flags);
}

void KvUIWflNode::deselect() {
  if (!m_selected) return;
  // The document is told while m_selected is still TRUE.
  if (m_document) m_document->onNodeDeselected(this);
  m_selected = FALSE;
  if (GetSafeHwnd() && GetParent()) {
    CRect r = rectInParent();
    GetParent()->InvalidateRect(&r);
  }
  const UINT flags = RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW;
  if (GetSafeHwnd()) RedrawWindow(nullptr, nullptr, flags);
  if (m_bitmap.GetSafeHwnd()) m_bitmap.RedrawWindow(nullptr, nullptr, flags);
  if (m_label && m_label->GetSafeHwnd()) m_label->RedrawWindow(nullptr, nullptr, flags);
}

void KvUIWflNode::setLabelEditable(BOOL editable) {
  if (m_label) m_label->setEditable(editable);
}

void KvUIWflNode::setBitmapDir(const CString& directory) { m_bitmap.setBitmapDir(directory); }

void KvUIWflNode::setBitmapFile(const CString& file) {
  m_bitmap.setBitmapFile(file);
  if (m_bitmap.GetSafeHwnd()) m_bitmap.Invalidate();
}

CString KvUIWflNode::getLabelText() { return m_label ? m_label->getText() : CString(); }

void KvUIWflNode::setLabel(const CString& text, int placement) {
  if (m_label) {
    // An existing label is reused. Otherwise one is created, provided the node has a parent;
    // without a parent the text is dropped.
    m_label->setText(text, placement);
  } else if (GetParent()) {
    m_label = new KvUILabel(GetParent(), this, text, placement);
  }
}

CRect KvUIWflNode::rectInParent() {
  CRect r;
  GetWindowRect(&r);
  if (GetParent()) GetParent()->ScreenToClient(&r);
  return r;
}

// On a parent that is not a KvCanvasView the rectangle stays as it is, so pixels then serve as
// logical units.
void KvUIWflNode::toLogical(CRect& rect) {
  CWnd* parent = GetParent();
  if (!parent || !parent->IsKindOf(RUNTIME_CLASS(KvCanvasView))) return;
  static_cast<KvCanvasView*>(parent)->mappingDC()->DPtoLP(&rect);
}

void KvUIWflNode::toLogical(CPoint& point) {
  CRect r(point, point);
  toLogical(r);
  point = r.TopLeft();
}

// Takes a point in the parent's client pixels. The label's reach is worked out from the old
// extent, so m_extent must match the current window position on entry.
void KvUIWflNode::moveTo(CPoint point) {
  CRect oldExtent = m_extent;
  CRect window = rectInParent();
  CSize size = window.Size();
  toLogical(window);
  CPoint target = point;
  // How far the label reaches out left of the node: the node stops where
  // the label's left edge meets the document's.
  int margin = window.left - oldExtent.left;
  CPoint logical = target;
  toLogical(logical);
  // With the node at logical 100 and the extent starting at 80, the margin is 20. A move to 5 is
  // then held at 20, which puts the label's left edge at 0.
  if (margin > 0 && logical.x < margin) {
    CPoint device(margin, logical.y);
    CWnd* parent = GetParent();
    if (parent && parent->IsKindOf(RUNTIME_CLASS(KvCanvasView))) {
      static_cast<KvCanvasView*>(parent)->mappingDC()->LPtoDP(&device);
      target.x = device.x;
    } else {
      target.x = margin;
    }
  }
  MoveWindow(target.x, target.y, size.cx, size.cy, TRUE);
  if (m_label) m_label->reposition();
  // Position is read back from the window, so it reflects the held x and not the requested one.
  CRect moved = rectInParent();
  toLogical(moved);
  setX(moved.left);
  setY(moved.top);
  recalcExtent();
}

void KvUIWflNode::setIconSize(int pixels) {
  // Two sizes exist: 16 stays 16, and any other value, such as 24, becomes 32.
  int size = pixels == 16 ? 16 : 32;
  m_bitmap.setBitmapSize(CSize(size, size));
  CRect bitmap;
  m_bitmap.GetWindowRect(&bitmap);
  SetWindowPos(nullptr, 0, 0, bitmap.Width(), bitmap.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW);
  if (m_label) m_label->reposition();
  recalcExtent();
}

void KvUIWflNode::invalidate(BOOL erase) {
  if (m_label && m_label->GetSafeHwnd()) m_label->Invalidate(erase);
  if (GetSafeHwnd()) Invalidate(erase);
  if (m_bitmap.GetSafeHwnd()) m_bitmap.Invalidate(erase);
}

void KvUIWflNode::recalcExtent() {
  CRect node = rectInParent();
  // Starting from the node's own rectangle makes the union equal to the node when there is no
  // label window.
  CRect label = node;
  if (m_label && m_label->GetSafeHwnd()) {
    m_label->GetWindowRect(&label);
    GetParent()->ScreenToClient(&label);
  }
  CRect both;
  // Joined in pixels, before conversion: UnionRect takes a rectangle whose bottom is not below its
  // top as empty, which is what an upward y axis would produce.
  both.UnionRect(&node, &label);
  toLogical(both);
  m_extent = both;
}

void KvUIWflNode::hide(BOOL hidden) {
  int show = hidden ? SW_HIDE : SW_SHOW;
  if (GetSafeHwnd()) ShowWindow(show);
  if (m_label && m_label->GetSafeHwnd()) m_label->ShowWindow(show);
}

// Fills rects with RECTs made by new, which pass to the caller to delete. The node goes in at
// index 0, ahead of the label. Without a DC the rectangles stay in the parent's client pixels.
void KvUIWflNode::getDragRects(CDC* dc, CPtrArray& rects, CRect& bounds) {
  bounds.SetRectEmpty();
  KvBoundsRect joined(dc != nullptr);
  if (m_label && m_label->GetSafeHwnd()) {
    // Uses the place below the node, whatever placement the label has now.
    CRect label = m_label->getLabelRect(KvLabelPlacement::BELOW);
    if (dc) dc->DPtoLP(&label);
    rects.Add(new RECT(label));
    joined.add(label);
  }
  CRect node;
  GetClientRect(&node);
  MapWindowPoints(GetParent(), &node);
  if (dc) dc->DPtoLP(&node);
  rects.InsertAt(0, new RECT(node));
  joined.add(node);
  bounds = joined;
}

CRect KvUIWflNode::printAt(CDC* dc, int x, int y, BOOL draw) {
  CRect bitmap;
  // Without a picture the name stands at the position itself.
  if (!m_bitmap.printAt(dc, x, y, bitmap, draw)) bitmap.SetRect(x, y, x, y);
  CRect out = bitmap;
  if (m_label) {
    // The name starts 6 units right of the picture at half its height: with right 132, top 200 and
    // bottom 168 it is drawn at (138,184).
    CRect text = m_label->drawForPrint(dc, bitmap.right + 6, (bitmap.top + bitmap.bottom) / 2, draw);
    KvBoundsRect joined(bitmap, TRUE);
    joined.add(text);
    out = joined;
  }
  return out;
}

// Prints at the node's present place on the canvas, whereas printAt takes the position from its
// caller.
void KvUIWflNode::printNode(CDC* dc) {
  CRect bitmap;
  CRect window = rectInParent();
  toLogical(window);
  m_bitmap.printAt(dc, window.left, window.top, bitmap, TRUE);
  if (m_label) m_label->printInPlace(dc);
}

void KvUIWflNode::onHook(int) {}

void KvUIWflNode::onLabelChanged() {}

void KvUIWflNode::refreshBitmap() {
  if (m_bitmap.getBitmap() == nullptr || m_bitmap.getFileName().IsEmpty()) {
    // Copied first, since the setters below change the object these names come from.
    CString dir = m_bitmap.getDirectory(), file = m_bitmap.getFileName();
    setBitmapDir(dir);
    setBitmapFile(file);
  }
  if (m_label) m_label->reposition();
  recalcExtent();
}

// Moves the picture to the window's corner and shrinks or grows the window around it. Label and
// m_extent are left as they were.
void KvUIWflNode::fitToBitmap() {
  m_bitmap.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  CRect bitmap;
  m_bitmap.GetWindowRect(&bitmap);
  SetWindowPos(nullptr, 0, 0, bitmap.Width(), bitmap.Height(), SWP_NOMOVE | SWP_NOZORDER);
}

void KvUIWflNode::getBitmapWindowRect(RECT* rect) { m_bitmap.GetWindowRect(rect); }

void KvUIWflNode::Serialize(CArchive& ar) {
  m_bitmap.Serialize(ar);
  if (ar.IsStoring()) {
    ar << m_label;
  } else {
    delete m_label;
    // Reading restores the label's text and placement, but neither its window nor its link to this
    // node.
    m_label = static_cast<KvUILabel*>(ar.ReadObject(RUNTIME_CLASS(KvUILabel)));
  }
}

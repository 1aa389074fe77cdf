/*
 * Keeps a list of outline rectangles that can be shifted, rescaled, drawn as focus frames and
 * archived. The pointer array owns one heap RECT per element, so adding copies the caller's
 * rectangle, and clearing frees the rectangles before it drops the pointers. Element 0 has a
 * special part: rescaling resizes it and lays the others out around it at their old size.
 */
#include "canvas/KvDragRects.h"

#include "afx/afxgdi.h"
#include "canvas/KvBoundsRect.h"
#include "KvCoordinates.h"

IMPLEMENT_SERIAL(KvDragRects, CPtrArray, 0)

KvDragRects::KvDragRects() = default;

KvDragRects::~KvDragRects() { removeAllRects(); }

void KvDragRects::addRect(const RECT& rect) { Add(new RECT(rect)); }

void KvDragRects::removeAllRects() {
  for (int i = 0; i < GetSize(); ++i) delete static_cast<RECT*>(GetAt(i));
  RemoveAll();
}

void KvDragRects::offset(int dx, int dy) {
  for (int i = 0; i < GetSize(); ++i) {
    RECT& r = rectAt(i);
    r.left = kvCoord(static_cast<double>(r.left) + dx);
    r.right = kvCoord(static_cast<double>(r.right) + dx);
    r.top = kvCoord(static_cast<double>(r.top) + dy);
    r.bottom = kvCoord(static_cast<double>(r.bottom) + dy);
  }
}

CRect KvDragRects::getBounds() const {
  KvBoundsRect bounds(TRUE);
  for (int i = 0; i < GetSize(); ++i) bounds.add(rectAt(i));
  return bounds;
}

void KvDragRects::drawFocusRects(CDC* dc) const {
  for (int i = 0; i < GetSize(); ++i) {
    if (KvBoundsRect::isEmptyRect(rectAt(i), TRUE)) continue;
    // Works on a copy, since the stored rectangle stays in logical units. DrawFocusRect draws by
    // XOR, so a second call with the same mapping erases the frame.
    CRect r(rectAt(i));
    dc->LPtoDP(&r);
    r.NormalizeRect();
    dc->DrawFocusRect(&r);
  }
}

void KvDragRects::rescale(int oldScale, int newScale) {
  if (oldScale == newScale || oldScale <= 0 || newScale <= 0 || GetSize() == 0) return;
  double factor = static_cast<double>(newScale) / oldScale;
  const RECT c0 = rectAt(0);
  RECT& r0 = rectAt(0);
  // From scale 10 to 12, a first rectangle (100, -50, 140, -90) becomes (120, -59, 162, -101): the
  // corner is multiplied by 1.2, while each side gains only 2.
  double grow = static_cast<double>(newScale) - oldScale;
  r0.left = kvCoord(c0.left * factor + 0.5);
  r0.top = kvCoord(c0.top * factor + 0.5);
  r0.right = kvCoord(static_cast<double>(r0.left) + (static_cast<double>(c0.right) - c0.left) + grow);
  r0.bottom = kvCoord(static_cast<double>(r0.top) + (static_cast<double>(c0.bottom) - c0.top) - grow);
  for (int k = 1; k < GetSize(); ++k) {
    RECT& rk = rectAt(k);
    const RECT ck = rk;
    // A rectangle starting above the first one's old top keeps its distance to that top; the
    // others keep theirs to its bottom.
    double top = ck.top > c0.top ? static_cast<double>(r0.top) + (static_cast<double>(ck.top) - c0.top)
                                 : static_cast<double>(r0.bottom) - c0.bottom + ck.top;
    rk.top = kvCoord(top);
    rk.bottom = kvCoord(static_cast<double>(rk.top) + (static_cast<double>(ck.bottom) - ck.top));
    // Centres it on the first: between 120 and 162, a width of 20 starts at 131.
    rk.left = kvCoord(r0.left + (static_cast<double>(r0.right) - r0.left) * 0.5 +
                      (static_cast<double>(ck.left) - ck.right) * 0.5 + 0.5);
    rk.right = kvCoord(static_cast<double>(rk.left) + (static_cast<double>(ck.right) - ck.left));
  }
}

void KvDragRects::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << static_cast<DWORD>(GetSize());
    for (int i = 0; i < GetSize(); ++i) {
      const RECT& r = rectAt(i);
      ar << static_cast<int>(r.left) << static_cast<int>(r.top) << static_cast<int>(r.right)
         << static_cast<int>(r.bottom);
    }
    return;
  }
  removeAllRects();
  DWORD count;
  ar >> count;
  // The count comes from the archive, so it is checked before the loop allocates anything.
  ar.ValidateCount(count, 4 * sizeof(int));
  for (DWORD i = 0; i < count; ++i) {
    int v[4];
    ar >> v[0] >> v[1] >> v[2] >> v[3];
    for (int x : v)
      if (x < -MAX_COORDINATE || x > MAX_COORDINATE)
        AfxThrowArchiveException(CArchiveException::generic, ar.m_strFileName);
    addRect(RECT{v[0], v[1], v[2], v[3]});
  }
}

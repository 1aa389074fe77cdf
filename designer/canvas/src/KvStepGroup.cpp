/*
 * Carries a set of copied steps and their outlines through a drag, a paste or the clipboard.
 * Building makes positions relative to a given corner, and moving or fitting then changes steps
 * and outlines together so that they stay aligned. The group owns both, and clear() is the one
 * place that frees them. Outlines are drawn by XOR, so they must be hidden before they are moved
 * and shown again afterwards.
 */
#include "canvas/KvStepGroup.h"

#include <memory>
#include <unordered_set>

#include "KvCoordinates.h"
#include "afx/afxgdi.h"
#include "canvas/KvBoundsRect.h"
#include "canvas/KvDragRects.h"
#include "xebase/model/KvRoot.h"
#include "xebase/model/KvStepCollection.h"
#include "xebase/model/KvStepData.h"

namespace {

// The steps of a copy that carry a position: the originator and user steps.
void forEachCopiedStep(KvStepCollection* steps, auto&& fn) {
  if (steps == nullptr) return;
  KvObjArray all;
  steps->getAllSteps(all);
  for (int i = 0; i < all.GetSize(); ++i) {
    auto* node = static_cast<KvBaseStepData*>(all.GetAt(i));
    // The cast to KvStepData is valid only for these two kinds, so the test must come first.
    if (node->isOrgStepData() || node->isUserStepData()) fn(*static_cast<KvStepData*>(node));
  }
}

void deleteOutlines(CObArray* outlines) {
  if (outlines == nullptr) return;
  for (int i = 0; i < outlines->GetSize(); ++i) delete outlines->GetAt(i);
  delete outlines;
}

}  // namespace

KvStepGroup::KvStepGroup() = default;

KvStepGroup::~KvStepGroup() { clear(); }

void KvStepGroup::clear() {
  delete m_steps;
  m_steps = nullptr;
  deleteOutlines(m_outlines);
  m_outlines = nullptr;
  m_hasUserSteps = FALSE;
  m_outlinesShown = FALSE;
}

void KvStepGroup::build(KvRoot& root, KvObjArray& steps, int left, int top, int scale,
                        CObArray* outlines) {
  // Frees the outlines held so far, so the array passed in must not be the one this group already
  // has.
  clear();
  m_steps = root.createCopyOfSteps(steps);
  forEachCopiedStep(m_steps, [&](KvStepData& step) {
    if (step.isUserStepData()) m_hasUserSteps = TRUE;
    step.setPosition(kvCoord(static_cast<double>(step.getX()) - left),
                     kvCoord(static_cast<double>(step.getY()) - top));
  });
  m_scale = scale;
  // From here on the group owns the array and the rectangle sets in it.
  m_outlines = outlines;
  for (int i = 0; m_outlines && i < m_outlines->GetSize(); ++i)
    static_cast<KvDragRects*>(m_outlines->GetAt(i))->offset(-left, -top);
}

void KvStepGroup::moveBy(int dx, int dy) {
  forEachCopiedStep(m_steps, [&](KvStepData& step) {
    step.setPosition(kvCoord(static_cast<double>(step.getX()) + dx),
                     kvCoord(static_cast<double>(step.getY()) + dy));
  });
  for (int i = 0; m_outlines && i < m_outlines->GetSize(); ++i)
    static_cast<KvDragRects*>(m_outlines->GetAt(i))->offset(dx, dy);
}

void KvStepGroup::fitToTarget(int newScale, int x, int y, CSize& offset, CSize& size) {
  // A scale of 0 on either side keeps the sizes (no division by zero).
  double factor = newScale != 0 && m_scale != 0 ? static_cast<double>(newScale) / m_scale : 1.0;
  // The offset grows with the scale, so the same spot of the group stays under the target point.
  // The caller gets the scaled value back.
  offset.cx = kvCoord(offset.cx * factor);
  offset.cy = kvCoord(offset.cy * factor);
  double shiftX = static_cast<double>(x) - offset.cx;
  double shiftY = static_cast<double>(y) - offset.cy;
  KvBoundsRect before(TRUE), after(TRUE);
  for (int i = 0; m_outlines && i < m_outlines->GetSize(); ++i) {
    auto* rects = static_cast<KvDragRects*>(m_outlines->GetAt(i));
    before.add(rects->getBounds());
    if (newScale != 0) rects->rescale(m_scale, newScale);
    after.add(rects->getBounds());
  }
  // Rescaling also moves the outlines, and this takes that movement out. From scale 10 to 20 with
  // x = 100, offset.cx = 10 and an outline at 10, the offset becomes 20 and the shift 80; the
  // outline goes to 20, so the shift drops to 70. The outline and a step at 10 both end at 90.
  shiftX += static_cast<double>(before.left) - after.left;
  shiftY += static_cast<double>(before.top) - after.top;
  for (int i = 0; m_outlines && i < m_outlines->GetSize(); ++i)
    static_cast<KvDragRects*>(m_outlines->GetAt(i))->offset(kvCoord(shiftX), kvCoord(shiftY));
  // The size is taken before the final shift, which does not alter it. The height needs fabs
  // because bottom lies below top in logical units.
  size.cx = kvCoord(static_cast<double>(after.right) - after.left);
  size.cy = kvCoord(std::fabs(static_cast<double>(after.bottom) - after.top));
  // Set only after the outlines were rescaled from the old value. A newScale of 0 keeps the old
  // scale.
  if (newScale != 0) m_scale = newScale;
  forEachCopiedStep(m_steps, [&](KvStepData& step) {
    step.setPosition(kvCoord(step.getX() * factor + shiftX), kvCoord(step.getY() * factor + shiftY));
  });
}

void KvStepGroup::showOutlines(CDC* dc, BOOL show) {
  // Drawing twice erases, so a repeated request must not reach the drawing loop.
  if (show == m_outlinesShown) return;
  for (int i = 0; m_outlines && i < m_outlines->GetSize(); ++i)
    static_cast<KvDragRects*>(m_outlines->GetAt(i))->drawFocusRects(dc);
  m_outlinesShown = show;
}

void KvStepGroup::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_steps;
    ar << m_scale << static_cast<int>(m_hasUserSteps ? 1 : 0);
    ar << m_outlines;
    return;
  }
  clear();
  // Steps stay in a local owner until the scale and the outlines have been read. If anything
  // throws, they are freed and the group is left empty, not half loaded.
  std::unique_ptr<KvStepCollection> steps(
      static_cast<KvStepCollection*>(ar.ReadObject(RUNTIME_CLASS(KvStepCollection))));
  int scale, hasUserSteps;
  ar >> scale >> hasUserSteps;
  // Later fitting divides by the scale, so zero and negative values are refused at loading.
  if (scale <= 0 || scale > MAX_SCALE) AfxThrowArchiveException(CArchiveException::generic, ar.m_strFileName);
  loadOutlines(ar);
  m_steps = steps.release();
  m_scale = scale;
  m_hasUserSteps = hasUserSteps != 0;
}

// The outline array by hand: a CObArray record whose elements may only be
// KvDragRects, each one new (the array owns them).
void KvStepGroup::loadOutlines(CArchive& ar) {
  DWORD tag = 0;
  UINT schema = 0;
  CRuntimeClass* cls = ar.ReadClass(RUNTIME_CLASS(CObArray), &schema, &tag);
  if (cls == nullptr) {
    // A null class with a tag means a reference to an object read earlier, which is refused; tag 0
    // is a stored null pointer.
    if (tag != 0) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    return;  // no outlines
  }
  if (cls != RUNTIME_CLASS(CObArray)) AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
  auto* outlines = new CObArray;
  // The array takes its number in the archive's object table before its elements, as it did when
  // stored; otherwise later back references would point to the wrong objects.
  ar.MapObject(outlines);
  try {
    // Each element needs at least a two-byte tag, which limits how many the archive can really
    // hold.
    DWORD_PTR count = ar.ReadCountChecked(sizeof(WORD));
    std::unordered_set<CObject*> seen;
    for (DWORD_PTR i = 0; i < count; ++i) {
      CObject* rects = ar.ReadObject(RUNTIME_CLASS(KvDragRects));
      // A null element or a second reference to one set is not an outline
      // array this program writes.
      if (rects == nullptr || !seen.insert(rects).second)
        AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
      // Added only after the check, so on failure deleteOutlines deletes each set just once.
      outlines->Add(rects);
    }
  } catch (...) {
    deleteOutlines(outlines);
    throw;
  }
  m_outlines = outlines;
}

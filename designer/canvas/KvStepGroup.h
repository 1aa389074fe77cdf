// A group of copied steps with the outlines of their nodes: what the graph
// document's server item carries through the clipboard and drag and drop,
// and its clipboard format "Velmora1.0". The payload is a class-library
// archive with no version header: the step collection as an object, the
// scale (32-bit), the has-user-steps flag (32-bit, 0 or 1) and the outlines
// as a CObArray object of KvDragRects objects. Step positions and outlines
// are relative to the group's top-left when it was copied.
//
// The bytes come from other processes: the reader takes only the classes
// the format names (the step collection and what it holds, CObArray and
// KvDragRects), and a scale or a rectangle beyond what a canvas holds is
// refused.
#pragma once

#include "afx/afx.h"

class CDC;
class KvRoot;
class KvStepCollection;
class KvObjArray;

class KvStepGroup {
 public:
  // Scales a loaded group may carry, in logical units of an icon size.
  static constexpr int MAX_SCALE = 10000;

  KvStepGroup();
  // Deletes the copied steps, every outline set and the array.
  ~KvStepGroup();
  KvStepGroup(const KvStepGroup&) = delete;
  KvStepGroup& operator=(const KvStepGroup&) = delete;

  // Copies of the step records of the root, positions made relative to
  // (left, top); the outlines (an array of KvDragRects, taken over) are
  // offset the same way. The scale is the icon size of the outlines.
  void build(KvRoot& root, KvObjArray& steps, int left, int top, int scale, CObArray* outlines);

  KvStepCollection* getCopiedSteps() const { return m_steps; }
  int getScale() const { return m_scale; }
  BOOL hasUserSteps() const { return m_hasUserSteps; }
  CObArray* getOutlines() const { return m_outlines; }
  BOOL outlinesShown() const { return m_outlinesShown; }

  // Every copied step's position and every outline move by (dx, dy).
  void moveBy(int dx, int dy);
  // Fits the group to a canvas whose icons have `newScale` (0 keeps the
  // scale): `offset` (the grab offset, logical) is scaled and answered;
  // the group's top-left goes to (x, y) - offset; every outline set is
  // rescaled and `size` answers the new outlines' size; the copied
  // positions are scaled about the group's top-left and moved with it.
  void fitToTarget(int newScale, int x, int y, CSize& offset, CSize& size);
  // Draws (or removes, the drawing being XOR) the outlines on the DC when
  // `show` differs from what is shown now.
  void showOutlines(CDC* dc, BOOL show);

  // The payload. Loading replaces what the group held; a refused payload
  // raises CArchiveException and leaves the group empty.
  void Serialize(CArchive& ar);

 private:
  void clear();
  void loadOutlines(CArchive& ar);

  KvStepCollection* m_steps = nullptr;
  int m_scale = 10;
  BOOL m_outlinesShown = FALSE;
  CObArray* m_outlines = nullptr;
  BOOL m_hasUserSteps = FALSE;
};

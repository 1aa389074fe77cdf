// The graph document's server item. Besides standing for the document, it
// carries a group of copied steps with their drag outlines (KvStepGroup) in
// the clipboard format "Velmora1.0": the designer's clipboard and every
// drag of steps between canvases.
#pragma once

#include "afx/afxole.h"
#include "canvas/KvStepGroup.h"

class KvServerDoc;
class KvStepCollection;
class KvObjArray;

class KvServerItem : public COleServerItem {
  DECLARE_DYNAMIC(KvServerItem)

 public:
  // The document's item, deleted by the class library when released.
  explicit KvServerItem(KvServerDoc* document);
  // A group: copies of the step records, positions and outlines made
  // relative to (left, top); the outline array (of KvDragRects) is taken
  // over.
  KvServerItem(KvServerDoc* document, KvObjArray& steps, int left, int top, int scale, CObArray* outlines);
  ~KvServerItem() override;

  KvServerDoc* GetDocument() const;
  KvStepGroup& group() { return m_group; }
  KvStepCollection* getCopiedSteps() const { return m_group.getCopiedSteps(); }
  BOOL hasUserSteps() const { return m_group.hasUserSteps(); }

  void moveBy(int dx, int dy) { m_group.moveBy(dx, dy); }
  void fitToTarget(int newScale, int x, int y, CSize& offset, CSize& size) {
    m_group.fitToTarget(newScale, x, y, offset, size);
  }
  void showOutlines(CDC* dc, BOOL show) { m_group.showOutlines(dc, show); }
  // On a client DC of the window, prepared by the view's OnPrepareDC.
  void showOutlines(CWnd* wnd, BOOL show);

  // The payload "Velmora1.0".
  void Serialize(CArchive& ar) override;
  BOOL OnGetExtent(DVASPECT nDrawAspect, CSize& rSize) override;
  BOOL OnDraw(CDC* pDC, CSize& rSize) override;
  // A data source with the payload cached under "Velmora1.0", then the
  // standard formats.
  COleDataSource* OnGetClipboardData(BOOL bIncludeLink, LPPOINT lpOffset, LPSIZE lpSize) override;

 private:
  KvStepGroup m_group;
};

// The graph document every canvas document derives from (the designer's
// and the status tracker's): it owns the workflow's root, the node windows
// and route objects shown for it, the selection, and the document extent
// (logical units: cx the right-most node edge, cy the distance of the lowest
// edge below the origin). The hooks through which the canvas asks the
// derived document to build, paste, open or move steps are its virtual
// operations. As a server document it hands out its steps as KvServerItems.
#pragma once

#include "afx/afxole.h"
#include "xebase/foundation/KvObjArray.h"

class KvCanvasView;
class KvRoot;
class KvStepCollection;
class KvUIWflNode;
class KvUIWflOrgStep;
class KvUIWflRoute;

class KvServerDoc : public COleServerDoc {
  DECLARE_DYNCREATE(KvServerDoc)

 public:
  KvServerDoc();
  // Discards the graph and lets the application go.
  ~KvServerDoc() override;

  KvRoot* getRoot() const { return m_root; }
  // The document owns the root from now on (the previous one is not
  // deleted: discard the graph first).
  void setRoot(KvRoot* root) { m_root = root; }
  KvObjArray& getNodes() { return m_nodes; }
  KvObjArray& getRoutes() { return m_routes; }

  // ---- hooks and selection, in the order derived documents override them
  // A drop that moves: the dragged nodes go to the positions of their
  // copies. Only copies of this document's own live steps move anything.
  virtual void moveNodes(KvStepCollection* copiedSteps, KvCanvasView* view);
  // Every node whose extent meets the rectangle (logical, y up) is selected
  // in addition.
  virtual void selectInRect(const CRect& rect);
  // A step node becomes the only selection (routes too are deselected).
  virtual void selectOnly(KvUIWflNode* node);
  virtual void selectAdd(KvUIWflNode* node);
  virtual void onNodeDeselected(KvUIWflNode* node);
  virtual void editWorkflowProperties();
  virtual void editStepProperties();
  virtual void editRouteProperties();
  virtual void createNodeWindows(KvCanvasView* view);
  virtual void createRouteObjects(KvCanvasView* view);
  virtual void pasteSteps(KvStepCollection* copiedSteps, KvCanvasView* view, int x, int y);

  // Route objects from the last to the first (their records go with
  // them), then nodes from the last to the first (with their step
  // records), then the root.
  void deleteGraph();
  void addNode(KvUIWflNode* node);
  void addRoute(KvUIWflRoute* route);
  // Removed when present, then deleted.
  void removeNode(KvUIWflNode* node);
  void removeRoute(KvUIWflRoute* route);

  void deselectAll();
  // Shift or Ctrl held: the route joins the selection; otherwise it is the
  // only one. TRUE.
  BOOL clickRoute(KvUIWflRoute* route);
  BOOL hasSelection() { return hasSelectedNodes() || hasSelectedRoutes(); }
  BOOL hasSelectedNodes();
  BOOL hasSelectedRoutes();
  // New arrays the caller deletes (not their elements), in array order.
  KvObjArray* getSelectedNodes();
  KvObjArray* getSelectedUserSteps();
  int countSelectedUserSteps();
  KvUIWflOrgStep* getOriginNode();

  CSize computeExtent();
  // The stored extent; computed and stored once while it is (0, 0).
  CSize getExtent();
  void setExtent(int cx, int cy) { m_extent = CSize(cx, cy); }
  // The larger of the stored and the given extent, component by component.
  CSize growExtent(int cx, int cy);

  void SetModifiedFlag(BOOL bModified = TRUE) override;
  BOOL OnNewDocument() override;
  void Serialize(CArchive& ar) override;

 protected:
  COleServerItem* OnGetEmbeddedItem() override;

  KvRoot* m_root = nullptr;
  KvObjArray m_nodes;
  KvObjArray m_routes;
  CSize m_extent{0, 0};

  DECLARE_DISPATCH_MAP()
};

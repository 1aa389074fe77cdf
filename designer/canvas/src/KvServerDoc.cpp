/*
 * Holds the nodes and routes that show a workflow, together with the model root behind them, and
 * frees them together. Selection is not stored here: each node or route knows its own state, and
 * the queries collect it by walking the arrays. The canvas size is measured once from the nodes,
 * then kept and only enlarged. Steps dragged within the document come back as copies, whose
 * positions are applied to the nodes of the live steps.
 */
#include "canvas/KvServerDoc.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "afx/afxgdi.h"
#include "canvas/KvBoundsRect.h"
#include "canvas/KvCanvasState.h"
#include "canvas/KvCanvasView.h"
#include "canvas/KvServerItem.h"
#include "canvas/KvUIWflRoute.h"
#include "canvas/KvUIWflStep.h"
#include "xebase/model/KvOrgStepData.h"
#include "xebase/model/KvRoot.h"
#include "xebase/model/KvStepCollection.h"
#include "xebase/model/KvUserStepData.h"

IMPLEMENT_DYNCREATE(KvServerDoc, COleServerDoc)

BEGIN_DISPATCH_MAP(KvServerDoc, COleServerDoc)
END_DISPATCH_MAP()

KvServerDoc::KvServerDoc() {
  KvCanvasState::get().stepsFormat();
  EnableAutomation();
  // Keeps the application running while this document lives; the destructor gives the lock back,
  // so the two calls must stay paired.
  AfxOleLockApp();
}

KvServerDoc::~KvServerDoc() {
  deleteGraph();
  AfxOleUnlockApp();
}

void KvServerDoc::deleteGraph() {
  // m_root marks that a graph exists. It is cleared at the end, so a second call, such as the
  // destructor's, does nothing.
  if (m_root == nullptr) return;
  // Each object leaves its array before it is deleted, so the array holds no dangling pointer, and
  // going backwards means a removal shifts no other element. Routes go before nodes, and the root
  // goes last.
  for (int i = m_routes.GetSize() - 1; i >= 0; --i) {
    auto* route = static_cast<KvUIWflRoute*>(m_routes.GetAt(i));
    m_routes.RemoveAt(i);
    route->deleteRouteData();
    delete route;
  }
  for (int i = m_nodes.GetSize() - 1; i >= 0; --i) {
    auto* node = static_cast<KvUIWflNode*>(m_nodes.GetAt(i));
    m_nodes.RemoveAt(i);
    if (node->IsKindOf(RUNTIME_CLASS(KvUIWflStep))) static_cast<KvUIWflStep*>(node)->deleteStep();
    delete node;
  }
  delete m_root;
  m_root = nullptr;
}

void KvServerDoc::addNode(KvUIWflNode* node) { m_nodes.Add(node); }

void KvServerDoc::addRoute(KvUIWflRoute* route) { m_routes.Add(route); }

// The document owns its nodes, so the caller's pointer is invalid after this call.
void KvServerDoc::removeNode(KvUIWflNode* node) {
  m_nodes.remove(node);
  delete node;
}

void KvServerDoc::removeRoute(KvUIWflRoute* route) {
  m_routes.remove(route);
  delete route;
}

void KvServerDoc::deselectAll() {
  for (int i = 0; i < m_nodes.GetSize(); ++i) static_cast<KvUIWflNode*>(m_nodes.GetAt(i))->deselect();
  for (int i = 0; i < m_routes.GetSize(); ++i) static_cast<KvUIWflRoute*>(m_routes.GetAt(i))->deselect();
}

void KvServerDoc::selectOnly(KvUIWflNode* node) {
  // Null, or a node that is not a step, leaves the present selection as it was.
  if (node == nullptr || !node->IsKindOf(RUNTIME_CLASS(KvUIWflStep))) return;
  for (int i = 0; i < m_routes.GetSize(); ++i) static_cast<KvUIWflRoute*>(m_routes.GetAt(i))->deselect();
  for (int i = 0; i < m_nodes.GetSize(); ++i)
    if (m_nodes.GetAt(i) != node) static_cast<KvUIWflNode*>(m_nodes.GetAt(i))->deselect();
  node->select();
}

void KvServerDoc::selectAdd(KvUIWflNode* node) { node->select(); }

void KvServerDoc::onNodeDeselected(KvUIWflNode*) {}
void KvServerDoc::editWorkflowProperties() {}
void KvServerDoc::editStepProperties() {}
void KvServerDoc::editRouteProperties() {}
void KvServerDoc::createNodeWindows(KvCanvasView*) {}
void KvServerDoc::createRouteObjects(KvCanvasView*) {}
void KvServerDoc::pasteSteps(KvStepCollection*, KvCanvasView*, int, int) {}

BOOL KvServerDoc::clickRoute(KvUIWflRoute* route) {
  // A negative GetKeyState means the key is down. Shift or Ctrl adds the route to the selection
  // and does not toggle it; a plain click first deselects everything else.
  if (GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_CONTROL) < 0) {
    route->select();
    return TRUE;
  }
  for (int i = 0; i < m_nodes.GetSize(); ++i) static_cast<KvUIWflNode*>(m_nodes.GetAt(i))->deselect();
  for (int i = 0; i < m_routes.GetSize(); ++i)
    if (m_routes.GetAt(i) != route) static_cast<KvUIWflRoute*>(m_routes.GetAt(i))->deselect();
  route->select();
  return TRUE;
}

void KvServerDoc::selectInRect(const CRect& rect) {
  for (int i = 0; i < m_nodes.GetSize(); ++i) {
    auto* node = static_cast<KvUIWflNode*>(m_nodes.GetAt(i));
    KvBoundsRect meet(TRUE);
    // Touching the rectangle is enough to be selected. Nodes outside it keep their state, so the
    // call adds to the selection.
    if (meet.intersectionOf(node->getExtent(), rect)) node->select();
  }
}

BOOL KvServerDoc::hasSelectedNodes() {
  for (int i = 0; i < m_nodes.GetSize(); ++i)
    if (static_cast<KvUIWflNode*>(m_nodes.GetAt(i))->isSelected()) return TRUE;
  return FALSE;
}

BOOL KvServerDoc::hasSelectedRoutes() {
  for (int i = 0; i < m_routes.GetSize(); ++i)
    if (static_cast<KvUIWflRoute*>(m_routes.GetAt(i))->isSelected()) return TRUE;
  return FALSE;
}

KvObjArray* KvServerDoc::getSelectedNodes() {
  // The caller must delete the returned array, which is never null; the nodes in it still belong
  // to the document.
  auto* selected = new KvObjArray;
  for (int i = 0; i < m_nodes.GetSize(); ++i)
    if (static_cast<KvUIWflNode*>(m_nodes.GetAt(i))->isSelected()) selected->Add(m_nodes.GetAt(i));
  return selected;
}

KvObjArray* KvServerDoc::getSelectedUserSteps() {
  auto* selected = new KvObjArray;
  for (int i = 0; i < m_nodes.GetSize(); ++i) {
    auto* node = static_cast<KvUIWflNode*>(m_nodes.GetAt(i));
    if (!node->isSelected() || !node->IsKindOf(RUNTIME_CLASS(KvUIWflStep))) continue;
    KvStepData* step = static_cast<KvUIWflStep*>(node)->getStepData();
    // A node may have no step data yet, and the originator is a step too but not a user step; both
    // are left out.
    if (step && step->isUserStepData()) selected->Add(node);
  }
  return selected;
}

int KvServerDoc::countSelectedUserSteps() {
  // The query allocates its array, so it is held here to be freed once counted.
  std::unique_ptr<KvObjArray> selected(getSelectedUserSteps());
  return selected->GetSize();
}

KvUIWflOrgStep* KvServerDoc::getOriginNode() {
  for (int i = 0; i < m_nodes.GetSize(); ++i)
    if (m_nodes.GetAt(i)->IsKindOf(RUNTIME_CLASS(KvUIWflOrgStep))) return static_cast<KvUIWflOrgStep*>(m_nodes.GetAt(i));
  return nullptr;
}

CSize KvServerDoc::computeExtent() {
  CSize extent(0, 0);
  for (int i = 0; i < m_nodes.GetSize(); ++i) {
    CRect r = static_cast<KvUIWflNode*>(m_nodes.GetAt(i))->getExtent();
    extent.cx = std::max<LONG>(extent.cx, r.right);
    // Nodes lie below the origin with negative y, so the height is the distance down to the lowest
    // bottom: a bottom of -300 gives 300.
    extent.cy = std::max<LONG>(extent.cy, std::abs(r.bottom));
  }
  return extent;
}

CSize KvServerDoc::getExtent() {
  // A size of 0 by 0 stands for not yet measured, so a document without nodes is measured again on
  // each call.
  if (m_extent.cx == 0 && m_extent.cy == 0) m_extent = computeExtent();
  return m_extent;
}

CSize KvServerDoc::growExtent(int cx, int cy) {
  // Each direction grows by itself: 500 by 300 grown to 400 by 350 gives 500 by 350.
  m_extent = CSize(std::max<LONG>(m_extent.cx, cx), std::max<LONG>(m_extent.cy, cy));
  return m_extent;
}

void KvServerDoc::moveNodes(KvStepCollection* copiedSteps, KvCanvasView* view) {
  if (copiedSteps == nullptr || m_root == nullptr || view == nullptr) return;
  KvObjArray copies;
  copiedSteps->getAllSteps(copies);
  for (int i = 0; i < copies.GetSize(); ++i) {
    auto* copy = static_cast<KvBaseStepData*>(copies.GetAt(i));
    KvStepData* live = nullptr;
    if (copy->isOrgStepData()) {
      live = m_root->getOrgStepData();
    } else if (copy->isUserStepData()) {
      // The copy is matched to the live step by index; the copy itself only supplies the position.
      live = m_root->getUserStepData(copy->getIndex());
    }
    // A copy whose step is gone, or has no node, moves nothing.
    if (live == nullptr) continue;
    auto* node = static_cast<KvUIWflStep*>(live->getDependent(RUNTIME_CLASS(KvUIWflStep)));
    if (node == nullptr) continue;
    auto* position = static_cast<KvStepData*>(copy);
    CPoint point(position->getX(), position->getY());
    // Model positions are logical, while moveTo gets device units, so the point goes through the
    // view's mapping first.
    view->mappingDC()->LPtoDP(&point);
    node->moveTo(point);
    node->syncPosition();
    node->invalidate(TRUE);
    SetModifiedFlag(TRUE);
  }
}

// Calls CDocument by name, so any version in the OLE document classes between is passed over.
void KvServerDoc::SetModifiedFlag(BOOL bModified) { CDocument::SetModifiedFlag(bModified); }

BOOL KvServerDoc::OnNewDocument() { return COleLinkingDoc::OnNewDocument(); }

void KvServerDoc::Serialize(CArchive& ar) { COleServerDoc::Serialize(ar); }

// This constructor builds no group, so the item starts without steps or outlines.
COleServerItem* KvServerDoc::OnGetEmbeddedItem() { return new KvServerItem(this); }

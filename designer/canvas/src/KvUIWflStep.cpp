/*
 * Draws a workflow step as a node window tied to its step record, and keeps the two in step.
 * Position, name, bitmap and flag changes go through the node to the record, which also answers
 * the reads while one is attached. A mouse press is sorted by zone into starting a route or
 * dragging the selection; after a move, syncPosition carries the window's place back to the record
 * and has the routes redrawn. The origin and user variants add a participants list copied from the
 * record, and their own clicks.
 */
#include "canvas/KvUIWflStep.h"

#include <memory>
#include <set>

#include "afx/afxgdi.h"
#include "canvas/KvCanvasState.h"
#include "canvas/KvCanvasView.h"
#include "canvas/KvNodeZones.h"
#include "canvas/KvServerDoc.h"
#include "canvas/KvUILabel.h"
#include "canvas/KvUIWflRoute.h"
#include "ole/ole2.h"
#include "xebase/model/KvEMailUserInfo.h"
#include "xebase/model/KvOrgStepData.h"
#include "xebase/model/KvRoleInfo.h"
#include "xebase/model/KvTwayRouteData.h"
#include "xebase/model/KvUserProperties.h"
#include "xebase/model/KvUserStepData.h"

IMPLEMENT_SERIAL(KvUIWflStep, KvUIWflNode, 0)
IMPLEMENT_SERIAL(KvUIWflOrgStep, KvUIWflStep, 0)
IMPLEMENT_SERIAL(KvUIWflUserStep, KvUIWflStep, 0)

BEGIN_MESSAGE_MAP(KvUIWflStep, KvUIWflNode)
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(KvUIWflOrgStep, KvUIWflStep)
  ON_WM_RBUTTONDOWN()
  ON_WM_LBUTTONDBLCLK()
  ON_MESSAGE(WM_HELPHITTEST, OnHelpHitTest)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(KvUIWflUserStep, KvUIWflStep)
  ON_WM_RBUTTONDOWN()
  ON_WM_LBUTTONDBLCLK()
  ON_MESSAGE(WM_HELPHITTEST, OnHelpHitTest)
END_MESSAGE_MAP()

namespace {

// Null for a missing parent or one that is no canvas; callers then skip coordinate mapping, route
// drawing and dragging.
KvCanvasView* canvasOf(CWnd* wnd) {
  return wnd && wnd->IsKindOf(RUNTIME_CLASS(KvCanvasView)) ? static_cast<KvCanvasView*>(wnd) : nullptr;
}

// The routes of the record that have route objects on a canvas (report
// routes have none), incoming first, each once.
std::vector<KvTwayRouteData*> canvasRoutesOf(KvStepData* step) {
  KvObjArray routes;
  step->getPrevRoutes(routes);
  step->getNextRoutes(routes);
  std::vector<KvTwayRouteData*> result;
  // The set only spots repeats, while the vector keeps the order. The result is a snapshot, so
  // deleteStep can delete routes while looping over it.
  std::set<KvTwayRouteData*> seen;
  for (int i = 0; i < routes.GetSize(); ++i) {
    auto* route = static_cast<KvTwayRouteData*>(routes.GetAt(i));
    if (route->getRouteDataType() == KvTwayRouteData::REPORT_ROUTE) continue;
    if (seen.insert(route).second) result.push_back(route);
  }
  return result;
}

void trackContextMenu(UINT menuId) {
  CMenu menu;
  if (!menu.LoadMenu(menuId)) return;
  CMenu* popup = menu.GetSubMenu(0);
  CPoint pointer;
  // TrackPopupMenu wants screen coordinates, which GetCursorPos gives. The commands go to the main
  // window, not to the node.
  GetCursorPos(&pointer);
  if (popup) popup->TrackPopupMenu(TPM_RIGHTBUTTON, pointer.x, pointer.y, AfxGetMainWnd());
}

}  // namespace

KvUIWflStep::KvUIWflStep(KvServerDoc* document, CWnd* parent, KvStepData* step, UINT defaultBitmapId)
    : KvUIWflNode(document) {
  CPoint point(step->getX(), step->getY());
  // The record holds logical units with y up, the window needs pixels: (400, -100) becomes (384,
  // 96) at 96 pixels an inch. The canvas mapping must be set before this.
  if (KvCanvasView* canvas = canvasOf(parent)) canvas->mappingDC()->LPtoDP(&point);
  createNode(parent, point, defaultBitmapId, step->getBmpDir(), step->getBmpFile(), step->getName(), 0);
  m_step = step;
  m_step->addDependent(this);
}

KvUIWflStep::~KvUIWflStep() {
  // Leaves the record without a pointer to a dead node. The record itself lives on; only
  // deleteStep deletes it.
  if (m_step) m_step->removeDependent(this);
  if (m_participants) {
    m_participants->cleanAll();
    delete m_participants;
  }
}

void KvUIWflStep::setBitmapDir(const CString& directory) {
  KvUIWflNode::setBitmapDir(directory);
  // Stores the directory the bitmap holds after the base call, not the argument, so the base call
  // has to come first.
  if (m_step) m_step->setBmpDir(m_bitmap.getDirectory());
}

void KvUIWflStep::setBitmapFile(const CString& file) {
  KvUIWflNode::setBitmapFile(file);
  if (m_step) m_step->setBmpFile(file);
}

CString KvUIWflStep::getLabelText() { return m_step ? m_step->getName() : KvUIWflNode::getLabelText(); }

void KvUIWflStep::setLabel(const CString& text, int placement) {
  KvUIWflNode::setLabel(text, placement);
  if (m_step) m_step->setName(text);
}

// The record's position wins; m_x and m_y count only while no record is attached.
int KvUIWflStep::getX() { return m_step ? m_step->getX() : m_x; }
int KvUIWflStep::getY() { return m_step ? m_step->getY() : m_y; }

void KvUIWflStep::setX(int x) {
  m_x = x;
  // setPosition takes both coordinates, so the other one is read back from the record unchanged.
  if (m_step) m_step->setPosition(x, m_step->getY());
}

void KvUIWflStep::setY(int y) {
  m_y = y;
  if (m_step) m_step->setPosition(m_step->getX(), y);
}

// Moves the dependent registration from the old record to the new one. The old record is not
// deleted, and null merely detaches.
void KvUIWflStep::setStepData(KvStepData* step) {
  if (m_step) m_step->removeDependent(this);
  m_step = step;
  if (m_step) m_step->addDependent(this);
}

// Takes ownership of the list and discards the previous one. Passing the list already held must
// not delete it, hence the comparison; null leaves the node without a list.
void KvUIWflStep::setParticipants(KvObjArray* participants) {
  if (m_participants && m_participants != participants) {
    m_participants->cleanAll();
    delete m_participants;
  }
  m_participants = participants;
}

int KvUIWflStep::getRecordFlag() { return m_step ? m_step->isNewUser() : 0; }

void KvUIWflStep::setRecordFlag(int flag) {
  if (m_step) m_step->setNewUser(flag);
}

void KvUIWflStep::applyLabelPolicy() {}
void KvUIWflStep::onStepHook() {}

BOOL KvUIWflStep::inLabel(int x, int y) {
  if (!m_label || !m_label->GetSafeHwnd() || !m_label->IsWindowVisible()) return FALSE;
  // The label is a window of its own below the node, so both are compared in screen coordinates;
  // the point may lie outside the client area.
  CPoint point(x, y);
  ClientToScreen(&point);
  CRect label;
  m_label->GetWindowRect(&label);
  return label.PtInRect(point);
}

BOOL KvUIWflStep::inMoveZone(int x, int y) {
  CRect client;
  GetClientRect(&client);
  // On a 32 by 32 node, x = 9 to 23 at y = 16 moves, while 8 and 24 start a route. A label hit
  // counts as the move zone.
  return KvNodeZones::inMoveZone(x, y, client.Width(), client.Height(), inLabel(x, y),
                                 KvCanvasState::get().statusMode);
}

BOOL KvUIWflStep::inRouteZone(int x, int y) {
  CRect client;
  GetClientRect(&client);
  return KvNodeZones::inRouteZone(x, y, client.Width(), client.Height(), KvCanvasState::get().statusMode);
}

CPoint KvUIWflStep::getCenter() { return rectInParent().CenterPoint(); }

BOOL KvUIWflStep::inNodeWindow(int x, int y, int mode) {
  CRect r;
  // Mode 1 takes the point in the parent's coordinates, other modes in the node's own.
  if (mode == 1) {
    r = rectInParent();
  } else {
    GetClientRect(&r);
  }
  return r.PtInRect(CPoint(x, y));
}

void KvUIWflStep::clickSelect(UINT) {
  if (!m_document) return;
  // A negative GetKeyState means the key is down. The keys are read here, so the flags argument is
  // ignored.
  if (GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_CONTROL) < 0) {
    m_document->selectAdd(this);
  } else {
    m_document->selectOnly(this);
  }
}

void KvUIWflStep::OnLButtonDown(UINT nFlags, CPoint point) {
  KvUIWflNode::OnLButtonDown(nFlags, point);
  onPress(point);
}

void KvUIWflStep::onPress(CPoint point) {
  KvCanvasView* canvas = canvasOf(GetParent());
  if (inRouteZone(point.x, point.y) && canvas) {
    clickSelect(0);
    canvas->onRouteZonePressed(this);
    return;
  }
  if (!inMoveZone(point.x, point.y) || !m_document) return;
  // An unselected node is selected first so that the drag includes it. A selected one is left
  // alone, or pressing it would break up the group about to be dragged.
  if (!isSelected()) clickSelect(0);
  std::unique_ptr<KvObjArray> selected(m_document->getSelectedNodes());
  if (canvas) {
    CPoint screen = point;
    ClientToScreen(&screen);
    // No drag (released inside the start square): a plain click, which
    // leaves this node alone selected within a multiple selection.
    if (canvas->beginDrag(*selected, screen) == DROPEFFECT_NONE) clickSelect(0);
  }
}

void KvUIWflStep::OnMouseMove(UINT nFlags, CPoint point) {
  KvCanvasState& state = KvCanvasState::get();
  if (inMoveZone(point.x, point.y) && state.moveCursor) {
    SetCursor(state.moveCursor);
  } else if (inRouteZone(point.x, point.y) && state.routeDrawCursor) {
    SetCursor(state.routeDrawCursor);
  }
  KvUIWflNode::OnMouseMove(nFlags, point);
}

// Run after the window has moved: the window is the source here, and its pixels are turned back
// into logical units for the record, the reverse of the constructor.
void KvUIWflStep::syncPosition() {
  CRect window = rectInParent();
  toLogical(window);
  setX(window.left);
  setY(window.top);
  if (!m_step) return;
  for (KvTwayRouteData* record : canvasRoutesOf(m_step))
    if (auto* route = static_cast<KvUIWflRoute*>(record->getDependent(RUNTIME_CLASS(KvUIWflRoute))))
      route->recalcAndRedraw();
}

// Routes go first, while the record can still list them. The node object itself survives without a
// record, and the caller still has to remove it from the document.
void KvUIWflStep::deleteStep() {
  if (!m_step) return;
  for (KvTwayRouteData* record : canvasRoutesOf(m_step)) {
    auto* route = static_cast<KvUIWflRoute*>(record->getDependent(RUNTIME_CLASS(KvUIWflRoute)));
    if (!route) continue;
    // Invalidated before its data goes, while the route can still tell where it was drawn.
    route->invalidate(TRUE);
    route->deleteRouteData();
    if (m_document) {
      m_document->removeRoute(route);
    } else {
      delete route;
    }
  }
  KvStepData* step = m_step;
  // Detached and cleared before the delete, so neither the dying record nor this node's destructor
  // reaches the other.
  step->removeDependent(this);
  m_step = nullptr;
  delete step;
}

void KvUIWflStep::Serialize(CArchive& ar) {
  KvUIWflNode::Serialize(ar);
  if (ar.IsStoring()) {
    ar << m_participants;
    // The record's identity means nothing outside the running program.
    ar << static_cast<DWORD>(0);
  } else {
    CObject* participants = ar.ReadObject(RUNTIME_CLASS(KvObjArray));
    setParticipants(static_cast<KvObjArray*>(participants));
    DWORD identity;
    // Read and dropped, to keep the archive in line with what storing wrote. Loading attaches no
    // record; setStepData does that.
    ar >> identity;
  }
}

KvUIWflOrgStep::KvUIWflOrgStep(KvServerDoc* document, CWnd* parent, KvStepData* step)
    : KvUIWflStep(document, parent, step, IDB_ORIGIN) {
  auto* participants = new KvObjArray;
  // The originator becomes the single participant; with another kind of record the list stays
  // empty but is still set.
  if (step->isOrgStepData()) {
    KvUserProperties& originator = static_cast<KvOrgStepData*>(step)->getUserProperties();
    participants->Add(new KvEMailUserInfo(originator.getAuthoredName(), originator.getEmailAddress(), 0));
  }
  setParticipants(participants);
  applyLabelPolicy();
}

void KvUIWflOrgStep::applyLabelPolicy() { setLabelEditable(FALSE); }

void KvUIWflOrgStep::OnRButtonDown(UINT, CPoint) {
  if (m_document) m_document->selectOnly(this);
  trackContextMenu(IDM_CONTEXT);
}

void KvUIWflOrgStep::OnLButtonDblClk(UINT, CPoint) {
  if (m_document) m_document->editWorkflowProperties();
}

LRESULT KvUIWflOrgStep::OnHelpHitTest(WPARAM, LPARAM) { return HELP_ID; }

KvUIWflUserStep::KvUIWflUserStep(KvServerDoc* document, CWnd* parent, KvStepData* step)
    : KvUIWflStep(document, parent, step, IDB_USER_STEP) {
  // Such records get no participants list at all, not an empty one.
  if (!step->isUserStepData() || step->isRuntimeObject()) return;
  auto* participants = new KvObjArray;
  KvOwningList<KvObjArray>& users = static_cast<KvUserStepData*>(step)->getProperties().getUsers();
  for (int i = 0; i < users.GetSize(); ++i) {
    auto* entry = static_cast<KvUserProperties*>(users[i]);
    LONG kind = entry->getUserPropType();
    // Kinds 1 to 3 are cast straight to KvRoleType, so the two numberings must agree. Kind 2 with
    // an empty role name and authored name "Ann" gives a role entry "Ann" of type 2; kind 0 or 4
    // gives a mail user.
    if (kind >= 1 && kind <= 3) {
      CString name = entry->getRoleName().IsEmpty() ? entry->getAuthoredName() : entry->getRoleName();
      participants->Add(new KvWFRoleInfo(name, static_cast<KvWFRoleInfo::KvRoleType>(kind)));
    } else {
      participants->Add(new KvEMailUserInfo(entry->getAuthoredName(), entry->getEmailAddress(), 0));
    }
  }
  setParticipants(participants);
}

void KvUIWflUserStep::OnRButtonDown(UINT, CPoint) {
  if (!m_document) return;
  m_document->selectOnly(this);
  // The menu opens only if the selection took effect, whereas the origin step shows its menu
  // regardless.
  if (isSelected()) trackContextMenu(IDM_CONTEXT);
}

void KvUIWflUserStep::OnLButtonDblClk(UINT, CPoint) {
  if (m_document) m_document->editStepProperties();
}

LRESULT KvUIWflUserStep::OnHelpHitTest(WPARAM, LPARAM) { return HELP_ID; }

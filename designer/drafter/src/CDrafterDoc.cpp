/*
 * Keeps a workflow's records and the canvas objects drawn for them in step while the workflow is
 * made, opened, pasted into, trimmed and edited. Making or opening one hands the root to the
 * document first, then gives the view its mapping, then builds nodes from the records; routes
 * follow the nodes, and the extent is recomputed before the view updates. Editing commands act on
 * the selection held by the node and route objects and change the record along with its object.
 * Marking the document modified also drops the result of the last check, which ties editing to the
 * check and send commands.
 */
#include "CDrafterDoc.h"

#include <memory>

#include "CDrafterApp.h"
#include "CMainFrame.h"
#include "KvOleAutoAuthorApp.h"
#include "canvas/KvCanvasView.h"
#include "canvas/KvUIWflRoute.h"
#include "canvas/KvUIWflStep.h"
#include "resource.h"
#include "vlmui/KvRoutePropSheet.h"
#include "vlmui/KvUserStepPropSheet.h"
#include "vlmui/KvWorkflowPropSheet.h"
#include "xebase/foundation/KvDbFile.h"
#include "xebase/foundation/KvLogger.h"
#include "xebase/foundation/KvXebaseStr.h"
#include "xebase/model/KvAuthorControl.h"
#include "xebase/model/KvOrgStepData.h"
#include "xebase/model/KvOrgStepProperties.h"
#include "xebase/model/KvRoleDB.h"
#include "xebase/model/KvRoot.h"
#include "xebase/model/KvRuntimeRoot.h"
#include "xebase/model/KvStepCollection.h"
#include "xebase/model/KvTwayRouteData.h"
#include "xebase/model/KvUserProperties.h"
#include "xeglobal/KvRegData.h"

IMPLEMENT_DYNCREATE(CDrafterDoc, KvServerDoc)

BEGIN_MESSAGE_MAP(CDrafterDoc, KvServerDoc)
  ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, OnUpdateFileSave)
  ON_UPDATE_COMMAND_UI(ID_FILE_SAVE_AS, OnUpdateFileSaveAs)
  ON_UPDATE_COMMAND_UI(ID_DRAFTER_CHECK, OnUpdateBusyCommand)
  ON_UPDATE_COMMAND_UI(ID_DRAFTER_SEND, OnUpdateBusyCommand)
  ON_COMMAND(ID_DRAFTER_CHECK, OnCheck)
  ON_COMMAND(ID_DRAFTER_SEND, OnSend)
  ON_COMMAND(ID_DRAFTER_NEW_WORKFLOW, OnNewWorkflow)
  ON_UPDATE_COMMAND_UI(ID_DRAFTER_NEW_WORKFLOW, OnUpdateNewWorkflow)
  ON_COMMAND(ID_DRAFTER_DELETE, OnDelete)
  ON_COMMAND(ID_DRAFTER_DELETE_ROUTE, OnDeleteItem)
  ON_COMMAND(ID_DRAFTER_DELETE_ITEM, OnDeleteItem)
  ON_COMMAND(ID_DRAFTER_WORKFLOW_PROPERTIES, OnWorkflowProperties)
  ON_COMMAND(ID_DRAFTER_WORKFLOW_PROPERTIES2, OnWorkflowProperties)
  ON_COMMAND(ID_DRAFTER_WORKFLOW_PROPERTIES3, OnWorkflowProperties)
  ON_COMMAND(ID_DRAFTER_WORKFLOW_PROPERTIES4, OnWorkflowProperties)
  ON_COMMAND(ID_DRAFTER_STEP_PROPERTIES, OnStepProperties)
  ON_COMMAND(ID_DRAFTER_STEP_PROPERTIES2, OnStepProperties)
  ON_UPDATE_COMMAND_UI(ID_DRAFTER_STEP_PROPERTIES, OnUpdateStepProperties)
  ON_UPDATE_COMMAND_UI(ID_DRAFTER_STEP_PROPERTIES2, OnUpdateStepProperties)
  ON_COMMAND(ID_DRAFTER_ROUTE_PROPERTIES, OnRouteProperties)
  ON_UPDATE_COMMAND_UI(ID_DRAFTER_ROUTE_PROPERTIES, OnUpdateRouteProperties)
  ON_COMMAND(ID_DRAFTER_TOGGLE_STRIP, OnToggleStrip)
END_MESSAGE_MAP()

namespace {

// Names the source in log entries, next to the line number.
const char kSource[] = "Drafterdoc";
// Position of a new workflow's origin step, in the coordinates its record stores.
constexpr LONG kOriginX = 30;
constexpr LONG kOriginY = -150;
constexpr UINT IDS_ORIGIN_BITMAP = 10057;

// Without an application object the answer is yes, so failures are still shown in message boxes.
BOOL underUserControl() {
  CDrafterApp* app = drafterApp();
  return app == nullptr || app->userControl;
}
// Defaults the other way from underUserControl: without an application object the answer is no, so
// the save and new commands stay enabled.
BOOL automationStarted() {
  CDrafterApp* app = drafterApp();
  return app != nullptr && app->automationStarted;
}

// A text of the language library, or `fallback` when it has none.
CString textOr(UINT id, const char* fallback) {
  CString text;
  KvXebaseStr::getString(text, id);
  return text.IsEmpty() ? CString(fallback) : text;
}

// The user's answer to a question whose default is No.
BOOL userSaysYes(UINT question) { return AfxMessageBox(question, MB_YESNO | MB_DEFBUTTON2) == IDYES; }

}  // namespace

CDrafterDoc::~CDrafterDoc() { destroyCheckDialog(); }

KvCanvasView* CDrafterDoc::canvasView() {
  // front() on an empty list is undefined, so a document without views is answered first. Callers
  // must accept null: a workflow can be made or opened with no canvas to draw it.
  if (Views().empty()) return nullptr;
  return dynamic_cast<KvCanvasView*>(Views().front());
}

void CDrafterDoc::activateCanvas() {
  if (KvCanvasView* view = canvasView()) KvCanvasView::setActivePane(view);
}

BOOL CDrafterDoc::OnNewDocument() {
  if (!KvServerDoc::OnNewDocument()) return FALSE;
  KvCanvasView* view = canvasView();
  if (view != nullptr) view->Invalidate();
  CString name;
  KvAuthorControl author;
  setRoot(author.createTaskway(name, static_cast<KvRoot::KvTaskwayOwner>(1)));
  addOriginatorRole();
  // The view takes its mapping before the nodes are placed in it.
  if (view != nullptr) {
    view->setScrollSizes(getExtent());
    view->ScrollToPosition(CPoint(0, 0));
  }
  // Creates the origin's node window itself once the record is filled in, so createNodeWindows is
  // not called here as it is in OnOpenDocument.
  setOriginDefaults();
  if (view != nullptr) view->OnUpdate(nullptr, 0, nullptr);
  reportToAutomation();
  return TRUE;
}

// Both callers run this after the new root is set and its nodes are built, so the automation
// object is not bound to a half-made workflow.
void CDrafterDoc::reportToAutomation() {
  CDrafterApp* app = drafterApp();
  if (app != nullptr && app->automationApp != nullptr) app->automationApp->rebind(this);
}

void CDrafterDoc::addOriginatorRole() {
  KvOrgStepProperties* properties = m_root ? m_root->getOrgStepProp() : nullptr;
  if (properties == nullptr) return;
  KvRoleDB roles;
  roles.loadRoles(KvWFRoleInfo::SYSTEM_ROLE);
  KvRoleArray* system = roles.getRoleArray(KvWFRoleInfo::SYSTEM_ROLE);
  // Guards getRoleAt(0) below; with no system role the new workflow simply starts without these
  // entries.
  if (system == nullptr || system->GetSize() == 0) return;
  CString role = system->getRoleAt(0)->getRoleName();
  // Each list gets an object of its own, so one entry can be changed or removed without touching
  // the other.
  properties->getMonitors().Add(new KvUserProperties(role, KvUserProperties::ORIGINATOR_PROP));
  properties->getReportUsers().Add(new KvUserProperties(role, KvUserProperties::ORIGINATOR_PROP));
}

void CDrafterDoc::setOriginDefaults() {
  try {
    KvOrgStepData* origin = m_root ? m_root->getOrgStepData() : nullptr;
    // Thrown so that a missing origin step takes the same way out as a failed settings read:
    // logged, then told to the user.
    if (origin == nullptr) AfxThrowUserException();
    origin->setName(textOr(IDS_DRAFTER_ORIGIN_NAME, "Workflow"));
    origin->setPosition(kOriginX, kOriginY);
    CString bitmapDir;
    KvRegData settings;
    settings.getRegItem("Velmora1.0\\Path\\Bmp", bitmapDir);
    origin->setBmpDir(bitmapDir);
    origin->setBmpFile(textOr(IDS_ORIGIN_BITMAP, "start32.bmp"));
    // The node reads from the record, so its window is made after name, position and picture are
    // set. An exception further up skips this step and the extent.
    if (KvCanvasView* view = canvasView()) createNodeWindows(view);
    recomputeExtent();
  } catch (CException* e) {
    KvLogger logger;
    logger.log(kSource, __LINE__, e, FALSE);
    // MFC exceptions caught by pointer must be released with Delete; the logger has to be finished
    // with it by then.
    e->Delete();
    if (underUserControl()) AfxMessageBox(IDS_DRAFTER_NEW_DEFAULTS_FAILED);
  }
}

BOOL CDrafterDoc::OnOpenDocument(LPCTSTR lpszPathName) {
  CFileStatus status;
  if (lpszPathName == nullptr || !CFile::GetStatus(lpszPathName, status)) {
    if (underUserControl()) AfxMessageBox(IDS_DRAFTER_NO_SUCH_FILE);
    return FALSE;
  }
  KvAuthorControl author;
  // The file is read into a separate root before the present contents are touched, so a failed
  // open leaves the current workflow and its graph standing.
  KvRoot* opened = author.openTaskway(lpszPathName, underUserControl());
  if (opened == nullptr) return FALSE;
  DeleteContents();
  setRoot(opened);
  KvCanvasView* view = canvasView();
  if (view != nullptr) {
    // As for a new document, the mapping has to be set before node windows are placed in the view.
    view->setScrollSizes(getExtent());
    view->ScrollToPosition(CPoint(0, 0));
    view->Invalidate();
    createNodeWindows(view);
    // Routes run between steps, so their objects are made after the nodes.
    createRouteObjects(view);
  }
  recomputeExtent();
  if (view != nullptr) view->OnUpdate(nullptr, 0, nullptr);
  reportToAutomation();
  // Comes last so that nothing done while building the graph counts as a change. Passing FALSE
  // leaves checkedOK alone; DeleteContents has already cleared it.
  SetModifiedFlag(FALSE);
  return TRUE;
}

BOOL CDrafterDoc::OnSaveDocument(LPCTSTR lpszPathName) {
  CString path = lpszPathName ? lpszPathName : "";
  // Tested before FLOWCORE is asked to write, so a refused save leaves the file and the modified
  // mark as they were.
  if (KvDbFile::isReadOnly(path)) {
    // A hidden designer has nobody to tell: its automation client hears
    // of the refused save instead.
    if (underUserControl()) {
      CString format, text;
      format.LoadString(IDS_DRAFTER_READ_ONLY);
      text.Format(format, static_cast<const char*>(path));
      AfxMessageBox(text);
    }
    return FALSE;
  }
  if (m_root != nullptr) {
    KvAuthorControl author;
    // A failed save is shown by FLOWCORE (under user control); the workflow
    // stays modified, so it is neither lost nor taken for saved.
    if (!author.saveTaskway(*m_root, path)) return FALSE;
    // Taken again from the file just written, because Save As may have moved the workflow from a
    // read-only file to a writable one; OnUpdateFileSave enables Save by this flag.
    m_root->readOnly(KvDbFile::isReadOnly(path));
  }
  SetModifiedFlag(FALSE);
  return TRUE;
}

BOOL CDrafterDoc::DoSave(LPCTSTR lpszPathName, BOOL bReplace) {
  char saved[MAX_PATH] = "";
  ::GetCurrentDirectoryA(sizeof saved, saved);
  // A document that has no path yet is saved with the workflow folder as current directory, so a
  // file dialog can start there. The previous directory is put back whether or not the save
  // succeeded, since it belongs to the whole process.
  if (GetPathName().IsEmpty()) {
    CString folder = defaultFolder();
    if (!folder.IsEmpty()) ::SetCurrentDirectoryA(folder);
  }
  BOOL result = KvServerDoc::DoSave(lpszPathName, bReplace);
  ::SetCurrentDirectoryA(saved);
  return result;
}

void CDrafterDoc::SetModifiedFlag(BOOL bModified) {
  KvServerDoc::SetModifiedFlag(bModified);
  // Only a change discards the check. After a passed check, saving passes FALSE and a send can
  // skip validation; pasting a step passes TRUE, and the next send validates again.
  if (bModified) checkedOK = FALSE;
}

void CDrafterDoc::DeleteContents() {
  // The dialog's findings concern the workflow about to go, so it is ended first. Nodes and routes
  // hold pointers to records and are removed before the base class clears its part.
  destroyCheckDialog();
  deleteGraph();
  setExtent(0, 0);
  checkedOK = FALSE;
  KvServerDoc::DeleteContents();
}

// ---- the graph

void CDrafterDoc::createNodeWindows(KvCanvasView* view) {
  if (m_root == nullptr || view == nullptr) return;
  if (KvOrgStepData* origin = m_root->getOrgStepData()) {
    auto* node = new KvUIWflOrgStep(this, view, origin);
    node->setLabelEditable(FALSE);
    addNode(node);
  }
  KvObjArray users;
  // The origin step is handled apart above because it has its own node class and a fixed label.
  m_root->getAllUserStepData(users);
  for (int i = 0; i < users.GetSize(); ++i)
    addNode(new KvUIWflUserStep(this, view, static_cast<KvStepData*>(users[i])));
}

void CDrafterDoc::createRouteObjects(KvCanvasView* view) {
  if (m_root == nullptr || view == nullptr) return;
  std::unique_ptr<KvObjArray> routes(m_root->getTwayRoutes());
  for (int i = 0; i < routes->GetSize(); ++i) {
    auto* record = static_cast<KvTwayRouteData*>(routes->GetAt(i));
    // Only routes between steps of the graph have a line on the canvas.
    KvBaseStepData* from = record->prevStep();
    if (from == nullptr || !(from->isOrgStepData() || from->isUserStepData())) continue;
    addRoute(new KvUIWflRoute(this, view, record));
  }
  // Empties the array before the pointer deletes it: the records stay with the workflow, and the
  // new route objects refer to them.
  routes->RemoveAll();
}

void CDrafterDoc::pasteSteps(KvStepCollection* copiedSteps, KvCanvasView* view, int dx, int dy) {
  if (copiedSteps == nullptr || m_root == nullptr || view == nullptr) return;
  // The copies join the workflow's records here; the rest of the method gives them nodes, then
  // routes, and asks for missing properties at the end.
  std::unique_ptr<KvObjArray> added(m_root->copyStepsFromColl(*copiedSteps));
  // Clears the old selection so that the pasted steps alone end up selected and can be moved or
  // deleted as a group.
  deselectAll();
  std::vector<KvUIWflStep*> unconfirmed;
  for (int i = 0; i < added->GetSize(); ++i) {
    auto* step = static_cast<KvStepData*>(added->GetAt(i));
    // The workflow has its own origin step, so a copied one gets no node.
    if (step->isOrgStepData()) continue;
    // Offsets the copy from its source: a step at (100, -200) pasted with dx 20 and dy -20 lands
    // at (120, -220).
    step->setPosition(step->getX() + dx, step->getY() + dy);
    auto* node = new KvUIWflUserStep(this, view, step);
    node->select();
    addNode(node);
    // Marked inside the loop, so a paste that yields no user step leaves the document unmodified.
    SetModifiedFlag(TRUE);
    if (node->getRecordFlag()) unconfirmed.push_back(node);
  }
  added->RemoveAll();
  // Every route of the workflow gets its object: those between the pasted
  // steps are new.
  std::unique_ptr<KvObjArray> routes(m_root->getTwayRoutes());
  for (int i = 0; i < routes->GetSize(); ++i) {
    auto* record = static_cast<KvTwayRouteData*>(routes->GetAt(i));
    KvBaseStepData* from = record->prevStep();
    if (from == nullptr || !(from->isOrgStepData() || from->isUserStepData())) continue;
    // Routes already drawn have a dependent route object; testing for it keeps them from getting a
    // second line.
    if (record->getDependent(RUNTIME_CLASS(KvUIWflRoute)) == nullptr) addRoute(new KvUIWflRoute(this, view, record));
  }
  routes->RemoveAll();
  for (int i = 0; i < m_nodes.GetSize(); ++i) {
    auto* node = static_cast<KvUIWflNode*>(m_nodes.GetAt(i));
    if (node->isSelected()) node->invalidate(TRUE);
  }
  recomputeExtent();
  // Each new step made from an address-book entry asks for its properties
  // (a cancelled one goes again), not only the last of the group.
  for (KvUIWflStep* node : unconfirmed) view->confirmNewStep(node);
}

BOOL CDrafterDoc::deleteSelection(BOOL ask) {
  if (!KvCanvasView::isCanvasActive()) return FALSE;
  BOOL deleted = FALSE;
  // Routes and steps are asked about separately: answering No for the routes still leads to the
  // question about the steps.
  if (hasSelectedRoutes() && (!ask || userSaysYes(IDS_DRAFTER_DELETE_ROUTES))) {
    // Walks backwards because removal shifts later entries down. With routes 1 and 2 of four
    // selected, a forward walk would remove 1, find the old 2 at index 1 and step past it; going
    // 3, 2, 1, 0 meets both.
    for (int i = m_routes.GetSize() - 1; i >= 0; --i) {
      auto* route = static_cast<KvUIWflRoute*>(m_routes.GetAt(i));
      if (!route->isSelected()) continue;
      route->invalidate(TRUE);
      // The record is deleted through its route object, so this must precede removeRoute.
      route->deleteRouteData();
      removeRoute(route);
      deleted = TRUE;
    }
  }
  if (hasSelectedNodes() && (!ask || userSaysYes(IDS_DRAFTER_DELETE_STEPS))) {
    for (int i = m_nodes.GetSize() - 1; i >= 0; --i) {
      auto* node = static_cast<KvUIWflNode*>(m_nodes.GetAt(i));
      if (!node->isSelected()) continue;
      if (node->IsKindOf(RUNTIME_CLASS(KvUIWflOrgStep))) {
        // Said only when the user is being asked; a silent call passes over the origin step
        // without a word.
        if (ask) AfxMessageBox(IDS_DRAFTER_ORIGIN_STAYS, MB_OK | MB_ICONINFORMATION);
        continue;
      }
      if (node->IsKindOf(RUNTIME_CLASS(KvUIWflStep))) static_cast<KvUIWflStep*>(node)->deleteStep();
      removeNode(node);
      deleted = TRUE;
    }
  }
  // Extent, view and modified mark are updated once for both kinds, and not at all when nothing
  // was removed.
  if (deleted) {
    recomputeExtent();
    if (KvCanvasView* view = canvasView()) view->OnUpdate(nullptr, 0, nullptr);
    SetModifiedFlag(TRUE);
  }
  return deleted;
}

void CDrafterDoc::recomputeExtent() {
  CSize extent = computeExtent();
  setExtent(extent.cx, extent.cy);
}

// Does for one node what deleteSelection does for the selection, but asks nothing and does not
// need the canvas to be the active pane, as suits a step whose sheet has just closed.
void CDrafterDoc::deleteNode(KvUIWflStep* node) {
  if (node == nullptr) return;
  node->deleteStep();
  removeNode(node);
  recomputeExtent();
  if (KvCanvasView* view = canvasView()) view->OnUpdate(nullptr, 0, nullptr);
  SetModifiedFlag(TRUE);
}

// ---- the property sheets

void CDrafterDoc::editWorkflowProperties() {
  activateCanvas();
  if (m_root == nullptr) return;
  KvWorkflowPropSheet sheet(IDS_DRAFTER_WORKFLOW_SHEET);
  KvUIWflOrgStep* origin = nullptr;
  // Stops at the first origin node; the sheet is given null when the canvas has none.
  for (int i = 0; i < m_nodes.GetSize() && origin == nullptr; ++i)
    origin = dynamic_cast<KvUIWflOrgStep*>(m_nodes.GetAt(i));
  sheet.setOrgStepNode(origin);
  sheet.setRoot(m_root);
  // The answer is not used: changes are written as the pages apply, and the application decides
  // afterwards whether the document is marked.
  sheet.DoModal();
}

void CDrafterDoc::editStepProperties() {
  if (!KvCanvasView::isCanvasActive()) return;
  std::unique_ptr<KvObjArray> selected(getSelectedNodes());
  // The sheet edits one step, so an empty or multiple selection does nothing; the cast below also
  // turns away the origin step.
  if (selected->GetSize() != 1) return;
  auto* node = dynamic_cast<KvUIWflUserStep*>(selected->GetAt(0));
  if (node != nullptr) showStepSheet(node);
}

BOOL CDrafterDoc::showNewStepProperties(KvUIWflStep* node) {
  auto* userStep = dynamic_cast<KvUIWflUserStep*>(node);
  // Tells "shown" from "not shown", not OK from Cancel: DoModal gives 1 for OK and 2 for Cancel,
  // both TRUE here, and -1 when the sheet could not be made, which is FALSE.
  return userStep != nullptr && showStepSheet(userStep) >= 0;
}

INT_PTR CDrafterDoc::showStepSheet(KvUIWflUserStep* node) {
  KvUserStepPropSheet sheet(IDS_DRAFTER_STEP_SHEET);
  sheet.setStepNode(node);
  sheet.setRoot(m_root);
  // A route out of a user step always has its object here: it drops what
  // the step no longer offers and shows the rest in its box.
  sheet.setRoutePruner([](KvTwayRouteData& record) {
    if (auto* route = static_cast<KvUIWflRoute*>(record.getDependent(RUNTIME_CLASS(KvUIWflRoute))))
      route->pruneConditions();
  });
  return sheet.DoModal();
}

void CDrafterDoc::editRouteProperties() {
  KvRoutePropSheet sheet(IDS_DRAFTER_ROUTE_SHEET);
  for (int i = 0; i < m_routes.GetSize(); ++i) {
    auto* route = static_cast<KvUIWflRoute*>(m_routes.GetAt(i));
    // A selected route the sheet does not accept is passed over; the first accepted one is edited
    // and the search ends, so one sheet is shown however many routes are selected.
    if (!route->isSelected() || !sheet.setRoute(route)) continue;
    sheet.DoModal();
    return;
  }
}

std::vector<BYTE> CDrafterDoc::workflowBytes() const {
  std::vector<BYTE> bytes;
  if (m_root == nullptr) return bytes;
  // Every store of a mail user's record inverts a flag bit that means
  // nothing; a second store puts it back, so looking leaves the workflow as
  // it was and two looks at an unchanged workflow agree.
  for (int pass = 0; pass < 2; ++pass) {
    CMemFile memory(4096);
    {
      // The archive buffers its output, so it is closed before the length is taken; otherwise the
      // tail could be missing from the bytes.
      CArchive store(&memory, CArchive::store, 4096);
      m_root->Serialize(store);
      store.Close();
    }
    // The second pass is stored only for its effect on the records; its bytes are dropped.
    if (pass > 0) break;
    bytes.resize(static_cast<size_t>(memory.GetLength()));
    memory.SeekToBegin();
    if (!bytes.empty()) memory.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  }
  return bytes;
}

BOOL CDrafterDoc::saveAndGetId(CString& id) {
  BOOL saved = DoFileSave();
  // The id is read after the save, which may have given the document a new path. It is filled in
  // on failure too, so callers must go by the return value.
  getDocumentId(id);
  return saved;
}

BOOL CDrafterDoc::saveAsAndGetId(CString& id) {
  BOOL saved = DoSave(nullptr);
  getDocumentId(id);
  return saved;
}

CString CDrafterDoc::defaultFolder() {
  try {
    KvRegData settings;
    CString folder;
    settings.getRegItem("Velmora1.0\\Path\\Workflow", folder);
    return folder;
  } catch (CException* e) {
    // A failed settings read is treated as no folder set, without a log entry; DoSave then leaves
    // the current directory alone.
    e->Delete();
    return CString();
  }
}

CString CDrafterDoc::getDefaultPath() {
  CString folder;
  try {
    KvRegData settings;
    settings.getRegItem("Velmora1.0\\Path\\Workflow", folder);
  } catch (CException* e) {
    KvLogger logger;
    logger.log(kSource, __LINE__, e, FALSE);
    e->Delete();
    return GetPathName();
  }
  CString path = GetPathName();
  int slash = path.ReverseFind('\\');
  // With folder D:\Flows and path C:\Work\a.dat, the last backslash is at 7, Mid(8) gives a.dat
  // and the result is D:\Flows\a.dat. A path without a backslash is appended whole.
  return folder + "\\" + (slash >= 0 ? path.Mid(slash + 1) : path);
}

void CDrafterDoc::getDocumentId(CString& id) { id = GetPathName(); }

void CDrafterDoc::setCheckBusy(BOOL busy) {
  checkBusy = busy;
  // Runs an idle pass at once so that toolbar buttons follow the flag; a check or send may keep
  // the message loop from going idle until it ends.
  if (CWinApp* app = AfxGetApp()) app->OnIdle(0);
}

void CDrafterDoc::setSendBusy(BOOL busy) {
  sendBusy = busy;
  if (CWinApp* app = AfxGetApp()) app->OnIdle(0);
}

// ---- commands

void CDrafterDoc::OnUpdateFileSave(CCmdUI* pCmdUI) {
  // A read-only workflow cannot be saved in place, but Save As stays available for it. Both are
  // disabled in a designer started by automation.
  pCmdUI->Enable(!automationStarted() && !(m_root != nullptr && m_root->isReadOnly()));
}

void CDrafterDoc::OnUpdateFileSaveAs(CCmdUI* pCmdUI) { pCmdUI->Enable(!automationStarted()); }

void CDrafterDoc::OnUpdateBusyCommand(CCmdUI* pCmdUI) { pCmdUI->Enable(!checkBusy && !sendBusy); }

void CDrafterDoc::OnNewWorkflow() {
  // Sent to the main window as a command, so it takes the same route as choosing File New.
  if (CWnd* main = AfxGetMainWnd()) main->SendMessage(WM_COMMAND, ID_FILE_NEW);
}

void CDrafterDoc::OnUpdateNewWorkflow(CCmdUI* pCmdUI) { pCmdUI->Enable(!automationStarted()); }

void CDrafterDoc::OnDelete() {
  // deleteSelection does nothing unless the canvas is the active pane, so it is made active first.
  // OnDeleteItem skips this and has no effect while another pane is active.
  activateCanvas();
  if (hasSelection()) deleteSelection(TRUE);
}

void CDrafterDoc::OnDeleteItem() { deleteSelection(TRUE); }

void CDrafterDoc::OnWorkflowProperties() {
  activateCanvas();
  editWorkflowProperties();
}

void CDrafterDoc::OnStepProperties() { editStepProperties(); }

void CDrafterDoc::OnUpdateStepProperties(CCmdUI* pCmdUI) {
  std::unique_ptr<KvObjArray> selected(getSelectedNodes());
  pCmdUI->Enable(selected->GetSize() == 1 && KvCanvasView::isCanvasActive());
}

void CDrafterDoc::OnRouteProperties() { editRouteProperties(); }

void CDrafterDoc::OnUpdateRouteProperties(CCmdUI* pCmdUI) {
  BOOL fromOrigin = FALSE;
  for (int i = 0; i < m_routes.GetSize(); ++i) {
    auto* route = static_cast<KvUIWflRoute*>(m_routes.GetAt(i));
    if (!route->isSelected()) continue;
    KvTwayRouteData* record = route->getRouteData();
    // The first selected route decides: the command is greyed when that route leaves the origin
    // step.
    fromOrigin = record != nullptr && record->prevStep() != nullptr && record->prevStep()->isOrgStepData();
    break;
  }
  pCmdUI->Enable(!fromOrigin);
}

void CDrafterDoc::OnToggleStrip() {
  // The strip's command is handled from the main window, so the document just passes it on.
  if (CWnd* main = AfxGetMainWnd()) main->SendMessage(WM_COMMAND, ID_DRAFTER_ADDRESS_STRIP);
}

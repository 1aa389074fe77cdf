// The designer's workflow document: one workflow definition shown as a
// graph on the designer's canvas, made, opened and saved through FLOWCORE's
// designer entry. Its node windows and route objects are rebuilt from the
// workflow's records whenever a workflow is made or opened; the document
// pastes copied steps, deletes the selection (asking first when the user
// does it), and keeps the flags the check and the send use.
#pragma once

#include <vector>

#include "canvas/KvServerDoc.h"
#include "vlmui/KvCheckWorkflowHost.h"

class KvCheckWorkflowDialog;
class KvRoot;
class KvUIWflStep;
class KvUIWflUserStep;

class CDrafterDoc : public KvServerDoc, public KvCheckWorkflowHost {
  DECLARE_DYNCREATE(CDrafterDoc)
 public:
  static constexpr int NODE_ICON_SIZE = 32;

  CDrafterDoc() = default;
  ~CDrafterDoc() override;

  BOOL OnNewDocument() override;
  BOOL OnOpenDocument(LPCTSTR lpszPathName) override;
  BOOL OnSaveDocument(LPCTSTR lpszPathName) override;
  BOOL DoSave(LPCTSTR lpszPathName, BOOL bReplace = TRUE) override;
  void SetModifiedFlag(BOOL bModified = TRUE) override;
  void DeleteContents() override;

  // ---- the graph document's operations the designer fills
  void editWorkflowProperties() override;
  void editStepProperties() override;
  void editRouteProperties() override;
  // The origin step's window (its name not edited in place), then one per
  // user step, in the workflow's order.
  void createNodeWindows(KvCanvasView* view) override;
  // One route object for each route of the workflow.
  void createRouteObjects(KvCanvasView* view) override;
  // Copies of the collection's steps and the routes between them join the
  // workflow, moved by (dx, dy) and selected; every new step that still
  // waits for its properties is offered to the view to confirm.
  void pasteSteps(KvStepCollection* copiedSteps, KvCanvasView* view, int dx, int dy) override;
  // Deletes the selected routes, then the selected steps (never the origin
  // step), asking before each kind when `ask`; only while the canvas is the
  // active pane. TRUE when anything was deleted.
  virtual BOOL deleteSelection(BOOL ask);
  // File Save and File Save As, then the document's id; FALSE when the
  // workflow was not saved.
  virtual BOOL saveAndGetId(CString& id);
  virtual BOOL saveAsAndGetId(CString& id);
  // The document's path (the ODMA variant answers its document id).
  virtual void getDocumentId(CString& id);

  // The user-step property sheet for a step just made, without the
  // selection test; FALSE when no sheet could be shown, so the step stays as
  // it was made. A step whose sheet did not end with OK stays unconfirmed
  // and the view takes it away again.
  virtual BOOL showNewStepProperties(KvUIWflStep* node);
  // The workflow as its archive holds it, to tell whether a property
  // sheet changed it; empty without a workflow.
  std::vector<BYTE> workflowBytes() const;
  // One step with its record and routes, as the view deletes a new step
  // whose properties were cancelled.
  void deleteNode(KvUIWflStep* node);

  // The folder new workflows are saved in and opened from
  // (Velmora1.0\Path\Workflow); empty when it is not set.
  static CString defaultFolder();
  // That folder, a backslash and the file-name part of the document's path;
  // the document's own path when the folder is not set.
  CString getDefaultPath();

  void setCheckBusy(BOOL busy);
  void setSendBusy(BOOL busy);

  // The check and send commands (CDrafterDocCheck.cpp). Each answers FALSE
  // at once while a check or a send runs.
  BOOL checkCommand();
  BOOL sendCommand();
  // Validates the workflow (unless it was checked since its last change and
  // is to be sent) and, with `sendAfter`, sends it; a workflow with problems
  // is shown in the check dialog under user control. With `sendAfter` the
  // answer is whether the workflow went out.
  BOOL checkWorkflow(BOOL sendAfter);
  BOOL sendWorkflow();
  KvCheckWorkflowDialog* getCheckDialog() const { return checkDialog; }

  // What the check dialog asks of the document and the main window.
  BOOL isUserControl() const override;
  void setBusy(BOOL bBusy) override;
  BOOL isCheckedOK() const override { return checkedOK; }
  void setCheckedOK(BOOL bCheckedOK) override { checkedOK = bCheckedOK; }
  CString getTitle() const override;
  void enableClose(BOOL bEnable) override;
  CWnd* getActiveView() const override;
  void checkDialogGone() override { checkDialog = nullptr; }

  BOOL sendBusy = FALSE;
  BOOL checkBusy = FALSE;
  BOOL checkedOK = FALSE;

 protected:
  afx_msg void OnUpdateFileSave(CCmdUI* pCmdUI);
  afx_msg void OnUpdateFileSaveAs(CCmdUI* pCmdUI);
  afx_msg void OnUpdateBusyCommand(CCmdUI* pCmdUI);
  afx_msg void OnNewWorkflow();
  afx_msg void OnUpdateNewWorkflow(CCmdUI* pCmdUI);
  afx_msg void OnDelete();
  afx_msg void OnDeleteItem();
  afx_msg void OnWorkflowProperties();
  afx_msg void OnStepProperties();
  afx_msg void OnUpdateStepProperties(CCmdUI* pCmdUI);
  afx_msg void OnRouteProperties();
  afx_msg void OnUpdateRouteProperties(CCmdUI* pCmdUI);
  afx_msg void OnToggleStrip();
  afx_msg void OnCheck();
  afx_msg void OnSend();

  // Ends the check dialog: its window, or the object when it has none.
  void destroyCheckDialog();

  // The first view when it is a canvas, else none.
  KvCanvasView* canvasView();
  // The first role of the system role list, as the originator entry of the
  // new workflow's monitors and report users.
  void addOriginatorRole();
  // The new workflow's origin step: name, position and picture.
  void setOriginDefaults();
  // The application's automation object, when there is one, shows this
  // document's workflow from now on.
  void reportToAutomation();
  // The extent taken again from the nodes as they stand.
  void recomputeExtent();
  // The canvas the document shows becomes the active pane.
  void activateCanvas();
  // The user-step sheet of the node, modal; the sheet's answer (-1 when it
  // could not be shown).
  INT_PTR showStepSheet(KvUIWflUserStep* node);

  KvCheckWorkflowDialog* checkDialog = nullptr;
  // The busy flags as they were before the check dialog locked the
  // interface: its unlock gives back what the document's own check or send
  // still holds.
  BOOL checkBusyBeforeLock = FALSE;
  BOOL sendBusyBeforeLock = FALSE;
  BOOL locked = FALSE;

  DECLARE_MESSAGE_MAP()
};

/*
 * Serves one open work item to automation clients. Reads and writes go to the current snapshot and
 * step of the root, which this object owns, and the child collections are made on first request
 * and kept until destruction. completeOrSuspend() finishes the item: once a dialog has been shown
 * it hands the work to that dialog by window messages, otherwise it updates the snapshot, stores
 * the item through KvRuntimeControl and takes its key off the broker. m_done remembers success, so
 * a finished item is not stored twice.
 */
#include "KvOleAutoRuntimeWorkflow.h"

#include <new>

#include "CVlmRuntimeApp.h"
#include "KvOleAutoResponses.h"
#include "processor/KvOleAutoAttachmentCollection.h"
#include "xebase/model/KvOrgStepProperties.h"
#include "xebase/model/KvRuntimeRoot.h"
#include "xebase/model/KvSnapShot.h"
#include "xebase/model/KvUserStepData.h"
#include "xebase/store/KvRuntimeControl.h"

namespace {

// Takes the pointer by reference so that it can null it after giving up the reference: a second
// call then does nothing. A client that still holds its own reference keeps the object alive.
template <class T>
void release(T*& object) {
  if (object) object->InternalRelease();
  object = nullptr;
}

}  // namespace

IMPLEMENT_DYNCREATE(KvOleAutoRuntimeWorkflow, KvOleAutoObject)

BEGIN_DISPATCH_MAP(KvOleAutoRuntimeWorkflow, KvOleAutoObject)
  DISP_PROPERTY_EX(KvOleAutoRuntimeWorkflow, "Attachments", GetAttachments, SetAttachments, VT_DISPATCH)
  DISP_PROPERTY_EX(KvOleAutoRuntimeWorkflow, "Comments", GetComments, SetComments, VT_BSTR)
  DISP_PROPERTY_EX(KvOleAutoRuntimeWorkflow, "PreviousResponses", GetPreviousResponses, SetPreviousResponses, VT_DISPATCH)
  DISP_PROPERTY_EX(KvOleAutoRuntimeWorkflow, "Responses", GetResponses, SetResponses, VT_DISPATCH)
  DISP_PROPERTY_EX(KvOleAutoRuntimeWorkflow, "Subject", GetSubject, SetSubject, VT_BSTR)
  DISP_FUNCTION(KvOleAutoRuntimeWorkflow, "CompleteWorkflow", CompleteWorkflow, VT_BOOL, VTS_NONE)
  DISP_FUNCTION(KvOleAutoRuntimeWorkflow, "RunAssignedAgent", RunAssignedAgent, VT_BOOL, VTS_NONE)
  DISP_FUNCTION(KvOleAutoRuntimeWorkflow, "SuspendWorkflow", SuspendWorkflow, VT_BOOL, VTS_NONE)
END_DISPATCH_MAP()

KvOleAutoRuntimeWorkflow::KvOleAutoRuntimeWorkflow(KvRuntimeRoot* root, BOOL openedByOpenWorkflow)
    : m_root(root), m_openedByOpenWorkflow(openedByOpenWorkflow) {}

// The collections go first, because the response collection was built with pointers into the root.
// The root was taken over in the constructor and is deleted last; after default construction it is
// null and the delete does nothing.
KvOleAutoRuntimeWorkflow::~KvOleAutoRuntimeWorkflow() {
  release(m_attachments);
  release(m_previousResponses);
  release(m_responses);
  delete m_root;
}

// Without a root the key is the empty string.
CString KvOleAutoRuntimeWorkflow::getKey() const {
  CString key;
  if (m_root) m_root->getKeyString(key);
  return key;
}

// m_dialogWindow keeps its value after the window has gone, so IsWindow filters out a dead handle
// here. completeOrSuspend() relies on the difference: a null field means no dialog was ever shown,
// a set field with a null result means the dialog has closed.
HWND KvOleAutoRuntimeWorkflow::dialogWindow() const {
  return m_dialogWindow && IsWindow(m_dialogWindow) ? m_dialogWindow : nullptr;
}

void KvOleAutoRuntimeWorkflow::showDialog() {
  // m_dialog is not reset when the dialog closes, so a later call makes no second dialog:
  // dialogWindow() then gives null and nothing is shown.
  if (!m_dialog) {
    m_dialog = CVlmRuntimeApp::get()->showWorkItemDialog(m_root, m_openedByOpenWorkflow);
    m_dialogWindow = m_dialog ? m_dialog->GetSafeHwnd() : nullptr;
  }
  if (HWND window = dialogWindow()) {
    ShowWindow(window, SW_SHOWNORMAL);
    SetForegroundWindow(window);
  }
}

// SendMessageA waits until the dialog has handled the message, so the change has been processed
// there when this returns. Without a live dialog the call does nothing.
void KvOleAutoRuntimeWorkflow::notify(UINT message, WPARAM wParam, LPARAM lParam) {
  if (HWND window = dialogWindow()) SendMessageA(window, message, wParam, lParam);
}

BOOL KvOleAutoRuntimeWorkflow::runAssignedAgent() {
  KvSnapShot* snapshot = m_root ? m_root->getCurSnapShot() : nullptr;
  // No agent is started for an item that is already completed or has no snapshot.
  if (!snapshot || snapshot->isCompleted()) return FALSE;
  KvStepData* step = m_root->getCurStepData();
  return step && step->getAgentItem().run(m_root, KvAgentItem::START_OPEN) != 0;
}

BOOL KvOleAutoRuntimeWorkflow::completeOrSuspend(BOOL complete) {
  // Asking again after success answers TRUE without storing again. For example, quit() asks for a
  // suspend even when the client has completed the item before; this line keeps it completed.
  if (m_done) return TRUE;
  // Tests the stored handle, not dialogWindow(): if the user has already closed the dialog, no
  // message is sent, m_done becomes TRUE below and the item is not stored a second time from here.
  if (m_dialogWindow) {
    // The dialog finishes the item by its own rules; it is finished when
    // the dialog has gone.
    if (HWND window = dialogWindow()) {
      // Completing acts like a press of OK, suspending like closing the window. Both calls wait
      // for the dialog; if it refuses and stays open, the answer is FALSE and the client may try
      // again.
      if (complete)
        SendMessageA(window, WM_COMMAND, IDOK, 0);
      else
        SendMessageA(window, WM_CLOSE, 0, 0);
    }
    m_done = dialogWindow() == nullptr;
    return m_done;
  }
  KvSnapShot* snapshot = m_root ? m_root->getCurSnapShot() : nullptr;
  if (!snapshot) return FALSE;
  if (complete) {
    KvStepData* step = m_root->getCurStepData();
    auto* user = step && step->IsKindOf(RUNTIME_CLASS(KvUserStepData)) ? static_cast<KvUserStepData*>(step) : nullptr;
    // A user step that offers responses needs one chosen: with three on offer and none selected,
    // error 10325 is thrown. This happens before the snapshot is touched, so the item stays open
    // and the client can select one and call again. Other steps, and user steps without responses,
    // pass.
    if (user && user->getProperties().getResponses().GetSize() > 0 && snapshot->getResponse().IsEmpty())
      throwError(10325);
    snapshot->setState(KvSnapShot::COMPLETED);
    if (m_attachments) m_attachments->checkStatus();
  }
  snapshot->setDoneTime(CTime::GetCurrentTime());
  m_root->keepInDatabase(TRUE);
  KvRuntimeControl control;
  BOOL finished = TRUE;
  if (complete)
    finished = control.completeTaskway(*m_root) != 0;
  else
    control.suspendTaskway(*m_root);
  // Ends the registration that the application object made when it opened the item. The key is
  // read from the root, so the root must still exist here.
  CVlmRuntimeApp::get()->deregisterFromBroker(getKey());
  m_done = finished;
  return finished;
}

LPDISPATCH KvOleAutoRuntimeWorkflow::GetAttachments() {
  if (!m_attachments) {
    m_attachments = new (std::nothrow) KvOleAutoAttachmentCollection;
    if (!m_attachments) throwError(10304);
    m_attachments->setParent(this);
  }
  // Loaded on each request, not just when the collection is made, so a client that reads the
  // property again gets the root's present attachments.
  m_attachments->loadAttachments(m_root);
  return m_attachments->dispatchWithReference();
}
void KvOleAutoRuntimeWorkflow::SetAttachments(LPDISPATCH) { throwError(10306); }

CString KvOleAutoRuntimeWorkflow::GetComments() {
  KvSnapShot* snapshot = m_root ? m_root->getCurSnapShot() : nullptr;
  return snapshot ? snapshot->getComments() : CString();
}
void KvOleAutoRuntimeWorkflow::SetComments(LPCTSTR value) {
  KvSnapShot* snapshot = m_root ? m_root->getCurSnapShot() : nullptr;
  if (!snapshot) return;
  snapshot->setComments(value);
  // The message carries no text, so the snapshot must hold the new comments before it is sent.
  notify(KV_NOTIFY_COMMENTS, 0, 0);
}

LPDISPATCH KvOleAutoRuntimeWorkflow::GetPreviousResponses() {
  // Built from the step that is current at the first request; later requests return the same
  // collection.
  if (!m_previousResponses) {
    m_previousResponses = new (std::nothrow) KvOlePreviousResponseCollection(m_root ? m_root->getCurStepData() : nullptr);
    if (!m_previousResponses) throwError(10304);
    m_previousResponses->setParent(this);
  }
  return m_previousResponses->dispatchWithReference();
}
void KvOleAutoRuntimeWorkflow::SetPreviousResponses(LPDISPATCH) { throwError(10334); }

LPDISPATCH KvOleAutoRuntimeWorkflow::GetResponses() {
  if (!m_responses) {
    m_responses = new (std::nothrow) KvOleAutoResponseCollection(
        m_root ? m_root->getCurSnapShot() : nullptr, m_root ? m_root->getCurStepData() : nullptr, FALSE);
    if (!m_responses) throwError(10304);
    m_responses->setParent(this);
  }
  return m_responses->dispatchWithReference();
}
void KvOleAutoRuntimeWorkflow::SetResponses(LPDISPATCH) { throwError(10317); }

CString KvOleAutoRuntimeWorkflow::GetSubject() {
  KvOrgStepProperties* properties = m_root ? m_root->getOrgStepProp() : nullptr;
  return properties ? properties->getSubject() : CString();
}
void KvOleAutoRuntimeWorkflow::SetSubject(LPCTSTR) { throwError(10332); }

BOOL KvOleAutoRuntimeWorkflow::CompleteWorkflow() { return completeOrSuspend(TRUE); }
BOOL KvOleAutoRuntimeWorkflow::RunAssignedAgent() { return runAssignedAgent(); }
BOOL KvOleAutoRuntimeWorkflow::SuspendWorkflow() { return completeOrSuspend(FALSE); }

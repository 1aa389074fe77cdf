#include "KvOleAutoRuntimeApp.h"

#include <new>

#include "CVlmRuntimeApp.h"
#include "KvOleAutoRuntimeWorkflow.h"
#include "xebase/model/KvRuntimeRoot.h"
#include "xebase/model/KvSnapShot.h"

namespace {

enum : DISPID { kParent = 0x10004, kVisible = 0x10003 };

CVlmRuntimeApp& program() { return *CVlmRuntimeApp::get(); }

// A key as a workflow agent receives it, in double quotes: one pair of
// surrounding quotes goes, nothing else.
CString unquoted(CString key) {
  if (key.GetLength() >= 2 && key[0] == '"' && key[key.GetLength() - 1] == '"') return key.Mid(1, key.GetLength() - 2);
  return key;
}

}  // namespace

IMPLEMENT_DYNCREATE(KvOleAutoRuntimeApp, KvOleAutoApplication)

// Each client gets a TASKRUN of its own: one process per work item.
const GUID KvOleAutoRuntimeApp::guid = {0x6CEBC223, 0x75C9, 0x11CF, {0xB8, 0x30, 0x00, 0xA0, 0x24, 0x32, 0x9D, 0xF9}};
COleObjectFactory KvOleAutoRuntimeApp::factory(KvOleAutoRuntimeApp::guid, RUNTIME_CLASS(KvOleAutoRuntimeApp), TRUE,
                                               "VlmRuntime.Application");

BEGIN_DISPATCH_MAP(KvOleAutoRuntimeApp, KvOleAutoApplication)
  DISP_PROPERTY_EX(KvOleAutoRuntimeApp, "Workflow", GetWorkflow, SetWorkflow, VT_DISPATCH)
  DISP_FUNCTION(KvOleAutoRuntimeApp, "OpenWorkflow", OpenWorkflow, VT_DISPATCH, VTS_BSTR)
END_DISPATCH_MAP()

KvOleAutoRuntimeApp::KvOleAutoRuntimeApp() { AfxOleLockApp(); }

KvOleAutoRuntimeApp::~KvOleAutoRuntimeApp() {
  releaseWorkflow();
  AfxOleUnlockApp();
}

void KvOleAutoRuntimeApp::releaseWorkflow() {
  if (!m_workflow) return;
  KvOleAutoRuntimeWorkflow* workflow = m_workflow;
  m_workflow = nullptr;
  workflow->InternalRelease();
}

IDispatch* KvOleAutoRuntimeApp::adopt(KvRuntimeRoot* root, BOOL openedByOpenWorkflow) {
  m_workflow = new (std::nothrow) KvOleAutoRuntimeWorkflow(root, openedByOpenWorkflow);
  if (!m_workflow) {
    delete root;
    throwError(10304);
  }
  m_workflow->setParent(this);
  // The opening agent takes the item over: no dialog, nothing registered.
  if (!openedByOpenWorkflow && m_workflow->runAssignedAgent()) {
    releaseWorkflow();
    return nullptr;
  }
  m_key = m_workflow->getKey();
  IDispatch* other = program().registerWithBroker(m_key, m_workflow->GetIDispatch(FALSE));
  if (other) {
    releaseWorkflow();
    return other;
  }
  return m_workflow->dispatchWithReference();
}

IDispatch* KvOleAutoRuntimeApp::openFromCommandLine() {
  if (m_workflow) return m_workflow->dispatchWithReference();
  KvRuntimeRoot* root = program().openByMode();
  if (!root) throwError(10315);
  return adopt(root, FALSE);
}

LPDISPATCH KvOleAutoRuntimeApp::OpenWorkflow(LPCTSTR wflID) {
  try {
    return openWorkflow(wflID);
  } catch (COleDispatchException*) {
    throw;
  } catch (CException* e) {
    // No broker to ask: the item cannot be opened safely.
    e->Delete();
    throwError(10315);
  }
}

IDispatch* KvOleAutoRuntimeApp::openWorkflow(LPCTSTR wflID) {
  if (m_workflow) return m_workflow->dispatchWithReference();
  CString key = unquoted(wflID ? wflID : "");
  m_key = key;
  if (IDispatch* held = program().queryBroker(key)) {
    program().addAutomationOpen();
    return held;
  }
  KvRuntimeRoot* root = program().openFromKey(key);
  if (!root) {
    // The client hears why, as the user would have read it.
    if (!program().getOpenFailure().IsEmpty()) {
      setLastError(10315);
      AfxThrowOleDispatchException(0xFFFF, program().getOpenFailure(), 10315);
    }
    throwError(10315);
  }
  KvSnapShot* snapshot = root->getCurSnapShot();
  if (snapshot && snapshot->isCompleted()) {
    delete root;
    throwError(10316);
  }
  IDispatch* result = adopt(root, TRUE);
  program().addAutomationOpen();
  return result;
}

LPDISPATCH KvOleAutoRuntimeApp::GetWorkflow() {
  if (m_workflow) return m_workflow->dispatchWithReference();
  if (m_key.IsEmpty()) return nullptr;
  try {
    return program().queryBroker(m_key);
  } catch (CException* e) {
    e->Delete();
    return nullptr;
  }
}
void KvOleAutoRuntimeApp::SetWorkflow(LPDISPATCH) { throwError(10305); }

BOOL KvOleAutoRuntimeApp::getVisible() { return program().isInteractive(); }

void KvOleAutoRuntimeApp::setVisible(BOOL visible) {
  program().setInteractive(visible);
  // A program the user sees stays when its clients let go.
  AfxOleSetUserCtrl(visible);
  if (m_workflow) {
    m_workflow->showDialog();
    return;
  }
  if (m_key.IsEmpty()) return;
  // The program that holds the item shows it.
  IDispatch* other = program().queryBroker(m_key);
  if (!other) return;
  COleDispatchDriver workflow(other);
  LPDISPATCH parent = nullptr;
  workflow.GetProperty(kParent, VT_DISPATCH, &parent);
  if (!parent) return;
  COleDispatchDriver application(parent);
  application.SetProperty(kVisible, VT_I2, visible ? 1 : 0);
}

void KvOleAutoRuntimeApp::quit() {
  // The own item is suspended. Another program's item is left alone: its
  // own user or client finishes it.
  if (m_workflow) m_workflow->completeOrSuspend(FALSE);
  releaseWorkflow();
  program().releaseAutomationOpen();
}

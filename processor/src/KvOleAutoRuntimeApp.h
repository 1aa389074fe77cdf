// VlmRuntime.Application: the work item processor's application object.
// Each client that creates one is served by a TASKRUN of its own, so a
// Workflow object never reaches another client's work item; a TASKRUN
// started for a work item makes one for itself and opens the item through
// it.
#pragma once

#include "processor/KvOleAutoApplication.h"

class KvOleAutoRuntimeWorkflow;
class KvRuntimeRoot;

class KvOleAutoRuntimeApp : public KvOleAutoApplication {
  DECLARE_DYNCREATE(KvOleAutoRuntimeApp)
 public:
  KvOleAutoRuntimeApp();
  ~KvOleAutoRuntimeApp() override;

  // Opens the command line's work item: the own Workflow object, the one
  // of the program that already holds the instance, or null when the
  // opening agent took the item over.
  IDispatch* openFromCommandLine();

  BOOL getVisible() override;
  void setVisible(BOOL visible) override;
  void quit() override;

 protected:
  LPDISPATCH GetWorkflow();
  void SetWorkflow(LPDISPATCH value);
  LPDISPATCH OpenWorkflow(LPCTSTR wflID);

  DECLARE_DISPATCH_MAP()
  DECLARE_OLECREATE(KvOleAutoRuntimeApp)

 private:
  // Makes the Workflow object for an opened root and registers it; the
  // result is the own object, or the holder's when another program holds
  // the key.
  IDispatch* adopt(KvRuntimeRoot* root, BOOL openedByOpenWorkflow);
  void releaseWorkflow();
  IDispatch* openWorkflow(LPCTSTR wflID);

  KvOleAutoRuntimeWorkflow* m_workflow = nullptr;
  CString m_key;
};

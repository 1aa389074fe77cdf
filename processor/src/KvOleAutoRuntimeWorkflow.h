// The open work item of a VlmRuntime.Application: its attachments,
// comments, responses and the responses before it, its subject, and
// completing or suspending it, through its dialog when one is shown.
#pragma once

#include "processor/KvOleAutoObject.h"

class CWnd;
class KvRuntimeRoot;
class KvOleAutoAttachmentCollection;
class KvOleAutoResponseCollection;
class KvOlePreviousResponseCollection;

class KvOleAutoRuntimeWorkflow : public KvOleAutoObject {
  DECLARE_DYNCREATE(KvOleAutoRuntimeWorkflow)
 public:
  KvOleAutoRuntimeWorkflow() = default;
  // Takes the root over.
  KvOleAutoRuntimeWorkflow(KvRuntimeRoot* root, BOOL openedByOpenWorkflow);
  ~KvOleAutoRuntimeWorkflow() override;

  KvRuntimeRoot* getRoot() const { return m_root; }
  CString getKey() const;
  BOOL isDone() const { return m_done; }

  // Shows the work item's dialog (or brings it to the front).
  void showDialog();
  // Completes or suspends the item, once; TRUE when it was.
  BOOL completeOrSuspend(BOOL complete);
  // Runs the step's agent assigned to opening; non-zero when one started.
  BOOL runAssignedAgent();

  // Hands the change to the dialog, when one is shown.
  void notify(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  LPDISPATCH GetAttachments();
  void SetAttachments(LPDISPATCH value);
  CString GetComments();
  void SetComments(LPCTSTR value);
  LPDISPATCH GetPreviousResponses();
  void SetPreviousResponses(LPDISPATCH value);
  LPDISPATCH GetResponses();
  void SetResponses(LPDISPATCH value);
  CString GetSubject();
  void SetSubject(LPCTSTR value);
  BOOL CompleteWorkflow();
  BOOL RunAssignedAgent();
  BOOL SuspendWorkflow();

  DECLARE_DISPATCH_MAP()

 private:
  HWND dialogWindow() const;

  KvOleAutoAttachmentCollection* m_attachments = nullptr;
  KvOlePreviousResponseCollection* m_previousResponses = nullptr;
  KvOleAutoResponseCollection* m_responses = nullptr;
  KvRuntimeRoot* m_root = nullptr;
  BOOL m_done = FALSE;
  CWnd* m_dialog = nullptr;
  HWND m_dialogWindow = nullptr;
  BOOL m_openedByOpenWorkflow = FALSE;
};

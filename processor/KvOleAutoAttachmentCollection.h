// A Workflow's attachments: at run time those of the instance's current
// snapshot that the participant may see (all of them at a report step), in
// the designer those of the origin step. Attachments added here get a
// history entry by the current user and, when the step allows it,
// privileges the client may change.
#pragma once

#include "processor/KvOleAutoCollection.h"

class KvRoot;
class KvSnapShot;
class KvStepData;
class KvOleAutoAttachment;

class KvOleAutoAttachmentCollection : public KvOleAutoCollection {
  DECLARE_DYNCREATE(KvOleAutoAttachmentCollection)
 public:
  KvOleAutoAttachmentCollection() = default;
  explicit KvOleAutoAttachmentCollection(KvRoot* root) { loadAttachments(root); }

  // Rebuilds the list from the root. Objects handed out earlier stay alive
  // but are no longer members.
  void loadAttachments(KvRoot* root);
  // Each record's state again (1 while it waits for a file).
  void checkStatus();
  // The chosen step's attachment security handed on through the workflow,
  // so that what was added here carries the workflow's rights.
  void propagateSecurity();

  KvStepData* getStepData();
  KvSnapShot* getSnapShot();
  BOOL isDesignerMode() const { return m_designerMode; }

  // Checks and normalises a file id of an attachment type; FALSE when it is
  // refused. An empty id or the "Unassigned" text stands for no file (the
  // type becomes -1).
  static BOOL checkFileId(CString& fileId, short& type);
  // The member other than `except` that shows the file, or null.
  KvOleAutoAttachment* findByFileId(const CString& fileId, const KvOleAutoAttachment* except = nullptr) const;
  KvOleAutoAttachment* findByLabel(const CString& label) const;
  CString makeDefaultLabel() const;

 protected:
  short GetCount();
  void SetCount(short value);
  LPDISPATCH Add(LPCTSTR label, LPCTSTR fileId, short type);
  LPDISPATCH AddEx(LPCTSTR label, LPCTSTR fileId, short type, LPCTSTR key);
  LPDISPATCH Item(short index);
  void Remove(short index);
  IUnknown* GetNewEnum();

  DECLARE_DISPATCH_MAP()

 private:
  LPDISPATCH addAttachment(CString label, CString fileId, short type, const CString& key);
  void chooseStep();

  KvRoot* m_root = nullptr;
  BOOL m_privilegesChangeable = FALSE;
  BOOL m_designerMode = FALSE;
  CString m_userName;
};

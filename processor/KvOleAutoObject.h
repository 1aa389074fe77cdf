// The base of every automation object of the interactive programs: the
// members each object answers (Application, ErrorCode, ErrorText, Parent),
// the process's last error and the application object, and the
// notifications that climb from a changed object to its Workflow.
//
// Every refused operation raises an automation error through throwError: a
// string id of the program's language library whose text the client gets
// with the error, and which ErrorCode and ErrorText read back afterwards on
// any object until the next automation object is made.
#pragma once

#include <set>

#include "afx/afxdisp.h"

class KvOleAutoApplication;

// What the objects tell their Workflow, both parameters 0.
enum : UINT {
  KV_NOTIFY_COMMENTS = 3025,
  KV_NOTIFY_RESPONSE = 3026,
  KV_NOTIFY_ATTACHMENTS = 3027,
};

class KvOleAutoObject : public CCmdTarget {
  DECLARE_DYNCREATE(KvOleAutoObject)
 public:
  KvOleAutoObject();
  ~KvOleAutoObject() override;

  // The object Parent answers. The child does not keep its parent alive
  // (the parent keeps its children); a parent that goes tells its children,
  // whose Parent then answers nothing and whose notifications stop.
  void setParent(KvOleAutoObject* parent);
  KvOleAutoObject* getParent() const { return m_parent; }

  // Hands a notification up to the parent.
  virtual void notify(UINT message, WPARAM wParam, LPARAM lParam);

  // Raises the automation error of a string id: the last error becomes the
  // id, and the client gets the code and the id's text.
  [[noreturn]] static void throwError(UINT stringId, WORD code = 0xFFFF);

  // The process's application object: the first one made.
  static KvOleAutoApplication* getApplicationObject() { return s_application; }
  static LONG getLastErrorCode() { return s_lastErrorCode; }
  static LONG getLastErrorTextId() { return s_lastErrorTextId; }

  // An IDispatch of this object with a reference for the caller.
  LPDISPATCH dispatchWithReference() { return GetIDispatch(TRUE); }

 protected:
  LPDISPATCH GetApplication();
  void SetApplication(LPDISPATCH value);
  short GetErrorCode();
  void SetErrorCode(short value);
  CString GetErrorText();
  void SetErrorText(LPCTSTR value);
  LPDISPATCH GetParent();
  void SetParent(LPDISPATCH value);

  static void setApplicationObject(KvOleAutoApplication* application);
  // Records an error raised with a text of its own.
  static void setLastError(UINT stringId);

  DECLARE_DISPATCH_MAP()

 private:
  KvOleAutoObject* m_parent = nullptr;
  std::set<KvOleAutoObject*> m_children;

  static KvOleAutoApplication* s_application;
  static LONG s_lastErrorCode;
  static LONG s_lastErrorTextId;
};

// One attachment of a Workflow's attachment collection and its privileges:
// the record shown (it belongs to the instance's snapshot), the security
// option of the current step that rules it, and whether that option may be
// changed through the object.
#pragma once

#include "processor/KvOleAutoObject.h"

class KvAttachmentRecord;
class KvSecurityOption;
class KvOleAutoAttachmentCollection;
class KvOleAutoAttachmentPrivileges;

class KvOleAutoAttachment : public KvOleAutoObject {
  DECLARE_DYNCREATE(KvOleAutoAttachment)
 public:
  KvOleAutoAttachment() = default;
  KvOleAutoAttachment(KvAttachmentRecord* record, KvSecurityOption* option, BOOL changeable);
  ~KvOleAutoAttachment() override;

  KvAttachmentRecord* getRecord() const { return m_record; }
  virtual void getFileId(CString& fileId);
  // Shows another file (or none) in the record's place; TRUE when done.
  virtual BOOL resetFileId(CString fileId, short type);

 protected:
  CString GetFileId();
  void SetFileId(LPCTSTR value);
  CString GetKey();
  void SetKey(LPCTSTR value);
  CString GetLabel();
  void SetLabel(LPCTSTR value);
  LPDISPATCH GetPrivileges();
  void SetPrivileges(LPDISPATCH value);
  short GetType();
  void SetType(short value);
  BOOL ResetFileId(LPCTSTR fileId, short type);

  DECLARE_DISPATCH_MAP()

 private:
  KvOleAutoAttachmentCollection* collection() const;

  KvAttachmentRecord* m_record = nullptr;
  KvSecurityOption* m_option = nullptr;
  BOOL m_changeable = FALSE;
  KvOleAutoAttachmentPrivileges* m_privileges = nullptr;
};

class KvOleAutoAttachmentPrivileges : public KvOleAutoObject {
  DECLARE_DYNCREATE(KvOleAutoAttachmentPrivileges)
 public:
  KvOleAutoAttachmentPrivileges() = default;
  KvOleAutoAttachmentPrivileges(KvSecurityOption* option, BOOL changeable)
      : m_option(option), m_changeable(changeable) {}

 protected:
  BOOL GetCanView();
  void SetCanView(BOOL value);
  BOOL GetCanEdit();
  void SetCanEdit(BOOL value);
  BOOL GetCanRemove();
  void SetCanRemove(BOOL value);
  BOOL GetIsEnabled();
  void SetIsEnabled(BOOL value);

  DECLARE_DISPATCH_MAP()

 private:
  // A change is refused unless the privileges are changeable.
  void change(void (KvSecurityOption::*set)(BOOL), BOOL value);

  KvSecurityOption* m_option = nullptr;
  BOOL m_changeable = FALSE;
};

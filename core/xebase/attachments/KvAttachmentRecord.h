// An attachment of a workflow, as the workflow stores it and carries it from
// desktop to desktop. This class is the placeholder: an attachment slot the
// author defined and a participant fills in later. Files, file references,
// URLs and ODMA documents are its derived kinds. Every record carries its
// change history.
#pragma once

#include "afx/afx.h"
#include "xebase/foundation/KvArchVersion.h"
#include "xebase/attachments/KvAttachHistoryArray.h"

class KvAttachParam;

// Attachment kinds as numbers (shown attachments, automation objects).
enum : LONG {
  KV_ATTACH_NONE = -1,  // a placeholder
  KV_ATTACH_FILE = 0,
  KV_ATTACH_FILEREF = 1,
  KV_ATTACH_URL = 2,
  KV_ATTACH_ODMA = 3,
};

class KvAttachmentRecord : public CObject {
  DECLARE_SERIAL(KvAttachmentRecord)

 public:
  static constexpr WORD CLASS_VERSION = 2;
  // States: read-only, may be assigned by a participant, new.
  static constexpr DWORD READ_ONLY = 0;
  static constexpr DWORD ASSIGNABLE = 1;
  static constexpr DWORD NEW = 2;

  KvAttachmentRecord();
  explicit KvAttachmentRecord(const char* appId);
  // Assignment, then the icon handle.
  KvAttachmentRecord(const KvAttachmentRecord& other);
  // Application id and key of the parameters, state 2, their icon, copies of
  // their history, their label.
  explicit KvAttachmentRecord(const KvAttachParam& param);
  ~KvAttachmentRecord() override;
  // Application id, key, exist flag, state, label; the history replaced by
  // copies of the other's entries.
  KvAttachmentRecord& operator=(const KvAttachmentRecord& other);

  // ---- what each kind answers ----
  // Opens the attachment for the user; the started process, when there is
  // one and `process` is given.
  virtual BOOL openObject(CWnd* window, HANDLE* process);
  // The attachment is still open (in the process given, or held by any).
  virtual BOOL isObjectOpen(HANDLE* process);
  virtual BOOL fileExists();
  virtual BOOL saveObject();
  virtual const CString& getApplicationID() const;
  virtual CString getDisplayString();
  virtual CString getDocId();
  virtual BOOL isNotAssigned();
  virtual BOOL isFileRecord();
  virtual BOOL isFileRefRecord();
  virtual BOOL isURLRecord();
  virtual BOOL isOdmaRecord();
  virtual BOOL isEqual(KvAttachmentRecord* other);
  virtual BOOL isSameFile(KvAttachmentRecord* other);
  // A definition's record becomes an instance's (checkStatus).
  virtual void asRuntimeObject();
  virtual BOOL makeReadOnly();
  virtual BOOL isValid();
  virtual BOOL validate();
  virtual CString getFileFullName();
  virtual BOOL hasReadAccess();
  virtual BOOL getReadAccess();

  // ---- fields ----
  CString getKey() const { return m_key; }
  void setKey(const char* key) { m_key = key ? key : ""; }
  // The prefix followed by the number in decimal.
  void setKey(const char* prefix, long number);
  DWORD getState() const { return m_state; }
  void setState(DWORD state) { m_state = state; }
  BOOL isReadOnly() const { return m_state == READ_ONLY; }
  BOOL canAssign() const { return m_state == ASSIGNABLE; }
  BOOL isNew() const { return m_state == NEW; }
  void setExistFlag(BOOL exists) { m_exist = exists; }
  BOOL exists() const { return m_exist; }
  const CString& getLabel() const { return m_label; }
  void setLabel(const char* label) { m_label = label ? label : ""; }
  // The icon a shown attachment handed over; not owned.
  HICON getIcon() const { return m_icon; }
  void setIcon(HICON icon) { m_icon = icon; }
  // Placeholders become assignable, everything else read-only.
  void checkStatus();

  // ---- history ----
  KvAttachHistoryArray& getHistoryArray() { return m_history; }
  const KvAttachHistoryArray& getHistoryArray() const { return m_history; }
  void addHistory(KvAttachmentHistory* history) { m_history.addHistory(history); }
  void addHistory(const KvAttachHistoryArray& history) { m_history.addHistory(history); }
  void removeHistory(KvAttachmentHistory* history) { m_history.removeHistory(history); }
  void deleteHistoryArray() { m_history.deleteHistoryArray(); }
  CString getHistoryUsers() const { return m_history.getHistoryUsers(); }
  KvAttachmentHistory* getLastHistory() const { return m_history.getLastHistory(); }
  BOOL isDeleted() const { return m_history.isDeleted(); }

  // Starts a file with the shell's "open" (the given window, else the
  // active one); with `process`, the started process, or 0 when the started
  // program already holds the file.
  static BOOL openFile(const char* path, CWnd* window, HANDLE* process);

  // While one lives on this thread, the records read arrive from another
  // desktop, wherever they stand in what is read: the local files of the
  // sender named in them mean nothing here, so a file record arrives
  // without a copy (detached when it named one) and an ODMA document
  // arrives not open. The reader of workflow files holds one; the store's
  // own files are read without.
  class Arriving {
   public:
    Arriving();
    ~Arriving();
    Arriving(const Arriving&) = delete;
    Arriving& operator=(const Arriving&) = delete;
  };
  static bool isArriving();

  // Record: version, application id, key, state, exist flag, label, history,
  // extension blocks.
  void Serialize(CArchive& ar) override;

 protected:
  // Key, copies of the history, label and state of the record a new record
  // replaces (a placeholder being filled).
  void takeOver(const KvAttachmentRecord& record);
  // A new record of kind R from parameters, in the parameters' state.
  template <class R>
  static R* fromParam(const KvAttachParam& param);
  // A new record of kind R for the path, filling the record's slot.
  template <class R>
  static R* fromRecord(const KvAttachmentRecord& record, const char* path) {
    R* made = new R(path, record.getApplicationID());
    made->takeOver(record);
    return made;
  }

 private:
  CString m_appId;
  CString m_key;
  BOOL m_exist = TRUE;
  DWORD m_state = NEW;
  KvAttachHistoryArray m_history;
  CString m_label;
  HICON m_icon = nullptr;
  KvVersionData m_version;
  KvExtraDataArray m_extra;
};

#include "xebase/attachments/KvAttachParam.h"

template <class R>
R* KvAttachmentRecord::fromParam(const KvAttachParam& param) {
  R* made = new R(param);
  made->setState(param.m_state);
  return made;
}

// An attachment as the programs show it: what a list row needs (name,
// label, icon, kind, the three rights flags), opening it for the user,
// the processes that opened it, whether it is still open, and bringing its
// history up to date when a work item is saved. With a record, every
// question about kind, history, existence, access and opening goes to the
// record; only without one do the own fields answer.
#pragma once

#include <vector>

#include "afx/afx.h"
#include "afx/afxgdi.h"
#include "odma/KvOdmaDocId.h"
#include "xebase/attachments/KvAttachHistoryArray.h"
#include "xebase/attachments/KvAttachmentRecord.h"

class KvAttachParam;

class KvAttachmentProp : public CObject {
 public:
  // "Unassigned", label "*", no kind, new, one "*" Added entry.
  KvAttachmentProp();
  explicit KvAttachmentProp(const char* label);
  KvAttachmentProp(const char* fileName, const char* label, LONG attachType);
  // The document's name from the DMS; no rights until they are set.
  KvAttachmentProp(const KvOdmaDocId& docId, const char* label);
  // Shows the record (not owned).
  explicit KvAttachmentProp(KvAttachmentRecord* record);
  // A copy of what the other shows, without its record.
  KvAttachmentProp(const KvAttachmentProp& other);
  // Hands the icon to the record, when both exist.
  ~KvAttachmentProp() override;
  KvAttachmentProp& operator=(const KvAttachmentProp&) = delete;

  // Still open in a process this attachment started.
  virtual BOOL isObjectOpen();
  virtual BOOL fileExists();

  LONG getAttachType() const { return m_attachType; }
  void setAttachType(LONG type) { m_attachType = type; }
  BOOL getViewFlag() const { return m_view; }
  BOOL getEditFlag() const { return m_edit; }
  BOOL getDelFlag() const { return m_delete; }
  void setOptions(BOOL view, BOOL edit, BOOL remove);
  BOOL getUseDefaultsFlag() const { return m_useDefaults; }
  void setUseDefaultsFlag(BOOL useDefaults) { m_useDefaults = useDefaults; }
  DWORD getState() const { return m_state; }
  void setState(DWORD state) { m_state = state; }
  BOOL isReadOnly() const { return m_state == KvAttachmentRecord::READ_ONLY; }
  BOOL canAssign() const { return m_state == KvAttachmentRecord::ASSIGNABLE; }
  BOOL isNew() const { return m_state == KvAttachmentRecord::NEW; }
  KvAttachmentRecord* getRec() const { return m_record; }
  void setRec(KvAttachmentRecord* record) { m_record = record; }
  const CString& getLabel() const { return m_label; }
  void setLabel(const char* label) { m_label = label ? label : ""; }
  CString getKey() const { return m_key; }
  void setKey(const char* key) { m_key = key ? key : ""; }
  const CString& getAttchFileName() const { return m_fileName; }
  const KvOdmaDocId& getOdmaDocId() const { return m_odmaDocId; }
  KvOdmaDocId* getOdmaDocIdPtr() { return &m_odmaDocId; }
  void setOdmaDocId(const KvOdmaDocId& docId) { m_odmaDocId = docId; }
  CString getOdmaDocIdStr() const { return m_odmaDocId.getOdmDocIdStr(); }

  // "x" when the flag is set (list columns).
  CString viewAsStr() const { return m_view ? "x" : ""; }
  CString editAsStr() const { return m_edit ? "x" : ""; }
  CString delAsStr() const { return m_delete ? "x" : ""; }

  BOOL isFileAttachment();
  BOOL isFileRefAttachment();
  BOOL isURLAttachment();
  BOOL isOdmaAttachment();
  // The record's full name for a file record, else the shown name.
  CString getActualFilename();

  KvAttachHistoryArray& getHistoryArray();
  CString getHistoryUsers() { return getHistoryArray().getHistoryUsers(); }
  BOOL isDeleted() { return getHistoryArray().isDeleted(); }
  KvAttachmentHistory* getCurrentHistory() { return getHistoryArray().getLastHistory(); }
  void setCurrentHistoryIndex(LONG index);
  // The own history only.
  void deleteHistoryArray() { m_history.deleteHistoryArray(); }
  // When a work item is saved: opening entries the participant did not turn
  // into a change are dropped, and the changes of the current participant
  // ("*") get the participant's name and the history index.
  void updateHistory(LONG historyIndex, const char* participant);

  void makeAsParam(KvAttachParam& param);

  // Each form drops the process handles, the icon and the record first.
  void reinitialize(const char* label);
  void reinitialize(const char* fileName, const char* label, LONG attachType);
  void reinitialize(const KvOdmaDocId& docId, const char* label);
  void reinitialize(const KvAttachmentProp& other);
  // Drops the bitmap and forgets the processes started for the attachment.
  void cleanUp();

  // Opens the attachment for the user and remembers the process started.
  BOOL openFile(CWnd* window);
  BOOL hasReadAccess();
  BOOL getReadAccess();

  // The place of the icon, loaded on first request.
  HICON* getAttachIcon();
  // Loads the icon: the DMS document's, the unassigned slot's or the file's
  // (icons of the language library at 16 by 16), else the product's logo.
  void setBitmap();
  // The icon drawn at 16 by 16 over the background (the system's window
  // colour when none is given), in a bitmap compatible with the device
  // context; made once and kept until cleanUp or a reinitialize.
  CBitmap* getBitmap(CDC* dc, COLORREF background = CLR_INVALID);
  // The icon of the file (or the browser of a URL); a network file's comes
  // from an empty local file of the same type.
  HICON getIcon();
  // The shell's small icon of a readable file; icon 10106 otherwise.
  static HICON getIconFromFile(const char* path);

 private:
  void reset(const char* fileName, const char* label, LONG attachType);
  void dropShown();

  CString m_fileName;
  HICON m_icon = nullptr;
  CBitmap* m_bitmap = nullptr;
  LONG m_attachType = KV_ATTACH_NONE;
  BOOL m_view = TRUE;
  BOOL m_edit = TRUE;
  BOOL m_delete = FALSE;
  BOOL m_useDefaults = TRUE;
  DWORD m_state = KvAttachmentRecord::NEW;
  KvAttachmentRecord* m_record = nullptr;
  KvAttachHistoryArray m_history;
  CString m_label;
  KvOdmaDocId m_odmaDocId;
  CString m_key;
  std::vector<HANDLE> m_processes;
};

// A document kept in a document-management system, known by its ODMA
// document id. It carries no bytes: every desktop reaches the document
// through its own ODMA connection.
#pragma once

#include "afx/afx.h"
#include "odma/KvOdmaDocId.h"
#include "xebase/attachments/KvAttachmentRecord.h"

class KvOdmaRecord : public KvAttachmentRecord {
  DECLARE_SERIAL(KvOdmaRecord)

 public:
  static constexpr WORD CLASS_VERSION = 2;

  KvOdmaRecord();
  KvOdmaRecord(const KvOdmaDocId& docId, const char* appId);
  ~KvOdmaRecord() override;

  // A record as the constructor makes it, named by the DMS; the ODMA
  // exception of a DMS that cannot name it is passed on, the record deleted.
  static KvOdmaRecord* construct(const KvOdmaDocId& docId, const char* appId);
  static KvOdmaRecord* newOdmaRecord(const char* odmaId, const char* appId, const char* key,
                                     const KvAttachHistoryArray* history = nullptr);
  static KvOdmaRecord* newOdmaRecord(const KvOdmaDocId& docId, const char* appId, const char* key,
                                     const KvAttachHistoryArray* history = nullptr);
  // From parameters; the new record stays in state 2.
  static KvOdmaRecord* newOdmaRecord(const KvAttachParam& param);
  // Fills the record's slot with the document.
  static KvOdmaRecord* newOdmaRecord(const KvAttachmentRecord& record, const char* odmaId);

  BOOL openObject(CWnd* window, HANDLE* process) override;
  BOOL isObjectOpen(HANDLE* process) override;
  BOOL fileExists() override { return TRUE; }
  CString getDisplayString() override { return m_docName; }
  CString getDocId() override { return m_docId.getOdmDocIdStr(); }
  BOOL isNotAssigned() override { return FALSE; }
  BOOL isOdmaRecord() override { return TRUE; }
  BOOL isEqual(KvAttachmentRecord* other) override;
  BOOL isSameFile(KvAttachmentRecord* other) override;
  BOOL isValid() override;
  BOOL validate() override { return FALSE; }
  CString getFileFullName() override { return m_docId.getOdmDocIdStr(); }

  KvOdmaDocId getObjectID() const { return m_docId; }
  const KvOdmaDocId& getDocIdRef() const { return m_docId; }
  BOOL openDoc(DWORD mode) { return m_docId.openDoc(mode); }
  void closeDoc() { m_docId.closeDoc(); }
  BOOL checkIn(BOOL save) { return m_docId.checkIn(save); }
  // The document name := the name the DMS gives it.
  void setDocName();
  // The cached name, asked of the DMS first when there is none.
  CString getDocName();

  // Record: the base's, version, the document id in place, document name,
  // extension blocks.
  void Serialize(CArchive& ar) override;

 private:
  KvOdmaDocId m_docId;
  CString m_docName;
  KvVersionData m_version;
  KvExtraDataArray m_extra;
};

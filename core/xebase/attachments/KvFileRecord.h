// An attached file: its bytes travel with the workflow, after the archive,
// and each receiving desktop keeps its own copy in the database directory.
// The author's path stays as the source path; once the record had a copy
// that was removed or cut off it is detached and the source path is no
// longer used.
#pragma once

#include "afx/afx.h"
#include "xebase/attachments/KvAttachmentRecord.h"

class KvFileRecord : public KvAttachmentRecord {
  DECLARE_SERIAL(KvFileRecord)

 public:
  static constexpr WORD CLASS_VERSION = 2;

  KvFileRecord(const char* path, const char* appId);
  explicit KvFileRecord(const KvAttachParam& param);
  ~KvFileRecord() override;

  static KvFileRecord* newRecord(const KvAttachParam& param) { return fromParam<KvFileRecord>(param); }
  // A file record for the path that fills the record's slot.
  static KvFileRecord* newRecord(const KvAttachmentRecord& record, const char* path) {
    return fromRecord<KvFileRecord>(record, path);
  }

  BOOL openObject(CWnd* window, HANDLE* process) override;
  BOOL isObjectOpen(HANDLE* process) override;
  BOOL fileExists() override;
  BOOL saveObject() override { return TRUE; }
  CString getDisplayString() override;
  CString getDocId() override { return getDisplayString(); }
  BOOL isNotAssigned() override { return FALSE; }
  BOOL isFileRecord() override { return TRUE; }
  BOOL isEqual(KvAttachmentRecord* other) override;
  BOOL isSameFile(KvAttachmentRecord* other) override;
  BOOL makeReadOnly() override;
  BOOL isValid() override;
  BOOL validate() override;
  CString getFileFullName() override;
  BOOL hasReadAccess() override;
  BOOL getReadAccess() override;

  static BOOL fileExists(const char* path);
  // The file is held by another program, or the process given still runs.
  static BOOL isObjectOpen(const char* path, HANDLE* process);

  const CString& getSourcePath() const { return m_sourcePath; }
  void setSourcePath(const char* path) { m_sourcePath = path ? path : ""; }
  const CString& getDbFileName() const { return m_dbCopy; }
  BOOL isDetached() const { return m_detached; }
  BOOL isDbFile() const { return !m_dbCopy.IsEmpty(); }

  // The modification time (status) of the copy, or of the source path while
  // there is no copy and the record is not detached; FALSE without one.
  BOOL getFileTimestamp(CTime& time);
  BOOL getFileStatus(CFileStatus& status);
  // Deletes the copy (made writable first); the record is detached.
  void removeFile();
  // Forgets the copy, which stays on disk; the record is detached.
  void severTiesToDbFile();

  // The carried bytes: a 32-bit length and the bytes of the file, written at
  // the output's position; skipped; or read into a new copy in the database
  // directory.
  BOOL saveDataToFile(CFile& output);
  static BOOL dumpDataFromFile(CFile& input);
  BOOL copyDataFromFile(CFile& input);

  // Record: the base's, version, source path, the copy's file name only,
  // detached flag, extension blocks.
  void Serialize(CArchive& ar) override;

 protected:
  KvFileRecord();
  // The copy (or source) whose status and time the record reports.
  CString statusPath() const;

 private:
  CString m_sourcePath;
  CString m_dbCopy;
  BOOL m_detached = FALSE;
  KvVersionData m_version;
  KvExtraDataArray m_extra;
};

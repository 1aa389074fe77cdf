// A reference to a file on a network share: only the path travels, and it
// must be a network (UNC) path so that every desktop reaches the same file.
#pragma once

#include "afx/afx.h"
#include "xebase/attachments/KvFileRecord.h"

class KvFileRefRecord : public KvFileRecord {
  DECLARE_SERIAL(KvFileRefRecord)

 public:
  static constexpr WORD CLASS_VERSION = 1;

  KvFileRefRecord(const char* path, const char* appId);
  explicit KvFileRefRecord(const KvAttachParam& param);
  ~KvFileRefRecord() override;

  static KvFileRefRecord* newRecord(const KvAttachParam& param) {
    return fromParam<KvFileRefRecord>(param);
  }
  static KvFileRefRecord* newRecord(const KvAttachmentRecord& record, const char* path) {
    return fromRecord<KvFileRefRecord>(record, path);
  }

  BOOL fileExists() override { return TRUE; }
  CString getDisplayString() override { return getFileFullName(); }
  BOOL isFileRecord() override { return FALSE; }
  BOOL isFileRefRecord() override { return TRUE; }
  BOOL isEqual(KvAttachmentRecord* other) override;
  BOOL isSameFile(KvAttachmentRecord* other) override;
  BOOL makeReadOnly() override { return TRUE; }
  // The file record's test, then the share rule: a path on a drive letter
  // becomes its network path (and fails when the drive is not a network
  // drive); any other path must be a network path already.
  BOOL validate() override;

  using KvFileRecord::isObjectOpen;
  virtual BOOL isObjectOpen() { return FALSE; }

  // Record: the file record's, version, extension blocks.
  void Serialize(CArchive& ar) override;

 protected:
  KvFileRefRecord();

 private:
  KvVersionData m_version;
  KvExtraDataArray m_extra;
};

/*
 * Adds to the file record a reference whose path must be a network path, and narrows both
 * comparisons to other references.
 */
#include "xebase/attachments/KvFileRefRecord.h"

#include "xebase/foundation/KvModelArchive.h"
#include "xebase/foundation/KvUtil.h"

IMPLEMENT_SERIAL(KvFileRefRecord, KvFileRecord, 1)

KvFileRefRecord::KvFileRefRecord() : m_version(CLASS_VERSION) {}

KvFileRefRecord::KvFileRefRecord(const char* path, const char* appId)
    : KvFileRecord(path, appId), m_version(CLASS_VERSION) {}

KvFileRefRecord::KvFileRefRecord(const KvAttachParam& param)
    : KvFileRecord(param), m_version(CLASS_VERSION) {}

KvFileRefRecord::~KvFileRefRecord() = default;

BOOL KvFileRefRecord::isEqual(KvAttachmentRecord* other) {
  return other && other->isFileRefRecord() && KvAttachmentRecord::isEqual(other) &&
         getFileFullName() == other->getFileFullName();
}

BOOL KvFileRefRecord::isSameFile(KvAttachmentRecord* other) {
  return other && other->isFileRefRecord() && KvFileRecord::isSameFile(other) &&
         getDisplayString() == other->getDisplayString();
}

// This test may change the record: a drive path such as "X:\a" is replaced by its network form,
// and the record is refused when there is none. Other paths pass only when they start with two
// backslashes.
BOOL KvFileRefRecord::validate() {
  if (!KvFileRecord::validate()) return FALSE;
  const CString& path = getSourcePath();
  if (path.GetLength() > 1 && path[1] == ':') {
    CString network;
    if (!getUNCFromLocalPath(path, network)) return FALSE;
    setSourcePath(network);
    return TRUE;
  }
  return path.GetLength() > 1 && path[0] == '\\' && path[1] == '\\';
}

void KvFileRefRecord::Serialize(CArchive& ar) {
  // The base part comes first in the archive, so this order must stay the same for saving and
  // loading.
  KvFileRecord::Serialize(ar);
  kvSerializeVersionOnly(ar, m_version, m_extra, CLASS_VERSION);
}

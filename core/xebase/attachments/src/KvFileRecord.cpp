#include "xebase/attachments/KvFileRecord.h"

#include "shell/shellapi.h"
#include "xebase/attachments/KvFileAccess.h"
#include "xebase/foundation/KvDatabaseDir.h"
#include "xebase/foundation/KvFileNames.h"
#include "xebase/foundation/KvModelArchive.h"
#include "xebase/foundation/KvStoreNames.h"
#include "xebase/foundation/KvUtil.h"

IMPLEMENT_SERIAL(KvFileRecord, KvAttachmentRecord, 1)

namespace {

// Reads the 32-bit length of carried bytes; false when the data ends first.
bool readLength(CFile& input, DWORD& length) {
  BYTE bytes[4];
  if (input.Read(bytes, 4) != 4) return false;
  length = DWORD(bytes[0]) | DWORD(bytes[1]) << 8 | DWORD(bytes[2]) << 16 | DWORD(bytes[3]) << 24;
  return true;
}

}  // namespace

KvFileRecord::KvFileRecord() : m_version(CLASS_VERSION) {}

KvFileRecord::KvFileRecord(const char* path, const char* appId)
    : KvAttachmentRecord(appId), m_sourcePath(path ? path : ""), m_version(CLASS_VERSION) {}

KvFileRecord::KvFileRecord(const KvAttachParam& param)
    : KvAttachmentRecord(param), m_sourcePath(param.m_fileName), m_version(CLASS_VERSION) {}

KvFileRecord::~KvFileRecord() = default;

BOOL KvFileRecord::openObject(CWnd* window, HANDLE* process) {
  if (!m_dbCopy.IsEmpty()) return openFile(m_dbCopy, window, process);
  if (m_detached) return FALSE;
  return openFile(m_sourcePath, window, process);
}

BOOL KvFileRecord::isObjectOpen(HANDLE* process) { return isObjectOpen(getFileFullName(), process); }

BOOL KvFileRecord::fileExists() { return fileExists(getFileFullName()); }

CString KvFileRecord::getDisplayString() {
  if (m_detached || !m_dbCopy.IsEmpty()) return kvFileNameOf(m_sourcePath);
  return m_sourcePath;
}

BOOL KvFileRecord::isEqual(KvAttachmentRecord* other) {
  return other && other->isFileRecord() && KvAttachmentRecord::isEqual(other) &&
         getFileFullName() == other->getFileFullName();
}

BOOL KvFileRecord::isSameFile(KvAttachmentRecord* other) {
  return other && other->isFileRecord() == isFileRecord() &&
         other->isFileRefRecord() == isFileRefRecord() && KvAttachmentRecord::isSameFile(other) &&
         getDisplayString() == other->getDisplayString();
}

BOOL KvFileRecord::makeReadOnly() {
  if (m_dbCopy.IsEmpty()) return TRUE;
  DWORD attributes = GetFileAttributesA(m_dbCopy);
  if (attributes == INVALID_FILE_ATTRIBUTES) return FALSE;
  return SetFileAttributesA(m_dbCopy, attributes | FILE_ATTRIBUTE_READONLY);
}

BOOL KvFileRecord::isValid() {
  CFileStatus status;
  return validate() && CFile::GetStatus(getFileFullName(), status);
}

BOOL KvFileRecord::validate() { return KvAttachmentRecord::validate() && !m_sourcePath.IsEmpty(); }

CString KvFileRecord::getFileFullName() { return m_dbCopy.IsEmpty() ? m_sourcePath : m_dbCopy; }

BOOL KvFileRecord::hasReadAccess() { return kvMayRead(getFileFullName()); }

BOOL KvFileRecord::getReadAccess() {
  if (hasReadAccess()) return TRUE;
  // One question to the shell about the file, which may reconnect its
  // network drive, then the test again.
  SHFILEINFOA info{};
  SHGetFileInfoA(getFileFullName(), 0, &info, sizeof(info), SHGFI_ATTRIBUTES);
  return hasReadAccess();
}

BOOL KvFileRecord::fileExists(const char* path) {
  return path && *path && GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

BOOL KvFileRecord::isObjectOpen(const char* path, HANDLE* process) {
  if (!kvMayWrite(path) || !kvMayRead(path)) return FALSE;
  HANDLE probe = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (probe == INVALID_HANDLE_VALUE) return TRUE;  // another program holds the file
  CloseHandle(probe);
  return process && *process && WaitForSingleObject(*process, 0) == WAIT_TIMEOUT;
}

CString KvFileRecord::statusPath() const {
  if (!m_dbCopy.IsEmpty()) return m_dbCopy;
  return m_detached ? CString() : m_sourcePath;
}

BOOL KvFileRecord::getFileStatus(CFileStatus& status) {
  CString path = statusPath();
  return !path.IsEmpty() && CFile::GetStatus(path, status);
}

BOOL KvFileRecord::getFileTimestamp(CTime& time) {
  CFileStatus status;
  if (!getFileStatus(status)) return FALSE;
  time = status.m_mtime;
  return TRUE;
}

void KvFileRecord::removeFile() {
  if (m_dbCopy.IsEmpty()) return;
  SetFileAttributesA(m_dbCopy, FILE_ATTRIBUTE_NORMAL);
  DeleteFileA(m_dbCopy);
  m_dbCopy.Empty();
  m_detached = TRUE;
}

void KvFileRecord::severTiesToDbFile() {
  if (m_dbCopy.IsEmpty()) return;
  m_dbCopy.Empty();
  m_detached = TRUE;
}

BOOL KvFileRecord::saveDataToFile(CFile& output) {
  // The copy, or the source path while the record is not detached: a
  // detached record's source path is no longer its file.
  CString path = statusPath();
  if (!fileExists(path)) return FALSE;
  CFile input;
  if (!input.Open(path, CFile::modeRead | CFile::shareDenyNone)) return FALSE;
  DWORD length = input.GetLength();
  BYTE bytes[4] = {BYTE(length), BYTE(length >> 8), BYTE(length >> 16), BYTE(length >> 24)};
  output.Write(bytes, 4);
  return copyCFile(input, output, length, 0, output.GetPosition());
}

BOOL KvFileRecord::dumpDataFromFile(CFile& input) {
  DWORD length = 0;
  if (!readLength(input, length)) return FALSE;
  // Bytes the data does not hold are a broken file, not a skip past its end.
  if (length > input.GetLength() - input.GetPosition()) return FALSE;
  input.Seek(static_cast<LONG>(length), CFile::current);
  return TRUE;
}

BOOL KvFileRecord::copyDataFromFile(CFile& input) {
  DWORD length = 0;
  if (!readLength(input, length)) return FALSE;
  ULONGLONG start = input.GetPosition();
  if (length > input.GetLength() - start) return FALSE;  // nothing is made for a bad length

  // The copy's name: at most eight characters of the shown name, cut at a
  // blank from the second character on, and its extension.
  CString name = getDisplayString();
  name = kvFileNameOf(name);
  int dot = name.ReverseFind('.');
  CString base = dot >= 0 ? name.Left(dot) : name;
  CString extension = dot >= 0 ? name.Mid(dot) : CString();
  base = base.Left(8);
  int blank = base.Find(' ', 1);
  if (blank > 0) base = base.Left(blank);
  // The sender's name only shapes the copy's: a name that is not plain or
  // is one of the store's own keeps at most its extension (when that is
  // none of the store's), and the name is reserved by creating the file
  // exclusively, the next free one when it is taken, so no file that is
  // there already (another copy, a link) is ever written through.
  CString wanted = base + extension;
  if (!kvIsPlainFileName(wanted) || kvIsStoreFileName(wanted)) {
    wanted = extension;
    if (!kvIsPlainFileName("1" + extension) || kvIsStoreFileName("1" + extension)) wanted.Empty();
  }
  CString target;
  try {
    KvDatabaseDir::createDbFile(wanted, target);
  } catch (CException* e) {
    e->Delete();  // no name can be had in the directory
    return FALSE;
  }

  CFile output;
  if (!output.Open(target, CFile::modeReadWrite | CFile::shareExclusive)) {
    DeleteFileA(target);
    return FALSE;
  }
  BOOL copied = copyCFile(input, output, length, start, 0) && output.GetLength() == length;
  output.Close();
  if (!copied) {
    DeleteFileA(target);
    return FALSE;
  }
  m_dbCopy = target;
  m_detached = FALSE;
  return TRUE;
}

void KvFileRecord::Serialize(CArchive& ar) {
  KvAttachmentRecord::Serialize(ar);
  if (ar.IsStoring()) {
    m_version.Serialize(ar);
    ar << m_sourcePath << kvFileNameOf(m_dbCopy) << m_detached;
    m_extra.archive(ar);
    return;
  }
  WORD stored = kvLoadVersion(ar, m_version);
  CString copyName;
  ar >> m_sourcePath >> copyName;
  if (stored >= 2)
    ar >> m_detached;
  else
    m_detached = copyName.IsEmpty() ? FALSE : TRUE;
  // A record of this desktop's store names its copy in the database
  // directory (a plain name only). A file that arrives from another desktop
  // names no file here: neither the copy it names nor its source path (a
  // path of the author's machine) is used; it is detached until the bytes
  // it carries make a copy. A file reference keeps its path, which is what
  // it is.
  m_dbCopy.Empty();
  if (isArriving()) {
    if (!isFileRefRecord()) m_detached = TRUE;
  } else if (!copyName.IsEmpty() && kvIsPlainFileName(copyName)) {
    m_dbCopy = KvDatabaseDir::getDatabasePath() + copyName;
  }
  kvLoadExtraBlocks(ar, m_version, stored, CLASS_VERSION, m_extra);
}

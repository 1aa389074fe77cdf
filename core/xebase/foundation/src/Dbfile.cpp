#include <cstring>
#include <memory>
#include <vector>

#include "kernel/winbase.h"
#include "support/xecommon.h"
#include "support/xependingsave.h"
#include "xebase/foundation/KvArchVersion.h"
#include "xebase/foundation/KvArchiveUtil.h"
#include "xebase/foundation/KvDbFile.h"
#include "xebase/foundation/KvException.h"

namespace {

bool exists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

bool isDirectory(const char* path) {
  DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Another process holds the file, or holds it read-only for a while: worth
// waiting for. A missing directory or a bad name is not.
bool worthRetrying(int cause) {
  return cause == CFileException::sharingViolation || cause == CFileException::lockViolation ||
         cause == CFileException::accessDenied;
}

bool hasWriteAccess(UINT flags) {
  return (flags & (CFile::modeWrite | CFile::modeReadWrite)) != 0;
}

std::vector<BYTE> readAll(CFile& file) {
  ULONGLONG length = file.GetLength();
  std::vector<BYTE> bytes(static_cast<size_t>(length));
  file.SeekToBegin();
  if (length && file.Read(bytes.data(), static_cast<UINT>(length)) != length)
    AfxThrowFileException(CFileException::endOfFile, -1, file.GetFilePath());
  return bytes;
}

}  // namespace

KvDbFile::KvDbFile(const CString& path, CRuntimeClass* objectClass)
    : m_path(path), m_objectClass(objectClass) {}

KvDbFile::~KvDbFile() { unlockFile(); }

CString KvDbFile::pendingPath(const CString& path) {
  return pendingSavePath(static_cast<const char*>(path)).c_str();
}

BOOL KvDbFile::openFile(UINT flags) {
  writeDebugLog(DBG_TRACE, "[DBFILE] openFile [%s].\r\n", static_cast<const char*>(m_path));
  for (int attempt = 0; attempt < OPEN_ATTEMPTS; ++attempt) {
    CFileException error;
    if (!exists(m_path)) {
      // Never truncate: another process may have created and filled the file
      // since the test above.
      if (m_file.Open(m_path, flags | CFile::modeCreate | CFile::modeNoTruncate, &error)) {
        writeDebugLog(DBG_TRACE, "[DBFILE] openFile OK! [%s].\r\n",
                      static_cast<const char*>(m_path));
        m_openFlags = flags;
        // A save is only ever committed beside a file that exists: a pending
        // save found beside a new one was left by a file since deleted, and
        // must not become the new file's content.
        dropPendingSave(static_cast<const char*>(m_path));
        return TRUE;
      }
    } else if (m_file.Open(m_path, flags, &error)) {
      m_openFlags = flags;
      return TRUE;
    }
    // A directory in the file's place never becomes openable by waiting.
    if (!worthRetrying(error.m_cause) || isDirectory(m_path)) break;
    waitStep();
  }
  writeDebugLog(DBG_FAILURE, "[DBFILE] openFile FAILED! [%s].\r\n",
                static_cast<const char*>(m_path));
  return FALSE;
}

void KvDbFile::unlockFile() {
  if (!fileIsLocked()) return;
  try {
    m_file.Close();
  } catch (CException* e) {
    e->Delete();
    m_file.Abort();
  }
}

CObject* KvDbFile::readObject(CFile& source) {
  CArchive ar(&source, CArchive::load, 4096);
  // The stamp stays alive while the archive may still hand out references
  // to it.
  std::unique_ptr<CObject> stamp;
  try {
    stamp.reset(ar.ReadObject(RUNTIME_CLASS(KvArchVersion)));
    if (!stamp || !static_cast<KvArchVersion*>(stamp.get())->isLatestVersion())
      KvArchVersionException::shared().throwError("Dbfile", 205, KVERR_ARCH_VERSION, FALSE,
                                                  nullptr);
    // The caller owns the object: it must be a new one, not a reference
    // back to the stamp.
    CObject* object =
        kvReadOwnedObject(ar, m_objectClass ? m_objectClass : RUNTIME_CLASS(CObject));
    ar.Close();
    return object;
  } catch (...) {
    ar.Abort();
    throw;
  }
}

void KvDbFile::writeInPlace(const BYTE* data, UINT length) {
  if (!writeWholeFile(m_file.m_hFile, data, length))
    CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), m_path);
}

bool KvDbFile::recoverPendingSave(CMemFile& pending) {
  if (!exists(pendingPath(m_path))) return false;
  // A pending save that cannot be read must not leave the file, which may
  // be half written, to be read instead.
  std::vector<BYTE> bytes;
  if (!readPendingSave(static_cast<const char*>(m_path), bytes))
    AfxThrowFileException(CFileException::accessDenied, -1, pendingPath(m_path));
  writeDebugLog(DBG_ERROR, "[DBFILE] completing an interrupted save [%s].\r\n",
                static_cast<const char*>(m_path));
  if (hasWriteAccess(m_openFlags)) {
    writeInPlace(bytes.data(), static_cast<UINT>(bytes.size()));
    dropPendingSave(static_cast<const char*>(m_path));
    return false;
  }
  pending.Write(bytes.data(), static_cast<UINT>(bytes.size()));
  pending.SeekToBegin();
  return true;
}

CObject* KvDbFile::getAndLockObject(BOOL create) {
  return getAndOpenObject(buildLockFlags(), create);
}

CObject* KvDbFile::getAndOpenObject(UINT openFlags, BOOL create) {
  CObject* object = nullptr;
  try {
    if (!fileIsLocked() && !openFile(openFlags))
      AfxThrowFileException(CFileException::accessDenied, -1, m_path);
    CMemFile pending;
    if (recoverPendingSave(pending)) {
      object = readObject(pending);
    } else if (m_file.GetLength() != 0) {
      m_file.SeekToBegin();
      object = readObject(m_file);
    } else if (m_objectClass && create) {
      object = m_objectClass->CreateObject();
    } else {
      AfxThrowFileException(CFileException::endOfFile, -1, m_path);
    }
  } catch (CException*) {
    writeDebugLog(DBG_ERROR, "[DBFILE] ERROR get and lock file [%s] [%d].\r\n",
                  static_cast<const char*>(m_path), static_cast<int>(create));
    delete object;
    unlockFile();
    throw;
  }
  return object;
}

void KvDbFile::saveObject(CObject* object) {
  if (m_objectClass && (!object || !object->IsKindOf(m_objectClass)))
    AfxThrowArchiveException(CArchiveException::badClass, m_path);
  if (!fileIsLocked()) AfxThrowFileException(CFileException::accessDenied, -1, m_path);
  // A file held read-only (a read-only workflow document) cannot take the
  // write: refuse before a pending save is committed that later readers
  // would take for the file's content.
  if (!hasWriteAccess(m_openFlags))
    AfxThrowFileException(CFileException::accessDenied, -1, m_path);

  // The whole new content is made in memory first: a failing Serialize leaves
  // the file as it was.
  CMemFile image(4096);
  try {
    CArchive ar(&image, CArchive::store, 4096);
    KvArchVersion stamp;
    ar << &stamp;
    ar << object;
    ar.Close();
  } catch (CArchiveException*) {
    writeDebugLog(DBG_ERROR, "[DBFILE] ERROR saving file [%s].\r\n",
                  static_cast<const char*>(m_path));
    unlockFile();
    throw;
  }
  std::vector<BYTE> bytes = readAll(image);
  // An object saved unchanged (a dictionary loaded under lock and left as it
  // was) is not written again: nothing would change but the time of two
  // flushes.
  if (holdsAlready(bytes)) return;

  // Commit the new content next to the file, then write it in place.
  if (!commitPendingSave(static_cast<const char*>(m_path), bytes.data(), static_cast<DWORD>(bytes.size())))
    CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), m_path);
  // From here the save has happened: should the copy in place fail, the
  // pending save stays, and whoever opens the file next completes it.
  if (!writeWholeFile(m_file.m_hFile, bytes.data(), static_cast<DWORD>(bytes.size()))) {
    writeDebugLog(DBG_ERROR, "[DBFILE] save of [%s] left pending (%lu).\r\n",
                  static_cast<const char*>(m_path), static_cast<unsigned long>(GetLastError()));
    return;
  }
  dropPendingSave(static_cast<const char*>(m_path));
}

bool KvDbFile::holdsAlready(const std::vector<BYTE>& bytes) {
  // A pending save would replace the content on the next read: it must be
  // overwritten by this one.
  if (!(m_openFlags & CFile::modeReadWrite) || m_file.GetLength() != bytes.size() ||
      exists(pendingPath(m_path)))
    return false;
  try {
    return readAll(m_file) == bytes;
  } catch (CFileException* e) {
    e->Delete();
    return false;  // what cannot be compared is written
  }
}

void KvDbFile::saveAndUnlockObject(CObject* object) {
  saveObject(object);
  unlockFile();
}

UINT KvDbFile::buildLockFlags() {
  m_path.MakeLower();
  BOOL readOnly = isReadOnly(m_path);
  if (m_path.Find(".wf") >= 0 && readOnly) return READONLY_LOCK_FLAGS;
  return LOCK_FLAGS;
}

BOOL KvDbFile::isReadOnly(const CString& path) {
  CString directory = ".";
  int lastSep = path.ReverseFind('\\');
  if (lastSep >= 0) directory = path.Left(lastSep);
  char probe[MAX_PATH + 1];
  if (GetTempFileNameA(directory, "", 0, probe) == 0) {
    writeDebugLog(DBG_ERROR, "dbfile::isReadOnly(%s) returns TRUE, Readonly directory - %s\n",
                  static_cast<const char*>(path), static_cast<const char*>(directory));
    return TRUE;
  }
  DeleteFileA(probe);
  DWORD attributes = GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return FALSE;
  if (attributes & FILE_ATTRIBUTE_READONLY) {
    writeDebugLog(DBG_ERROR, "KvDbFile::isReadOnly(%s) returns TRUE, Readonly file - %s\n",
                  static_cast<const char*>(path), static_cast<const char*>(path));
    return TRUE;
  }
  return FALSE;
}

CObject* KvDbFile::getObject(const CString& path, UINT openFlags, CRuntimeClass* objectClass,
                             BOOL create) {
  KvDbFile file(path, objectClass);
  return file.getAndOpenObject(openFlags, create);
}

CObject* KvDbFile::getObject(const CString& path, CRuntimeClass* objectClass, BOOL create) {
  KvDbFile file(path, objectClass);
  return file.getAndLockObject(create);
}

void KvDbFile::saveObject(CObject* object, const CString& path) {
  KvDbFile file(path, object ? object->GetRuntimeClass() : nullptr);
  if (!file.lockFile()) AfxThrowFileException(CFileException::accessDenied, -1, path);
  file.saveAndUnlockObject(object);
}

KvDbFile* KvDbFile::lockAndSaveObject(CObject* object, const CString& path) {
  KvDbFile* file = new KvDbFile(path, object ? object->GetRuntimeClass() : nullptr);
  try {
    if (!file->lockFile()) AfxThrowFileException(CFileException::accessDenied, -1, path);
    file->saveObject(object);
  } catch (...) {
    delete file;
    throw;
  }
  return file;
}

// A local database file: one archived object per file, behind the version
// stamp. An exclusive open of the file is the lock between processes: whoever
// holds it may read, change and write the object back; everyone else retries.
//
// A save is crash-safe: the new content is first written completely to a
// pending-save file next to the database file (committed by a rename), then
// written in place, and the pending file is removed. Whoever next opens the
// file finds a pending save and completes it (or, without write access, reads
// it), so after a failure part-way either the old or the new object survives.
#pragma once

#include <vector>

#include "afx/afx.h"

class KvDbFile {
 public:
  // Attempts to obtain the lock, one wait step apart.
  static constexpr int OPEN_ATTEMPTS = 3000;
  // Open flags: exclusive read-write lock, exclusive read-only lock (read-only
  // workflow documents), and a plain reader.
  static constexpr UINT LOCK_FLAGS = CFile::modeReadWrite | CFile::shareExclusive;
  static constexpr UINT READONLY_LOCK_FLAGS = CFile::modeRead | CFile::shareExclusive;
  static constexpr UINT READ_SHARED_FLAGS = CFile::modeRead | CFile::shareDenyNone;

  KvDbFile(const CString& path, CRuntimeClass* objectClass);
  ~KvDbFile();
  KvDbFile(const KvDbFile&) = delete;
  KvDbFile& operator=(const KvDbFile&) = delete;

  // Opens with the lock flags and reads the object, keeping the file locked.
  // The caller owns the object.
  CObject* getAndLockObject(BOOL create);
  CObject* getAndOpenObject(UINT openFlags, BOOL create);
  // Writes the object into the locked file, then unlocks it.
  void saveAndUnlockObject(CObject* object);
  UINT buildLockFlags();

  const CString& getPath() const { return m_path; }

  static CObject* getObject(const CString& path, UINT openFlags, CRuntimeClass* objectClass,
                            BOOL create);
  static CObject* getObject(const CString& path, CRuntimeClass* objectClass, BOOL create);
  // Locks, writes and unlocks; raises an access-denied file exception when the
  // lock is not obtained.
  static void saveObject(CObject* object, const CString& path);
  // Locks and writes, and returns the still locked file; deleting it unlocks.
  static KvDbFile* lockAndSaveObject(CObject* object, const CString& path);
  static BOOL isReadOnly(const CString& path);

  // The pending-save file of a database file.
  static CString pendingPath(const CString& path);

 private:
  BOOL fileIsLocked() const { return m_file.m_hFile != CFile::hFileNull; }
  BOOL openFile(UINT flags);
  BOOL lockFile() { return openFile(buildLockFlags()); }
  void unlockFile();
  void saveObject(CObject* object);
  // Completes a save that was interrupted; answers the bytes to read instead
  // of the file when the pending save cannot be completed with this open.
  bool recoverPendingSave(CMemFile& pending);
  CObject* readObject(CFile& source);
  void writeInPlace(const BYTE* data, UINT length);
  // The file holds exactly these bytes and no save of it is pending.
  bool holdsAlready(const std::vector<BYTE>& bytes);

  CString m_path;
  CFile m_file;
  CRuntimeClass* m_objectClass;
  UINT m_openFlags = 0;
};

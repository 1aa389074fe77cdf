// Loading and saving the local dictionaries (runtime.db, monitor.db,
// graph.db, msg.db, KEY2MID.DB): each is one object in a locked database
// file. A dictionary loaded under lock keeps its file locked until it is
// saved or deleted. The dictionaries differ only in how they report a
// failure: a line in the debug log or a message box.
#pragma once

#include "afx/afx.h"

class KvDbFile;

struct KvDictionaryReports {
  // Start of the debug-log lines of failed loads ("lock db file error: ").
  const char* logPrefix;
  // Failed loads shown in a message box instead of the debug log: an
  // archive error (string 8503), a file error (the cause's text), a version
  // mismatch (string 8518).
  bool boxArchiveLoad;
  bool boxFileLoad;
  bool boxVersionLoad;
  // A file error on saving goes to the debug log with this format (the
  // cause's text as its argument) instead of a message box; null: a box.
  const char* saveFileLogFormat;
};

// The lock a loaded dictionary holds; deleting it releases the lock without
// writing.
class KvDictionaryLock {
 public:
  KvDictionaryLock() = default;
  ~KvDictionaryLock();
  KvDictionaryLock(const KvDictionaryLock&) = delete;
  KvDictionaryLock& operator=(const KvDictionaryLock&) = delete;

  BOOL isHeld() const { return m_file != nullptr; }
  void hold(KvDbFile* file);
  // Takes over the lock another holds.
  void take(KvDictionaryLock& other);
  void release();
  // Writes the object through the held lock and releases it; 1 when
  // written. Without a lock the save fails as a file error (access denied).
  // Failures are reported as `reports` says and give 0; the lock is gone
  // either way.
  BOOL saveAndUnlock(CObject* object, const KvDictionaryReports& reports);

 private:
  KvDbFile* m_file = nullptr;
};

// Reads the dictionary of `objectClass` from `path` (an empty or new file
// gives a new empty object). With `lock` the file stays locked in `lock`.
// A failure is reported as `reports` says and gives null.
CObject* kvLoadDictionary(const CString& path, CRuntimeClass* objectClass, BOOL lock,
                          KvDictionaryLock& held, const KvDictionaryReports& reports);

// Reading a dictionary's maps. The hash table is sized to the entries the
// file holds, so loading a store of many thousands of items stays linear.
void kvLoadStringMap(CArchive& ar, CMapStringToString& map);
// Values are objects of `valueClass`, made by their own records, owned by
// the map; a key that comes twice is refused.
void kvLoadObjectMap(CArchive& ar, CMapStringToOb& map, const CRuntimeClass* valueClass);

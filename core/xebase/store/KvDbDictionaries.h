// The index of a store (runtime.db for work items, monitor.db for status
// objects): one KvUserDBDictionary per mail user of the desktop, keyed by
// the upper-case mail address. Loaded for one operation; a copy loaded under
// lock holds the file until it is saved or deleted.
#pragma once

#include "afx/afx.h"
#include "xebase/foundation/KvArchVersion.h"
#include "xebase/store/KvDictionaryFile.h"

class KvUserDBDictionary;

class KvDbDictionaries : public CObject {
  DECLARE_SERIAL(KvDbDictionaries)

 public:
  static constexpr WORD CLASS_VERSION = 1;

  KvDbDictionaries();
  // Deletes every user dictionary; releases a held lock without writing.
  ~KvDbDictionaries() override;

  // The database directory + runtime.db or monitor.db.
  static CString runtimePath();
  static CString monitorPath();
  static KvDbDictionaries* loadRuntime(int lock) { return loadDictionaries(runtimePath(), lock); }
  static KvDbDictionaries* loadMonitor(int lock) { return loadDictionaries(monitorPath(), lock); }
  // Null (after a line in the debug log) when the file cannot be read; an
  // empty or new file gives an empty object. The caller owns the result.
  static KvDbDictionaries* loadDictionaries(const CString& path, int lock);
  // Writes the object through its lock and releases it; 0 (shown) without
  // a lock or after a failure.
  int saveAndUnlockObject();

  // The user's dictionary (created when missing); never null.
  KvUserDBDictionary* getDictionary(const char* address);
  CMapStringToOb& getUserDictionaries() { return m_users; }

  // Record: version, user dictionaries, extension blocks.
  void Serialize(CArchive& ar) override;

 private:
  CMapStringToOb m_users;
  KvVersionData m_version;
  KvExtraDataArray m_extra;
  KvDictionaryLock m_lock;
};

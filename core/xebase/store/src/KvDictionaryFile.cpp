/*
 * Shared loading, saving and locking for the dictionary files. Loading hands back the object and,
 * when asked to lock, passes the open KvDbFile to the caller's KvDictionaryLock; saving writes
 * through that holder and then empties it. File and archive exceptions end here as a message box
 * or a log line, and the caller sees only null or FALSE. The map loaders at the end read the
 * entries inside such a file and let their exceptions pass.
 */
#include "xebase/store/KvDictionaryFile.h"

#include <memory>

#include "support/xecommon.h"
#include "xebase/foundation/KvArchiveUtil.h"
#include "xebase/foundation/KvDbFile.h"
#include "xebase/foundation/KvException.h"
#include "xebase/foundation/KvUtil.h"
#include "xebase/foundation/KvXebaseStr.h"

namespace {

constexpr UINT IDS_CANNOT_RETRIEVE_DB = 8503;
constexpr UINT IDS_CANNOT_SAVE_DB = 8504;
constexpr UINT IDS_INCOMPATIBLE_DB = 8518;

CString text(UINT id) {
  CString t;
  KvXebaseStr::getString(t, id);
  return t;
}

CString causeText(CFileException* e) {
  CString t;
  CFileExceptionToString(e, t);
  return t;
}

void report(bool box, const KvDictionaryReports& reports, const CString& what) {
  if (box)
    AfxMessageBox(what, MB_OK);
  else
    writeDebugLog(DBG_ERROR, "%s%s\r\n", reports.logPrefix, static_cast<const char*>(what));
}

// A table big enough for the entries, so chains stay short.
UINT tableSizeFor(DWORD_PTR count) {
  // The result is odd and about half as large again as the count: 20 entries give 20 + 10 = 30,
  // made 31.
  if (count < 17) return 17;
  return static_cast<UINT>(count + count / 2) | 1u;
}

}  // namespace

KvDictionaryLock::~KvDictionaryLock() { release(); }

void KvDictionaryLock::hold(KvDbFile* file) {
  release();
  m_file = file;
}

// The other holder is emptied, so only one of the two deletes the file.
void KvDictionaryLock::take(KvDictionaryLock& other) {
  hold(other.m_file);
  other.m_file = nullptr;
}

void KvDictionaryLock::release() {
  delete m_file;
  m_file = nullptr;
}

BOOL KvDictionaryLock::saveAndUnlock(CObject* object, const KvDictionaryReports& reports) {
  try {
    // Saving without a held lock is reported like a failed file access.
    if (!m_file) AfxThrowFileException(CFileException::accessDenied, -1, nullptr);
    m_file->saveAndUnlockObject(object);
    release();
    return TRUE;
  } catch (CFileException* e) {
    if (reports.saveFileLogFormat)
      writeDebugLog(DBG_ERROR, reports.saveFileLogFormat, static_cast<const char*>(causeText(e)));
    else
      AfxMessageBox(causeText(e), MB_OK);
    e->Delete();
  } catch (CArchiveException* e) {
    AfxMessageBox(text(IDS_CANNOT_SAVE_DB), MB_OK);
    e->Delete();
  }
  // A failed save gives up the lock too, so trying again on the same holder fails until it holds a
  // new one.
  release();
  return FALSE;
}

CObject* kvLoadDictionary(const CString& path, CRuntimeClass* objectClass, BOOL lock,
                          KvDictionaryLock& held, const KvDictionaryReports& reports) {
  std::unique_ptr<KvDbFile> file;
  try {
    CObject* object;
    if (lock) {
      file.reset(new KvDbFile(path, objectClass));
      object = file->getAndLockObject(TRUE);
    } else {
      object = KvDbFile::getObject(path, objectClass, TRUE);
    }
    // Ownership passes on only after the read succeeded; an exception before this deletes the file
    // object and leaves the caller's holder as it was.
    if (lock) held.hold(file.release());
    return object;
  } catch (KvArchVersionException*) {
    report(reports.boxVersionLoad, reports, text(IDS_INCOMPATIBLE_DB));
  } catch (CFileException* e) {
    report(reports.boxFileLoad, reports, causeText(e));
    e->Delete();
  } catch (CArchiveException* e) {
    report(reports.boxArchiveLoad, reports, text(IDS_CANNOT_RETRIEVE_DB));
    e->Delete();
  }
  return nullptr;
}

void kvLoadStringMap(CArchive& ar, CMapStringToString& map) {
  // The smallest entry: two empty strings of one length byte each.
  DWORD_PTR count = ar.ReadCountChecked(2);
  // MFC sizes a hash table only while the map is empty.
  map.RemoveAll();
  map.InitHashTable(tableSizeFor(count));
  for (DWORD_PTR i = 0; i < count; ++i) {
    CString key, value;
    ar >> key >> value;
    // A key that occurs twice keeps its later value, whereas kvLoadObjectMap refuses a repeated
    // key.
    map.SetAt(key, value);
  }
}

void kvLoadObjectMap(CArchive& ar, CMapStringToOb& map, const CRuntimeClass* valueClass) {
  DWORD_PTR count = ar.ReadCountChecked(1 + KV_MIN_OBJECT_RECORD);
  // The map must arrive empty: nothing is cleared here, and an entry already in it would count as
  // a duplicate.
  map.InitHashTable(tableSizeFor(count));
  for (DWORD_PTR i = 0; i < count; ++i) {
    CString key;
    ar >> key;
    CObject* value = kvReadOwnedObject(ar, valueClass);
    if (!value) AfxThrowArchiveException(CArchiveException::badClass, nullptr);
    CObject* earlier = nullptr;
    // A refused value stays with the archive's loaded objects.
    if (map.Lookup(key, earlier)) AfxThrowArchiveException(CArchiveException::badIndex, nullptr);
    map.SetAt(key, value);
  }
}

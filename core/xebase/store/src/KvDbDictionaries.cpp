/*
 * Keeps one KvUserDBDictionary per mail user, found by the address in upper case, and reads and
 * writes the whole set as the database file of a store. A load with the lock leaves that lock
 * inside the returned object, and saving writes through it and gives it up, so changes meant for
 * the file start from a locked load.
 */
#include "xebase/store/KvDbDictionaries.h"

#include "xebase/store/src/KvFileRepository.h"
#include "xebase/foundation/KvModelArchive.h"
#include "xebase/foundation/KvStoreNames.h"
#include "xebase/store/KvUserDBDictionary.h"

IMPLEMENT_SERIAL(KvDbDictionaries, CObject, 0)

namespace {

const KvDictionaryReports kReports = {"lock db file error: ", false, false, false, nullptr};

}  // namespace

KvDbDictionaries::KvDbDictionaries() : m_version(CLASS_VERSION) {}

KvDbDictionaries::~KvDbDictionaries() {
  for (POSITION p = m_users.GetStartPosition(); p;) {
    CString key;
    CObject* user = nullptr;
    m_users.GetNextAssoc(p, key, user);
    delete user;
  }
  m_users.RemoveAll();
}

CString KvDbDictionaries::runtimePath() {
  return KvFileRepository::getDatabasePath() + kvStoreText(IDS_RUNTIME_DB);
}

CString KvDbDictionaries::monitorPath() {
  return KvFileRepository::getDatabasePath() + kvStoreText(IDS_MONITOR_DB);
}

KvDbDictionaries* KvDbDictionaries::loadDictionaries(const CString& path, int lock) {
  KvDictionaryLock held;
  auto* object = static_cast<KvDbDictionaries*>(
      kvLoadDictionary(path, RUNTIME_CLASS(KvDbDictionaries), lock, held, kReports));
  // The lock moves into the object; left in the local holder, it would be released on return.
  if (object) object->m_lock.take(held);
  return object;
}

int KvDbDictionaries::saveAndUnlockObject() { return m_lock.saveAndUnlock(this, kReports); }

// An address not seen before gets an empty dictionary, so the answer is not null, and a mere
// question can add an entry. The map owns the result.
KvUserDBDictionary* KvDbDictionaries::getDictionary(const char* address) {
  CString key = address ? address : "";
  key.MakeUpper();
  CObject* user = nullptr;
  if (!m_users.Lookup(key, user)) {
    user = new KvUserDBDictionary;
    m_users.SetAt(key, user);
  }
  return static_cast<KvUserDBDictionary*>(user);
}

void KvDbDictionaries::Serialize(CArchive& ar) {
  kvSerializeFramed(
      ar, m_version, m_extra, CLASS_VERSION,
      [&] {
        m_users.Serialize(ar);
      },
      [&](WORD) {
        kvLoadObjectMap(ar, m_users, RUNTIME_CLASS(KvUserDBDictionary));
      });
}

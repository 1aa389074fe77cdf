/*
 * Keeps a persistent map from mail message ids to the keys of the stored items they belong to. The
 * map owns its key objects: adding puts in a deep copy, and removal or destruction deletes it. A
 * caller loads the dictionary from its file, asking for a lock if it means to change it, edits it
 * in memory and ends with saveAndUnlockObject.
 */
#include "xebase/store/KvMsgIdDictionary.h"

#include <vector>

#include "xebase/store/src/KvFileRepository.h"
#include "xebase/foundation/KvModelArchive.h"
#include "xebase/model/KvRuntimeRootKey.h"
#include "xebase/foundation/KvStoreNames.h"
#include "xebase/foundation/KvUtil.h"

IMPLEMENT_SERIAL(KvMsgIdDictionary, CMapStringToOb, 0)

namespace {

const KvDictionaryReports kReports = {"", true, true, true, nullptr};

}  // namespace

KvMsgIdDictionary::KvMsgIdDictionary() : m_version(CLASS_VERSION) {}

KvMsgIdDictionary::~KvMsgIdDictionary() {
  for (POSITION p = GetStartPosition(); p;) {
    CString id;
    CObject* key = nullptr;
    GetNextAssoc(p, id, key);
    delete key;
  }
  RemoveAll();
}

CString KvMsgIdDictionary::getMsgIdFileName() {
  return KvFileRepository::getDatabasePath() + kvStoreText(IDS_MSG_DB);
}

KvMsgIdDictionary* KvMsgIdDictionary::loadFromFile(int lock) {
  KvDictionaryLock held;
  auto* object = static_cast<KvMsgIdDictionary*>(
      kvLoadDictionary(getMsgIdFileName(), RUNTIME_CLASS(KvMsgIdDictionary), lock, held, kReports));
  // The lock moves from the local holder into the object, where saveAndUnlockObject later needs
  // it.
  if (object) object->m_lock.take(held);
  return object;
}

int KvMsgIdDictionary::saveAndUnlockObject() { return m_lock.saveAndUnlock(this, kReports); }

KvRuntimeRootKey* KvMsgIdDictionary::getKey(const char* messageId) const {
  CObject* key = nullptr;
  return Lookup(messageId ? messageId : "", key) ? static_cast<KvRuntimeRootKey*>(key) : nullptr;
}

BOOL KvMsgIdDictionary::addMsgId(const char* messageId, const KvRuntimeRootKey& key) {
  if (getKey(messageId)) return FALSE;
  SetAt(messageId, deepCopy(const_cast<KvRuntimeRootKey*>(&key)));
  return TRUE;
}

BOOL KvMsgIdDictionary::removeMsgIdWithKey(const KvRuntimeRootKey& key) {
  // Matching ids are gathered first and removed afterwards, so the map does not change under the
  // running iteration. Several messages may hold an equal key.
  std::vector<CString> gone;
  for (POSITION p = GetStartPosition(); p;) {
    CString id;
    CObject* stored = nullptr;
    GetNextAssoc(p, id, stored);
    if (static_cast<KvRuntimeRootKey*>(stored)->isEqual(key)) gone.push_back(id);
  }
  for (const CString& id : gone) {
    CObject* stored = nullptr;
    Lookup(id, stored);
    RemoveKey(id);
    delete stored;
  }
  return !gone.empty();
}

void KvMsgIdDictionary::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    CMapStringToOb::Serialize(ar);
    m_version.Serialize(ar);
    m_extra.archive(ar);
    return;
  }
  kvLoadObjectMap(ar, *this, RUNTIME_CLASS(KvRuntimeRootKey));
  // Loading follows the order of the storing branch: map, version, then extra blocks.
  WORD stored = kvLoadVersion(ar, m_version);
  kvLoadExtraBlocks(ar, m_version, stored, CLASS_VERSION, m_extra);
}

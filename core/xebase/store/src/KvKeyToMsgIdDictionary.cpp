/*
 * Keeps, for each workflow key, the list of mail message ids delivered for it, each prefixed with
 * a flag character. Message delivery loads it with the lock, looks up or edits a list, and calls
 * saveAndUnlockObject to keep the change.
 */
#include "xebase/store/KvKeyToMsgIdDictionary.h"

#include "xebase/store/src/KvFileRepository.h"
#include "xebase/foundation/KvModelArchive.h"
#include "xebase/foundation/KvStoreNames.h"

IMPLEMENT_SERIAL(KvKeyToMsgIdDictionary, CMapStringToOb, 0)

namespace {

const KvDictionaryReports kReports = {"", true, false, true,
                                      "keydict:saveAndUnlockObject CFileException %s\r\n"};

}  // namespace

KvKeyToMsgIdDictionary::KvKeyToMsgIdDictionary() : m_version(CLASS_VERSION) {}

KvKeyToMsgIdDictionary::~KvKeyToMsgIdDictionary() {
  // The map base class does not delete its values, so the lists are freed here.
  for (POSITION p = GetStartPosition(); p;) {
    CString key;
    CObject* list = nullptr;
    GetNextAssoc(p, key, list);
    delete list;
  }
  RemoveAll();
}

CString KvKeyToMsgIdDictionary::getFileName() {
  return KvFileRepository::getDatabasePath() + KV_KEY2MID_NAME;
}

KvKeyToMsgIdDictionary* KvKeyToMsgIdDictionary::loadFromFile(int lock) {
  KvDictionaryLock held;
  auto* object = static_cast<KvKeyToMsgIdDictionary*>(
      kvLoadDictionary(getFileName(), RUNTIME_CLASS(KvKeyToMsgIdDictionary), lock, held, kReports));
  if (object) object->m_lock.take(held);
  return object;
}

int KvKeyToMsgIdDictionary::saveAndUnlockObject() { return m_lock.saveAndUnlock(this, kReports); }

// The list stays owned by the dictionary; callers edit it in place and must not delete it.
CStringArray* KvKeyToMsgIdDictionary::getMessages(const char* key) const {
  CObject* list = nullptr;
  return Lookup(key ? key : "", list) ? static_cast<CStringArray*>(list) : nullptr;
}

void KvKeyToMsgIdDictionary::addMessage(const char* key, const char* messageId) {
  CStringArray* list = getMessages(key);
  if (!list) {
    list = new CStringArray;
    SetAt(key, list);
  }
  // Skips the flag character, so an id already listed under any flag is not added twice.
  for (int i = 0; i < list->GetSize(); ++i)
    if (list->GetAt(i).Mid(1) == messageId) return;
  list->Add(CString(FLAG_DELIVERED) + messageId);
}

void KvKeyToMsgIdDictionary::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    CMapStringToOb::Serialize(ar);
    m_version.Serialize(ar);
    m_extra.archive(ar);
    return;
  }
  // Reads in the order of the storing branch: map first, then version, then extra blocks.
  kvLoadObjectMap(ar, *this, RUNTIME_CLASS(CStringArray));
  WORD stored = kvLoadVersion(ar, m_version);
  kvLoadExtraBlocks(ar, m_version, stored, CLASS_VERSION, m_extra);
}

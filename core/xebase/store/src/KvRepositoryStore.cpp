// The local store: looking instances up, loading, saving and removing them,
// and the message-id records.
#include <memory>
#include <vector>

#include "support/xecommon.h"
#include "xebase/store/KvDbDictionaries.h"
#include "xebase/model/KvEMailUserInfo.h"
#include "xebase/foundation/KvException.h"
#include "xebase/store/src/KvFileRepository.h"
#include "xebase/store/KvStoreHost.h"
#include "xebase/store/KvKeyToMsgIdDictionary.h"
#include "xebase/mail/KvMailMgr.h"
#include "xebase/store/KvMsgIdDictionary.h"
#include "xebase/model/KvRTUserProperties.h"
#include "xebase/model/KvRuntimeRoot.h"
#include "xebase/model/KvRuntimeRootKey.h"
#include "xebase/model/KvSnapShot.h"
#include "xebase/foundation/KvStoreNames.h"
#include "xebase/model/KvTwayRecordSet.h"
#include "xebase/store/KvUserDBDictionary.h"
#include "xebase/foundation/KvUtil.h"

namespace {

CString keyTextOf(const KvRuntimeRootKey& key) {
  CString text;
  key.getKeyString(text);
  return text;
}

bool fileExists(const CString& path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

// The grave marker of a work item the user has finished with, by the done
// state of its current snapshot.
bool runtimeMarker(KvRuntimeRoot& instance, GraveMarkerType& type) {
  KvSnapShot* snapshot = instance.getCurSnapShot();
  // Without a current snapshot, or in any state but the three below, the answer is false and type
  // stays untouched; removeObject then deletes the key outright instead of leaving a marker.
  if (!snapshot) return false;
  switch (snapshot->getState()) {
    case KvSnapShot::OPEN:
      type = GRAVE_NOT_DONE;
      return true;
    case KvSnapShot::COMPLETED:
      type = GRAVE_DONE;
      return true;
    case KvSnapShot::HANDED_ON: {
      // The tracker's reassignment marks the new participant.
      type = GRAVE_DELEGATED;
      KvRTUserProperties* user = instance.getCurRuntimeUser();
      // The reassign flag is looked for on the current user and then on the last of the next
      // users: with three of them that is index 2. A count of zero ends the test before getNext
      // could be asked for index -1.
      if (user && (user->isReassignByTracker() ||
                   (user->getNextCount() && user->getNext(user->getNextCount() - 1)->isReassignByTracker())))
        type = GRAVE_REASSIGNED;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

KvFileRepository::KvFileRepository(const CString& extension, RepositoryType type)
    : m_extension(extension), m_type(type) {}

KvFileRepository::~KvFileRepository() = default;

KvFileRepository* KvFileRepository::getRuntimeRepository() {
  return new KvFileRepository(kvStoreText(IDS_EXT_RUNTIME), RUNTIME_REPOSITORY);
}

KvFileRepository* KvFileRepository::getMonitorRepository() {
  return new KvFileRepository(kvStoreText(IDS_EXT_MONITOR), MONITOR_REPOSITORY);
}

CString KvFileRepository::getDBPath() { return getDatabasePath(); }

// The caller owns what comes back and must test it for null. Callers that mean to change an entry
// pass TRUE and finish with saveAndUnlockObject; plain lookups pass FALSE.
KvDbDictionaries* KvFileRepository::loadDictionaries(int lock) {
  if (m_type == RUNTIME_REPOSITORY) return KvDbDictionaries::loadRuntime(lock);
  if (m_type == MONITOR_REPOSITORY) return KvDbDictionaries::loadMonitor(lock);
  return nullptr;
}

void KvFileRepository::getCurUserID(CString& address) {
  address.Empty();
  KvEMailUserInfo me;
  if (KvStoreHost::get().currentUser(me))
    address = me.getEmailAddress();
  else
    writeDebugLog(DBG_ERROR,
                  "KvFileRepository::getCurUserID() ERROR - Unable get the current user email properties.");
}

// The return value says whether the question could be answered, not whether there is an object: 1
// with a null out means the store holds no usable file, and answer carries the state found with
// the key. 0 means no user, no index or a file that would not load, with answer at GRAVE_UNKNOWN.
// A loaded object belongs to the caller.
int KvFileRepository::getObject(KvRuntimeRootKey& key, KvRuntimeRoot*& out, int lock,
                                GraveMarkerType& answer, CString* filePath) {
  out = nullptr;
  if (filePath) filePath->Empty();
  answer = GRAVE_UNKNOWN;
  CString text = keyTextOf(key);
  CString user, path;
  BOOL found = FALSE;
  GraveMarkerType state = GRAVE_LIVE;
  if (!lookupKey(text, user, found, path, state)) return 0;
  answer = state;
  if (!found || path.IsEmpty()) return 1;
  if (!fileExists(path)) {
    // The file went behind the store's back: its entry goes too.
    std::unique_ptr<KvDbDictionaries> locked(loadDictionaries(TRUE));
    // lookupKey read the index without a lock, so it is loaded again with one for the change. The
    // 1 returned below lets saveObject store the item anew if its state was GRAVE_LIVE.
    if (locked) {
      locked->getDictionary(user)->removeKey(text);
      locked->saveAndUnlockObject();
    }
    return 1;
  }
  out = KvRuntimeRoot::loadFromFile(path, lock);
  if (filePath) *filePath = path;
  if (out) return 1;
  answer = GRAVE_UNKNOWN;
  return 0;
}

// A key that is live but has no object is refused for missing routing info. A marker gives the
// refusal that fits the store: GRAVE_DONE becomes REFUSE_COMPLETED for runtime items and
// REFUSE_STATUS_COMPLETED for monitor items. GRAVE_UNKNOWN leaves code at 0, so the result is null
// without an exception.
KvRuntimeRoot* KvFileRepository::getObjectFromKey(KvRuntimeRootKey& key) {
  KvRuntimeRoot* object = nullptr;
  GraveMarkerType answer = GRAVE_UNKNOWN;
  getObject(key, object, FALSE, answer);
  if (object) return object;
  LONG code = 0;
  if (answer == GRAVE_LIVE) {
    code = REFUSE_NO_ROUTING_INFO;
  } else if (m_type == RUNTIME_REPOSITORY) {
    switch (answer) {
      case GRAVE_NOT_DONE: code = REFUSE_REMOVED; break;
      case GRAVE_DONE: code = REFUSE_COMPLETED; break;
      case GRAVE_REASSIGNED: code = REFUSE_REASSIGNED; break;
      case GRAVE_DELEGATED: code = REFUSE_DELEGATED; break;
      default: break;
    }
  } else {
    if (answer == GRAVE_NOT_DONE) code = REFUSE_STATUS_REMOVED;
    if (answer == GRAVE_DONE) code = REFUSE_STATUS_COMPLETED;
  }
  if (code) KvTwayGraveMarkerException::shared().throwError("Filerpos", __LINE__, code, TRUE, nullptr);
  return nullptr;
}

GraveMarkerType KvFileRepository::getGraveMarker(KvRuntimeRootKey& key) {
  CString user, path;
  BOOL found = FALSE;
  GraveMarkerType state = GRAVE_LIVE;
  return lookupKey(keyTextOf(key), user, found, path, state) ? state : GRAVE_UNKNOWN;
}

int KvFileRepository::objectExist(KvRuntimeRootKey& key, int& exists) {
  exists = 0;
  CString user, path;
  BOOL found = FALSE;
  GraveMarkerType state = GRAVE_LIVE;
  if (!lookupKey(keyTextOf(key), user, found, path, state)) return 0;
  // An entry without a path does not count as existing. The file itself is not looked at, so one
  // deleted from outside still counts here until getObject drops its entry.
  exists = found && !path.IsEmpty();
  return 1;
}

int KvFileRepository::lookupKey(const CString& text, CString& user, BOOL& found, CString& path,
                                GraveMarkerType& state) {
  getCurUserID(user);
  if (user.IsEmpty()) return 0;
  std::unique_ptr<KvDbDictionaries> store(loadDictionaries(FALSE));
  if (!store) return 0;
  state = GRAVE_LIVE;
  found = store->getDictionary(user)->lookup(text, path, state, getDBPath());
  return 1;
}

int KvFileRepository::objectExist(CString messageId, int& exists, KvRuntimeRootKey** key) {
  exists = 0;
  if (key) *key = nullptr;
  std::unique_ptr<KvMsgIdDictionary> messages(KvMsgIdDictionary::loadFromFile(FALSE));
  if (!messages) return 0;
  KvRuntimeRootKey* recorded = messages->getKey(messageId);
  exists = recorded != nullptr;
  // The recorded key is reached through the dictionary, which is destroyed on return, so the
  // caller gets a deep copy and must delete it.
  if (recorded && key) *key = static_cast<KvRuntimeRootKey*>(deepCopy(recorded));
  return 1;
}

int KvFileRepository::getObject(CString messageId, KvRuntimeRoot*& out) {
  out = getObjectFromMsgId(messageId);
  return out != nullptr;
}

KvRuntimeRoot* KvFileRepository::getObjectFromMsgId(CString messageId) {
  KvRuntimeRootKey* key = nullptr;
  int exists = 0;
  if (!objectExist(messageId, exists, &key) || !key) return nullptr;
  std::unique_ptr<KvRuntimeRootKey> owned(key);
  try {
    return getObjectFromKey(*key);
  } catch (KvTwayGraveMarkerException*) {
    return nullptr;
  }
}

int KvFileRepository::getAllObjects(KvTwayRecordSet& set) {
  set.reset();
  CString user;
  getCurUserID(user);
  if (user.IsEmpty()) return 0;
  std::unique_ptr<KvDbDictionaries> store(loadDictionaries(FALSE));
  if (!store) return 0;
  store->getDictionary(user)->getAllFileNames(set.getTwayFiles(), getDBPath());
  return 1;
}

void KvFileRepository::getAllKeys(CStringArray& keys) {
  keys.RemoveAll();
  CString user;
  getCurUserID(user);
  if (user.IsEmpty()) return;
  std::unique_ptr<KvDbDictionaries> store(loadDictionaries(FALSE));
  if (store) store->getDictionary(user)->getAllKeys(keys);
}

// An item already stored is not simply overwritten: its file is loaded locked, that copy is
// updated from the instance, and the copy is written back and unlocked. An item not yet stored
// goes through saveNewObject. Only GRAVE_LIVE lets either happen; with GRAVE_DONE, for example,
// nothing is written and the result is 0.
int KvFileRepository::saveObject(KvRuntimeRoot& instance) {
  KvRuntimeRootKey* key = instance.getDatabaseKey();
  if (!key) return 0;
  KvRuntimeRoot* found = nullptr;
  GraveMarkerType answer = GRAVE_UNKNOWN;
  if (!getObject(*key, found, TRUE, answer)) return 0;
  std::unique_ptr<KvRuntimeRoot> stored(found);
  if (answer != GRAVE_LIVE) return 0;  // finished with meanwhile
  if (!stored) {
    if (!saveNewObject(instance, FALSE)) return 0;
    refreshViewItem(keyTextOf(*key));
    return 1;
  }
  if (m_type == RUNTIME_REPOSITORY)
    stored->updateCurRuntimeData(instance);
  else
    stored->updateMonitorData(instance);
  stored->keepInDatabase(instance.keepInDatabase());
  stored->isViewedByUser(instance.isViewedByUser());
  return saveAndUnlockObject(*stored);
}

int KvFileRepository::saveNewObject(KvRuntimeRoot& instance, int keepLocked, NewEntry* entry) {
  NewEntry made;
  KvRuntimeRootKey* key = instance.getDatabaseKey();
  CString user;
  getCurUserID(user);
  if (!key || user.IsEmpty()) return 0;
  std::unique_ptr<KvDbDictionaries> store(loadDictionaries(TRUE));
  if (!store) return 0;
  KvUserDBDictionary* dictionary = store->getDictionary(user);
  CString text = keyTextOf(*key);
  CString path;
  GraveMarkerType state = GRAVE_LIVE;
  if (dictionary->lookup(text, path, state, getDBPath()) && !path.IsEmpty()) {
    // This tells a duplicate apart from the other failures, which also return 0 but leave entry
    // untouched.
    if (entry) entry->alreadyStored = true;
    return 0;
  }

  CString name;
  // The name is the current time in seconds, written in hexadecimal, then a dot and the extension:
  // 255 seconds would give ff before the dot.
  name.Format("%lx.%s", static_cast<unsigned long>(CTime::GetCurrentTime().GetTime()),
              static_cast<const char*>(m_extension));
  try {
    createDbFile(name, path);
  } catch (CException* e) {
    e->Delete();
    return 0;
  }
  dictionary->setAt(text, path);
  // The instance first: the index never names a file that is not complete.
  if (!instance.saveObject(path, keepLocked) || !store->saveAndUnlockObject()) {
    // The instance may have been saved with its lock kept, so it is unlocked before its file is
    // deleted.
    instance.unlockObject();
    DeleteFileA(path);
    return 0;
  }
  // The lookup may have found a grave marker under the key, which setAt then replaced; it is
  // handed back so that undoNewObject can restore it.
  made.replaced = state;
  made.path = path;
  if (entry) *entry = made;
  return 1;
}

// Takes back a saveNewObject that succeeded, using the entry it filled in. If GRAVE_DONE had stood
// under the key, it is recorded again; GRAVE_LIVE means there was no marker to restore. The index
// is saved before the file is deleted, so that no entry is left naming a missing file.
void KvFileRepository::undoNewObject(KvRuntimeRoot& instance, const NewEntry& entry) {
  KvRuntimeRootKey* key = instance.getDatabaseKey();
  CString user;
  getCurUserID(user);
  std::unique_ptr<KvDbDictionaries> store(loadDictionaries(TRUE));
  if (!key || user.IsEmpty() || !store) return;
  KvUserDBDictionary* dictionary = store->getDictionary(user);
  CString text = keyTextOf(*key);
  dictionary->removeKey(text);
  if (entry.replaced != GRAVE_LIVE) dictionary->recordGraveMarker(text, entry.replaced);
  if (!store->saveAndUnlockObject()) return;  // the entry stays with its file
  instance.unlockObject();
  DeleteFileA(entry.path);
}

int KvFileRepository::saveAndUnlockObject(KvRuntimeRoot& instance) {
  if (!instance.saveAndUnlockObject()) return 0;
  if (KvRuntimeRootKey* key = instance.getDatabaseKey()) refreshViewItem(keyTextOf(*key));
  return 1;
}

// The index entry and the file go first, then the message records, the view and the mail. A
// failure in the first part returns 0 at once. After it, a failure only turns the result to 0 and
// the rest is still carried out, so 0 can also mean that the item itself is gone. An item that is
// not stored still has its messages cleared.
int KvFileRepository::removeObject(KvRuntimeRootKey& key) {
  CString text = keyTextOf(key);
  CString user;
  getCurUserID(user);
  if (user.IsEmpty()) return 0;
  std::unique_ptr<KvDbDictionaries> store(loadDictionaries(TRUE));
  if (!store) return 0;
  KvUserDBDictionary* dictionary = store->getDictionary(user);
  CString path;
  GraveMarkerType state = GRAVE_LIVE;
  int result = 1;
  if (dictionary->lookup(text, path, state, getDBPath()) && !path.IsEmpty()) {
    if (!fileExists(path)) {
      dictionary->removeKey(text);
      if (!store->saveAndUnlockObject()) return 0;
    } else {
      std::unique_ptr<KvRuntimeRoot> instance(KvRuntimeRoot::loadFromFile(path, TRUE));
      if (!instance) return 0;
      GraveMarkerType marker = GRAVE_LIVE;
      // In the runtime store the snapshot decides, and without a usable state no marker is left.
      // The monitor store leaves one in either case: GRAVE_DONE for a completed workflow,
      // otherwise GRAVE_NOT_DONE.
      bool marked = m_type == RUNTIME_REPOSITORY ? runtimeMarker(*instance, marker) : true;
      if (m_type == MONITOR_REPOSITORY) marker = instance->isCompleted() ? GRAVE_DONE : GRAVE_NOT_DONE;
      if (marked)
        dictionary->makeGraveMarker(text, marker);
      else
        dictionary->removeKey(text);
      // The index is saved before any file goes: a failed save leaves the
      // item whole.
      if (!store->saveAndUnlockObject()) return 0;
      instance->removeAllAttachedFiles();
      instance->unlockObject();
      instance.reset();
      // DeleteFileA fails on a read-only file, so the attributes are reset first.
      SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
      DeleteFileA(path);
    }
  }
  store.reset();

  // The mail messages that carried the item.
  std::vector<CString> messages;
  std::unique_ptr<KvKeyToMsgIdDictionary> keys(KvKeyToMsgIdDictionary::loadFromFile(TRUE));
  if (keys) {
    if (CStringArray* list = keys->getMessages(text)) {
      // Each list entry has one character before the message id, which Mid(1) drops: xABC gives
      // ABC. The ids are copied because the list is deleted here, while the mail is removed only
      // at the end.
      for (int i = 0; i < list->GetSize(); ++i) messages.push_back(list->GetAt(i).Mid(1));
      keys->RemoveKey(text);
      delete list;
    }
    if (!keys->saveAndUnlockObject()) result = 0;
  }
  if (!removeFromMsgDatabase(key)) result = 0;
  removeViewItem(text);
  if (!messages.empty()) {
    KvMailMgr mail;
    for (const CString& id : messages) mail.deleteMessage(id);
  }
  return result;
}

int KvFileRepository::addToMsgDatabase(CString messageId, KvRuntimeRootKey& key) {
  if (messageId.IsEmpty()) return 1;
  std::unique_ptr<KvMsgIdDictionary> messages(KvMsgIdDictionary::loadFromFile(TRUE));
  if (!messages) return 0;
  // A message recorded before (delivered again) needs nothing more.
  if (!messages->addMsgId(messageId, key)) return 1;
  return messages->saveAndUnlockObject();
}

int KvFileRepository::removeFromMsgDatabase(KvRuntimeRootKey& key) {
  std::unique_ptr<KvMsgIdDictionary> messages(KvMsgIdDictionary::loadFromFile(TRUE));
  if (!messages) return 0;
  if (!messages->removeMsgIdWithKey(key)) return 1;
  return messages->saveAndUnlockObject();
}

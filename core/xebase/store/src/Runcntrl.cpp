// The run-time control's life and its store operations.
#include <memory>

#include "xebase/store/src/KvFileRepository.h"
#include "xebase/store/KvMsgMarks.h"
#include "xebase/store/KvRuntimeControl.h"
#include "xebase/model/KvRuntimeRoot.h"
#include "xebase/model/KvRuntimeRootKey.h"

namespace {

// The key of an instance in its text form: a name, the workflow id, the
// step, the address, the user index and the placeholder flag, separated by
// backslashes. Anything with fewer fields names no instance.
std::unique_ptr<KvRuntimeRootKey> parseKey(const char* text) {
  // Six fields need five separators: a\7\2\b\0\0 has exactly five and passes, a\7\2 has two and
  // gives null. A null text counts none. More than five are left to getKeyFromKeyStr.
  int separators = 0;
  for (const char* p = text; p && *p; ++p) separators += *p == '\\';
  if (separators < 5) return nullptr;
  return std::unique_ptr<KvRuntimeRootKey>(KvRuntimeRootKey::getKeyFromKeyStr(text));
}

}  // namespace

// The control takes over both repositories, and abort deletes them.
KvRuntimeControl::KvRuntimeControl()
    : m_runtime(KvFileRepository::getRuntimeRepository()),
      m_monitor(KvFileRepository::getMonitorRepository()) {}

KvRuntimeControl::~KvRuntimeControl() { abort(); }

// Clearing the pointers makes a second call harmless, which matters because the destructor calls
// this again. Afterwards the methods that go through a repository must not be used;
// whyNotDelivered alone tests for a missing one.
void KvRuntimeControl::abort() {
  delete m_runtime;
  delete m_monitor;
  m_runtime = nullptr;
  m_monitor = nullptr;
}

int KvRuntimeControl::getAllMonitorObjects(KvTwayRecordSet& set) { return m_monitor->getAllObjects(set); }

int KvRuntimeControl::getAllTaskwayObjects(KvTwayRecordSet& set) { return m_runtime->getAllObjects(set); }

int KvRuntimeControl::taskwayObjectExist(CString messageId, int& exists, KvRuntimeRootKey** key) {
  return m_runtime->objectExist(messageId, exists, key);
}

int KvRuntimeControl::monitorObjectExist(CString messageId, int& exists, KvRuntimeRootKey** key) {
  return m_monitor->objectExist(messageId, exists, key);
}

KvRuntimeRoot* KvRuntimeControl::deliverTaskwayFile(CString path, CString messageId, LONG receivedTime) {
  return m_runtime->collateObjectFromFile(path, messageId, receivedTime);
}

KvRuntimeRoot* KvRuntimeControl::deliverMonitorFile(CString path, CString messageId, LONG receivedTime) {
  return m_monitor->collateObjectFromFile(path, messageId, receivedTime);
}

// Goes to a static method of the repository class, so it uses neither m_runtime nor m_monitor.
int KvRuntimeControl::deliverGraphFile(CString path) { return KvFileRepository::collateGraphFromFile(path); }

CString KvRuntimeControl::whyNotDelivered(bool monitor, bool& lasting) const {
  const KvFileRepository* store = monitor ? m_monitor : m_runtime;
  // Set on both paths: without a repository it is false and the reason is empty. The answer is the
  // last failure recorded by the chosen repository, so ask right after the delivery and with the
  // matching monitor flag.
  lasting = store && store->getLastFailure().lasting;
  return store ? store->getLastFailure().reason : CString();
}

KvRuntimeRoot* KvRuntimeControl::collateTaskwayFromEmailMsg(CString messageId) {
  return m_runtime->collateObjectFromEmailMsg(messageId);
}

KvRuntimeRoot* KvRuntimeControl::collateMonitorFromEmailMsg(CString messageId) {
  return m_monitor->collateObjectFromEmailMsg(messageId);
}

// Opening by a key object leaves the message's read mark alone; only the overloads taking text go
// through openFromKey, which can set it.
KvRuntimeRoot* KvRuntimeControl::openTaskwayFromKey(KvRuntimeRootKey& key) { return m_runtime->getObjectFromKey(key); }

KvRuntimeRoot* KvRuntimeControl::openMonitorFromKey(KvRuntimeRootKey& key) { return m_monitor->getObjectFromKey(key); }

KvRuntimeRoot* KvRuntimeControl::openTaskwayFromKey(const char* key) { return openFromKey(m_runtime, key); }

KvRuntimeRoot* KvRuntimeControl::openMonitorFromKey(const char* key) { return openFromKey(m_monitor, key); }

// Returns an object the caller owns, or null when the text names no instance or the store gives
// none.
KvRuntimeRoot* KvRuntimeControl::openFromKey(KvFileRepository* store, const char* key) {
  std::unique_ptr<KvRuntimeRootKey> parsed = parseKey(key);
  if (!parsed) return nullptr;
  std::unique_ptr<KvRuntimeRoot> object(store->getObjectFromKey(*parsed));
  // Marked only once the object is open, so a failed open leaves the message as it was. The
  // unique_ptr still holds the object here and frees it if marking throws.
  if (object && m_markMessageRead) kvMarkMsgAsRead(key);
  return object.release();
}

int KvRuntimeControl::saveTaskway(KvRuntimeRoot& instance) { return m_runtime->saveObject(instance); }

int KvRuntimeControl::saveMonitor(KvRuntimeRoot& instance) { return m_monitor->saveObject(instance); }

int KvRuntimeControl::removeTaskway(KvRuntimeRootKey& key) { return m_runtime->removeObject(key); }

int KvRuntimeControl::removeMonitor(KvRuntimeRootKey& key) { return m_monitor->removeObject(key); }

int KvRuntimeControl::removeTaskway(const char* key) { return removeFromKey(m_runtime, key); }

int KvRuntimeControl::removeMonitor(const char* key) { return removeFromKey(m_monitor, key); }

// Text that names no instance returns 0 before the store is asked to remove anything.
int KvRuntimeControl::removeFromKey(KvFileRepository* store, const char* key) {
  std::unique_ptr<KvRuntimeRootKey> parsed = parseKey(key);
  if (!parsed) return 0;
  return store->removeObject(*parsed);
}

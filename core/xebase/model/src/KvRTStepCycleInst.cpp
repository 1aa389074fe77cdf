/*
 * Holds the root users of one step cycle, each the top of a tree of later users, and passes
 * queries, merges and clean-up on to those trees. The three merge methods look for an equal root
 * first: if there is one, its tree takes in the arriving data, otherwise kvMergeNewUser decides
 * whether a copy joins as a new root. A root has no parent, a rule that both adding and loading
 * keep.
 */
#include "xebase/model/KvRTStepCycleInst.h"

#include "xebase/foundation/KvModelArchive.h"
#include "xebase/model/KvRTMerge.h"
#include "xebase/model/KvRTUserProperties.h"

IMPLEMENT_SERIAL(KvRTStepCycleInst, CObject, 1)

KvRTStepCycleInst::KvRTStepCycleInst() : m_version(CLASS_VERSION) {}

KvRTStepCycleInst::~KvRTStepCycleInst() { m_users.cleanAll(); }

KvRTUserProperties* KvRTStepCycleInst::getRoot(int index) const {
  return m_users.indexIsValid(index) ? static_cast<KvRTUserProperties*>(m_users.GetAt(index))
                                     : nullptr;
}

// When Add fails the user is not taken over and its parent link stays untouched.
void KvRTStepCycleInst::addRuntimeUser(KvRTUserProperties* user) {
  if (!user || m_users.Add(user) < 0) return;
  user->setPrevRuntimeUser(nullptr);
}

KvRTUserProperties* KvRTStepCycleInst::findSameRootUser(const KvUserKey& key) const {
  return kvFindSameUser(m_users, key);
}

// Looks at the roots only, by address; getUserWithKey searches the whole trees by key.
KvRTUserProperties* KvRTStepCycleInst::getNextRuntimeUser(const char* address) const {
  for (int i = 0; i < m_users.GetSize(); ++i)
    if (getRoot(i)->isSameEmailAddress(address)) return getRoot(i);
  return nullptr;
}

KvRTUserProperties* KvRTStepCycleInst::getUserWithKey(const KvUserKey& key) const {
  for (int i = 0; i < m_users.GetSize(); ++i)
    if (KvRTUserProperties* found = getRoot(i)->getUserWithKeyFromTree(key)) return found;
  return nullptr;
}

void KvRTStepCycleInst::getAllRuntimeUsers(KvObjArray& users) const {
  for (int i = 0; i < m_users.GetSize(); ++i) getRoot(i)->getAllRuntimeUsers(users);
}

void KvRTStepCycleInst::getAllLeafRTUsers(KvObjArray& users) const {
  for (int i = 0; i < m_users.GetSize(); ++i) getRoot(i)->getAllLeafRTUsers(users);
}

void KvRTStepCycleInst::getAllNonGroupUsers(KvObjArray& users) const {
  for (int i = 0; i < m_users.GetSize(); ++i) getRoot(i)->getAllNonGroupUsers(users);
}

BOOL KvRTStepCycleInst::hasAnyRuntimeData() const {
  for (int i = 0; i < m_users.GetSize(); ++i)
    if (getRoot(i)->treeHasAnyRuntimeData()) return TRUE;
  return FALSE;
}

void KvRTStepCycleInst::removeAllRuntimeData() {
  for (int i = 0; i < m_users.GetSize(); ++i) getRoot(i)->removeAllRuntimeDataFromTree();
}

// The other cycle keeps its own users, since new ones arrive as deep copies. An unmatched root
// that is not a placeholder joins only if it has a snapshot or is a group. Roots found only in
// this cycle are left alone.
void KvRTStepCycleInst::copyAllRuntimeData(KvRTStepCycleInst& other, short stepIndex) {
  for (int i = 0; i < other.m_users.GetSize(); ++i) {
    KvRTUserProperties& incoming = *other.getRoot(i);
    if (KvRTUserProperties* same = findSameRootUser(incoming))
      same->copyAllRuntimeDataToTree(incoming, stepIndex);
    else
      kvMergeNewUser(m_users, nullptr, incoming, KV_MERGE_ROOT);
  }
}

void KvRTStepCycleInst::updateMonitorData(KvRTStepCycleInst& other, short stepIndex) {
  for (int i = 0; i < other.m_users.GetSize(); ++i) {
    KvRTUserProperties& incoming = *other.getRoot(i);
    if (KvRTUserProperties* same = findSameRootUser(incoming))
      same->updateMonitorDataToTree(incoming, stepIndex);
    else
      kvMergeNewUser(m_users, nullptr, incoming, KV_MERGE_ROOT);
  }
}

// Unlike the other two merges, this one lets in every unmatched root, even one without a snapshot.
void KvRTStepCycleInst::addRoutingInfo(KvRTUserProperties& tree) {
  if (KvRTUserProperties* same = findSameRootUser(tree))
    same->addRoutingInfoToTree(tree);
  else
    kvMergeNewUser(m_users, nullptr, tree, KV_MERGE_ROUTING);
}

void KvRTStepCycleInst::Serialize(CArchive& ar) {
  kvSerializeFramed(
      ar, m_version, m_extra, CLASS_VERSION,
      [&] {
        m_users.Serialize(ar);
      },
      [&](WORD) {
        // The users held so far are dropped first, so loading replaces the list rather than adding
        // to it.
        m_users.cleanAll();
        kvLoadOwnedArray(ar, m_users, RUNTIME_CLASS(KvRTUserProperties), false);
        // Roots have no parent.
        for (int i = 0; i < m_users.GetSize(); ++i)
          if (getRoot(i)->getPrevRuntimeUser()) AfxThrowArchiveException(CArchiveException::generic, nullptr);
      });
}

#include "xebase/model/KvRTMerge.h"

#include "xebase/model/KvRTUserProperties.h"
#include "xebase/model/KvSnapShot.h"

namespace {

void append(KvObjArray& list, KvRTUserProperties* parent, KvRTUserProperties* user) {
  if (parent) {
    parent->addNextRuntimeUser(user);
  } else {
    user->setPrevRuntimeUser(nullptr);
    list.Add(user);
  }
}

LONG snapshotState(const KvRTUserProperties& user) {
  return user.getSnapShot() ? user.getSnapShot()->getState() : -1;
}

// Whether an arriving user without an equal and without the placeholder
// flag joins the list.
bool joins(const KvRTUserProperties& user, KvMergeKind kind) {
  LONG state = snapshotState(user);
  switch (kind) {
    case KV_MERGE_COPY:
      return user.isReassignedUser() || user.isUserGroup() || state == KvSnapShot::COMPLETED ||
             state == KvSnapShot::OPEN;
    case KV_MERGE_MONITOR:
      return user.isReassignedUser() || user.isUserGroup() || state == KvSnapShot::COMPLETED;
    case KV_MERGE_ROOT:
      return user.getSnapShot() || user.isUserGroup();
    case KV_MERGE_ROUTING:
      return true;
  }
  return false;
}

}  // namespace

KvRTUserProperties* kvFindSameUser(const CObArray& list, const KvUserKey& key) {
  for (int i = 0; i < list.GetSize(); ++i) {
    auto* user = static_cast<KvRTUserProperties*>(list.GetAt(i));
    if (user && user->isEqual(key)) return user;
  }
  return nullptr;
}

void kvDropUserFiles(KvRTUserProperties& user) {
  if (user.getSnapShot()) user.getSnapShot()->deleteAllAttachments();
}

void kvMergeNewUser(KvObjArray& list, KvRTUserProperties* parent, KvRTUserProperties& incoming,
                    KvMergeKind kind) {
  if (!incoming.isReassignPlaceHolder()) {
    if (joins(incoming, kind)) append(list, parent, incoming.deepCopy(parent));
    return;
  }
  // A placeholder: the participant handed the item on. It replaces the user
  // of its address and index this desktop still holds, unless that user is a
  // group or has finished with the item.
  KvUserKey plain(incoming);
  plain.setReassignPlaceHolder(FALSE);
  KvRTUserProperties* replaced = kvFindSameUser(list, plain);
  KvRTUserProperties* copy = incoming.deepCopy(parent);
  if (replaced) {
    if (kind != KV_MERGE_ROUTING && replaced->getSnapShot() && copy->getSnapShot())
      copy->getSnapShot()->getProgress() = replaced->getSnapShot()->getProgress();
    LONG state = snapshotState(*replaced);
    if (!replaced->isUserGroup() && (state == -1 || state == KvSnapShot::OPEN)) {
      list.remove(replaced);
      kvDropUserFiles(*replaced);
      delete replaced;
    }
  }
  append(list, parent, copy);
}

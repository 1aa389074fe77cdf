// The rules by which an arriving copy's run-time users join the users a
// desktop already holds, shared by the tree merges of KvRTUserProperties
// (children of a node) and the cycle merges of KvRTStepCycleInst (roots).
#pragma once

#include "afx/afx.h"
#include "xebase/foundation/KvObjArray.h"

class KvRTUserProperties;
class KvUserKey;

enum KvMergeKind {
  KV_MERGE_COPY,     // a work item's copy, under a node
  KV_MERGE_MONITOR,  // a status copy, under a node
  KV_MERGE_ROOT,     // either, at the roots of a cycle
  KV_MERGE_ROUTING,  // routing information for a graph
};

// The first user of the list equal to the key.
KvRTUserProperties* kvFindSameUser(const CObArray& list, const KvUserKey& key);

// An arriving user that has no equal in `list` (the children of `parent`, or
// the roots of a cycle when `parent` is null): appended as a copy, replacing
// the user it was reassigned from, or ignored, by the kind's rules.
void kvMergeNewUser(KvObjArray& list, KvRTUserProperties* parent, KvRTUserProperties& incoming,
                    KvMergeKind kind);

// Deletes the attachment records, and the files of the file records, of the
// user's snapshot.
void kvDropUserFiles(KvRTUserProperties& user);

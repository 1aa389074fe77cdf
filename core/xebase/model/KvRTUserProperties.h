// A participant who received a step of a workflow instance, as a node of a
// small tree: a group address has its members as children, and a participant
// who reassigned or delegated the item has the new participant as a child.
// Each node may carry the participant's snapshot, the deadline alarm that
// watches it and the routing decision taken when the participant routed on.
#pragma once

#include "afx/afx.h"
#include "xebase/foundation/KvObjArray.h"
#include "xebase/foundation/KvOwningList.h"
#include "xebase/model/KvUserProperties.h"

class KvAlarmNotice;
class KvRoutingInfo;
class KvSnapShot;

class KvRTUserProperties : public KvUserProperties {
  DECLARE_SERIAL(KvRTUserProperties)

 public:
  static constexpr WORD CLASS_VERSION = 1;

  enum KvRTUserType : LONG {
    RT_PARTICIPANT = 0,  // addressed by the step
    RT_REASSIGNED = 1,   // received the item by reassignment or delegation
  };

  KvRTUserProperties();
  // A copy of a step's participant entry, without parent.
  explicit KvRTUserProperties(const KvUserProperties& user);
  KvRTUserProperties(const char* roleName, const char* authoredName, const char* address,
                     LONG userIndex, KvWFRoleInfo::KvRoleType roleType, KvRTUserType userType,
                     KvRTUserProperties* parent);
  KvRTUserProperties(const char* authoredName, const char* address, LONG userIndex,
                     KvRTUserType userType, BOOL byTracker, KvRTUserProperties* parent);
  // The user part, user type and tracker flag of `other` (user type 0
  // without a parent); no run-time objects.
  KvRTUserProperties(const KvRTUserProperties& other, KvRTUserProperties* parent);
  // Deletes the run-time objects and the children.
  ~KvRTUserProperties() override;
  KvRTUserProperties& operator=(const KvRTUserProperties&) = delete;

  KvRTUserProperties* getPrevRuntimeUser() const { return m_prev; }
  void setPrevRuntimeUser(KvRTUserProperties* parent) { m_prev = parent; }
  KvOwningList<KvObjArray>& getNextRuntimeUsers() { return m_next; }
  int getNextCount() const { return m_next.GetSize(); }
  KvRTUserProperties* getNext(int index) const;
  // Deletes every child.
  void removeNextRuntimeUsers();
  // Appends a child and makes this node its parent.
  void addNextRuntimeUser(KvRTUserProperties* child);
  // Takes a child out of the list without deleting it.
  void detachNextRuntimeUser(KvRTUserProperties* child);

  BOOL isUserGroup() const { return m_group; }
  void becomeUserGroup() { m_group = TRUE; }
  void setUserGroup(BOOL group) { m_group = group; }
  BOOL isReassignedUser() const { return m_userType == RT_REASSIGNED; }
  KvRTUserType getUserType() const { return m_userType; }
  BOOL isLeafRTUser() const { return m_next.GetSize() == 0; }
  BOOL isReassignByTracker() const { return m_byTracker; }
  void reassignByTracker(BOOL byTracker) { m_byTracker = byTracker; }

  KvSnapShot* getSnapShot() const { return m_snapshot; }
  KvAlarmNotice* getAlarmNotice() const { return m_alarm; }
  KvRoutingInfo* getRoutingInfo() const { return m_routing; }
  // Each deletes the object held before and keeps the new one (null allowed).
  void setSnapShot(KvSnapShot* snapshot);
  void setAlarmNotice(KvAlarmNotice* alarm);
  void setRoutingInfo(KvRoutingInfo* routing);

  // The root of the tree.
  KvRTUserProperties* getFirstRuntimeUser();
  // A copy of this node and its subtree (through the archive form, the
  // parent link cut), whose parent is set to `newParent` without being added
  // to its children. The caller owns it.
  KvRTUserProperties* deepCopy(KvRTUserProperties* newParent);

  // Role entries and the originator: their display name; a plain user: the
  // group's role (or authored) name and ":" for a group member, then the
  // authored name.
  void getDisplayName(CString& name) const override;
  // The group's authored name when the node is a group member.
  BOOL getGroupName(CString& name) const;
  BOOL isGroupMember() const { return m_prev && m_prev->isUserGroup(); }
  // This node or an ancestor is a group.
  BOOL hasGroupAsAPrevUser() const;
  // For a reassigned user: the nearest ancestor that is not a group.
  KvRTUserProperties* getPrevAssignedUser() const;
  // The first child is a reassigned user.
  BOOL hasReassigned() const;

  // The first child of that address (ignoring case), or equal to the key.
  KvRTUserProperties* getNextRuntimeUser(const char* address) const;
  KvRTUserProperties* findSameNextUser(const KvUserKey& key) const;
  // Depth-first, this node first.
  KvRTUserProperties* getUserWithKeyFromTree(const KvUserKey& key);
  // This node or a descendant has a snapshot, an alarm or routing info.
  BOOL treeHasAnyRuntimeData() const;

  // Depth-first, parents before children: every node, the leaves, the nodes
  // that are not groups.
  void getAllRuntimeUsers(KvObjArray& users);
  void getAllLeafRTUsers(KvObjArray& users);
  void getAllNonGroupUsers(KvObjArray& users);

  // The participant handed the item on: a placeholder whose snapshot is
  // handed on and who has no routing decision.
  void becomeReassignPlaceHolder(short stepIndex);
  void becomeReassignPlaceHolderAt(short stepIndex, CTime now);

  // Merges of an arriving copy's node into this one (see the .cpp).
  void copyAllRuntimeDataToTree(KvRTUserProperties& other, short stepIndex);
  void updateMonitorDataToTree(KvRTUserProperties& other, short stepIndex);
  void addRoutingInfoToTree(KvRTUserProperties& other);
  // Drops snapshot, alarm and routing info here and below.
  void removeAllRuntimeDataFromTree();

  // Record: the participant's record, version, snapshot, alarm, routing
  // info, group flag, user type, tracker flag, the parent (a reference), the
  // children, extension blocks.
  void Serialize(CArchive& ar) override;

 private:
  void mergeChildren(KvRTUserProperties& other, short stepIndex, bool monitor);
  void linkToParent(KvRTUserProperties* parent);

  BOOL m_group = FALSE;
  KvRTUserType m_userType = RT_PARTICIPANT;
  KvSnapShot* m_snapshot = nullptr;
  KvAlarmNotice* m_alarm = nullptr;
  KvRoutingInfo* m_routing = nullptr;
  KvRTUserProperties* m_prev = nullptr;
  KvOwningList<KvObjArray> m_next;
  BOOL m_byTracker = FALSE;
  KvVersionData m_rtVersion;
  KvExtraDataArray m_rtExtra;
};

// A role: a named list of mail users that a step may be addressed to, and
// the role with its kind (personal, shared or system) as role files and
// workflows hold it.
#pragma once

#include "afx/afx.h"
#include "xebase/foundation/KvObjArray.h"
#include "xebase/foundation/KvOwningList.h"

class KvRoleInfo : public CObject {
  DECLARE_SERIAL(KvRoleInfo)

 public:
  KvRoleInfo();
  explicit KvRoleInfo(const char* roleName);
  ~KvRoleInfo() override;

  const CString& getRoleName() const { return m_roleName; }
  void setRoleName(const char* name) { m_roleName = name; }
  CString getDescription() const { return m_description; }
  void setDescription(const char* description) { m_description = description; }

  // The members (KvEMailUserInfo), owned by the role; a member is held once.
  KvOwningList<KvObjArray>* getRoleUserArray() { return &m_members; }
  // Deletes the members and empties the list.
  void deleteUserArray();
  // Deletes the members, then takes the pointers of `members`, which must no
  // longer own them (a pointer listed twice is taken once).
  void setAddressInfo(const CObArray& members);
  // A member's name and address; empty for an index outside the list.
  const CString& getUserName(int index) const;
  const CString& getUserAddress(int index) const;
  // The members' names joined with ";" in list order.
  CString getDisplayAddress() const;

  // Name, description and deep copies of the other role's members.
  KvRoleInfo& operator=(const KvRoleInfo& other);
  virtual BOOL isValid() const { return TRUE; }

  // Record: role name, description, the members in object-array form.
  void Serialize(CArchive& ar) override;

 private:
  CString m_roleName;
  CString m_description;
  KvOwningList<KvObjArray> m_members;
};

class KvWFRoleInfo : public KvRoleInfo {
  DECLARE_SERIAL(KvWFRoleInfo)

 public:
  enum KvRoleType : LONG {
    PERSONAL_ROLE = 1,
    SHARED_ROLE = 2,
    SYSTEM_ROLE = 3,
  };

  KvWFRoleInfo();
  KvWFRoleInfo(const char* roleName, KvRoleType roleType);
  // Name, description and deep copies of the members of `role`.
  KvWFRoleInfo(const KvRoleInfo& role, KvRoleType roleType);
  ~KvWFRoleInfo() override;

  BOOL isSystemRole() const { return m_roleType == SYSTEM_ROLE; }
  KvRoleType getRoleType() const { return m_roleType; }

  KvWFRoleInfo& operator=(const KvWFRoleInfo& other);

  // Record: the role's record, then the role type as a 32-bit word.
  void Serialize(CArchive& ar) override;

 private:
  KvRoleType m_roleType = PERSONAL_ROLE;
};

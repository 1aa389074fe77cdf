// A step's participant as the author wrote it: the key, the name shown, the
// role it came from, the kind of entry and the mail flags.
#pragma once

#include "xebase/model/KvRoleInfo.h"
#include "xebase/model/KvUserKey.h"

class KvUserProperties : public KvUserKey {
  DECLARE_SERIAL(KvUserProperties)

 public:
  static constexpr WORD CLASS_VERSION = 2;
  // The role name of the originator entry.
  static constexpr UINT IDS_ORIGINATOR = 10045;

  enum UserPropType : LONG {
    USER_PROP = 0,
    PERSONAL_ROLE_PROP = 1,
    SHARED_ROLE_PROP = 2,
    ORIGINATOR_PROP = 3,
  };

  KvUserProperties();
  // A role's member: role type 3 makes the originator entry (its role name
  // is the originator's text), 1 and 2 the role entries, others a user.
  KvUserProperties(const char* roleName, const char* authoredName, const char* address,
                   LONG userIndex, KvWFRoleInfo::KvRoleType roleType);
  KvUserProperties(const char* authoredName, const char* address, LONG userIndex);
  KvUserProperties(const char* authoredName, const char* address, UserPropType type);
  KvUserProperties(const char* roleName, UserPropType type);
  KvUserProperties(const char* roleName, KvWFRoleInfo::KvRoleType roleType);
  KvUserProperties(const KvUserProperties& other);
  ~KvUserProperties() override;

  const CString& getAuthoredName() const { return m_authoredName; }
  void setAuthoredName(const char* name) { m_authoredName = name; }
  const CString& getRoleName() const { return m_roleName; }
  UserPropType getUserPropType() const { return m_propType; }
  void setUserPropType(UserPropType type) { m_propType = type; }
  WORD getMailFlags() const { return m_mailFlags; }
  void setMailFlags(WORD flags) { m_mailFlags = flags; }

  BOOL isOriginator() const { return m_propType == ORIGINATOR_PROP; }
  BOOL isPersonalRole() const { return m_propType == PERSONAL_ROLE_PROP; }
  BOOL isSharedRole() const { return m_propType == SHARED_ROLE_PROP; }
  BOOL isRoleProp() const {
    return m_propType == PERSONAL_ROLE_PROP || m_propType == SHARED_ROLE_PROP ||
           m_propType == ORIGINATOR_PROP;
  }

  // The role name, ":" when there is one, then the authored name.
  virtual void getDisplayName(CString& name) const;

  KvUserProperties& operator=(const KvUserProperties& other);

  // Record: the key's record, own version, authored name, role name, type,
  // mail flags (from version 2), extension blocks.
  void Serialize(CArchive& ar) override;

  static UserPropType propTypeOf(KvWFRoleInfo::KvRoleType roleType);

 private:
  // Type 3 entries are named by the originator's text.
  void setType(UserPropType type);

  CString m_authoredName;
  CString m_roleName;
  UserPropType m_propType = USER_PROP;
  WORD m_mailFlags = 0;
  KvVersionData m_propVersion;
  KvExtraDataArray m_propExtra;
};

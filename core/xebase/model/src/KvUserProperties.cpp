/*
 * Describes one entry of a participant list, which is a user, a role or the originator, on top of
 * the address and index kept by KvUserKey. Constructors that are given a type go through setType,
 * so that an originator entry also gets its role name. Copying and archiving handle the base part
 * first and then the fields added here.
 */
#include "xebase/model/KvUserProperties.h"

#include "xebase/model/KvEMailUserInfo.h"
#include "xebase/foundation/KvModelArchive.h"
#include "xebase/foundation/KvXebaseStr.h"

IMPLEMENT_SERIAL(KvUserProperties, KvUserKey, 1)

KvUserProperties::KvUserProperties() : m_propVersion(CLASS_VERSION) {}

KvUserProperties::KvUserProperties(const char* roleName, const char* authoredName,
                                   const char* address, LONG userIndex,
                                   KvWFRoleInfo::KvRoleType roleType)
    : KvUserKey(address, userIndex),
      m_authoredName(authoredName),
      m_roleName(roleName),
      m_propVersion(CLASS_VERSION) {
  // Runs after the members are initialized, so for a system role the originator's name replaces
  // the role name passed in.
  setType(propTypeOf(roleType));
}

KvUserProperties::KvUserProperties(const char* authoredName, const char* address,
                                   LONG userIndex)
    : KvUserKey(address, userIndex), m_authoredName(authoredName), m_propVersion(CLASS_VERSION) {}

KvUserProperties::KvUserProperties(const char* authoredName, const char* address,
                                   UserPropType type)
    : KvUserKey(address), m_authoredName(authoredName), m_propVersion(CLASS_VERSION) {
  setType(type);
}

KvUserProperties::KvUserProperties(const char* roleName, UserPropType type)
    : m_roleName(roleName), m_propVersion(CLASS_VERSION) {
  setType(type);
}

KvUserProperties::KvUserProperties(const char* roleName, KvWFRoleInfo::KvRoleType roleType)
    : m_roleName(roleName), m_propVersion(CLASS_VERSION) {
  setType(propTypeOf(roleType));
}

KvUserProperties::KvUserProperties(const KvUserProperties& other)
    : KvUserKey(other), m_propVersion(CLASS_VERSION) {
  *this = other;
}

KvUserProperties::~KvUserProperties() = default;

KvUserProperties::UserPropType KvUserProperties::propTypeOf(KvWFRoleInfo::KvRoleType roleType) {
  switch (roleType) {
    case KvWFRoleInfo::PERSONAL_ROLE: return PERSONAL_ROLE_PROP;
    case KvWFRoleInfo::SHARED_ROLE: return SHARED_ROLE_PROP;
    // The system role becomes the originator entry, and any role type not listed here falls back
    // to a plain user.
    case KvWFRoleInfo::SYSTEM_ROLE: return ORIGINATOR_PROP;
    default: return USER_PROP;
  }
}

void KvUserProperties::setType(UserPropType type) {
  m_propType = type;
  // The originator's role name comes from the string resources and not from the caller.
  if (type == ORIGINATOR_PROP) KvXebaseStr::getString(m_roleName, IDS_ORIGINATOR);
}

// The role Clerks with the name Ann gives "Clerks:Ann". A role without a name gives "Clerks:", and
// a user without a role just "Ann".
void KvUserProperties::getDisplayName(CString& name) const {
  name = m_roleName;
  if (!m_roleName.IsEmpty()) name += ":";
  name += m_authoredName;
}

KvUserProperties& KvUserProperties::operator=(const KvUserProperties& other) {
  KvUserKey::operator=(other);
  m_authoredName = other.m_authoredName;
  m_roleName = other.m_roleName;
  m_propType = other.m_propType;
  // Neither the version nor the extra blocks are copied.
  m_mailFlags = other.m_mailFlags;
  return *this;
}

void KvUserProperties::Serialize(CArchive& ar) {
  KvUserKey::Serialize(ar);
  if (ar.IsStoring()) {
    m_propVersion.Serialize(ar);
    ar << m_authoredName << m_roleName << static_cast<LONG>(m_propType);
    KvEMailUserInfo::archiveMailFlags(ar, m_mailFlags);
    m_propExtra.archive(ar);
    return;
  }
  WORD stored = kvLoadVersion(ar, m_propVersion);
  LONG type = USER_PROP;
  ar >> m_authoredName >> m_roleName >> type;
  m_propType = static_cast<UserPropType>(type);
  // Data stored under an older version has no mail flags to read, so they are cleared first and
  // stay 0 in that case.
  m_mailFlags = 0;
  if (stored >= CLASS_VERSION) KvEMailUserInfo::archiveMailFlags(ar, m_mailFlags);
  kvLoadExtraBlocks(ar, m_propVersion, stored, CLASS_VERSION, m_propExtra);
}

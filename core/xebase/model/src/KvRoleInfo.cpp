/*
 * Holds a role as a name, a description and a list of mail users, and a workflow variant that adds
 * a role type. A role owns its members: assignment copies them deeply, and the old ones are
 * cleared before new ones are set or loaded. Readers go through memberAt, so a bad index gives an
 * empty text.
 */
#include "xebase/model/KvRoleInfo.h"

#include "xebase/model/KvEMailUserInfo.h"
#include "xebase/foundation/KvModelArchive.h"
#include "xebase/foundation/KvUtil.h"

IMPLEMENT_SERIAL(KvRoleInfo, CObject, 0)
IMPLEMENT_SERIAL(KvWFRoleInfo, KvRoleInfo, 0)

namespace {

const KvEMailUserInfo* memberAt(const KvObjArray& members, int index) {
  if (!members.indexIsValid(index)) return nullptr;
  const CObject* member = members.GetAt(index);
  if (!member || !member->IsKindOf(RUNTIME_CLASS(KvEMailUserInfo))) return nullptr;
  return static_cast<const KvEMailUserInfo*>(member);
}

// The getters return references, so the empty text has to outlive the call.
const CString& noText() {
  static const CString empty;
  return empty;
}

}  // namespace

// ---- KvRoleInfo

KvRoleInfo::KvRoleInfo() = default;

KvRoleInfo::KvRoleInfo(const char* roleName) : m_roleName(roleName) {}

KvRoleInfo::~KvRoleInfo() { deleteUserArray(); }

void KvRoleInfo::deleteUserArray() { m_members.cleanAll(); }

// The pointers themselves are taken over, not copies. Passing the role's own list must change
// nothing, since clearing it first would leave nothing to append.
void KvRoleInfo::setAddressInfo(const CObArray& members) {
  if (&members == &m_members) return;
  deleteUserArray();
  m_members.Append(members);
}

const CString& KvRoleInfo::getUserName(int index) const {
  const KvEMailUserInfo* member = memberAt(m_members, index);
  return member ? member->getName() : noText();
}

const CString& KvRoleInfo::getUserAddress(int index) const {
  const KvEMailUserInfo* member = memberAt(m_members, index);
  return member ? member->getEmailAddress() : noText();
}

// Members named A, B and C give "A;B;C"; an element that is not a mail user leaves its place
// empty, as in "A;;C".
CString KvRoleInfo::getDisplayAddress() const {
  CString names;
  for (int i = 0; i < m_members.GetSize(); ++i) {
    if (i > 0) names += ";";
    names += getUserName(i);
  }
  return names;
}

KvRoleInfo& KvRoleInfo::operator=(const KvRoleInfo& other) {
  if (&other == this) return *this;
  m_roleName = other.m_roleName;
  m_description = other.m_description;
  deleteUserArray();
  // Sharing the pointers would leave two roles owning the same members.
  for (int i = 0; i < other.m_members.GetSize(); ++i)
    m_members.Add(deepCopy(other.m_members.GetAt(i)));
  return *this;
}

void KvRoleInfo::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_roleName << m_description;
    m_members.Serialize(ar);
  } else {
    ar >> m_roleName >> m_description;
    deleteUserArray();
    kvLoadOwnedArray(ar, m_members, RUNTIME_CLASS(KvEMailUserInfo), false);
  }
}

// ---- KvWFRoleInfo

KvWFRoleInfo::KvWFRoleInfo() = default;

KvWFRoleInfo::KvWFRoleInfo(const char* roleName, KvRoleType roleType)
    : KvRoleInfo(roleName), m_roleType(roleType) {}

KvWFRoleInfo::KvWFRoleInfo(const KvRoleInfo& role, KvRoleType roleType) : m_roleType(roleType) {
  KvRoleInfo::operator=(role);
}

KvWFRoleInfo::~KvWFRoleInfo() = default;

KvWFRoleInfo& KvWFRoleInfo::operator=(const KvWFRoleInfo& other) {
  KvRoleInfo::operator=(other);
  m_roleType = other.m_roleType;
  return *this;
}

// The base part comes first and the type follows as a LONG; loading must read in the same order.
void KvWFRoleInfo::Serialize(CArchive& ar) {
  KvRoleInfo::Serialize(ar);
  if (ar.IsStoring()) {
    ar << static_cast<LONG>(m_roleType);
  } else {
    LONG type = 0;
    ar >> type;
    m_roleType = static_cast<KvRoleType>(type);
  }
}

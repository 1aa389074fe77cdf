/*
 * Identifies a user by mail address, index and a reassignment placeholder flag. Addresses are
 * compared without regard to case, and the upper-case form serves where a plain string key is
 * needed.
 */
#include "xebase/model/KvUserKey.h"

#include "xebase/foundation/KvModelArchive.h"

IMPLEMENT_SERIAL(KvUserKey, CObject, 1)

KvUserKey::KvUserKey() : m_version(CLASS_VERSION) {}

KvUserKey::KvUserKey(const char* address) : m_address(address), m_version(CLASS_VERSION) {}

KvUserKey::KvUserKey(const char* address, LONG userIndex)
    : m_address(address), m_userIndex(userIndex), m_version(CLASS_VERSION) {}

KvUserKey::KvUserKey(const KvUserKey& other) : CObject(), m_version(CLASS_VERSION) {
  *this = other;
}

KvUserKey::~KvUserKey() = default;

CString KvUserKey::getEmailAddressKey() const {
  CString key = m_address;
  key.MakeUpper();
  return key;
}

BOOL KvUserKey::isSameEmailAddress(const char* address) const {
  return m_address.CompareNoCase(address) == 0;
}

BOOL KvUserKey::isEqual(const KvUserKey& other) const {
  // The placeholder is compared as a truth value, so 1 and 2 count as equal while 0 and 1 do not.
  return m_userIndex == other.m_userIndex && isSameEmailAddress(other.m_address) &&
         (m_reassignPlaceHolder != 0) == (other.m_reassignPlaceHolder != 0);
}

// The version and the extra blocks stay those of the target object.
KvUserKey& KvUserKey::operator=(const KvUserKey& other) {
  m_address = other.m_address;
  m_userIndex = other.m_userIndex;
  m_reassignPlaceHolder = other.m_reassignPlaceHolder;
  return *this;
}

void KvUserKey::Serialize(CArchive& ar) {
  kvSerializeFramed(
      ar, m_version, m_extra, CLASS_VERSION,
      [&] {
        ar << m_address << m_userIndex << m_reassignPlaceHolder;
      },
      [&](WORD) {
        // The fields must be read in the order in which they are written above.
        ar >> m_address >> m_userIndex >> m_reassignPlaceHolder;
      });
}

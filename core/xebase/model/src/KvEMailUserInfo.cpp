/*
 * Keeps a mail user's name, address and flags, and brings prefixed addresses into one dotted form.
 * Both setEmailAddress and loading pass the address through normalizeAddress, so an archive
 * holding the prefixed form is converted as it is read.
 */
#include "xebase/model/KvEMailUserInfo.h"

#include <cstring>

#include "support/xecommon.h"

IMPLEMENT_SERIAL(KvEMailUserInfo, CObject, 0)

KvEMailUserInfo::KvEMailUserInfo() = default;

KvEMailUserInfo::KvEMailUserInfo(const char* name, const char* address, WORD mailFlags)
    : m_name(name), m_mailFlags(mailFlags) {
  setEmailAddress(address);
}

KvEMailUserInfo::~KvEMailUserInfo() = default;

void KvEMailUserInfo::setEmailAddress(const char* address) {
  m_address = address;
  normalizeAddress(m_address);
}

void KvEMailUserInfo::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_address << m_name;
    archiveMailFlags(ar, m_mailFlags);
  } else {
    ar >> m_address >> m_name;
    archiveMailFlags(ar, m_mailFlags);
    normalizeAddress(m_address);
  }
}

void KvEMailUserInfo::archiveMailFlags(CArchive& ar, WORD& flags) {
  if (ar.IsStoring()) {
    flags ^= KV_MAIL_STORE_TOGGLE;
    // The cast through short extends the sign: 0x8000 is written as -32768, and the 0xFFFF mask on
    // loading gives 0x8000 back.
    ar << static_cast<LONG>(static_cast<short>(flags));
  } else {
    LONG word = 0;
    ar >> word;
    flags = static_cast<WORD>(word & 0xFFFF);
  }
}

void KvEMailUserInfo::normalizeAddress(CString& address) {
  const size_t prefixLength = std::strlen(QUILLPOST_PREFIX);
  // The match is case-sensitive, and other addresses stay unchanged. After the prefix, "ann@sales"
  // becomes "sales.ann"; without an '@' the rest is kept as it is.
  if (std::strncmp(address, QUILLPOST_PREFIX, prefixLength) != 0) return;
  writeDebugLog(DBG_TRACE, "userinfo:normalizeQPAddress BEFORE %s",
                static_cast<const char*>(address));
  CString rest = address.Mid(static_cast<int>(prefixLength));
  int at = rest.Find('@');
  if (at < 0)
    address = rest;
  else
    address = rest.Mid(at + 1) + "." + rest.Left(at);
  writeDebugLog(DBG_TRACE, "userinfo:normalizeQPAddress AFTER %s",
                static_cast<const char*>(address));
}

// A mail user as a mail system hands it back (address book, name resolution,
// the current user) and as role files store it: name, address and the mail
// flags.
#pragma once

#include "afx/afx.h"

// Mail flags of a mail user. Bit 0x01 has no meaning of its own: every store
// of a record that carries the flags inverts it (see archiveMailFlags).
enum : WORD {
  KV_MAIL_STORE_TOGGLE = 0x01,
  KV_MAIL_GROUP = 0x02,        // a distribution list
  KV_MAIL_EXTERNAL_PO = 0x04,  // on an external post office
  KV_MAIL_SMTP = 0x08,         // an SMTP address
  KV_MAIL_EXCHANGE = 0x10,     // an Exchange address
  KV_MAIL_QUILLPOST = 0x20,    // a QuillPost address
};

class KvEMailUserInfo : public CObject {
  DECLARE_SERIAL(KvEMailUserInfo)

 public:
  // The prefix of QuillPost addresses that normalisation rewrites.
  static constexpr const char* QUILLPOST_PREFIX = "ZQP:";

  KvEMailUserInfo();
  // The address is normalised.
  KvEMailUserInfo(const char* name, const char* address, WORD mailFlags);
  ~KvEMailUserInfo() override;

  const CString& getName() const { return m_name; }
  void setName(const char* name) { m_name = name; }
  const CString& getDisplayName() const { return m_displayName; }
  void setDisplayName(const char* name) { m_displayName = name; }
  const CString& getEmailAddress() const { return m_address; }
  // Sets and normalises the address.
  void setEmailAddress(const char* address);

  WORD getMailFlags() const { return m_mailFlags; }
  void setMailFlags(WORD flags) { m_mailFlags = flags; }
  // Each test answers its bit (nonzero when set); each setter sets it.
  WORD isGroup() const { return m_mailFlags & KV_MAIL_GROUP; }
  WORD isExternalPO() const { return m_mailFlags & KV_MAIL_EXTERNAL_PO; }
  WORD isSMTPAddress() const { return m_mailFlags & KV_MAIL_SMTP; }
  WORD isExchangeAddress() const { return m_mailFlags & KV_MAIL_EXCHANGE; }
  WORD isQuillPostAddress() const { return m_mailFlags & KV_MAIL_QUILLPOST; }
  void setIsGroup() { m_mailFlags |= KV_MAIL_GROUP; }
  void setIsExternalPO() { m_mailFlags |= KV_MAIL_EXTERNAL_PO; }
  void setIsSMTP() { m_mailFlags |= KV_MAIL_SMTP; }
  void setIsExchangeAddress() { m_mailFlags |= KV_MAIL_EXCHANGE; }
  void setIsQuillPostAddress() { m_mailFlags |= KV_MAIL_QUILLPOST; }

  // Record: address, name, the flags as one 32-bit word. The display name
  // is not stored.
  void Serialize(CArchive& ar) override;

  // The flags word of every record that carries mail flags: storing inverts
  // bit 0x01 in the object and writes the 16-bit value sign-extended;
  // loading takes the low 16 bits as they stand.
  static void archiveMailFlags(CArchive& ar, WORD& flags);
  // A QuillPost address "ZQP:user@domain" becomes "domain.user", and
  // "ZQP:name" becomes "name"; other addresses stay as they are.
  static void normalizeAddress(CString& address);

 private:
  CString m_name;
  CString m_displayName;
  CString m_address;
  WORD m_mailFlags = 0;
};

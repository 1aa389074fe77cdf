// A participant of a workflow: mail address, number within the workflow and
// whether the key stands for a participant still to be named by a
// reassignment. Keys the instance records; steps hold KvUserProperties.
#pragma once

#include "afx/afx.h"
#include "xebase/foundation/KvArchVersion.h"

class KvUserKey : public CObject {
  DECLARE_SERIAL(KvUserKey)

 public:
  static constexpr WORD CLASS_VERSION = 1;

  KvUserKey();
  explicit KvUserKey(const char* address);
  KvUserKey(const char* address, LONG userIndex);
  KvUserKey(const KvUserKey& other);
  ~KvUserKey() override;

  const CString& getEmailAddress() const { return m_address; }
  void setEmailAddress(const char* address) { m_address = address; }
  // The address in upper case: the form dictionaries are keyed by.
  CString getEmailAddressKey() const;
  // The address equals the text, ignoring case.
  BOOL isSameEmailAddress(const char* address) const;

  LONG getUserIndex() const { return m_userIndex; }
  void setUserIndex(LONG index) { m_userIndex = index; }
  // A definition's participant becomes an instance's.
  void asRuntimeObject(LONG index) { m_userIndex = index; }

  BOOL isReassignPlaceHolder() const { return m_reassignPlaceHolder; }
  void setReassignPlaceHolder(BOOL placeHolder) { m_reassignPlaceHolder = placeHolder; }

  // Same index, same address ignoring case, same placeholder flag.
  virtual BOOL isEqual(const KvUserKey& other) const;

  // Copies address, index and placeholder flag; the version record and the
  // extension blocks stay.
  KvUserKey& operator=(const KvUserKey& other);

  // Record: version, address, index, placeholder flag, extension blocks.
  void Serialize(CArchive& ar) override;

 private:
  BOOL m_reassignPlaceHolder = FALSE;
  CString m_address;
  LONG m_userIndex = 0;
  KvVersionData m_version;
  KvExtraDataArray m_extra;
};

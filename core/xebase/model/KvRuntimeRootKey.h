// The key of a workflow instance held on this desktop: which workflow process
// it belongs to (the sender's name and the moment it was sent), at which step
// this copy stands and which participant holds it. The key is stored in the
// instance, indexes the local databases and is handed between programs as
// text ("name\id\step\address\index\placeholder", numbers in hex).
#pragma once

#include "afx/afx.h"
#include "xebase/foundation/KvArchVersion.h"
#include "xebase/model/KvUserKey.h"

class KvRuntimeRootKey : public CObject {
  DECLARE_SERIAL(KvRuntimeRootKey)

 public:
  static constexpr WORD CLASS_VERSION = 1;

  // Empty name, id 0, step 0, empty user key.
  KvRuntimeRootKey();
  // Parses a text key; a malformed text leaves the defaults in its fields.
  explicit KvRuntimeRootKey(const char* keyText);
  // The workflow id is the current time in seconds.
  KvRuntimeRootKey(const CString& name, short stepIndex, const KvUserKey& userKey);
  KvRuntimeRootKey(const KvRuntimeRootKey& other);
  ~KvRuntimeRootKey() override;

  // Workflow id, name, step index and user key (not the extension blocks).
  KvRuntimeRootKey& operator=(const KvRuntimeRootKey& other);

  void setName(const char* name) { m_name = name; }
  const CString& getName() const { return m_name; }
  void setTaskwayID(LONG id) { m_taskwayId = id; }
  LONG getTaskwayID() const { return m_taskwayId; }
  void setStepIndex(short index) { m_stepIndex = index; }
  short getStepIndex() const { return m_stepIndex; }
  KvUserKey& getUserKey() { return m_userKey; }
  const KvUserKey& getUserKey() const { return m_userKey; }

  // The text form.
  virtual void getKeyString(CString& text) const;
  // A new key from its text form: a KvODMAKey for the ODMA form, else a
  // KvRuntimeRootKey. The caller deletes it.
  static KvRuntimeRootKey* getKeyFromKeyStr(const char* keyText);

  // Same process, step and participant; names compared ignoring case.
  BOOL isEqual(const KvRuntimeRootKey& other) const;
  // Same workflow process: the id and the name (ignoring case).
  BOOL isFromSameTwayProcess(const KvRuntimeRootKey& other) const;

  // Record: version, the user key's record, id, name, step index (a
  // sign-extended word), extension blocks.
  void Serialize(CArchive& ar) override;

 protected:
  // Reads the fields from a text key (see the class comment).
  void populateKeyData(const char* keyText);
  // The text form without any prefix.
  void formatKey(CString& text) const;

 private:
  CString m_name;
  LONG m_taskwayId = 0;
  short m_stepIndex = 0;
  KvUserKey m_userKey;
  KvVersionData m_version;
  KvExtraDataArray m_extra;
};

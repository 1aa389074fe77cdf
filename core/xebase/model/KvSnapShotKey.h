// Names one participant's snapshot: the step and the participant's key.
#pragma once

#include "afx/afx.h"
#include "xebase/foundation/KvArchVersion.h"
#include "xebase/model/KvUserKey.h"

class KvRuntimeRootKey;

class KvSnapShotKey : public CObject {
  DECLARE_SERIAL(KvSnapShotKey)

 public:
  static constexpr WORD CLASS_VERSION = 1;

  KvSnapShotKey();
  KvSnapShotKey(short stepIndex, const KvUserKey& userKey);
  explicit KvSnapShotKey(const KvRuntimeRootKey& key);
  KvSnapShotKey(const KvSnapShotKey& other);
  ~KvSnapShotKey() override;

  // Step index and user key only.
  KvSnapShotKey& operator=(const KvSnapShotKey& other);
  KvSnapShotKey& operator=(const KvRuntimeRootKey& key);

  short getStepIndex() const { return m_stepIndex; }
  void setStepIndex(short index) { m_stepIndex = index; }
  KvUserKey& getUserKey() { return m_userKey; }
  const KvUserKey& getUserKey() const { return m_userKey; }

  // Same step, equal user keys.
  BOOL isEqual(const KvSnapShotKey& other) const;

  // Record: version, the user key's record, step index (a sign-extended
  // word), extension blocks.
  void Serialize(CArchive& ar) override;

 private:
  short m_stepIndex = 0;
  KvUserKey m_userKey;
  KvVersionData m_version;
  KvExtraDataArray m_extra;
};

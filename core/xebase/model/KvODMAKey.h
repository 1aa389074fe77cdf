// The key of a workflow kept as a document of a document-management system:
// the instance key whose text form is an ODMA document id (the prefix of
// string 8025, then the instance key's text).
#pragma once

#include "xebase/model/KvRuntimeRootKey.h"

class KvODMAKey : public KvRuntimeRootKey {
  DECLARE_SERIAL(KvODMAKey)

 public:
  static constexpr WORD CLASS_VERSION = 1;
  // "::ODMAWF\Korvane\"
  static constexpr UINT IDS_ODMA_PREFIX = 8025;

  KvODMAKey();
  // Skips as many characters as the prefix has, then parses the rest.
  explicit KvODMAKey(const char* keyText);
  KvODMAKey(const CString& name, short stepIndex, const KvUserKey& userKey);
  KvODMAKey(const KvODMAKey& other);
  ~KvODMAKey() override;
  using KvRuntimeRootKey::operator=;

  // The prefix, then the instance key's text.
  void getKeyString(CString& text) const override;
  // The text begins with the prefix, ignoring case.
  static BOOL isODMAKeyStr(const char* keyText);

  // Record: the instance key's record, then its own version and extension
  // blocks.
  void Serialize(CArchive& ar) override;

 private:
  KvVersionData m_version;
  KvExtraDataArray m_extra;
};

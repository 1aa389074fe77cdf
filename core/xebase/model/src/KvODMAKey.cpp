/*
 * Turns a runtime root key into text with a string-table prefix in front, and back again.
 * getKeyString writes the prefix, the text constructor skips it, and isODMAKeyStr tells whether a
 * text starts with it, so callers should ask that before parsing.
 */
#include "xebase/model/KvODMAKey.h"

#include <cstring>

#include "xebase/foundation/KvModelArchive.h"
#include "xebase/foundation/KvXebaseStr.h"

IMPLEMENT_SERIAL(KvODMAKey, KvRuntimeRootKey, 1)

namespace {

CString prefix() {
  CString text;
  KvXebaseStr::getString(text, KvODMAKey::IDS_ODMA_PREFIX);
  return text;
}

}  // namespace

KvODMAKey::KvODMAKey() : m_version(CLASS_VERSION) {}

KvODMAKey::KvODMAKey(const char* keyText) : m_version(CLASS_VERSION) {
  // The prefix is skipped by its length, not compared.
  size_t skip = static_cast<size_t>(prefix().GetLength());
  size_t length = keyText ? std::strlen(keyText) : 0;
  // The length test keeps the pointer inside the text: with a prefix of 5 characters and a text of
  // 3, an empty key is parsed.
  populateKeyData(skip <= length ? keyText + skip : "");
}

KvODMAKey::KvODMAKey(const CString& name, short stepIndex, const KvUserKey& userKey)
    : KvRuntimeRootKey(name, stepIndex, userKey), m_version(CLASS_VERSION) {}

KvODMAKey::KvODMAKey(const KvODMAKey& other) : KvRuntimeRootKey(other), m_version(CLASS_VERSION) {}

KvODMAKey::~KvODMAKey() = default;

void KvODMAKey::getKeyString(CString& text) const {
  CString key;
  formatKey(key);
  text = prefix() + key;
}

BOOL KvODMAKey::isODMAKeyStr(const char* keyText) {
  CString start = prefix();
  // An empty prefix would match every text, so it counts as no match.
  if (!keyText || start.IsEmpty()) return FALSE;
  size_t length = static_cast<size_t>(start.GetLength());
  if (std::strlen(keyText) < length) return FALSE;
  return CString(keyText, static_cast<int>(length)).CompareNoCase(start) == 0;
}

void KvODMAKey::Serialize(CArchive& ar) {
  KvRuntimeRootKey::Serialize(ar);
  if (ar.IsStoring()) {
    m_version.Serialize(ar);
    m_extra.archive(ar);
    return;
  }
  WORD stored = kvLoadVersion(ar, m_version);
  kvLoadExtraBlocks(ar, m_version, stored, CLASS_VERSION, m_extra);
}

#include "xebase/model/KvRuntimeRootKey.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "xebase/foundation/KvModelArchive.h"
#include "xebase/model/KvODMAKey.h"

IMPLEMENT_SERIAL(KvRuntimeRootKey, CObject, 1)

namespace {

// A number of the text key: a signed 32-bit hexadecimal number (leading
// blanks, a sign and a "0x" accepted, stopping at the first character that is
// no digit), held within the 32-bit range.
LONG readHexField(const std::string& segment) {
  long long value = std::strtoll(segment.c_str(), nullptr, 16);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<LONG>(value);
}

// Walks the separators of a text key one field at a time.
class KeyFields {
 public:
  explicit KeyFields(const char* text) : m_text(text ? text : "") {}

  // The next field up to a backslash; false (and nothing consumed) when no
  // backslash follows.
  bool next(std::string& field) {
    size_t separator = m_text.find('\\', m_start);
    if (separator == std::string::npos) return false;
    field = m_text.substr(m_start, separator - m_start);
    m_start = separator + 1;
    return true;
  }
  // Everything from the current position on.
  std::string rest() const { return m_text.substr(m_start); }

 private:
  std::string m_text;
  size_t m_start = 0;
};

}  // namespace

KvRuntimeRootKey::KvRuntimeRootKey() : m_version(CLASS_VERSION) {}

KvRuntimeRootKey::KvRuntimeRootKey(const char* keyText) : m_version(CLASS_VERSION) {
  populateKeyData(keyText);
}

KvRuntimeRootKey::KvRuntimeRootKey(const CString& name, short stepIndex, const KvUserKey& userKey)
    : m_name(name),
      m_taskwayId(static_cast<LONG>(CTime::GetCurrentTime().GetTime())),
      m_stepIndex(stepIndex),
      m_userKey(userKey),
      m_version(CLASS_VERSION) {}

KvRuntimeRootKey::KvRuntimeRootKey(const KvRuntimeRootKey& other)
    : CObject(), m_version(CLASS_VERSION) {
  *this = other;
}

KvRuntimeRootKey::~KvRuntimeRootKey() = default;

KvRuntimeRootKey& KvRuntimeRootKey::operator=(const KvRuntimeRootKey& other) {
  m_taskwayId = other.m_taskwayId;
  m_name = other.m_name;
  m_stepIndex = other.m_stepIndex;
  m_userKey = other.m_userKey;
  return *this;
}

void KvRuntimeRootKey::populateKeyData(const char* keyText) {
  KeyFields fields(keyText);
  std::string field;
  if (fields.next(field) && !field.empty()) m_name = field.c_str();
  m_taskwayId = 0;
  if (fields.next(field) && !field.empty()) m_taskwayId = readHexField(field);
  m_stepIndex = 0;
  if (fields.next(field) && !field.empty())
    m_stepIndex = static_cast<short>(readHexField(field) & 0xFFFF);
  if (fields.next(field) && !field.empty()) m_userKey.setEmailAddress(field.c_str());
  if (fields.next(field) && !field.empty()) m_userKey.setUserIndex(readHexField(field));
  m_userKey.setReassignPlaceHolder(readHexField(fields.rest()) == 1);
}

void KvRuntimeRootKey::formatKey(CString& text) const {
  // Built without a fixed buffer: a long name or address makes a long key,
  // never a cut or overrun one.
  CString numbers;
  numbers.Format("\\%x\\%x\\", static_cast<unsigned>(m_taskwayId),
                 static_cast<unsigned>(static_cast<LONG>(m_stepIndex)));
  CString tail;
  tail.Format("\\%x\\%x", static_cast<unsigned>(m_userKey.getUserIndex()),
              m_userKey.isReassignPlaceHolder() ? 1u : 0u);
  text = m_name + numbers + m_userKey.getEmailAddress() + tail;
}

void KvRuntimeRootKey::getKeyString(CString& text) const { formatKey(text); }

KvRuntimeRootKey* KvRuntimeRootKey::getKeyFromKeyStr(const char* keyText) {
  if (KvODMAKey::isODMAKeyStr(keyText)) return new KvODMAKey(keyText);
  return new KvRuntimeRootKey(keyText);
}

BOOL KvRuntimeRootKey::isEqual(const KvRuntimeRootKey& other) const {
  return m_taskwayId == other.m_taskwayId && m_stepIndex == other.m_stepIndex &&
         m_userKey.isEqual(other.m_userKey) && m_name.CompareNoCase(other.m_name) == 0;
}

BOOL KvRuntimeRootKey::isFromSameTwayProcess(const KvRuntimeRootKey& other) const {
  return m_taskwayId == other.m_taskwayId && m_name.CompareNoCase(other.m_name) == 0;
}

void KvRuntimeRootKey::Serialize(CArchive& ar) {
  kvSerializeFramed(
      ar, m_version, m_extra, CLASS_VERSION,
      [&] {
        m_userKey.Serialize(ar);
        ar << m_taskwayId << m_name << static_cast<LONG>(m_stepIndex);
      },
      [&](WORD) {
        m_userKey.Serialize(ar);
        LONG step = 0;
        ar >> m_taskwayId >> m_name >> step;
        m_stepIndex = static_cast<short>(step);
      });
}

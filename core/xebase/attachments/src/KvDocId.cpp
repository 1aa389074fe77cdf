/*
 * Holds a document id as a location type and a byte string, and converts it to and from a text
 * form, a byte block and the archive. The first two carry the type by its name in the language
 * library, through domainToStr and strToDomain; the archive carries its number. Both readers,
 * newFromString and newFromBytes, end in newFromData, which makes a KvOdmaDocId. storeInternal
 * runs before the fields are read for copying, comparing or writing text and bytes.
 */
#include "xebase/attachments/KvDocId.h"

#include <cstring>

#include "odma/KvOdmaDocId.h"
#include "xebase/foundation/KvHexBuffer.h"
#include "xebase/foundation/KvModelArchive.h"
#include "xebase/foundation/KvXebaseStr.h"

IMPLEMENT_SERIAL(KvDocId, KvBaseId, 1)

namespace {

// The type names in the language library, by location type; the table ends
// at type 0.
struct TypeName {
  KVLOCTYPE type;
  UINT stringId;
} const kTypeNames[] = {{KVLOC_FILESYS, 18601}, {KVLOC_ODMA, 18602}, {KVLOC_NONE, 0}};

}  // namespace

KvDocId::KvDocId() : m_version(CLASS_VERSION) {}

KvDocId::KvDocId(KVLOCTYPE type, const CString& docString)
    : m_locType(type), m_docString(docString), m_version(CLASS_VERSION) {}

KvDocId::KvDocId(const KvDocId& other) : KvBaseId(other), m_version(CLASS_VERSION) { doCopy(other); }

KvDocId::~KvDocId() = default;

KvDocId& KvDocId::operator=(const KvDocId& other) {
  if (this != &other) doCopy(other);
  return *this;
}

// The target keeps its own version and extension blocks; just the type and the string are taken
// over.
void KvDocId::doCopy(const KvDocId& other) {
  other.storeInternal();
  m_locType = other.m_locType;
  m_docString = other.m_docString;
}

BOOL KvDocId::operator==(const KvDocId& other) const {
  storeInternal();
  other.storeInternal();
  // Equal lengths are established first, so memcmp stays inside both strings; bytes after an
  // embedded zero count too.
  return m_locType == other.m_locType && m_docString.GetLength() == other.m_docString.GetLength() &&
         std::memcmp(static_cast<const char*>(m_docString), static_cast<const char*>(other.m_docString),
                     m_docString.GetLength()) == 0;
}

CString KvDocId::toString() {
  storeInternal();
  KvHexBuffer bytes(reinterpret_cast<const BYTE*>(static_cast<const char*>(m_docString)),
                    static_cast<DWORD>(m_docString.GetLength()));
  return "<" + domainToStr(m_locType) + ":" + bytes.toHex() + ">";
}

KvDocId* KvDocId::clone() { return nullptr; }

CString KvDocId::getDocumentPath() { return CString(); }

void KvDocId::storeInternal() const {}

// The layout is document string, zero, type name, zero: a 3-byte string and a 2-byte name need 3 +
// 2 + 2 = 7 bytes.
void KvDocId::toBytes(BYTE** buffer, DWORD* size) {
  storeInternal();
  CString name = domainToStr(m_locType);
  DWORD length = static_cast<DWORD>(m_docString.GetLength() + name.GetLength() + 2);
  BYTE* bytes = new BYTE[length];
  std::memcpy(bytes, static_cast<const char*>(m_docString), m_docString.GetLength());
  bytes[m_docString.GetLength()] = 0;
  std::memcpy(bytes + m_docString.GetLength() + 1, static_cast<const char*>(name), name.GetLength());
  bytes[length - 1] = 0;
  // The caller takes over the array and must free it with delete[]; without a buffer pointer it is
  // freed here and the size can still be had.
  if (buffer) *buffer = bytes;
  else delete[] bytes;
  if (size) *size = length;
}

// Undoes toString. "<X:4142>" has length 8 and its colon at 2, so Mid(1, 1) gives X and Mid(3, 4)
// gives 4142. Text of another shape becomes the document string as it stands, and null counts as
// empty text.
KvDocId* KvDocId::newFromString(const char* text) {
  CString whole = text ? text : "";
  int colon = whole.Find(':');
  if (whole.GetLength() >= 2 && whole[0] == '<' && whole[whole.GetLength() - 1] == '>' &&
      colon > 0) {
    KVLOCTYPE type = strToDomain(whole.Mid(1, colon - 1));
    KvHexBuffer bytes(whole.Mid(colon + 1, whole.GetLength() - colon - 2));
    CString docString(reinterpret_cast<const char*>(bytes.getData()),
                      static_cast<int>(bytes.getLength()));
    return newFromData(type, docString);
  }
  return newFromData(KVLOC_FILESYS, whole);
}

// Reads the layout of toBytes, bounded by count even where a zero is absent. For "ab", zero, "X",
// zero, count is 5, length 2, start 3 and end 4. Without a name part the type stays KVLOC_NONE.
KvDocId* KvDocId::newFromBytes(const BYTE* bytes, DWORD count) {
  if (!bytes || count == 0) return nullptr;
  const char* text = reinterpret_cast<const char*>(bytes);
  DWORD length = 0;
  while (length < count && bytes[length] != 0) ++length;
  CString docString(text, static_cast<int>(length));
  KVLOCTYPE type = KVLOC_NONE;
  if (length + 1 < count) {
    DWORD start = length + 1;
    DWORD end = start;
    while (end < count && bytes[end] != 0) ++end;
    type = strToDomain(CString(text + start, static_cast<int>(end - start)));
  }
  return newFromData(type, docString);
}

// The type is ignored, so what the callers decoded does not affect which class is made.
KvDocId* KvDocId::newFromData(KVLOCTYPE /*type*/, const CString& docString) {
  return KvOdmaDocId::newFromData(docString);
}

BOOL KvDocId::bytesAreOk(const BYTE*, DWORD) { return FALSE; }

BOOL KvDocId::stringIsOk(const char*) { return FALSE; }

KVLOCTYPE KvDocId::strToDomain(const CString& name) {
  if (name.IsEmpty()) return KVLOC_NONE;  // also when a library lacks the texts
  for (const TypeName* t = kTypeNames; t->type != KVLOC_NONE; ++t)
    if (KvXebaseStr::isStrEqual(name, t->stringId)) return t->type;
  return KVLOC_NONE;
}

// A type that is not in the table gives an empty name, which strToDomain turns back into
// KVLOC_NONE.
CString KvDocId::domainToStr(KVLOCTYPE type) {
  CString name;
  for (const TypeName* t = kTypeNames; t->type != KVLOC_NONE; ++t)
    if (t->type == type) KvXebaseStr::getString(name, t->stringId);
  return name;
}

void KvDocId::Serialize(CArchive& ar) {
  KvBaseId::Serialize(ar);
  if (ar.IsStoring()) {
    m_version.Serialize(ar);
    ar << m_docString << static_cast<LONG>(m_locType);
    m_extra.archive(ar);
    return;
  }
  WORD stored = kvLoadVersion(ar, m_version);
  LONG type = KVLOC_NONE;
  ar >> m_docString >> type;
  // The type travels as a LONG, so changing the numeric values of KVLOCTYPE would change the
  // meaning of stored ids.
  m_locType = static_cast<KVLOCTYPE>(type);
  kvLoadExtraBlocks(ar, m_version, stored, CLASS_VERSION, m_extra);
}

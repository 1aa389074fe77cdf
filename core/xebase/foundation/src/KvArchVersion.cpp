/*
 * Reads and writes the format stamp, the version pair and the extension blocks of an archive. A
 * block is a marker, a length and then the content. KvExtraData holds that content in memory,
 * while KvArchiveBlock lets a caller write it straight to the archive between begin and end, which
 * must be called in that order on a file that can seek.
 */
#include "xebase/foundation/KvArchVersion.h"

#include "xebase/foundation/KvArchiveUtil.h"

IMPLEMENT_SERIAL(KvArchVersion, CObject, 1)

// ---- KvArchVersion

KvArchVersion::KvArchVersion() : m_major(LATEST_MAJOR), m_minor(LATEST_MINOR) {}

KvArchVersion::KvArchVersion(const KvArchVersion& other)
    : CObject(), m_major(other.m_major), m_minor(other.m_minor) {}

KvArchVersion& KvArchVersion::operator=(const KvArchVersion& other) {
  m_major = other.m_major;
  m_minor = other.m_minor;
  return *this;
}

void KvArchVersion::Serialize(CArchive& ar) {
  if (ar.IsLoading())
    deArchive(ar);
  else
    archive(ar);
}

// The minor number takes the high 16 bits and the major the low ones: major 3 with minor 2 gives
// 0x00020003.
void KvArchVersion::archive(CArchive& ar) {
  // A stamp above the format this code knows writes nothing.
  if (m_major <= LATEST_MAJOR) ar << static_cast<DWORD>((m_minor << 16) | (m_major & 0xFFFF));
}

// A major above LATEST_MAJOR is kept, not refused, so the caller has to test the stamp as
// KvDbFile::readObject does; m_minor then stays as it was.
void KvArchVersion::deArchive(CArchive& ar) {
  DWORD word = 0;
  ar >> word;
  if ((word & 0xFFFF) <= LATEST_MAJOR) {
    m_major = word & 0xFFFF;
    m_minor = word >> 16;
  } else {
    m_major = word;
  }
}

// ---- KvVersionData

void KvVersionData::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << static_cast<DWORD>(m_version) << static_cast<DWORD>(m_version2);
  } else {
    DWORD version = 0;
    DWORD version2 = 0;
    ar >> version >> version2;
    m_version = static_cast<WORD>(version);
    m_version2 = static_cast<WORD>(version2);
  }
}

// ---- KvExtraData

KvExtraData::KvExtraData() = default;
KvExtraData::~KvExtraData() { delete[] m_bytes; }

void KvExtraData::archive(CArchive& ar) const {
  ar << MARKER << m_length;
  if (m_length) ar.Write(m_bytes, m_length);
}

bool KvExtraData::deArchive(CArchive& ar) {
  DWORD marker = 0;
  ar >> marker;
  if ((marker & 0xFFFF) != (MARKER & 0xFFFF)) return false;
  DWORD length = 0;
  ar >> length;
  // The length comes from the archive, so it is checked before memory is allocated for it.
  kvCheckArchiveCount(ar, length, 1);
  delete[] m_bytes;
  m_bytes = new BYTE[length ? length : 1];
  m_length = length;
  if (length && ar.Read(m_bytes, length) != length)
    AfxThrowArchiveException(CArchiveException::endOfFile, nullptr);
  return true;
}

// ---- KvExtraDataArray

KvExtraDataArray::~KvExtraDataArray() { cleanAll(); }

void KvExtraDataArray::archive(CArchive& ar) const {
  for (int i = 0; i < GetSize(); ++i)
    static_cast<const KvExtraData*>(GetAt(i))->archive(ar);
}

void KvExtraDataArray::deArchive(CArchive& ar, int count) {
  for (int i = 0; i < count; ++i) {
    KvExtraData* block = new KvExtraData;
    bool kept = false;
    try {
      kept = block->deArchive(ar);
    } catch (...) {
      // The array does not hold the block yet, so nothing else would free it.
      delete block;
      throw;
    }
    if (kept)
      Add(block);
    else
      delete block;  // not an extension block: only its first word was consumed
  }
}

// ---- KvArchiveBlock

void KvArchiveBlock::begin(CArchive& ar) {
  ar << KvExtraData::MARKER;
  // Without the flush the file position would lag behind what the archive still buffers, and end
  // would patch the wrong place.
  ar.Flush();
  m_lengthPosition = ar.GetFile()->GetPosition();
  ar << static_cast<DWORD>(0);
}

void KvArchiveBlock::end(CArchive& ar) {
  ar.Flush();
  CFile* file = ar.GetFile();
  ULONGLONG endPosition = file->GetPosition();
  file->Seek(static_cast<LONGLONG>(m_lengthPosition), CFile::begin);
  {
    CArchive lengthArchive(file, CArchive::store, 4096);
    // The four bytes of the length field do not count: a field at 100 and an end at 124 give 20.
    lengthArchive << static_cast<DWORD>(endPosition - m_lengthPosition - 4);
    lengthArchive.Flush();
    lengthArchive.Close();
  }
  // Back to the end, or the next write would overwrite the block's content.
  file->Seek(static_cast<LONGLONG>(endPosition), CFile::begin);
}

void KvArchiveBlock::readHeader(CArchive& ar) {
  DWORD word = 0;
  ar >> word;
  if ((word & 0xFFFF) == (KvExtraData::MARKER & 0xFFFF)) {
    DWORD length = 0;
    ar >> length;
  }
}

// The archive conventions every model class shares: the version stamp that
// opens every archive file, the per-class version record, the extension
// blocks through which an older reader keeps and writes back what a newer
// writer added, and the length-prefixed block around a newer version's fields.
#pragma once

#include "afx/afx.h"
#include "xebase/foundation/KvObjArray.h"

// The version stamp (3.0 today). One 32-bit word on file: major in the low
// 16 bits, minor in the high 16 bits.
class KvArchVersion : public CObject {
  DECLARE_SERIAL(KvArchVersion)

 public:
  static constexpr DWORD LATEST_MAJOR = 3;
  static constexpr DWORD LATEST_MINOR = 0;

  KvArchVersion();
  KvArchVersion(const KvArchVersion& other);
  KvArchVersion& operator=(const KvArchVersion& other);

  DWORD getMajorVersion() const { return m_major; }
  void setMajorVersion(DWORD major) { m_major = major; }
  DWORD getMinorVersion() const { return m_minor; }
  void setMinorVersion(DWORD minor) { m_minor = minor; }

  BOOL isLatestVersion() const { return m_major == LATEST_MAJOR && m_minor == LATEST_MINOR; }
  BOOL isNewerVersion() const { return m_major > LATEST_MAJOR || m_minor != LATEST_MINOR; }
  BOOL isOlderVersion() const { return m_major < LATEST_MAJOR; }

  void Serialize(CArchive& ar) override;

 private:
  void archive(CArchive& ar);
  void deArchive(CArchive& ar);

  DWORD m_major;
  DWORD m_minor;
};

// A class's version record: the version and a second copy of it, each
// written as a 32-bit word.
class KvVersionData {
 public:
  KvVersionData() = default;
  explicit KvVersionData(WORD version) { setVersion(version); }
  void setVersion(WORD version) { m_version = m_version2 = version; }
  WORD getVersion() const { return m_version; }
  void Serialize(CArchive& ar);

 private:
  WORD m_version = 0;
  WORD m_version2 = 0;
};

// One opaque extension block: marker 0x0000F0F0, length, bytes.
class KvExtraData : public CObject {
 public:
  static constexpr DWORD MARKER = 0x0000F0F0;

  KvExtraData();
  ~KvExtraData() override;
  void archive(CArchive& ar) const;
  // Reads one block; false (after consuming only the marker word) when the
  // marker is not an extension block's.
  bool deArchive(CArchive& ar);
  DWORD getLength() const { return m_length; }
  const BYTE* getBytes() const { return m_bytes; }

 private:
  DWORD m_length = 0;
  BYTE* m_bytes = nullptr;
};

// The extension blocks a versioned model class keeps next to its version.
class KvExtraDataArray : public KvObjArray {
 public:
  ~KvExtraDataArray() override;
  // Writes every kept block back unchanged, in order.
  void archive(CArchive& ar) const;
  // Reads `count` blocks and appends them; nothing when count <= 0.
  void deArchive(CArchive& ar, int count);
};

// Wraps the fields of a newer class version in a length-prefixed block. The
// archive must sit on a seekable file.
class KvArchiveBlock : public CObject {
 public:
  void begin(CArchive& ar);
  void end(CArchive& ar);
  static void readHeader(CArchive& ar);

 private:
  ULONGLONG m_lengthPosition = 0;
};

// The archive conventions: version stamp, version records, extension blocks,
// length-prefixed blocks.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "TestItem.h"
#include "xebase/foundation/KvArchVersion.h"

namespace {

// Moves the file's position: after the call it stands at the end, so a caller that goes on to load
// from the same file must seek back first.
std::vector<BYTE> bytesOf(CMemFile& memory) {
  std::vector<BYTE> bytes(static_cast<size_t>(memory.GetLength()));
  memory.SeekToBegin();
  memory.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  return bytes;
}

// Low byte first whatever the host's byte order, so 0xF0F0 becomes F0 F0 00 00.
void putDword(std::vector<BYTE>& out, DWORD value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<BYTE>(value >> (8 * i)));
}

// 32-bit words as archive bytes.
std::vector<BYTE> words(std::initializer_list<DWORD> values) {
  std::vector<BYTE> out;
  for (DWORD v : values) putDword(out, v);
  return out;
}

// Serialize an object's fields (no object record) into bytes.
template <class T>
std::vector<BYTE> fieldsOf(T& object) {
  CMemFile memory;
  {
    CArchive ar(&memory, CArchive::store);
    object.Serialize(ar);
    // The archive buffers its output; closing it flushes the last bytes into the memory file
    // before bytesOf reads them.
    ar.Close();
  }
  return bytesOf(memory);
}

template <class T>
void loadFields(T& object, const std::vector<BYTE>& bytes) {
  // The memory file works directly on the caller's buffer, without a copy. The const_cast holds
  // only because the archive loads and never writes.
  CMemFile memory(const_cast<BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
  CArchive ar(&memory, CArchive::load);
  object.Serialize(ar);
  ar.Close();
}

// knownVersion is static and outlives a test. The destructor resets it even when an assertion or
// exception leaves the test early, and always to 2, not to the value found.
struct RestoreVersion {
  ~RestoreVersion() { VersionedItem::knownVersion = 2; }
};

}  // namespace

TEST(KvArchVersion, FreshStampIsThreeZero) {
  KvArchVersion stamp;
  EXPECT_EQ(fieldsOf(stamp), (std::vector<BYTE>{0x03, 0x00, 0x00, 0x00}));
  KvArchVersion loaded;
  // A fresh stamp is already 3.0, so without another value first, a load that did nothing would
  // pass.
  loaded.setMajorVersion(7);
  loadFields(loaded, {0x03, 0x00, 0x00, 0x00});
  EXPECT_TRUE(loaded.isLatestVersion());
  EXPECT_FALSE(loaded.isNewerVersion());
  EXPECT_FALSE(loaded.isOlderVersion());
}

TEST(KvArchVersion, StampFlags) {
  // The low 16 bits hold the major number and the high 16 the minor: 03 00 01 00 is 0x00010003,
  // that is 3.1. Newer and older are separate flags, and 2.5 sets both.
  struct Case {
    std::vector<BYTE> bytes;
    DWORD major, minor;
    bool latest, newer, older;
  } cases[] = {
      {{0x03, 0x00, 0x01, 0x00}, 3, 1, false, true, false},  // 3.1
      {{0x02, 0x00, 0x00, 0x00}, 2, 0, false, false, true},  // 2.0
      {{0x02, 0x00, 0x05, 0x00}, 2, 5, false, true, true},   // 2.5: minor counts as newer
      {{0x04, 0x00, 0x00, 0x00}, 4, 0, false, true, false},  // major above 3: whole word
  };
  for (const Case& c : cases) {
    KvArchVersion v;
    loadFields(v, c.bytes);
    EXPECT_EQ(v.getMajorVersion(), c.major);
    EXPECT_EQ(v.getMinorVersion(), c.minor);
    EXPECT_EQ(v.isLatestVersion() != 0, c.latest);
    EXPECT_EQ(v.isNewerVersion() != 0, c.newer);
    EXPECT_EQ(v.isOlderVersion() != 0, c.older);
  }
}

TEST(KvArchVersion, StampAboveThreeWritesNothing) {
  KvArchVersion v;
  v.setMajorVersion(4);
  EXPECT_TRUE(fieldsOf(v).empty());
}

TEST(KvArchVersion, ObjectRecordGoldenBytes) {
  KvArchVersion stamp;
  std::unique_ptr<CByteArray> bytes(storeToBytes(&stamp));
  // New-class tag FFFF, schema 1, name length 13 and the name, then the four stamp bytes: 23 in
  // all.
  const BYTE expected[] = {0xFF, 0xFF, 0x01, 0x00, 0x0D, 0x00, 'K', 'v', 'A', 'r', 'c',
                           'h',  'V',  'e',  'r',  's',  'i',  'o', 'n', 0x03, 0x00, 0x00, 0x00};
  // Must be fatal, or memcmp could read past a shorter array.
  ASSERT_EQ(bytes->GetSize(), static_cast<int>(sizeof(expected)));
  EXPECT_EQ(0, memcmp(bytes->GetData(), expected, sizeof(expected)));
}

TEST(KvVersionData, TwoWidenedWords) {
  KvVersionData v(5);
  EXPECT_EQ(fieldsOf(v), (std::vector<BYTE>{5, 0, 0, 0, 5, 0, 0, 0}));
  KvVersionData loaded;
  // The first word is 0x00010007, whose low 16 bits give 7.
  loadFields(loaded, {7, 0, 1, 0, 7, 0, 0, 0});  // cut to 16 bits
  EXPECT_EQ(loaded.getVersion(), 7);
}

TEST(KvExtraData, OlderReaderKeepsAndRewritesNewerBlocks) {
  RestoreVersion restore;
  VersionedItem::knownVersion = 2;
  // Version 4 of the class: the version-2 fields, then one block per step.
  std::vector<BYTE> v4 = words({4, 4, 11, 22, 0xF0F0, 3});
  v4.insert(v4.end(), {'a', 'b', 'c'});
  putDword(v4, 0xF0F0);
  putDword(v4, 0);
  VersionedItem item;
  loadFields(item, v4);
  EXPECT_EQ(item.m_fields[0], 11);
  EXPECT_EQ(item.m_fields[1], 22);
  EXPECT_EQ(item.m_extra.GetSize(), 2);
  EXPECT_EQ(fieldsOf(item), v4);
}

TEST(KvExtraData, NewerReaderFillsDefaultsFromOlderData) {
  RestoreVersion restore;
  VersionedItem::knownVersion = 3;
  std::vector<BYTE> v2 = words({2, 2, 11, 22});
  VersionedItem item;
  loadFields(item, v2);
  EXPECT_EQ(item.m_version.getVersion(), 3);
  // The data ends after the second field, so the third gets its default and the version rises to
  // 3.
  EXPECT_EQ(item.m_fields[2], -1);
  EXPECT_EQ(item.m_extra.GetSize(), 0);
}

TEST(KvExtraData, ForeignMarkerConsumesOneWordOnly) {
  RestoreVersion restore;
  VersionedItem::knownVersion = 1;
  // Nothing follows the foreign word, so trying to read a length after it would throw at the end
  // of the data and fail the test.
  std::vector<BYTE> data = words({2, 2, 11, 0x12345678});  // the last is no extension block
  VersionedItem item;
  loadFields(item, data);
  EXPECT_EQ(item.m_extra.GetSize(), 0);
}

TEST(KvExtraData, BlockLongerThanTheDataIsAnArchiveError) {
  RestoreVersion restore;
  VersionedItem::knownVersion = 1;
  // The block claims far more bytes than follow.
  std::vector<BYTE> data = words({2, 2, 11, 0xF0F0, 0x7FFFFFF0});
  data.push_back(1);
  VersionedItem item;
  try {
    loadFields(item, data);
    FAIL() << "no exception";
  } catch (CArchiveException* e) {
    EXPECT_EQ(e->m_cause, CArchiveException::endOfFile);
    // MFC throws its exceptions by pointer, and the handler has to free them.
    e->Delete();
  }
}

TEST(KvArchiveBlock, LengthCoversTheWrappedFields) {
  CMemFile memory;
  {
    CArchive ar(&memory, CArchive::store);
    ar << static_cast<DWORD>(0x11111111);
    KvArchiveBlock block;
    block.begin(ar);
    ar << CString("hello");
    block.end(ar);
    ar << static_cast<DWORD>(0x22222222);
    ar.Close();
  }
  std::vector<BYTE> bytes = bytesOf(memory);
  // The length 6 is the string's one-byte count plus its five characters; the marker and the
  // length word itself are not included.
  std::vector<BYTE> expected = words({0x11111111, 0xF0F0, 6});
  expected.insert(expected.end(), {5, 'h', 'e', 'l', 'l', 'o'});
  putDword(expected, 0x22222222);
  EXPECT_EQ(bytes, expected);

  memory.SeekToBegin();
  CArchive ar(&memory, CArchive::load);
  DWORD first = 0, last = 0;
  CString text;
  ar >> first;
  // Takes the marker and length only; the wrapped string is then read as usual, and reading
  // 0x22222222 after it shows that nothing was skipped.
  KvArchiveBlock::readHeader(ar);
  ar >> text >> last;
  EXPECT_EQ(text, "hello");
  EXPECT_EQ(last, 0x22222222u);
}

TEST(KvArchiveBlock, HeaderWithoutMarkerConsumesOneWord) {
  std::vector<BYTE> data = words({0x00000007, 0x00000009});
  CMemFile memory(data.data(), static_cast<UINT>(data.size()));
  CArchive ar(&memory, CArchive::load);
  // 7 is not the marker, so no length is read and 9 is left for the caller.
  KvArchiveBlock::readHeader(ar);
  DWORD next = 0;
  ar >> next;
  EXPECT_EQ(next, 9u);
}

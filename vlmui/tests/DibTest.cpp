// The bitmap control's DIB: bitmap files whose headers lie about their
// sizes are refused, where the bits start, and the control's archive form
// byte for byte (with and without the whole bitmap file) and its bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "afx/afx.h"
#include "vlmui/KvBmpCtrl.h"
#include "vlmui/KvDib.h"

namespace {

using Bytes = std::vector<BYTE>;

void put16(Bytes& b, size_t at, unsigned v) { std::memcpy(&b[at], &v, 2); }
void put32(Bytes& b, size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); }

// A DIB: header of headerSize bytes (12 is the core form), its colour
// table, then `bitsBytes` bytes of bits.
Bytes makeDib(uint32_t headerSize, int bitCount, uint32_t coloursUsed, int width, int height, size_t tableEntries,
              size_t bitsBytes) {
  size_t entry = headerSize == 12 ? 3 : 4;
  Bytes b(headerSize + tableEntries * entry + bitsBytes, 0);
  put32(b, 0, headerSize);
  if (headerSize == 12) {
    put16(b, 4, width), put16(b, 6, height), put16(b, 8, 1), put16(b, 10, bitCount);
  } else {
    put32(b, 4, width), put32(b, 8, height), put16(b, 12, 1), put16(b, 14, bitCount);
    if (headerSize >= 36) put32(b, 32, coloursUsed);
  }
  return b;
}

Bytes asFile(const Bytes& dib, int64_t sizeDelta = 0) {
  Bytes f(14 + dib.size(), 0);
  f[0] = 'B', f[1] = 'M';
  put32(f, 2, static_cast<uint32_t>(14 + dib.size() + sizeDelta));
  std::copy(dib.begin(), dib.end(), f.begin() + 14);
  return f;
}

TEST(DibTest, FilesAreKeptOnlyWhenEverySizeFits) {
  const struct {
    const char* what;
    Bytes file;
    bool accepted;
    size_t bitsAt;
  } cases[] = {
      {"24 bits: no colour table", asFile(makeDib(40, 24, 0, 2, 2, 0, 16)), true, 40},
      {"8 bits, colours-used 0: 256 entries", asFile(makeDib(40, 8, 0, 4, 1, 256, 4)), true, 40 + 1024},
      {"8 bits, colours-used 3", asFile(makeDib(40, 8, 3, 4, 1, 3, 4)), true, 40 + 12},
      {"core 4 bits: 16 entries of 3 bytes", asFile(makeDib(12, 4, 0, 2, 2, 16, 8)), true, 12 + 48},
      {"header size 13", asFile(makeDib(13, 24, 0, 2, 2, 0, 16)), false, 0},
      {"header size 15", asFile(makeDib(15, 24, 0, 2, 2, 0, 16)), false, 0},
      {"header size 11", asFile(makeDib(11, 24, 0, 2, 2, 0, 16)), false, 0},
      {"header larger than the file", asFile(makeDib(40, 24, 0, 2, 2, 0, 0)), false, 0},
      {"rows beyond the end", asFile(makeDib(40, 24, 0, 64, 64, 0, 16)), false, 0},
      {"colours-used beyond the end", asFile(makeDib(40, 8, 0x40000000, 4, 1, 0, 4)), false, 0},
      {"a size above the file's", asFile(makeDib(40, 24, 0, 2, 2, 0, 16), 1), false, 0},
      {"a size below its own header", asFile(makeDib(40, 24, 0, 2, 2, 0, 16), -60), false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto dib = kvParseDibFile(c.file.data(), c.file.size());
    ASSERT_EQ(dib.has_value(), c.accepted);
    if (!c.accepted) continue;
    EXPECT_EQ(dib->bytes.size(), c.file.size() - 14);
    EXPECT_EQ(kvFindDibBits(dib->bytes.data(), dib->bytes.size()), c.bitsAt);
  }
  Bytes notBitmap = asFile(makeDib(40, 24, 0, 2, 2, 0, 16));
  notBitmap[1] = 'X';
  EXPECT_FALSE(kvParseDibFile(notBitmap.data(), notBitmap.size()).has_value());
  EXPECT_FALSE(kvParseDibFile(notBitmap.data(), 10).has_value());
}

Bytes storeControl(KvBmpCtrl& ctrl) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    ctrl.Serialize(ar);
  }
  ULONGLONG n = file.GetLength();
  BYTE* p = file.Detach();
  Bytes b(p, p + n);
  free(p);
  return b;
}

void loadControl(KvBmpCtrl& ctrl, const Bytes& bytes) {
  CMemFile file(const_cast<BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
  CArchive ar(&file, CArchive::load);
  ctrl.Serialize(ar);
}

// The fields before the DIB: directory, file name, width 48, height 40,
// default bitmap 11012.
const Bytes kFields = {8,    'c',  ':',  '\\', 'p',  'i',  'c', 's', '\\', 8, 'f', 'l', 'o', 'w', '.', 'b', 'm',
                       'p',  0x30, 0x00, 0x00, 0x00, 0x28, 0x00, 0x00, 0x00, 0x04, 0x2B, 0x00, 0x00};

TEST(DibTest, ArchiveFormIsTheGoldenBytes) {
  // Without a kept DIB: the fields and a 16-bit 0, nothing after it.
  Bytes golden = kFields;
  golden.insert(golden.end(), {0x00, 0x00});
  KvBmpCtrl ctrl;
  loadControl(ctrl, golden);
  EXPECT_EQ(ctrl.getDirectory(), "c:\\pics\\");
  EXPECT_EQ(ctrl.getFileName(), "flow.bmp");
  EXPECT_EQ(ctrl.getBitmapSize(), CSize(48, 40));
  EXPECT_EQ(ctrl.getDefaultBitmapId(), 11012u);
  EXPECT_EQ(ctrl.getDib(), nullptr);
  EXPECT_EQ(storeControl(ctrl), golden);

  // With one: 1, the file header, then the DIB's bytes, 40000 of them
  // (more than one piece); loaded and stored it is the same bytes.
  Bytes dib = makeDib(40, 24, 0, 100, 100, 0, 40000 - 40);
  Bytes withDib = kFields;
  withDib.insert(withDib.end(), {0x01, 0x00, 'B', 'M', 0x4E, 0x9C, 0x00, 0x00, 0, 0, 0, 0, 0x36, 0, 0, 0});
  withDib.insert(withDib.end(), dib.begin(), dib.end());
  KvBmpCtrl carried;
  loadControl(carried, withDib);
  ASSERT_NE(carried.getDib(), nullptr);
  EXPECT_EQ(carried.getDib()->fileSize(), 40014u);
  EXPECT_EQ(carried.getDib()->bytes, dib);
  EXPECT_EQ(storeControl(carried), withDib);

  // Copied to another control, it travels with that one; an archive
  // without one releases it.
  KvBmpCtrl copy;
  copy.copyDib(carried);
  ASSERT_NE(copy.getDib(), nullptr);
  EXPECT_EQ(*copy.getDib(), *carried.getDib());
  loadControl(copy, golden);
  EXPECT_EQ(copy.getDib(), nullptr);

  // As an object of its owner's archive: the class by name, schema 0.
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    ar << static_cast<CObject*>(&ctrl);
  }
  file.SeekToBegin();
  CArchive in(&file, CArchive::load);
  CObject* pObject = in.ReadObject(RUNTIME_CLASS(KvBmpCtrl));
  ASSERT_NE(pObject, nullptr);
  EXPECT_EQ(static_cast<KvBmpCtrl*>(pObject)->getFileName(), "flow.bmp");
  delete pObject;
}

TEST(DibTest, ArchivedFileSizesAreBounded) {
  const struct {
    const char* what;
    uint32_t fileSize;
    size_t bytesThere;
    bool loads;
  } cases[] = {
      {"no bytes: size 14", 14, 0, true},
      {"below its own header", 10, 0, false},
      {"more than the archive holds", 14 + 100, 20, false},
      {"above the largest file", 0xFFFFFFF0u, 64, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes bytes = kFields;
    bytes.insert(bytes.end(), {0x01, 0x00, 'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    put32(bytes, kFields.size() + 4, c.fileSize);
    bytes.resize(bytes.size() + c.bytesThere, 0x55);
    KvBmpCtrl ctrl;
    bool loaded = false;
    try {
      loadControl(ctrl, bytes);
      loaded = true;
    } catch (CArchiveException* e) {
      e->Delete();
    }
    EXPECT_EQ(loaded, c.loads);
    if (loaded) {
      EXPECT_EQ(storeControl(ctrl), bytes);
    }
  }
}

}  // namespace

// Golden bytes of the archive's primitive values, string lengths and counts,
// and the buffering rules (Flush/Close on load, two archives on one file).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "ArchiveTest.h"

using namespace afxtest;

namespace {

// Compares the bytes CArchive writes for single values with fixed ones and reads them back, then
// checks how an archive shares a file with other users. The value table pairs a writer and its
// bytes with a reader, run through Store and Load. The ArchiveBuffering tests run twice, once on a
// CMemFile and once on NoDirectMemFile, and work on the file directly. They depend on order: a
// storing archive must be flushed or closed before the file's length and contents are complete for
// another user.
struct PrimitiveCase {
  const char* name;
  std::function<void(CArchive&)> write;
  Bytes expected;
  std::function<void(CArchive&)> readAndCheck;
};

TEST(ArchivePrimitives, GoldenBytesAndRoundTrip) {
  // Values are stored low byte first: 1.0f is 0x3F800000 and gives 00 00 80 3F. A count below
  // 0xFFFF is a WORD; 0xFFFF itself is the escape, so that count becomes FF FF followed by the
  // DWORD FF FF 00 00.
  const PrimitiveCase cases[] = {
      {"BYTE", [](CArchive& ar) { ar << static_cast<BYTE>(0xAB); }, {0xAB},
       [](CArchive& ar) { BYTE v; ar >> v; EXPECT_EQ(v, 0xAB); }},
      {"WORD", [](CArchive& ar) { ar << static_cast<WORD>(0x1234); }, {0x34, 0x12},
       [](CArchive& ar) { WORD v; ar >> v; EXPECT_EQ(v, 0x1234); }},
      {"short", [](CArchive& ar) { ar << static_cast<short>(-2); }, {0xFE, 0xFF},
       [](CArchive& ar) { short v; ar >> v; EXPECT_EQ(v, -2); }},
      {"char", [](CArchive& ar) { ar << 'A'; }, {0x41},
       [](CArchive& ar) { char v; ar >> v; EXPECT_EQ(v, 'A'); }},
      {"LONG", [](CArchive& ar) { ar << static_cast<LONG>(-1); }, {0xFF, 0xFF, 0xFF, 0xFF},
       [](CArchive& ar) { LONG v; ar >> v; EXPECT_EQ(v, -1); }},
      {"DWORD", [](CArchive& ar) { ar << static_cast<DWORD>(0x01020304); }, {4, 3, 2, 1},
       [](CArchive& ar) { DWORD v; ar >> v; EXPECT_EQ(v, 0x01020304u); }},
      {"int", [](CArchive& ar) { ar << 7; }, {7, 0, 0, 0},
       [](CArchive& ar) { int v; ar >> v; EXPECT_EQ(v, 7); }},
      {"BOOL", [](CArchive& ar) { BOOL b = TRUE; ar << b; }, {1, 0, 0, 0},
       [](CArchive& ar) { BOOL v; ar >> v; EXPECT_EQ(v, TRUE); }},
      {"float", [](CArchive& ar) { ar << 1.0f; }, {0x00, 0x00, 0x80, 0x3F},
       [](CArchive& ar) { float v; ar >> v; EXPECT_EQ(v, 1.0f); }},
      {"double", [](CArchive& ar) { ar << -2.0; }, {0, 0, 0, 0, 0, 0, 0, 0xC0},
       [](CArchive& ar) { double v; ar >> v; EXPECT_EQ(v, -2.0); }},
      {"LONGLONG", [](CArchive& ar) { ar << static_cast<LONGLONG>(-2); },
       {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
       [](CArchive& ar) { LONGLONG v; ar >> v; EXPECT_EQ(v, -2); }},
      {"ULONGLONG", [](CArchive& ar) { ar << static_cast<ULONGLONG>(0x0102030405060708ull); },
       {8, 7, 6, 5, 4, 3, 2, 1},
       [](CArchive& ar) { ULONGLONG v; ar >> v; EXPECT_EQ(v, 0x0102030405060708ull); }},
      {"CTime", [](CArchive& ar) { ar << CTime(static_cast<time_t>(0x12345678)); }, {0x78, 0x56, 0x34, 0x12},
       [](CArchive& ar) { CTime t; ar >> t; EXPECT_EQ(t.GetTime(), 0x12345678); }},
      {"CTimeSpan", [](CArchive& ar) { ar << CTimeSpan(0, 0, 0, -5); }, {0xFB, 0xFF, 0xFF, 0xFF},
       [](CArchive& ar) { CTimeSpan s; ar >> s; EXPECT_EQ(s.GetTotalSeconds(), -5); }},
      {"POINT", [](CArchive& ar) { ar << POINT{1, -1}; }, {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF},
       [](CArchive& ar) { POINT p; ar >> p; EXPECT_EQ(p.x, 1); EXPECT_EQ(p.y, -1); }},
      {"SIZE", [](CArchive& ar) { ar << SIZE{2, 3}; }, {2, 0, 0, 0, 3, 0, 0, 0},
       [](CArchive& ar) { SIZE s; ar >> s; EXPECT_EQ(s.cx, 2); EXPECT_EQ(s.cy, 3); }},
      {"RECT", [](CArchive& ar) { ar << RECT{1, 2, 3, 4}; },
       {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0},
       [](CArchive& ar) { RECT r; ar >> r; EXPECT_EQ(r.left, 1); EXPECT_EQ(r.bottom, 4); }},
      {"count small", [](CArchive& ar) { ar.WriteCount(0xFFFE); }, {0xFE, 0xFF},
       [](CArchive& ar) { EXPECT_EQ(ar.ReadCount(), 0xFFFEu); }},
      {"count big", [](CArchive& ar) { ar.WriteCount(0xFFFF); }, {0xFF, 0xFF, 0xFF, 0xFF, 0, 0},
       [](CArchive& ar) { EXPECT_EQ(ar.ReadCount(), 0xFFFFu); }},
      {"string empty", [](CArchive& ar) { ar << CString(); }, {0},
       [](CArchive& ar) { CString s("x"); ar >> s; EXPECT_TRUE(s.IsEmpty()); }},
      {"string short", [](CArchive& ar) { ar << CString("abc"); }, {3, 'a', 'b', 'c'},
       [](CArchive& ar) { CString s; ar >> s; EXPECT_EQ(s, "abc"); }},
  };
  for (const PrimitiveCase& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes bytes = Store(c.write);
    EXPECT_EQ(bytes, c.expected);
    Load(bytes, [&](CArchive& ar) {
      c.readAndCheck(ar);
      EXPECT_EQ(ar.GetBytesLeft(), 0u);
    });
  }
}

// The three length prefixes, at their boundaries.
TEST(ArchivePrimitives, StringLengthForms) {
  struct LengthCase {
    int length;
    Bytes prefix;
  };
  // A length byte goes up to 254, as 0xFF announces a WORD. That WORD goes up to 0xFFFD, because
  // 0xFFFE marks 16-bit text and 0xFFFF announces a DWORD; so the length 0xFFFE is stored as FF,
  // FF FF, FE FF 00 00.
  const LengthCase cases[] = {
      {254, {0xFE}},
      {255, {0xFF, 0xFF, 0x00}},
      {0xFFFD, {0xFF, 0xFD, 0xFF}},
      {0xFFFE, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
      {0x10000, {0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00}},
  };
  for (const LengthCase& c : cases) {
    SCOPED_TRACE(c.length);
    CString text('q', c.length);
    Bytes bytes = Store([&](CArchive& ar) { ar << text; });
    ASSERT_EQ(bytes.size(), c.prefix.size() + c.length);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + c.prefix.size()), c.prefix);
    Load(bytes, [&](CArchive& ar) {
      CString back;
      ar >> back;
      EXPECT_EQ(back.GetLength(), c.length);
      EXPECT_EQ(back, text);
    });
  }
}

// Other writers may store 16-bit characters: BYTE 0xFF, WORD 0xFFFE, then the
// character count; they read as UTF-8.
TEST(ArchivePrimitives, WideStringIsConvertedToUtf8) {
  // The count 4 is in 16-bit units, not characters: 'H', 0x00E9 and the surrogate pair 0xD83D
  // 0xDE00, which joins to U+1F600. As UTF-8 they take 1, 2 and 4 bytes.
  Bytes bytes = {0xFF, 0xFE, 0xFF, 4, 'H', 0, 0xE9, 0x00, 0x3D, 0xD8, 0x00, 0xDE};
  Load(bytes, [](CArchive& ar) {
    CString s;
    ar >> s;
    EXPECT_EQ(s, "H\xC3\xA9\xF0\x9F\x98\x80");
  });
}

TEST(ArchivePrimitives, ReadingAStoringArchiveAndWritingALoadingOne) {
  CMemFile file;
  // The cause names what the archive is, not what was tried: reading from a storing archive
  // reports writeOnly, and writing to a loading one reports readOnly.
  EXPECT_EQ(ArchiveCause([&] {
              CArchive ar(&file, CArchive::store);
              int v;
              ar >> v;
            }),
            CArchiveException::writeOnly);
  EXPECT_EQ(ArchiveCause([&] {
              CArchive ar(&file, CArchive::load);
              ar << 1;
            }),
            CArchiveException::readOnly);
}

TEST(ArchivePrimitives, TextLines) {
  // WriteString adds neither a length prefix nor a terminator, so line ends are stored just as
  // given.
  Bytes bytes = Store([](CArchive& ar) {
    ar.WriteString("first\r\n");
    ar.WriteString("second\n");
    ar.WriteString("last");
  });
  EXPECT_EQ(bytes, Text("first\r\nsecond\nlast"));
  Load(bytes, [](CArchive& ar) {
    CString line;
    // The CString form strips the carriage return and newline, while the buffer form below keeps
    // the newline. A last line without one still counts as a line; only the call after it reports
    // the end.
    ASSERT_TRUE(ar.ReadString(line));
    EXPECT_EQ(line, "first");
    char buf[64];
    ASSERT_NE(ar.ReadString(buf, sizeof buf), nullptr);
    EXPECT_STREQ(buf, "second\n");
    ASSERT_TRUE(ar.ReadString(line));
    EXPECT_EQ(line, "last");
    EXPECT_FALSE(ar.ReadString(line));
    EXPECT_EQ(ar.ReadString(buf, sizeof buf), nullptr);
  });
}

// The buffering rules hold on a file that lends the archive its memory
// (CMemFile) and on one the archive reads and writes through its own buffer
// (as a file on disk).
class NoDirectMemFile : public CMemFile {
 public:
  // A size of 0 tells the archive that the file lends no memory, so it falls back to its own
  // buffer with Read and Write.
  UINT GetBufferPtr(UINT, UINT, void**, void**) override { return 0; }
};

class ArchiveBuffering : public ::testing::TestWithParam<bool> {
 protected:
  // A new file of the kind under test; `buffer` (with its size) makes one
  // on a fixed buffer.
  std::unique_ptr<CMemFile> NewFile(BYTE* buffer = nullptr, UINT size = 0) {
    std::unique_ptr<CMemFile> file(GetParam() ? new CMemFile : new NoDirectMemFile);
    // The caller's buffer has to outlive the file, which works in it directly and not in a copy.
    if (buffer) file->Attach(buffer, size);
    return file;
  }
};

INSTANTIATE_TEST_SUITE_P(, ArchiveBuffering, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "InFileMemory" : "ThroughOwnBuffer"; });

// A loading archive reads ahead; Flush and Close give back what was not
// consumed, so a second archive (or the caller) continues right after the
// last value read.
TEST_P(ArchiveBuffering, LoadingFlushAndCloseSeekBack) {
  auto owned = NewFile();
  CMemFile& file = *owned;
  // Value i lies at offset 4 * i, so a file position shows directly which value comes next: 8
  // means 2, 12 means 3.
  for (int i = 0; i < 100; ++i) file.Write(&i, sizeof i);
  file.SeekToBegin();
  {
    CArchive ar(&file, CArchive::load);
    int v;
    ar >> v >> v;
    EXPECT_EQ(v, 1);
    EXPECT_EQ(file.GetPosition(), 400u);  // the whole file was read ahead
    ar.Flush();
    EXPECT_EQ(file.GetPosition(), 8u);
    ar >> v;
    EXPECT_EQ(v, 2);
    ar.Close();
    EXPECT_EQ(file.GetPosition(), 12u);
  }
  CArchive second(&file, CArchive::load);
  int v;
  second >> v;
  EXPECT_EQ(v, 3);
  // The second archive started at 12 and took 4 bytes, so 400 - 16 = 384 remain, including those
  // it has already read ahead.
  EXPECT_EQ(second.GetBytesLeft(), 400u - 16);
}

TEST_P(ArchiveBuffering, TwoStoringArchivesOnOneFile) {
  auto owned = NewFile();
  CMemFile& file = *owned;
  {
    CArchive first(&file, CArchive::store);
    first << static_cast<DWORD>(0xF0F0) << 0;  // marker, length placeholder
    first.Flush();
    EXPECT_EQ(file.GetLength(), 8u);
    first << CString("hello");
    // Needed before reading the position: the text takes one length byte and five characters, so
    // end is 14 and the patched length is 14 - 8 = 6.
    first.Flush();
    DWORD end = file.GetPosition();
    file.Seek(4, CFile::begin);
    {
      CArchive patch(&file, CArchive::store, 4096);
      patch << static_cast<DWORD>(end - 8);
      patch.Close();
    }
    EXPECT_EQ(file.GetLength(), end) << "the patch writes inside the file";
    // The patch left the position at 8; without this seek the next value would land on the text.
    file.Seek(static_cast<LONG>(end), CFile::begin);
    first << 9;
    first.Close();
  }
  EXPECT_EQ(FileBytes(file), Concat({{0xF0, 0xF0, 0, 0, 6, 0, 0, 0, 5}, Text("hello"), {9, 0, 0, 0}}));
}

TEST_P(ArchiveBuffering, SmallBufferAndLargeValuesCrossBoundaries) {
  auto owned = NewFile();
  CMemFile& file = *owned;
  CString big('z', 10000);
  {
    CArchive ar(&file, CArchive::store, 64);
    // Each round stores 8 + (3 + 10000) + 1 = 10012 bytes. That is 28 more than a multiple of 64,
    // so the values start at shifting offsets relative to the buffer size, and the string alone is
    // far larger than the buffer.
    for (int i = 0; i < 50; ++i) ar << static_cast<double>(i) << big << static_cast<BYTE>(i);
  }
  EXPECT_EQ(file.GetLength(), 50u * (8 + 3 + 10000 + 1));
  file.SeekToBegin();
  CArchive ar(&file, CArchive::load, 64);
  for (int i = 0; i < 50; ++i) {
    double d;
    CString s;
    BYTE b;
    ar >> d >> s >> b;
    ASSERT_EQ(d, i);
    ASSERT_EQ(s, big);
    ASSERT_EQ(b, i);
  }
  EXPECT_EQ(ArchiveCause([&] { ar >> big; }), CArchiveException::endOfFile);
}

TEST_P(ArchiveBuffering, AbortWritesNothing) {
  auto owned = NewFile();
  CMemFile& file = *owned;
  {
    CArchive ar(&file, CArchive::store);
    ar << 1234;
    // Drops the pending value, and the destructor that follows must not write it either.
    ar.Abort();
  }
  EXPECT_EQ(file.GetLength(), 0u);
  {
    CArchive ar(&file, CArchive::store);
    ar << 1234;  // the destructor flushes
  }
  EXPECT_EQ(file.GetLength(), 4u);
}

// Stored after a seek beyond the end: the gap holds zeros, as a file's
// Write leaves it.
TEST_P(ArchiveBuffering, StoringBeyondTheEndLeavesZeros) {
  auto owned = NewFile();
  CMemFile& file = *owned;
  file.Write("abcd", 4);
  // The length is 4 and the position 7, so bytes 4 to 6 are the gap.
  file.Seek(7, CFile::begin);
  {
    CArchive ar(&file, CArchive::store);
    ar << static_cast<BYTE>('x');
  }
  EXPECT_EQ(FileBytes(file), Concat({Text("abcd"), {0, 0, 0}, Text("x")}));
}

// A file on a fixed buffer takes what fits and then refuses as its Write
// does, with a memory exception.
TEST_P(ArchiveBuffering, AFixedBufferRunsFull) {
  BYTE buffer[8] = {};
  auto owned = NewFile(buffer, sizeof buffer);
  CMemFile& file = *owned;
  bool full = false;
  try {
    CArchive ar(&file, CArchive::store);
    ar << 1 << 2 << 3;
    // Inside the try because values may still sit in the archive's own buffer, in which case the
    // refusal only shows when Close writes them out.
    ar.Close();
  } catch (CMemoryException* e) {
    full = true;
    e->Delete();
  }
  EXPECT_TRUE(full);
  // The failure leaves the file usable: from the start, two values fill the 8 bytes exactly and
  // raise nothing.
  file.SeekToBegin();
  {
    CArchive ar(&file, CArchive::store);
    ar << 5 << 6;
    ar.Close();
  }
  EXPECT_EQ(Bytes(buffer, buffer + 8), Concat({{5, 0, 0, 0}, {6, 0, 0, 0}}));
}

}  // namespace

// CFile over the kernel: open flags and share modes, causes of failures,
// status, names, rename and remove; CStdioFile's text mode; CArchive on a
// real file.
#include <gtest/gtest.h>

#include "ArchiveTest.h"
#include "kernel/winbase.h"
#include "testsupport/tempdesktop.h"

using namespace afxtest;

namespace {

// Runs the file classes against real files in C:\afx, a folder SetUp makes on a new temporary
// desktop for each test. OpenCause folds an Open and its exception object into one cause code, so
// a test can compare an outcome in one line; constructors and other calls that throw are caught by
// pointer, read and then deleted. Object lifetime carries much of the meaning: an unnamed CFile
// that is closed or destroyed at once merely leaves a file behind, while a named one keeps its
// share mode and locks in force against later opens.
class FileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(CreateDirectoryA("C:\\afx", nullptr)); }

  // Opens and answers the cause of failure (none on success).
  static int OpenCause(CFile& file, LPCTSTR name, UINT flags, LONG* pOsError = nullptr) {
    CFileException e;
    BOOL ok = file.Open(name, flags, &e);
    if (pOsError != nullptr) *pOsError = e.m_lOsError;
    // The answer rests on ok, so a success gives none whatever e holds.
    return ok ? CFileException::none : e.m_cause;
  }

  vlm::test::TempDesktop desktop_;
};

TEST_F(FileTest, CreateWriteReadAndNames) {
  CFile file("C:\\afx\\Data.db", CFile::modeCreate | CFile::modeReadWrite);
  EXPECT_NE(file.m_hFile, CFile::hFileNull);
  file.Write("hello world", 11);
  EXPECT_EQ(file.GetLength(), 11u);
  EXPECT_EQ(file.GetPosition(), 11u);
  file.SeekToBegin();
  char buf[32] = {};
  EXPECT_EQ(file.Read(buf, sizeof buf), 11u);
  EXPECT_STREQ(buf, "hello world");
  // Five back from the end of 11 bytes is position 6.
  EXPECT_EQ(file.Seek(-5, CFile::end), 6);
  file.SetLength(5);
  EXPECT_EQ(file.GetLength(), 5u);
  EXPECT_EQ(file.GetFileName(), "Data.db");
  EXPECT_EQ(file.GetFileTitle(), "Data");
  EXPECT_EQ(file.GetFilePath(), "C:\\afx\\Data.db");

  CFileStatus status;
  ASSERT_TRUE(file.GetStatus(status));
  EXPECT_EQ(status.m_size, 5);
  EXPECT_STREQ(status.m_szFullName, "C:\\afx\\Data.db");
  // The file's time may differ from the clock by up to a minute either way, so a slow run does not
  // fail.
  EXPECT_LE(std::abs(static_cast<long>((CTime::GetCurrentTime() - status.m_mtime).GetTotalSeconds())), 60);
  file.Close();
  EXPECT_EQ(file.m_hFile, CFile::hFileNull);

  // modeNoTruncate keeps the content; modeCreate alone empties the file.
  CFile keep("C:\\afx\\data.db", CFile::modeCreate | CFile::modeNoTruncate | CFile::modeRead);
  // The name differs from Data.db in case only and still opens the same file, with the five bytes
  // left by SetLength.
  EXPECT_EQ(keep.GetLength(), 5u);
  keep.Close();
  CFile truncate("C:\\afx\\data.db", CFile::modeCreate | CFile::modeWrite);
  EXPECT_EQ(truncate.GetLength(), 0u);
}

// Each pair: the flags of a first open that stays open, those of a second
// open, and the cause the second one gets.
TEST_F(FileTest, ShareModes) {
  struct ShareCase {
    const char* name;
    UINT first;
    UINT second;
    int cause;
  };
  const UINT rw = CFile::modeReadWrite;
  const ShareCase cases[] = {
      {"exclusive locks out readers", rw | CFile::shareExclusive, CFile::modeRead | CFile::shareDenyNone,
       CFileException::sharingViolation},
      {"compat is exclusive", CFile::modeRead | CFile::shareCompat, CFile::modeRead | CFile::shareDenyNone,
       CFileException::sharingViolation},
      {"deny-write admits readers", CFile::modeRead | CFile::shareDenyWrite, CFile::modeRead | CFile::shareDenyWrite,
       CFileException::none},
      {"deny-write refuses writers", CFile::modeRead | CFile::shareDenyWrite, rw | CFile::shareDenyNone,
       CFileException::sharingViolation},
      {"deny-read refuses readers", CFile::modeWrite | CFile::shareDenyRead, CFile::modeRead | CFile::shareDenyNone,
       CFileException::sharingViolation},
      {"deny-read admits writers", CFile::modeWrite | CFile::shareDenyRead, CFile::modeWrite | CFile::shareDenyNone,
       CFileException::none},
      {"deny-none admits all", rw | CFile::shareDenyNone, rw | CFile::shareDenyNone, CFileException::none},
      {"a writer refuses deny-write", rw | CFile::shareDenyNone, CFile::modeRead | CFile::shareDenyWrite,
       CFileException::sharingViolation},
  };
  // Made once and closed at once, so that no handle beyond the pair under test affects the
  // outcome.
  CFile("C:\\afx\\shared.db", CFile::modeCreate | CFile::modeWrite).Close();
  for (const ShareCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Both objects are new in each round; their destructors close the file, so one pair's share
    // modes do not reach the next.
    CFile first;
    ASSERT_EQ(OpenCause(first, "C:\\afx\\shared.db", c.first), CFileException::none);
    CFile second;
    LONG osError = 0;
    // The check works both ways: first's share mode must allow the access second asks for, and
    // second's must allow the access first already has. The last row fails on the latter: first
    // denies nothing but may write, and second denies writing.
    EXPECT_EQ(OpenCause(second, "C:\\afx\\shared.db", c.second, &osError), c.cause);
    if (c.cause == CFileException::sharingViolation) {
      // The system's own code is kept beside the cause; 32 is ERROR_SHARING_VIOLATION.
      EXPECT_EQ(osError, 32);
    }
  }
}

TEST_F(FileTest, CausesOfFailedOpens) {
  // One object serves all the opens: a failed Open leaves it closed and ready for another try.
  // Only the last open succeeds and needs a Close.
  CFile file;
  EXPECT_EQ(OpenCause(file, "C:\\afx\\missing.db", CFile::modeRead), CFileException::fileNotFound);
  // modeCreate makes a file but not its folder, so the cause is badPath and not fileNotFound.
  EXPECT_EQ(OpenCause(file, "C:\\nodir\\x.db", CFile::modeCreate | CFile::modeWrite), CFileException::badPath);
  CFile("C:\\afx\\ro.db", CFile::modeCreate | CFile::modeWrite).Close();
  ASSERT_TRUE(SetFileAttributesA("C:\\afx\\ro.db", FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(OpenCause(file, "C:\\afx\\ro.db", CFile::modeReadWrite), CFileException::accessDenied);
  EXPECT_EQ(OpenCause(file, "C:\\afx\\ro.db", CFile::modeRead), CFileException::none);
  file.Close();

  int cause = -1;
  CString name;
  try {
    // A constructor has no result to return, so the failure is thrown. The handler copies what it
    // needs before Delete frees the exception.
    CFile thrower("C:\\afx\\missing.db", CFile::modeRead);
  } catch (CFileException* e) {
    cause = e->m_cause;
    name = e->m_strFileName;
    e->Delete();
  }
  EXPECT_EQ(cause, CFileException::fileNotFound);
  EXPECT_EQ(name, "C:\\afx\\missing.db");
}

TEST_F(FileTest, LockedRanges) {
  // Both opens deny nothing, as otherwise the second would fail before any lock is tried.
  CFile first("C:\\afx\\locks.db", CFile::modeCreate | CFile::modeReadWrite | CFile::shareDenyNone);
  first.Write("0123456789", 10);
  // Offset 2 and length 4 cover bytes 2 to 5.
  first.LockRange(2, 4);
  CFile second("C:\\afx\\locks.db", CFile::modeReadWrite | CFile::shareDenyNone);
  int cause = -1;
  try {
    // Asks for bytes 4 and 5, both inside the first lock.
    second.LockRange(4, 2);
  } catch (CFileException* e) {
    cause = e->m_cause;
    e->Delete();
  }
  EXPECT_EQ(cause, CFileException::lockViolation);
  second.LockRange(6, 4);  // next to the locked range
  // An unlock must name exactly the range that was locked.
  first.UnlockRange(2, 4);
  // Bytes 0 to 5 take in the released range and stop just short of second's own lock on 6 to 9.
  second.LockRange(0, 6);
}

TEST_F(FileTest, StaticStatusRenameRemove) {
  // The temporary dies at the end of the statement, which closes the file before its status is
  // asked for.
  CFile("C:\\afx\\a.txt", CFile::modeCreate | CFile::modeWrite).Write("abc", 3);
  CFileStatus status;
  ASSERT_TRUE(CFile::GetStatus("C:\\afx\\a.txt", status));
  EXPECT_EQ(status.m_size, 3);
  EXPECT_EQ(status.m_attribute & CFile::readOnly, 0);
  EXPECT_FALSE(CFile::GetStatus("C:\\afx\\none.txt", status));

  ASSERT_TRUE(CFile::GetStatus("C:\\afx\\a.txt", status));
  status.m_mtime = CTime(2001, 2, 3, 4, 5, 6);
  status.m_attribute = CFile::readOnly;
  CFile::SetStatus("C:\\afx\\a.txt", status);
  CFileStatus again;
  ASSERT_TRUE(CFile::GetStatus("C:\\afx\\a.txt", again));
  EXPECT_EQ(again.m_mtime, status.m_mtime);
  EXPECT_EQ(again.m_attribute & CFile::readOnly, CFile::readOnly);
  // Takes the read-only mark off again, since a read-only file cannot be removed.
  status.m_attribute = 0;
  CFile::SetStatus("C:\\afx\\a.txt", status);

  CFile::Rename("C:\\afx\\a.txt", "C:\\afx\\b.txt");
  EXPECT_TRUE(CFile::GetStatus("C:\\afx\\b.txt", status));
  CFile::Remove("C:\\afx\\b.txt");
  EXPECT_FALSE(CFile::GetStatus("C:\\afx\\b.txt", status));
  int cause = -1;
  try {
    CFile::Remove("C:\\afx\\b.txt");
  } catch (CFileException* e) {
    cause = e->m_cause;
    e->Delete();
  }
  EXPECT_EQ(cause, CFileException::fileNotFound);
}

TEST_F(FileTest, StdioTextAndBinaryModes) {
  {
    CStdioFile text("C:\\afx\\t.txt", CFile::modeCreate | CFile::modeWrite | CFile::typeText);
    text.WriteString("one\ntwo\n");
    text.WriteString("three");
  }
  {
    CFile raw("C:\\afx\\t.txt", CFile::modeRead);
    char buf[64] = {};
    // One byte is held back so that the zeroed buffer still ends in a null.
    raw.Read(buf, sizeof buf - 1);
    EXPECT_STREQ(buf, "one\r\ntwo\r\nthree");
  }
  CStdioFile text("C:\\afx\\t.txt", CFile::modeRead);
  CString line;
  ASSERT_TRUE(text.ReadString(line));
  EXPECT_EQ(line, "one");
  EXPECT_EQ(text.GetPosition(), 5u);  // raw position after "one\r\n"
  char buf[64];
  ASSERT_NE(text.ReadString(buf, sizeof buf), nullptr);
  // The buffer form keeps the line feed; the CString form drops it.
  EXPECT_STREQ(buf, "two\n");
  ASSERT_TRUE(text.ReadString(line));
  // The last line has no line end and still counts as a line; only the next call reports the end.
  EXPECT_EQ(line, "three");
  EXPECT_FALSE(text.ReadString(line));
  EXPECT_EQ(text.ReadString(buf, sizeof buf), nullptr);
  text.Close();

  {
    CStdioFile binary("C:\\afx\\b.bin", CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
    binary.WriteString("a\nb\r\r\nc");
  }
  // Stays open while asText opens the same file: both only read, so denying writers does not get
  // in the way.
  CStdioFile binary("C:\\afx\\b.bin", CFile::modeRead | CFile::typeBinary | CFile::shareDenyWrite);
  EXPECT_EQ(binary.GetLength(), 7u);
  CStdioFile asText("C:\\afx\\b.bin", CFile::modeRead | CFile::shareDenyNone);
  char all[16] = {};
  // Of the 7 bytes stored, one "\r\n" pair becomes a single character, which leaves 6. The lone
  // "\n" and the first "\r" pass unchanged.
  EXPECT_EQ(asText.Read(all, sizeof all), 6u);
  EXPECT_STREQ(all, "a\nb\r\nc");  // only "\r\n" pairs shrink
}

// An archive over a real file: stored, then loaded by two archives one after
// the other; the first one's Close leaves the file just after its last value.
TEST_F(FileTest, ArchivesOnARealFile) {
  {
    CFile file("C:\\afx\\arch.db", CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive);
    CArchive ar(&file, CArchive::store);
    ar << static_cast<DWORD>(3) << CString("first");
    ar << CString(CString('x', 5000));
    ar.Close();
  }
  CFile file("C:\\afx\\arch.db", CFile::modeRead | CFile::shareDenyWrite);
  DWORD version;
  CString first;
  {
    CArchive ar(&file, CArchive::load);
    ar >> version >> first;
    ar.Close();
  }
  EXPECT_EQ(version, 3u);
  EXPECT_EQ(first, "first");
  // Four bytes of DWORD, one length byte and five characters make 10. The archive may have read
  // further ahead into its buffer, so without the Close the second archive could start too late.
  EXPECT_EQ(file.GetPosition(), 10u);
  CArchive second(&file, CArchive::load);
  CString big;
  second >> big;
  EXPECT_EQ(big.GetLength(), 5000);
  EXPECT_EQ(second.GetBytesLeft(), 0u);
  EXPECT_EQ(second.m_strFileName, "C:\\afx\\arch.db");
}

}  // namespace

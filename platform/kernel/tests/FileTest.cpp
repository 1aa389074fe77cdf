// CreateFileA and the calls on an open file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "kernel/winbase.h"
#include "FileText.h"
#include "testsupport/tempdesktop.h"

using vlm::test::TempDesktop;

namespace {

// Each test works on its own TempDesktop; the helpers only shorten the calls and leave the last
// error for the test to read.
class FileTest : public ::testing::Test {
 protected:
  TempDesktop desktop;

  // Fills in null for the security attributes and the template, and puts the flags last so that
  // most calls can omit them.
  HANDLE open(const char* name, DWORD access, DWORD share, DWORD disposition, DWORD flags = 0) {
    return CreateFileA(name, access, share, nullptr, disposition, flags, nullptr);
  }
  void write(const char* name, const std::string& text) { ASSERT_TRUE(vlm::test::writeText(name, text)) << name; }
  std::string read(const char* name) { return vlm::test::readText(name); }
};

// Crosses each disposition with a missing and an existing file. ERROR_ALREADY_EXISTS comes with a
// valid handle for CREATE_ALWAYS and OPEN_ALWAYS: it only tells that the file was there before.
TEST_F(FileTest, CreationDispositions) {
  struct Case {
    DWORD disposition;
    bool exists;
    bool opens;
    DWORD error;  // GetLastError after the call
    // "<error>" is what the read helper is expected to answer when there is no file to read.
    std::string contentAfter;
  } cases[] = {
      {CREATE_NEW, false, true, ERROR_SUCCESS, ""},
      {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
      {CREATE_ALWAYS, false, true, ERROR_SUCCESS, ""},
      {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
      {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, "<error>"},
      {OPEN_EXISTING, true, true, ERROR_SUCCESS, "old"},
      {OPEN_ALWAYS, false, true, ERROR_SUCCESS, ""},
      {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
      {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, "<error>"},
      {TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, ""},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << "disposition " << k.disposition << " exists " << k.exists);
    // Clears what the row before left; the result is ignored because the file may not exist.
    DeleteFileA("C:\\f.txt");
    if (k.exists) write("C:\\f.txt", "old");
    HANDLE h = open("C:\\f.txt", GENERIC_READ | GENERIC_WRITE, 0, k.disposition);
    EXPECT_EQ(h != INVALID_HANDLE_VALUE, k.opens);
    // Read before CloseHandle and the read helper, either of which could replace the code.
    EXPECT_EQ(GetLastError(), DWORD(k.error));
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    // Comes after the close, since the handle was opened with share mode 0 and would keep a second
    // reader out.
    EXPECT_EQ(read("C:\\f.txt"), k.contentAfter);
  }
}

TEST_F(FileTest, MissingFileAndMissingDirectoryAnswerDifferentCodes) {
  EXPECT_EQ(open("C:\\nofile.txt", GENERIC_READ, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(open("C:\\nodir\\f.txt", GENERIC_READ, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
  // CREATE_ALWAYS makes the file but never its parent directory.
  EXPECT_EQ(open("C:\\nodir\\f.txt", GENERIC_WRITE, 0, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(GetFileAttributesA("C:\\nodir\\f.txt"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(GetFileAttributesA("C:\\nofile.txt"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
  // A directory is not a file.
  CreateDirectoryA("C:\\dir", nullptr);
  EXPECT_EQ(open("C:\\dir", GENERIC_READ, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
}

TEST_F(FileTest, ReadWriteSeekSizeAndTruncate) {
  HANDLE h = open("C:\\data.bin", GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD n = 0;
  ASSERT_TRUE(WriteFile(h, "0123456789", 10, &n, nullptr));
  EXPECT_EQ(n, 10u);
  // Starts at 7 so that the 0 expected below proves the high half was written.
  DWORD high = 7;
  EXPECT_EQ(GetFileSize(h, &high), 10u);
  EXPECT_EQ(high, 0u);

  // The three origins in turn: 2 from the start, 2 + 3 = 5 from the current position, 10 - 4 = 6
  // from the end.
  EXPECT_EQ(SetFilePointer(h, 2, nullptr, FILE_BEGIN), 2u);
  EXPECT_EQ(SetFilePointer(h, 3, nullptr, FILE_CURRENT), 5u);
  EXPECT_EQ(SetFilePointer(h, -4, nullptr, FILE_END), 6u);
  char buf[16] = {};
  ASSERT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));
  // From position 6 only four of the ten bytes remain, so a request for 16 comes back short.
  EXPECT_EQ(std::string(buf, n), "6789");
  ASSERT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));  // end of file: success, nothing read
  EXPECT_EQ(n, 0u);

  EXPECT_EQ(SetFilePointer(h, -1, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_NEGATIVE_SEEK));

  // 64-bit positions go through the high part.
  LONG hi = 1;
  // The position is 1 * 2^32, whose low half is 0. The return value alone says little here, so the
  // last error is checked as well.
  EXPECT_EQ(SetFilePointer(h, 0, &hi, FILE_BEGIN), 0u);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
  // On input hi is the high half of the distance, so it must be 0 to stay put; on output it holds
  // the high half of the position.
  hi = 0;
  EXPECT_EQ(SetFilePointer(h, 0, &hi, FILE_CURRENT), 0u);
  EXPECT_EQ(hi, 1);

  // SetEndOfFile cuts at the current position, so the pointer has to come back from 4 GiB first.
  EXPECT_EQ(SetFilePointer(h, 4, nullptr, FILE_BEGIN), 4u);
  ASSERT_TRUE(SetEndOfFile(h));
  EXPECT_EQ(GetFileSize(h, nullptr), 4u);
  EXPECT_TRUE(FlushFileBuffers(h));

  FILETIME created, accessed, written;
  ASSERT_TRUE(GetFileTime(h, &created, &accessed, &written));
  SYSTEMTIME st;
  ASSERT_TRUE(FileTimeToSystemTime(&written, &st));
  // A rough check of the time conversion: FILETIME counts from 1601, so a wrong epoch would land
  // in a far earlier year.
  EXPECT_GE(st.wYear, 2020);
  CloseHandle(h);
  EXPECT_EQ(read("C:\\data.bin"), "0123");
}

TEST_F(FileTest, AccessModeIsEnforcedOnTheHandle) {
  write("C:\\f.txt", "abc");
  // Both opens share reading and writing, so neither shuts the other out and the refusals below
  // come from each handle's own access.
  HANDLE r = open("C:\\f.txt", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
  DWORD n = 0;
  EXPECT_FALSE(WriteFile(r, "x", 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
  EXPECT_FALSE(SetEndOfFile(r));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
  HANDLE w = open("C:\\f.txt", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
  char buf[4];
  EXPECT_FALSE(ReadFile(w, buf, sizeof buf, &n, nullptr));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
  CloseHandle(r);
  CloseHandle(w);
  // A closed handle must stay invalid, so closing it twice is an error.
  EXPECT_FALSE(CloseHandle(w));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(ReadFile(INVALID_HANDLE_VALUE, buf, 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
}

// Tests run as root: the read-only attribute must hold all the same.
TEST_F(FileTest, ReadOnlyAttributeHoldsForEveryone) {
  write("C:\\ro.txt", "keep");
  ASSERT_TRUE(SetFileAttributesA("C:\\ro.txt", FILE_ATTRIBUTE_READONLY));
  // ERROR-free setting of READONLY alone still reads back with ARCHIVE, which regular files report
  // here.
  EXPECT_EQ(GetFileAttributesA("C:\\ro.txt"), DWORD(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
  struct stat st;
  ASSERT_EQ(::stat((desktop.driveC() + "/ro.txt").c_str(), &st), 0);
  // The attribute lives in the host's mode bits: read-only means no write bit for owner, group or
  // others.
  EXPECT_EQ(st.st_mode & 0222, 0u);

  // Each way of changing or losing the file is tried. "create always" asks only for reading and
  // must still fail, because it would empty the file.
  struct Case {
    const char* what;
    std::function<bool()> attempt;
  } cases[] = {
      {"open for write", [&] { return open("C:\\ro.txt", GENERIC_WRITE, 0, OPEN_EXISTING) != INVALID_HANDLE_VALUE; }},
      {"create always", [&] { return open("C:\\ro.txt", GENERIC_READ, 0, CREATE_ALWAYS) != INVALID_HANDLE_VALUE; }},
      {"truncate", [&] { return open("C:\\ro.txt", GENERIC_WRITE, 0, TRUNCATE_EXISTING) != INVALID_HANDLE_VALUE; }},
      {"delete", [&] { return DeleteFileA("C:\\ro.txt") != FALSE; }},
      {"replace by move", [&] {
         // Runs before the move, so the last error checked is the move's. The refused move leaves
         // other.txt behind for the copy case that follows.
         write("C:\\other.txt", "other");
         return MoveFileExA("C:\\other.txt", "C:\\ro.txt", MOVEFILE_REPLACE_EXISTING) != FALSE;
       }},
      {"replace by copy", [&] { return CopyFileA("C:\\other.txt", "C:\\ro.txt", FALSE) != FALSE; }},
  };
  for (const auto& k : cases) {
    EXPECT_FALSE(k.attempt()) << k.what;
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED)) << k.what;
  }
  EXPECT_EQ(read("C:\\ro.txt"), "keep");  // reading is fine

  // NORMAL clears the read-only state, after which the same delete goes through.
  ASSERT_TRUE(SetFileAttributesA("C:\\ro.txt", FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(GetFileAttributesA("C:\\ro.txt"), DWORD(FILE_ATTRIBUTE_ARCHIVE));
  EXPECT_TRUE(DeleteFileA("C:\\ro.txt"));
}

TEST_F(FileTest, ReadOnlyDirectoryRefusesNewEntries) {
  ASSERT_TRUE(CreateDirectoryA("C:\\locked", nullptr));
  // Has to be written before the chmod below closes the directory to new entries.
  write("C:\\locked\\in.txt", "x");
  // Mode 0555 is set on the host directly. Root would pass such permissions, so the refusals must
  // come from the file calls themselves.
  ASSERT_EQ(::chmod((desktop.driveC() + "/locked").c_str(), 0555), 0);
  EXPECT_EQ(open("C:\\locked\\new.txt", GENERIC_WRITE, 0, CREATE_NEW), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
  EXPECT_FALSE(DeleteFileA("C:\\locked\\in.txt"));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
  char name[MAX_PATH];
  // The first CreateFileA fails with something other than ERROR_FILE_EXISTS, so the search for a
  // free name stops there instead of trying all numbers.
  EXPECT_EQ(GetTempFileNameA("C:\\locked", "DB", 0, name), 0u);
  // Shows both that the refused delete left the file and that reading in the directory still
  // works.
  EXPECT_EQ(read("C:\\locked\\in.txt"), "x");
}

// The attribute restrains later opens, not the handle that created the file, so a program can fill
// a file it makes read-only.
TEST_F(FileTest, NewFileWithReadOnlyAttributeIsWritableThroughItsHandle) {
  HANDLE h = open("C:\\made.txt", GENERIC_WRITE, 0, CREATE_NEW, FILE_ATTRIBUTE_READONLY);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD n = 0;
  EXPECT_TRUE(WriteFile(h, "data", 4, &n, nullptr));
  CloseHandle(h);
  EXPECT_EQ(read("C:\\made.txt"), "data");
  EXPECT_TRUE(GetFileAttributesA("C:\\made.txt") & FILE_ATTRIBUTE_READONLY);
}

TEST_F(FileTest, LockedRangesBlockOtherHandles) {
  write("C:\\db.dat", std::string(100, 'a'));
  HANDLE a = open("C:\\db.dat", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
  HANDLE b = open("C:\\db.dat", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
  // Offset and length are each passed as low and high halves; this locks bytes 10 to 19.
  ASSERT_TRUE(LockFile(a, 10, 0, 10, 0));
  EXPECT_FALSE(LockFile(a, 15, 0, 2, 0));  // overlapping the handle's own lock
  EXPECT_EQ(GetLastError(), DWORD(ERROR_LOCK_VIOLATION));
  // Bytes 5 to 14 overlap the lock only in 10 to 14, and that is enough to refuse the whole
  // request.
  EXPECT_FALSE(LockFile(b, 5, 0, 10, 0));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_LOCK_VIOLATION));

  char buf[8];
  DWORD n = 0;
  SetFilePointer(b, 12, nullptr, FILE_BEGIN);
  EXPECT_FALSE(ReadFile(b, buf, 4, &n, nullptr));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_LOCK_VIOLATION));
  // Sets the position anew so that the write does not depend on where the refused read left it.
  SetFilePointer(b, 12, nullptr, FILE_BEGIN);
  EXPECT_FALSE(WriteFile(b, "zz", 2, &n, nullptr));
  SetFilePointer(b, 30, nullptr, FILE_BEGIN);
  EXPECT_TRUE(WriteFile(b, "zz", 2, &n, nullptr));  // outside the range
  SetFilePointer(a, 12, nullptr, FILE_BEGIN);
  EXPECT_TRUE(ReadFile(a, buf, 4, &n, nullptr));  // the owner reads its range

  // An unlock must name exactly the range that was locked; releasing its first half is refused and
  // leaves the lock whole.
  EXPECT_FALSE(UnlockFile(a, 10, 0, 5, 0));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_LOCKED));
  EXPECT_TRUE(UnlockFile(a, 10, 0, 10, 0));
  // The same request that failed above now succeeds, which proves the lock is gone.
  EXPECT_TRUE(LockFile(b, 5, 0, 10, 0));
  CloseHandle(b);  // closing releases its locks
  // Overlaps nothing but the range b held, so it can succeed only if closing b released it.
  EXPECT_TRUE(LockFile(a, 5, 0, 10, 0));
  CloseHandle(a);
}

TEST_F(FileTest, DeviceNamesOpenDevicesAndMakeNoFiles) {
  char saved[4096];
  ASSERT_TRUE(::getcwd(saved, sizeof saved));
  // Bare names resolve against the working directory, so a file made by mistake would land on
  // drive C and show in the listing at the end.
  ASSERT_EQ(::chdir(desktop.driveC().c_str()), 0);
  // NUL, in any case, with an extension and in any directory: every write
  // goes, nothing is read, and the second open is not refused.
  for (const char* name : {"NUL", "nul.txt", "C:\\NUL", "C:\\no\\such\\dir\\Nul "}) {
    HANDLE h = open(name, GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << name;
    // An ordinary file would refuse this twice over: it exists already, and the first handle
    // shares nothing.
    HANDLE again = open(name, GENERIC_WRITE, 0, CREATE_NEW);
    EXPECT_NE(again, INVALID_HANDLE_VALUE) << name;
    CloseHandle(again);
    DWORD n = 0;
    EXPECT_TRUE(WriteFile(h, "gone", 4, &n, nullptr)) << name;
    EXPECT_EQ(n, 4u);
    char buf[8];
    EXPECT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr)) << name;
    EXPECT_EQ(n, 0u);
    CloseHandle(h);
  }
  // Ports and printers this machine lacks are not found, and CON is the
  // terminal or nothing; none of them becomes a file.
  for (const char* name : {"COM1", "lpt9.log", "PRN", "AUX", "CON"}) {
    HANDLE h = open(name, GENERIC_WRITE, 0, CREATE_ALWAYS);
    // Either outcome is accepted because it depends on the machine; the listing below checks that
    // no file appeared.
    if (h == INVALID_HANDLE_VALUE)
      EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND)) << name;
    else
      CloseHandle(h);
  }
  // Port numbers start at 1, so COM0 is a plain name and must become a real file.
  HANDLE com0 = open("COM0", GENERIC_WRITE, 0, CREATE_ALWAYS);
  EXPECT_NE(com0, INVALID_HANDLE_VALUE) << "not a device";
  CloseHandle(com0);
  // The working directory belongs to the whole process, so it is put back for the tests that
  // follow.
  ASSERT_EQ(::chdir(saved), 0);
  std::vector<std::string> made;
  for (const auto& e : std::filesystem::directory_iterator(desktop.driveC()))
    made.push_back(e.path().filename().string());
  // directory_iterator gives no fixed order, so the names are sorted before comparing.
  std::sort(made.begin(), made.end());
  EXPECT_EQ(made, std::vector<std::string>{"COM0"});
}

}  // namespace

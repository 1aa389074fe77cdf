// Share modes between opens of one file, in one process and across processes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>

#include "kernel/winbase.h"
#include "testsupport/tempdesktop.h"

using vlm::test::ChildProcess;
using vlm::test::TempDesktop;

namespace {

// Checks how the access and share flags of two opens of one file decide whether the second
// succeeds, and how deleting, renaming, truncating, crashes and foreign locks fit in. One table of
// cases is run twice, first with both handles in this process and then with ktesthelper holding
// the first. A helper reports "opened" once it has the file and keeps it until its input ends, so
// the tests read that line before trying their own open. Each test starts from a fresh
// C:\shared.dat of 7 bytes.
constexpr DWORD R = GENERIC_READ, W = GENERIC_WRITE, RW = GENERIC_READ | GENERIC_WRITE;
constexpr DWORD SR = FILE_SHARE_READ, SW = FILE_SHARE_WRITE, SRW = FILE_SHARE_READ | FILE_SHARE_WRITE;

// The second open succeeds when each side's access is covered by the other side's share flags. For
// {RW, SR, R, SRW}, the first's read and write are both in SRW and the second's read is in SR, so
// it opens; with SR in place of SRW, the first's write is not covered and it fails.
struct ShareCase {
  DWORD firstAccess, firstShare, secondAccess, secondShare;
  bool secondOpens;
};

// The opens the callers use: exclusive, deny-write, deny-read, deny-none.
const ShareCase kCases[] = {
    {R, 0, R, SRW, false},     // exclusive keeps everyone out
    {RW, 0, R, SRW, false},
    {R, SRW, R, 0, false},     // and cannot come after anyone
    {R, SR, R, SR, true},      // two deny-write readers
    {R, SR, W, SRW, false},    // deny-write refuses a writer
    {R, SR, RW, SR, false},
    {RW, SR, R, SR, false},    // a writer is there: deny-write cannot open
    {RW, SR, R, SRW, true},    // a reader allowing writers joins a deny-write writer
    {W, SW, W, SW, true},      // deny-read writers share
    {W, SW, R, SRW, false},    // deny-read refuses a reader
    {RW, SRW, RW, SRW, true},  // deny-none
    {RW, SRW, R, SR, false},   // the first writes, the second denies writing
    {R, SRW, RW, SR, true},
    {0, 0, RW, 0, true},       // an open without data access takes no part
};

class ShareModeTest : public ::testing::Test {
 protected:
  TempDesktop desktop;
  void SetUp() override {
    // This handle shares nothing, so it must be closed before the test body or every data open
    // there would be refused.
    HANDLE h = open(RW, 0, CREATE_ALWAYS);
    DWORD n;
    WriteFile(h, "content", 7, &n, nullptr);
    CloseHandle(h);
  }
  // Being static, it can be called from a lambda that captures nothing, as the flock test does.
  // The default disposition leaves the content alone.
  static HANDLE open(DWORD access, DWORD share, DWORD disposition = OPEN_EXISTING) {
    return CreateFileA("C:\\shared.dat", access, share, nullptr, disposition, 0, nullptr);
  }
};

TEST_F(ShareModeTest, WithinOneProcess) {
  for (const auto& k : kCases) {
    SCOPED_TRACE(testing::Message() << std::hex << k.firstAccess << "/" << k.firstShare << " then "
                                    << k.secondAccess << "/" << k.secondShare);
    HANDLE first = open(k.firstAccess, k.firstShare);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    HANDLE second = open(k.secondAccess, k.secondShare);
    EXPECT_EQ(second != INVALID_HANDLE_VALUE, k.secondOpens);
    if (second == INVALID_HANDLE_VALUE)
      EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
    else
      CloseHandle(second);
    CloseHandle(first);
    // Once the first is closed, its denials are gone.
    HANDLE again = open(k.secondAccess, k.secondShare);
    EXPECT_NE(again, INVALID_HANDLE_VALUE);
    CloseHandle(again);
  }
}

TEST_F(ShareModeTest, AcrossProcesses) {
  for (const auto& k : kCases) {
    SCOPED_TRACE(testing::Message() << std::hex << k.firstAccess << "/" << k.firstShare << " then "
                                    << k.secondAccess << "/" << k.secondShare);
    // The flags travel as decimal text, which the helper turns back into numbers with strtoul.
    ChildProcess holder({"ktesthelper", "open", "C:\\shared.dat", std::to_string(k.firstAccess),
                         std::to_string(k.firstShare), std::to_string(OPEN_EXISTING)});
    std::string line;
    // Until this line arrives the child may not hold the file yet, and the open below could get in
    // first.
    ASSERT_TRUE(holder.readLine(line));
    ASSERT_EQ(line, "opened");
    HANDLE second = open(k.secondAccess, k.secondShare);
    EXPECT_EQ(second != INVALID_HANDLE_VALUE, k.secondOpens);
    if (second != INVALID_HANDLE_VALUE) CloseHandle(second);
    // End of input releases the helper from its read; it then closes the handle and exits with 0.
    // Waiting for that exit keeps this holder from affecting the next case.
    holder.closeInput();
    EXPECT_EQ(holder.wait(), 0);
  }
}

TEST_F(ShareModeTest, AnotherProcessIsRefusedWhileWeHoldTheFile) {
  HANDLE mine = open(RW, 0);
  ASSERT_NE(mine, INVALID_HANDLE_VALUE);
  auto started = std::chrono::steady_clock::now();
  ChildProcess other({"ktesthelper", "open", "C:\\shared.dat", std::to_string(R), std::to_string(SRW),
                      std::to_string(OPEN_EXISTING)});
  std::string line;
  ASSERT_TRUE(other.readLine(line));
  // The helper prints its GetLastError value; 32 is ERROR_SHARING_VIOLATION. It then exits with 1
  // without waiting for input.
  EXPECT_EQ(line, "error 32");
  EXPECT_EQ(other.wait(), 1);
  // Refused at once, not after waiting for us.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
  CloseHandle(mine);
}

TEST_F(ShareModeTest, TruncationNeverHitsAFileHeldExclusively) {
  ChildProcess holder({"ktesthelper", "open", "C:\\shared.dat", std::to_string(RW), "0",
                       std::to_string(OPEN_EXISTING)});
  std::string line;
  ASSERT_TRUE(holder.readLine(line));
  ASSERT_EQ(line, "opened");
  // Both dispositions would empty the file, so the sharing check has to come before the
  // truncation. The size of 7 read at the end shows that nothing was cut.
  EXPECT_EQ(open(W, SRW, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
  EXPECT_EQ(open(W, SRW, TRUNCATE_EXISTING), INVALID_HANDLE_VALUE);
  holder.closeInput();
  // The holder shares nothing, so it must be gone before the file can be opened to check its size.
  holder.wait();
  HANDLE h = open(R, SR);
  EXPECT_EQ(GetFileSize(h, nullptr), 7u);
  CloseHandle(h);
}

TEST_F(ShareModeTest, ACrashedHolderReleasesTheFile) {
  ChildProcess holder({"ktesthelper", "crash-holding", "C:\\shared.dat", std::to_string(RW), "0"});
  std::string line;
  ASSERT_TRUE(holder.readLine(line));
  ASSERT_EQ(line, "opened");
  EXPECT_EQ(open(R, SRW), INVALID_HANDLE_VALUE);
  // Any line ends the helper's wait. It then kills itself with SIGKILL and never reaches
  // CloseHandle, so the release cannot depend on the holder's own cleanup.
  holder.writeLine("die");
  // Death by a signal is reported as 128 plus its number: 9 for SIGKILL, so 137.
  EXPECT_EQ(holder.wait(), 128 + 9);
  HANDLE h = open(RW, 0);
  EXPECT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
}

TEST_F(ShareModeTest, AnOpenFileCannotBeDeletedOrRenamedWithoutShareDelete) {
  HANDLE h = open(R, SRW);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(DeleteFileA("C:\\shared.dat"));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
  EXPECT_FALSE(MoveFileA("C:\\shared.dat", "C:\\moved.dat"));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
  // Nor be replaced by a rename onto it.
  HANDLE o = CreateFileA("C:\\other.dat", W, 0, nullptr, CREATE_NEW, 0, nullptr);
  // This handle shares nothing and would itself stand in the way of the rename; with it closed,
  // only the open target can cause the refusal.
  CloseHandle(o);
  EXPECT_FALSE(MoveFileExA("C:\\other.dat", "C:\\shared.dat", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
  CloseHandle(h);

  // With delete sharing the rename goes through while the handle is still open. The file then
  // exists only under its new name, which is the one deleted below.
  h = open(R, SRW | FILE_SHARE_DELETE);
  EXPECT_TRUE(MoveFileA("C:\\shared.dat", "C:\\moved.dat"));
  CloseHandle(h);
  EXPECT_TRUE(DeleteFileA("C:\\moved.dat"));
}

TEST_F(ShareModeTest, DeleteOnCloseRemovesTheFile) {
  HANDLE h = CreateFileA("C:\\scratch.tmp", RW, 0, nullptr, CREATE_NEW, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // Asking for attributes works even though the open handle shares nothing, and shows that the
  // file exists until the close.
  EXPECT_NE(GetFileAttributesA("C:\\scratch.tmp"), INVALID_FILE_ATTRIBUTES);
  CloseHandle(h);
  EXPECT_EQ(GetFileAttributesA("C:\\scratch.tmp"), INVALID_FILE_ATTRIBUTES);
}

TEST_F(ShareModeTest, AnotherProgramsFlockNeitherBlocksNorDecides) {
  // Another program (here: another open of the file) holds a flock on it.
  int foreign = ::open((desktop.driveC() + "/shared.dat").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(foreign, 0);
  // A flock belongs to the open file description, so this separate open conflicts with other
  // flocks even within one process.
  ASSERT_EQ(::flock(foreign, LOCK_EX), 0);
  // The open runs on its own thread so that a blocked call fails the test after 5 seconds instead
  // of hanging it. The future's destructor also waits for the thread, which is why the failure
  // path must drop the flock first.
  auto first = std::async(std::launch::async, [] { return open(R, SR); });
  if (first.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
    ::flock(foreign, LOCK_UN);  // let the blocked open end before failing
    first.wait();
    ::close(foreign);
    FAIL() << "CreateFileA waited for another program's flock";
  }
  HANDLE h = first.get();
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // The share modes still decide while the flock is held.
  EXPECT_EQ(open(W, SRW), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
  HANDLE reader = open(R, SR);
  EXPECT_NE(reader, INVALID_HANDLE_VALUE);
  CloseHandle(reader);
  CloseHandle(h);
  ::close(foreign);
}

}  // namespace

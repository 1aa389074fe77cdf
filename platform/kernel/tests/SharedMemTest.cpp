// Named shared memory shared by the processes of a desktop.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kernel/winbase.h"
#include "testsupport/tempdesktop.h"

using vlm::test::ChildProcess;
using vlm::test::TempDesktop;

namespace {

// Covers named memory blocks and file mappings: who sees whose writes, how long a block lives and
// what a creator finds. The tests map blocks in this process and start ktesthelper children as the
// other processes, reading a child's report line before checking the memory. Since a block lasts
// only while something holds it, the order in which handles, views and children are let go is part
// of what is tested.
class SharedMemoryTest : public ::testing::Test {
 protected:
  TempDesktop desktop;
};

TEST_F(SharedMemoryTest, CreatorSeesZerosAndOthersSeeItsWrites) {
  HANDLE m = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 8192, "Local\\VlmState");
  ASSERT_NE(m, nullptr);
  // Creating succeeds whether or not the name is taken, so the last error is what tells a new
  // block from an existing one. It must be read before another call can change it.
  EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
  // A length of 0 maps the whole block.
  auto* p = static_cast<unsigned char*>(MapViewOfFile(m, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 8192; ++i) ASSERT_EQ(p[i], 0) << i;
  p[100] = 77;

  ChildProcess other({"ktesthelper", "shm", "VlmState", "8192", "100", "12"});
  std::string line;
  ASSERT_TRUE(other.readLine(line));
  EXPECT_EQ(line, "existing 77");  // "Local\" names the same block
  other.closeInput();
  EXPECT_EQ(other.wait(), 0);
  EXPECT_EQ(p[100], 12);

  // A second creator in this process finds it too.
  HANDLE again = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 8192, "VlmState");
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
  HANDLE opened = OpenFileMappingA(FILE_MAP_READ, FALSE, "VlmState");
  ASSERT_NE(opened, nullptr);
  // This view covers only the first 4096 of the 8192 bytes; offset 100 lies within it.
  auto* q = static_cast<unsigned char*>(MapViewOfFile(opened, FILE_MAP_READ, 0, 0, 4096));
  EXPECT_EQ(q[100], 12);
  EXPECT_EQ(MapViewOfFile(opened, FILE_MAP_WRITE, 0, 0, 0), nullptr);  // opened for reading only
  EXPECT_TRUE(UnmapViewOfFile(q));
  // The address no longer belongs to a view, so a second unmap fails. The view at p is separate
  // and stays valid.
  EXPECT_FALSE(UnmapViewOfFile(q));
  CloseHandle(opened);
  CloseHandle(again);
  EXPECT_TRUE(UnmapViewOfFile(p));
  CloseHandle(m);
}

TEST_F(SharedMemoryTest, ABlockLivesWhileSomeProcessHoldsIt) {
  // Shows that the name is unused at the start, so the block found later can only come from the
  // child.
  EXPECT_EQ(OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, "Gone"), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));

  {
    ChildProcess holder({"ktesthelper", "shm", "Gone", "4096", "0", "55"});
    std::string line;
    ASSERT_TRUE(holder.readLine(line));
    EXPECT_EQ(line, "new 0");
    HANDLE m = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, "Gone");
    ASSERT_NE(m, nullptr);
    auto* p = static_cast<unsigned char*>(MapViewOfFile(m, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    // The line read above does not prove that the child's write has happened, so this polls for up
    // to 1000 rounds of 1 ms.
    for (int i = 0; i < 1000 && p[0] != 55; ++i) Sleep(1);
    EXPECT_EQ(p[0], 55);
    // The view keeps the block alive after its handle is closed.
    CloseHandle(m);
    holder.kill();  // dies without cleaning up
    // The child must be fully gone before the name is opened again; from then on the view at p is
    // the only thing holding the block.
    holder.wait();
    HANDLE still = OpenFileMappingA(FILE_MAP_READ, FALSE, "Gone");
    EXPECT_NE(still, nullptr);
    CloseHandle(still);
    UnmapViewOfFile(p);
  }
  // Nobody holds it any more: it is gone, and a new creator starts from zeros.
  EXPECT_EQ(OpenFileMappingA(FILE_MAP_READ, FALSE, "Gone"), nullptr);
  // ERROR_SUCCESS rather than ERROR_ALREADY_EXISTS shows that this made a new block and did not
  // revive the old one.
  HANDLE m = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, "Gone");
  EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
  auto* p = static_cast<unsigned char*>(MapViewOfFile(m, FILE_MAP_READ, 0, 0, 0));
  EXPECT_EQ(p[0], 0);
  UnmapViewOfFile(p);
  CloseHandle(m);
}

TEST_F(SharedMemoryTest, ConcurrentCreatorsShareOneBlock) {
  // Several processes create the block at the same moment and count in it;
  // a block initialised twice would lose counts.
  const int kProcesses = 6, kAdds = 2000;
  std::vector<std::unique_ptr<ChildProcess>> children;
  // All children are started before any report is read, so that their creations overlap.
  for (int i = 0; i < kProcesses; ++i)
    children.push_back(std::make_unique<ChildProcess>(
        std::vector<std::string>{"ktesthelper", "shm-add", "Counter", std::to_string(kAdds)}));
  std::string line;
  for (auto& c : children) {
    ASSERT_TRUE(c->readLine(line, std::chrono::seconds(30)));
    EXPECT_EQ(line, "done");
  }
  // The block is opened while the children still wait for their input to end; letting them go
  // earlier could drop its last holder, and the count with it.
  HANDLE m = OpenFileMappingA(FILE_MAP_READ, FALSE, "Counter");
  ASSERT_NE(m, nullptr);
  auto* count = static_cast<LONG*>(MapViewOfFile(m, FILE_MAP_READ, 0, 0, 0));
  // 6 processes adding 2000 each must give 12000; a smaller number means that adds were lost.
  EXPECT_EQ(*count, kProcesses * kAdds);
  UnmapViewOfFile(count);
  CloseHandle(m);
  for (auto& c : children) {
    c->closeInput();
    EXPECT_EQ(c->wait(), 0);
  }
}

TEST_F(SharedMemoryTest, FileMappingsSeeTheFile) {
  HANDLE f = CreateFileA("C:\\mapped.bin", GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  // The file was just created and is empty, so the size given here is what makes it grow.
  HANDLE m = CreateFileMappingA(f, nullptr, PAGE_READWRITE, 0, 4096, nullptr);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(GetFileSize(f, nullptr), 4096u);  // grown to the mapping's size
  auto* p = static_cast<char*>(MapViewOfFile(m, FILE_MAP_WRITE, 0, 0, 0));
  memcpy(p, "mapped", 6);
  // A length of 0 flushes from p to the end of the view.
  EXPECT_TRUE(FlushViewOfFile(p, 0));
  UnmapViewOfFile(p);
  CloseHandle(m);
  char buf[6];
  DWORD n = 0;
  SetFilePointer(f, 0, nullptr, FILE_BEGIN);
  ReadFile(f, buf, 6, &n, nullptr);
  EXPECT_EQ(std::string(buf, n), "mapped");
  CloseHandle(f);
  // With no file behind the mapping there is nothing to take a size from, so 0 is refused.
  EXPECT_EQ(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 0, "NoSize"), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

}  // namespace

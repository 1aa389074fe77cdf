// Global memory blocks: fixed and moveable handles, locking, growing, and
// handles that are none.
#include <gtest/gtest.h>

#include <cstring>

#include "kernel/winbase.h"

namespace {

TEST(GlobalMemory, FixedBlockIsItsAddress) {
  HGLOBAL h = GlobalAlloc(GPTR, 10);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GlobalLock(h), h);
  EXPECT_EQ(GlobalSize(h), SIZE_T(10));
  EXPECT_EQ(std::memcmp(h, "\0\0\0\0\0\0\0\0\0\0", 10), 0);
  EXPECT_EQ(GlobalHandle(h), h);
  // A fixed block has no lock count to give back.
  EXPECT_FALSE(GlobalUnlock(h));
  EXPECT_EQ(GlobalFree(h), nullptr);
}

TEST(GlobalMemory, MoveableBlockIsLockedForItsAddressAndKeepsItsHandleAsItGrows) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, 4);
  ASSERT_NE(h, nullptr);
  auto* p = static_cast<char*>(GlobalLock(h));
  ASSERT_NE(p, nullptr);
  EXPECT_NE(static_cast<void*>(p), h);
  std::memcpy(p, "abcd", 4);
  EXPECT_EQ(GlobalHandle(p), h);
  EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 1u);
  EXPECT_FALSE(GlobalUnlock(h));
  EXPECT_EQ(GetLastError(), DWORD(NO_ERROR));

  // Unlocked, it grows in place of its handle; new bytes are zeroed when asked.
  EXPECT_EQ(GlobalReAlloc(h, 8, GMEM_ZEROINIT), h);
  EXPECT_EQ(GlobalSize(h), SIZE_T(8));
  p = static_cast<char*>(GlobalLock(h));
  EXPECT_EQ(std::memcmp(p, "abcd\0\0\0\0", 8), 0);
  // Locked, it may shrink but not grow.
  EXPECT_EQ(GlobalReAlloc(h, 64, 0), nullptr);
  EXPECT_EQ(GlobalReAlloc(h, 2, 0), h);
  GlobalUnlock(h);
  EXPECT_EQ(GlobalFree(h), nullptr);
}

TEST(GlobalMemory, DiscardedBlockHasAHandleButNoAddress) {
  HGLOBAL h = GlobalAlloc(GHND, 0);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GlobalLock(h), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_DISCARDED));
  EXPECT_TRUE(GlobalFlags(h) & GMEM_DISCARDED);
  EXPECT_EQ(GlobalReAlloc(h, 3, GMEM_ZEROINIT), h);
  EXPECT_NE(GlobalLock(h), nullptr);
  GlobalUnlock(h);
  GlobalFree(h);
}

TEST(GlobalMemory, HandlesThatAreNoneAreRefused) {
  HGLOBAL h = GlobalAlloc(GHND, 4);
  ASSERT_EQ(GlobalFree(h), nullptr);
  int local = 0;
  for (HGLOBAL none : {h, static_cast<HGLOBAL>(&local)}) {
    EXPECT_EQ(GlobalLock(none), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_EQ(GlobalSize(none), SIZE_T(0));
    EXPECT_EQ(GlobalFree(none), none);
    EXPECT_EQ(GlobalReAlloc(none, 8, 0), nullptr);
    EXPECT_EQ(GlobalFlags(none), UINT(GMEM_INVALID_HANDLE));
  }
  EXPECT_EQ(GlobalAlloc(GHND, SIZE_T(1) << 40), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_ENOUGH_MEMORY));
}

}  // namespace

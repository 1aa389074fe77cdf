// Network drive connections kept in the desktop's registry.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "mpr/winnetwk.h"
#include "testsupport/tempdesktop.h"

namespace {

// Collects each connection as "local=remote" in a set, so neither order nor repeats affect the
// comparison. `calls` rises only for calls that return records; retries for a larger buffer and
// the final call are not counted.
std::set<std::string> enumerate(DWORD bufferSize, int* calls) {
  std::set<std::string> seen;
  HANDLE e = nullptr;
  EXPECT_EQ(WNetOpenEnumA(RESOURCE_CONNECTED, RESOURCETYPE_DISK, 0, nullptr, &e),
            static_cast<DWORD>(NO_ERROR));
  std::vector<BYTE> buffer(bufferSize);
  for (;;) {
    // Both values are passed in and written back, so they are set afresh each round; 0xFFFFFFFF
    // asks for as many records as fit.
    DWORD count = 0xFFFFFFFF;
    DWORD size = static_cast<DWORD>(buffer.size());
    DWORD rc = WNetEnumResourceA(e, &count, buffer.data(), &size);
    // The needed size comes back in `size`. It must exceed the current one, or the retry would
    // fail in the same way.
    if (rc == ERROR_MORE_DATA) {
      EXPECT_GT(size, buffer.size());
      buffer.resize(size);
      continue;
    }
    if (rc == ERROR_NO_MORE_ITEMS) break;
    EXPECT_EQ(rc, static_cast<DWORD>(NO_ERROR));
    ++*calls;
    auto* items = reinterpret_cast<NETRESOURCEA*>(buffer.data());
    // The names point into `buffer`, so they are copied into strings before the next call
    // overwrites it.
    for (DWORD i = 0; i < count; ++i)
      seen.insert(std::string(items[i].lpLocalName) + "=" + items[i].lpRemoteName);
  }
  WNetCloseEnum(e);
  return seen;
}

}  // namespace

TEST(WNet, ConnectionsAreEnumeratedWhateverTheBufferSize) {
  vlm::test::TempDesktop desktop;
  ASSERT_EQ(WNetAddConnectionA("\\\\SERVER\\SHARE", nullptr, "x:"), static_cast<DWORD>(NO_ERROR));
  ASSERT_EQ(WNetAddConnectionA("\\\\OTHER\\DOCS", nullptr, "M:"), static_cast<DWORD>(NO_ERROR));
  // "x:" was added in lower case but is listed as "X:".
  std::set<std::string> expected = {"X:=\\\\SERVER\\SHARE", "M:=\\\\OTHER\\DOCS"};
  int calls = 0;
  EXPECT_EQ(enumerate(1600, &calls), expected);
  EXPECT_EQ(calls, 1);
  // The helper adds to the counter and never clears it.
  calls = 0;
  EXPECT_EQ(enumerate(8, &calls), expected);  // grows, then one record per call
  EXPECT_GE(calls, 1);

  char remote[64];
  DWORD length = sizeof(remote);
  EXPECT_EQ(WNetGetConnectionA("M:", remote, &length), static_cast<DWORD>(NO_ERROR));
  EXPECT_STREQ(remote, "\\\\OTHER\\DOCS");
  // The remote name has 12 characters, so with its terminator 13 is reported as needed. The
  // lower-case "m:" finds the same drive.
  length = 3;
  EXPECT_EQ(WNetGetConnectionA("m:", remote, &length), static_cast<DWORD>(ERROR_MORE_DATA));
  EXPECT_EQ(length, 13u);
  EXPECT_EQ(WNetCancelConnectionA("M:", FALSE), static_cast<DWORD>(NO_ERROR));
  // The failed call left 13 here, so the full size is restored.
  length = sizeof(remote);
  EXPECT_EQ(WNetGetConnectionA("M:", remote, &length), static_cast<DWORD>(ERROR_NOT_CONNECTED));
}

TEST(WNet, NoConnectionsEndsAtOnce) {
  vlm::test::TempDesktop desktop;
  int calls = 0;
  // The first call already answers ERROR_NO_MORE_ITEMS, so no successful call is counted.
  EXPECT_TRUE(enumerate(64, &calls).empty());
  EXPECT_EQ(calls, 0);
}

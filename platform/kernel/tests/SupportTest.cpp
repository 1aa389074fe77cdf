// Time conversions, the clock, critical sections and environment variables.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include <thread>

#include "kernel/desktop.h"
#include "kernel/winbase.h"

namespace {

// Checks the small services around the kernel calls: time conversion and scaling, critical
// sections, the per-thread last error, message texts and environment variables. The tests stand
// alone without a fixture, but some change process-wide state such as TZ and VLM_TIME_SCALE, and
// these put it back before they end so that later tests are not affected.
TEST(Time, FileTimesCountFrom1601) {
  SYSTEMTIME st = {1970, 1, 4, 1, 0, 0, 0, 0};
  FILETIME ft;
  ASSERT_TRUE(SystemTimeToFileTime(&st, &ft));
  // File times count 100 ns steps. From 1601 to 1970 there are 134774 days, or 11644473600
  // seconds, times 10000000 steps.
  EXPECT_EQ((uint64_t(ft.dwHighDateTime) << 32) | ft.dwLowDateTime, 116444736000000000ULL);

  // The third field is the day of the week. It goes in as 0 and comes back as 4, so it is worked
  // out from the date and not copied from the input.
  SYSTEMTIME in = {2024, 2, 0, 29, 13, 45, 30, 123}, out;
  ASSERT_TRUE(SystemTimeToFileTime(&in, &ft));
  ASSERT_TRUE(FileTimeToSystemTime(&ft, &out));
  EXPECT_EQ(out.wYear, 2024);
  EXPECT_EQ(out.wMonth, 2);
  EXPECT_EQ(out.wDay, 29);
  EXPECT_EQ(out.wDayOfWeek, 4);  // a Thursday
  EXPECT_EQ(out.wHour, 13);
  EXPECT_EQ(out.wMinute, 45);
  EXPECT_EQ(out.wSecond, 30);
  EXPECT_EQ(out.wMilliseconds, 123);

  SYSTEMTIME bad = {2023, 2, 0, 29, 0, 0, 0, 0};  // no 29 February in 2023
  EXPECT_FALSE(SystemTimeToFileTime(&bad, &ft));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));

  // The low half comes first in FILETIME, so a is 1 and b is 2^32. Comparing the low halves first
  // would get the order wrong.
  FILETIME a = {1, 0}, b = {0, 1};
  EXPECT_EQ(CompareFileTime(&a, &b), -1);
  EXPECT_EQ(CompareFileTime(&b, &a), 1);
  EXPECT_EQ(CompareFileTime(&a, &a), 0);
}

TEST(Time, LocalTimeFollowsTheTimeZone) {
  const char* old = getenv("TZ");
  // Copied because setenv may invalidate the pointer that getenv returned.
  std::string saved = old ? old : "";
  setenv("TZ", "UTC-2", 1);  // two hours east of UTC
  // Makes the C library take up the changed TZ; the same is needed after restoring it.
  tzset();
  SYSTEMTIME utc = {2024, 6, 0, 1, 10, 0, 0, 0}, local;
  FILETIME ft, lft, back;
  SystemTimeToFileTime(&utc, &ft);
  FileTimeToLocalFileTime(&ft, &lft);
  FileTimeToSystemTime(&lft, &local);
  EXPECT_EQ(local.wHour, 12);
  LocalFileTimeToFileTime(&lft, &back);
  EXPECT_EQ(CompareFileTime(&ft, &back), 0);

  SYSTEMTIME now, nowLocal;
  GetSystemTime(&now);
  GetLocalTime(&nowLocal);
  // Adding 24 before the remainder carries the difference over midnight: 23 in UTC and 1 local
  // give (1 + 24 - 23) % 24 = 2.
  EXPECT_EQ((nowLocal.wHour + 24 - now.wHour) % 24, 2);
  if (old) setenv("TZ", saved.c_str(), 1); else unsetenv("TZ");
  tzset();
}

TEST(Time, ScaleDefaultsToRealTime) {
  unsetenv("VLM_TIME_SCALE");
  EXPECT_EQ(vlm::timeScale(), 1.0);
  vlm::setTimeScale(20);
  EXPECT_EQ(vlm::timeScale(), 20.0);
  auto start = std::chrono::steady_clock::now();
  Sleep(1000);  // 50 ms
  auto took = std::chrono::steady_clock::now() - start;
  // The lower bound leaves a little room below the 50 ms; the upper one only has to show that the
  // sleep was shorter than its unscaled second.
  EXPECT_GE(took, std::chrono::milliseconds(45));
  EXPECT_LT(took, std::chrono::milliseconds(900));
  // Text that is not a number gives real time again, in place of the 20 set before.
  setenv("VLM_TIME_SCALE", "nonsense", 1);
  EXPECT_EQ(vlm::timeScale(), 1.0);
  unsetenv("VLM_TIME_SCALE");
}

TEST(CriticalSection, IsRecursiveAndExcludesOtherThreads) {
  CRITICAL_SECTION cs;
  InitializeCriticalSection(&cs);
  EnterCriticalSection(&cs);
  EnterCriticalSection(&cs);
  bool otherGotIt = true;
  // The try needs another thread, since the owner would simply enter once more. The join makes the
  // result ready to read.
  std::thread([&] { otherGotIt = TryEnterCriticalSection(&cs); }).join();
  EXPECT_FALSE(otherGotIt);
  // Two enters need two leaves; only after the second can the other thread get in.
  LeaveCriticalSection(&cs);
  LeaveCriticalSection(&cs);
  std::thread([&] {
    otherGotIt = TryEnterCriticalSection(&cs);
    // Only the thread that entered may leave, so it must do so before it ends and the section is
    // deleted.
    if (otherGotIt) LeaveCriticalSection(&cs);
  }).join();
  EXPECT_TRUE(otherGotIt);
  DeleteCriticalSection(&cs);
}

TEST(LastError, IsPerThread) {
  SetLastError(ERROR_ACCESS_DENIED);
  // Starts at 1 so that the 0 checked below must have come from the new thread.
  DWORD seen = 1;
  std::thread([&] { seen = GetLastError(); }).join();
  EXPECT_EQ(seen, 0u);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
}

TEST(LastError, SystemTextsForCodes) {
  const DWORD flags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
  char text[256];
  DWORD length = FormatMessageA(flags, nullptr, ERROR_FILE_NOT_FOUND, 0, text, sizeof text, nullptr);
  EXPECT_STREQ(text, "The file cannot be found.\r\n");
  // The returned length leaves out the NUL, so a buffer of exactly that size is too small, as the
  // second refused case uses.
  EXPECT_EQ(length, strlen(text));

  struct Case {
    DWORD flags, code, size, error;
  } refused[] = {
      {flags, 4242, sizeof text, ERROR_MR_MID_NOT_FOUND},        // no text for it
      {flags, ERROR_FILE_NOT_FOUND, length, ERROR_INSUFFICIENT_BUFFER},  // no room for the terminator
      {FORMAT_MESSAGE_IGNORE_INSERTS, ERROR_FILE_NOT_FOUND, sizeof text, ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : refused) {
    // Cleared for each case so that an error left by the one before cannot pass for this one's.
    SetLastError(0);
    EXPECT_EQ(FormatMessageA(c.flags, nullptr, c.code, 0, text, c.size, nullptr), 0u) << c.code;
    EXPECT_EQ(GetLastError(), c.error) << c.code;
  }
}

TEST(Environment, NamesIgnoreCaseAndBuffersFollowTheOriginal) {
  ASSERT_TRUE(SetEnvironmentVariableA("VlmTestVar", "value"));
  char buf[16];
  EXPECT_EQ(GetEnvironmentVariableA("VLMTESTVAR", buf, sizeof buf), 5u);
  EXPECT_STREQ(buf, "value");
  // On success the count leaves out the NUL (5 for "value"); when the buffer is too small it is
  // the size needed, 6. A result not below the buffer size therefore means that the value did not
  // fit.
  EXPECT_EQ(GetEnvironmentVariableA("VlmTestVar", buf, 3), 6u);  // size needed, NUL included
  // This count includes the NUL: 13 characters plus 1. The unknown name stays in the text with its
  // percent signs.
  EXPECT_EQ(ExpandEnvironmentStringsA("a%vlmtestvar%b%NOPE%", buf, sizeof buf), 14u);
  EXPECT_STREQ(buf, "avalueb%NOPE%");
  // A null value removes the variable. The last error then tells a missing variable from other
  // results of 0.
  ASSERT_TRUE(SetEnvironmentVariableA("VlmTestVar", nullptr));
  EXPECT_EQ(GetEnvironmentVariableA("VlmTestVar", buf, sizeof buf), 0u);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ENVVAR_NOT_FOUND));
}

}  // namespace

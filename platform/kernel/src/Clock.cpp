// The clock. Durations (GetTickCount, Sleep, wait time-outs) follow the test
// scale VLM_TIME_SCALE so long waits of the system stay real code paths in
// fast tests; the time of day is always the real one.
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <sched.h>
#include <time.h>
#include <unistd.h>

#include "Errors.h"
#include "FileTime.h"
#include "kernel/desktop.h"
#include "kernel/winbase.h"

namespace vlm {

// The variable is read on each call, so a change takes effect at once. Unset, unreadable, zero or
// negative values count as 1, which keeps the division in Sleep from meeting a zero.
double timeScale() {
  const char* env = ::getenv("VLM_TIME_SCALE");
  if (!env || !*env) return 1.0;
  char* end = nullptr;
  double v = ::strtod(env, &end);
  return (end != env && v > 0.0) ? v : 1.0;
}

void setTimeScale(double scale) {
  if (scale <= 0.0) scale = 1.0;
  char text[32];
  snprintf(text, sizeof text, "%g", scale);
  ::setenv("VLM_TIME_SCALE", text, 1);
}

}  // namespace vlm

bool vlm::validDate(const SYSTEMTIME& st) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month is checked before it is used as an index into days. wDayOfWeek is not looked at.
  if (st.wYear < 1601 || st.wYear > 30827 || st.wMonth < 1 || st.wMonth > 12 || st.wDay < 1)
    return false;
  // Century years are leap only when divisible by 400: 2000 has a 29 February, 1900 has none.
  bool leap = (st.wYear % 4 == 0 && st.wYear % 100 != 0) || st.wYear % 400 == 0;
  return st.wDay <= days[st.wMonth - 1] + ((st.wMonth == 2 && leap) ? 1 : 0);
}

bool vlm::validTimeOfDay(const SYSTEMTIME& st) {
  return st.wHour <= 23 && st.wMinute <= 59 && st.wSecond <= 59 && st.wMilliseconds <= 999;
}

using namespace vlm;

namespace {

SYSTEMTIME systemTimeFromTm(const struct tm& tm, WORD ms) {
  SYSTEMTIME st;
  st.wYear = WORD(tm.tm_year + 1900);
  st.wMonth = WORD(tm.tm_mon + 1);
  st.wDayOfWeek = WORD(tm.tm_wday);
  st.wDay = WORD(tm.tm_mday);
  st.wHour = WORD(tm.tm_hour);
  st.wMinute = WORD(tm.tm_min);
  st.wSecond = WORD(tm.tm_sec);
  st.wMilliseconds = ms;
  return st;
}

// Seconds east of UTC of local time at `t`.
long localOffset(time_t t) {
  struct tm tm;
  localtime_r(&t, &tm);
  return tm.tm_gmtoff;
}

// A FILETIME counts units of 100 ns from 1601, and 11644473600 is the number of seconds from then
// to 1970. The value 116444736000000000 therefore gives 0; the fraction of a second is dropped.
int64_t unixSeconds(const FILETIME& ft) { return int64_t(fileTimeValue(ft) / 10000000ULL) - 11644473600LL; }

}  // namespace

extern "C" DWORD GetTickCount(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // The whole monotonic time is scaled, not just the part since the last call, so two counts can
  // be compared only when both were taken under the same scale.
  double ms = (double(ts.tv_sec) * 1000.0 + double(ts.tv_nsec) / 1e6) * timeScale();
  // Going through 64 bits makes the count wrap at 2^32 milliseconds, about 49.7 days at scale 1,
  // so callers should subtract counts as unsigned values.
  return DWORD(uint64_t(ms));
}

extern "C" void Sleep(DWORD dwMilliseconds) {
  if (dwMilliseconds == INFINITE) {
    // pause returns after each handled signal, so the loop is what makes the wait endless.
    for (;;) pause();
  }
  // With scale 20, Sleep(1000) becomes 50 real milliseconds: 0 seconds and 50000000 nanoseconds.
  double real = double(dwMilliseconds) / timeScale();
  struct timespec ts;
  ts.tv_sec = time_t(real / 1000.0);
  ts.tv_nsec = long((real - double(ts.tv_sec) * 1000.0) * 1e6);
  if (dwMilliseconds == 0) {
    sched_yield();
    return;
  }
  // nanosleep writes the time left back into ts, so a wait broken by a signal goes on with the
  // remainder instead of starting over.
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

extern "C" void GetSystemTimeAsFileTime(LPFILETIME lpSystemTimeAsFileTime) {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  *lpSystemTimeAsFileTime = fileTimeFromTimespec(ts);
}

extern "C" void GetSystemTime(LPSYSTEMTIME lpSystemTime) {
  FILETIME ft;
  GetSystemTimeAsFileTime(&ft);
  FileTimeToSystemTime(&ft, lpSystemTime);
}

extern "C" void GetLocalTime(LPSYSTEMTIME lpSystemTime) {
  FILETIME ft, local;
  GetSystemTimeAsFileTime(&ft);
  FileTimeToLocalFileTime(&ft, &local);
  FileTimeToSystemTime(&local, lpSystemTime);
}

extern "C" BOOL SystemTimeToFileTime(const SYSTEMTIME* lpSystemTime, LPFILETIME lpFileTime) {
  if (!lpSystemTime || !lpFileTime || !validDate(*lpSystemTime) || !validTimeOfDay(*lpSystemTime))
    return fail(FALSE, ERROR_INVALID_PARAMETER);
  struct tm tm = {};
  tm.tm_year = lpSystemTime->wYear - 1900;
  tm.tm_mon = lpSystemTime->wMonth - 1;
  tm.tm_mday = lpSystemTime->wDay;
  tm.tm_hour = lpSystemTime->wHour;
  tm.tm_min = lpSystemTime->wMinute;
  tm.tm_sec = lpSystemTime->wSecond;
  // timegm reads the fields as UTC, whatever the local zone. For 1 January 1601 it gives
  // -11644473600, so the sum is 0, the lowest value a valid date can reach.
  int64_t secs = int64_t(timegm(&tm)) + 11644473600LL;
  *lpFileTime = fileTimeFromValue(uint64_t(secs) * 10000000ULL + uint64_t(lpSystemTime->wMilliseconds) * 10000ULL);
  return TRUE;
}

extern "C" BOOL FileTimeToSystemTime(const FILETIME* lpFileTime, LPSYSTEMTIME lpSystemTime) {
  // Values with the top bit set are refused, as they are negative when read as signed.
  if (!lpFileTime || !lpSystemTime || int64_t(fileTimeValue(*lpFileTime)) < 0)
    return fail(FALSE, ERROR_INVALID_PARAMETER);
  time_t t = time_t(unixSeconds(*lpFileTime));
  struct tm tm;
  if (!gmtime_r(&t, &tm)) return fail(FALSE, ERROR_INVALID_PARAMETER);
  // The remainder below one second is cut, not rounded: 19999 units give 1 ms.
  WORD ms = WORD((fileTimeValue(*lpFileTime) % 10000000ULL) / 10000ULL);
  *lpSystemTime = systemTimeFromTm(tm, ms);
  return TRUE;
}

extern "C" BOOL FileTimeToLocalFileTime(const FILETIME* lpFileTime, LPFILETIME lpLocalFileTime) {
  if (!lpFileTime || !lpLocalFileTime) return fail(FALSE, ERROR_INVALID_PARAMETER);
  // The offset is the one in force at the given time, not the present one, so a summer time stamp
  // converts with the summer offset even in winter. An offset of 3600 seconds adds 36000000000
  // units.
  int64_t offset = localOffset(time_t(unixSeconds(*lpFileTime)));
  *lpLocalFileTime = fileTimeFromValue(uint64_t(int64_t(fileTimeValue(*lpFileTime)) + offset * 10000000LL));
  return TRUE;
}

extern "C" BOOL LocalFileTimeToFileTime(const FILETIME* lpLocalFileTime, LPFILETIME lpFileTime) {
  if (!lpLocalFileTime || !lpFileTime) return fail(FALSE, ERROR_INVALID_PARAMETER);
  int64_t offset = localOffset(time_t(unixSeconds(*lpLocalFileTime)));
  *lpFileTime = fileTimeFromValue(uint64_t(int64_t(fileTimeValue(*lpLocalFileTime)) - offset * 10000000LL));
  return TRUE;
}

extern "C" LONG CompareFileTime(const FILETIME* a, const FILETIME* b) {
  // Both pointers must be valid; unlike the conversions above, this does not check them.
  uint64_t x = fileTimeValue(*a), y = fileTimeValue(*b);
  return x < y ? -1 : (x > y ? 1 : 0);
}

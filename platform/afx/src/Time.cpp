// CTime and CTimeSpan conversions and formatting.
#include <cstring>
#include <string>

#include "afx/afx.h"

namespace {

// Seconds between 1601-01-01 and 1970-01-01, and FILETIME units per second.
constexpr long long kFileTimeEpochSeconds = 11644473600LL;
constexpr long long kFileTimeUnitsPerSecond = 10000000LL;

// mktime brings fields that are out of range back into it, so month 13 of 2024 becomes January
// 2025, and it gives -1 for a time it cannot represent. A negative nDST leaves the daylight saving
// question to the C library.
time_t MakeLocal(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST) {
  struct tm t = {};
  t.tm_year = nYear - 1900;
  t.tm_mon = nMonth - 1;
  t.tm_mday = nDay;
  t.tm_hour = nHour;
  t.tm_min = nMin;
  t.tm_sec = nSec;
  t.tm_isdst = nDST;
  return mktime(&t);
}

CString FormatTm(LPCTSTR pFormat, const struct tm& t) {
  if (pFormat == nullptr || *pFormat == '\0') return CString();
  // strftime gives no length up front: grow until the text fits.
  for (size_t size = 128; size <= 65536; size *= 4) {
    std::string buf(size, '\0');
    size_t n = strftime(buf.data(), size, pFormat, &t);
    // A length of 0 means either that the buffer was too small or that the text really is empty,
    // as "%p" is in some locales. The size test tells the two apart: for that two-character format
    // 128 > 128 fails, and at 512 the empty text is accepted.
    if (n > 0 || size > 64 * strlen(pFormat)) return CString(buf.data(), static_cast<int>(n));
  }
  return CString();
}

}  // namespace

CTimeSpan::CTimeSpan(LONG lDays, int nHours, int nMins, int nSecs)
    : m_timeSpan(static_cast<time_t>(lDays) * 86400 + static_cast<time_t>(nHours) * 3600 +
                 static_cast<time_t>(nMins) * 60 + nSecs) {}

CString CTimeSpan::Format(LPCTSTR pFormat) const {
  CString result;
  if (pFormat == nullptr) return result;
  CString part;
  for (const char* p = pFormat; *p != '\0'; ++p) {
    // A lone % at the end is copied as it stands, so the ++p below cannot step onto the terminator
    // and past it.
    if (*p != '%' || p[1] == '\0') {
      result += *p;
      continue;
    }
    switch (*++p) {
      case '%': result += '%'; break;
      case 'D': part.Format("%ld", static_cast<long>(GetDays())); result += part; break;
      case 'H': part.Format("%02d", GetHours()); result += part; break;
      case 'M': part.Format("%02d", GetMinutes()); result += part; break;
      case 'S': part.Format("%02d", GetSeconds()); result += part; break;
      // An unknown letter keeps its percent sign: "%Y" comes out as "%Y".
      default: result += '%'; result += *p; break;
    }
  }
  return result;
}

CTime CTime::GetCurrentTime() { return CTime(time(nullptr)); }

CTime::CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST)
    : m_time(MakeLocal(nYear, nMonth, nDay, nHour, nMin, nSec, nDST)) {}

// DOS packs the year from 1980, the month and the day into 7, 4 and 5 bits, and the time into
// hours, minutes and two-second units: 0x5A21 and 0x645C give 2025-01-01 12:34:56.
CTime::CTime(WORD wDosDate, WORD wDosTime, int nDST)
    : m_time(MakeLocal((wDosDate >> 9) + 1980, (wDosDate >> 5) & 0xF, wDosDate & 0x1F,
                       wDosTime >> 11, (wDosTime >> 5) & 0x3F, (wDosTime & 0x1F) * 2, nDST)) {}

CTime::CTime(const SYSTEMTIME& st, int nDST)
    : m_time(MakeLocal(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, nDST)) {}

// A FILETIME counts in UTC, so neither mktime nor the daylight saving argument takes part.
CTime::CTime(const FILETIME& ft, int) {
  unsigned long long units = (static_cast<unsigned long long>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
  // The division drops fractions of a second. The quotient is made signed before the subtraction,
  // so a date before 1970 comes out negative instead of wrapping around.
  m_time = static_cast<time_t>(static_cast<long long>(units / kFileTimeUnitsPerSecond) - kFileTimeEpochSeconds);
}

struct tm* CTime::GetGmtTm(struct tm* ptm) const {
  // Calls without a buffer share this one per thread; the next such call overwrites it.
  static thread_local struct tm shared;
  struct tm* out = ptm != nullptr ? ptm : &shared;
  return gmtime_r(&m_time, out);
}

struct tm* CTime::GetLocalTm(struct tm* ptm) const {
  static thread_local struct tm shared;
  struct tm* out = ptm != nullptr ? ptm : &shared;
  return localtime_r(&m_time, out);
}

// The fields are local time. On FALSE st is left as it was.
BOOL CTime::GetAsSystemTime(SYSTEMTIME& st) const {
  struct tm t;
  if (GetLocalTm(&t) == nullptr) return FALSE;
  st.wYear = static_cast<WORD>(t.tm_year + 1900);
  st.wMonth = static_cast<WORD>(t.tm_mon + 1);
  st.wDayOfWeek = static_cast<WORD>(t.tm_wday);
  st.wDay = static_cast<WORD>(t.tm_mday);
  st.wHour = static_cast<WORD>(t.tm_hour);
  st.wMinute = static_cast<WORD>(t.tm_min);
  st.wSecond = static_cast<WORD>(t.tm_sec);
  st.wMilliseconds = 0;
  return TRUE;
}

namespace {
// The local broken-down time, all zero for a time the C library cannot convert.
struct tm LocalTm(const CTime& time) {
  struct tm t = {};
  if (time.GetLocalTm(&t) == nullptr) t = {};
  return t;
}
}  // namespace

// For a time that cannot be converted, the zeroed fields give year 1900, month 1 and day 0.
int CTime::GetYear() const { return LocalTm(*this).tm_year + 1900; }
int CTime::GetMonth() const { return LocalTm(*this).tm_mon + 1; }
int CTime::GetDay() const { return LocalTm(*this).tm_mday; }
int CTime::GetHour() const { return LocalTm(*this).tm_hour; }
int CTime::GetMinute() const { return LocalTm(*this).tm_min; }
int CTime::GetSecond() const { return LocalTm(*this).tm_sec; }
// Sunday is 1 here, while GetAsSystemTime gives it as 0.
int CTime::GetDayOfWeek() const { return LocalTm(*this).tm_wday + 1; }

CString CTime::Format(LPCTSTR pFormat) const {
  struct tm t;
  if (GetLocalTm(&t) == nullptr) return CString();
  return FormatTm(pFormat, t);
}

CString CTime::FormatGmt(LPCTSTR pFormat) const {
  struct tm t;
  if (GetGmtTm(&t) == nullptr) return CString();
  return FormatTm(pFormat, t);
}

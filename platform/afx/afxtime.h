// CTime (an absolute time, seconds since 1970-01-01 UTC) and CTimeSpan (a
// signed number of seconds). The broken-down accessors use local time;
// archives hold CTime as 32-bit seconds and CTimeSpan as a LONG.
#pragma once

#include <ctime>

#include "afx/afxstr.h"
#include "kernel/windef.h"

// Keeps a duration and an absolute time each as one time_t count of seconds, so the arithmetic and
// comparisons here are plain integer operations. Subtracting two times gives a span, and a span
// added to or taken from a time gives another time. The binary operators return the raw sum or
// difference, which the one-argument constructors turn back into an object. Calendar fields play
// no part in this: a day added is 86400 seconds, even across a change to summer time.
class CTimeSpan {
 public:
  CTimeSpan() : m_timeSpan(0) {}
  CTimeSpan(time_t time) : m_timeSpan(time) {}
  CTimeSpan(LONG lDays, int nHours, int nMins, int nSecs);

  LONG GetDays() const { return static_cast<LONG>(m_timeSpan / (24 * 3600)); }
  LONG GetTotalHours() const { return static_cast<LONG>(m_timeSpan / 3600); }
  // What is left after the whole days. For 100000 seconds GetDays gives 1 and GetTotalHours 27, so
  // this gives 27 - 24 = 3; GetMinutes gives 1666 - 1620 = 46 and GetSeconds 100000 - 99960 = 40.
  // Division truncates towards zero, so a negative span has negative or zero parts: -3700 seconds
  // is -1 hour, -1 minute and -40 seconds.
  int GetHours() const { return static_cast<int>(GetTotalHours() - GetDays() * 24); }
  LONG GetTotalMinutes() const { return static_cast<LONG>(m_timeSpan / 60); }
  int GetMinutes() const { return static_cast<int>(GetTotalMinutes() - GetTotalHours() * 60); }
  LONG GetTotalSeconds() const { return static_cast<LONG>(m_timeSpan); }
  int GetSeconds() const { return static_cast<int>(GetTotalSeconds() - GetTotalMinutes() * 60); }
  // The count at the full width of time_t; GetTotalSeconds narrows it to LONG.
  time_t GetTimeSpan() const { return m_timeSpan; }

  // %D days, %H hours (0-23), %M minutes, %S seconds, %% a percent sign.
  CString Format(LPCTSTR pFormat) const;

  CTimeSpan operator-(CTimeSpan timeSpan) const { return m_timeSpan - timeSpan.m_timeSpan; }
  CTimeSpan operator+(CTimeSpan timeSpan) const { return m_timeSpan + timeSpan.m_timeSpan; }
  const CTimeSpan& operator+=(CTimeSpan timeSpan) { m_timeSpan += timeSpan.m_timeSpan; return *this; }
  const CTimeSpan& operator-=(CTimeSpan timeSpan) { m_timeSpan -= timeSpan.m_timeSpan; return *this; }
  bool operator==(CTimeSpan o) const { return m_timeSpan == o.m_timeSpan; }
  bool operator!=(CTimeSpan o) const { return m_timeSpan != o.m_timeSpan; }
  bool operator<(CTimeSpan o) const { return m_timeSpan < o.m_timeSpan; }
  bool operator>(CTimeSpan o) const { return m_timeSpan > o.m_timeSpan; }
  bool operator<=(CTimeSpan o) const { return m_timeSpan <= o.m_timeSpan; }
  bool operator>=(CTimeSpan o) const { return m_timeSpan >= o.m_timeSpan; }

 private:
  time_t m_timeSpan;
  friend class CTime;
};

class CTime {
 public:
  static CTime GetCurrentTime();

  // Zero is itself a real time, the start of 1970 in UTC, so nothing marks an object that was
  // never set.
  CTime() : m_time(0) {}
  CTime(time_t time) : m_time(time) {}
  // Local time; nDST < 0 lets the C library decide whether summer time applies.
  CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST = -1);
  CTime(WORD wDosDate, WORD wDosTime, int nDST = -1);
  CTime(const SYSTEMTIME& sysTime, int nDST = -1);
  // A FILETIME is UTC (100 ns units since 1601).
  CTime(const FILETIME& fileTime, int nDST = -1);

  struct tm* GetGmtTm(struct tm* ptm) const;
  struct tm* GetLocalTm(struct tm* ptm) const;
  BOOL GetAsSystemTime(SYSTEMTIME& timeDest) const;

  time_t GetTime() const { return m_time; }
  int GetYear() const;
  int GetMonth() const;
  int GetDay() const;
  int GetHour() const;
  int GetMinute() const;
  int GetSecond() const;
  int GetDayOfWeek() const;  // 1 = Sunday

  // strftime forms, local time or UTC.
  CString Format(LPCTSTR pFormat) const;
  CString FormatGmt(LPCTSTR pFormat) const;

  // A bare number converts equally well to CTime and CTimeSpan, so t - 60 is ambiguous and does
  // not compile; t - CTimeSpan(60) does.
  CTimeSpan operator-(CTime time) const { return m_time - time.m_time; }
  CTime operator-(CTimeSpan timeSpan) const { return m_time - timeSpan.m_timeSpan; }
  CTime operator+(CTimeSpan timeSpan) const { return m_time + timeSpan.m_timeSpan; }
  const CTime& operator+=(CTimeSpan timeSpan) { m_time += timeSpan.m_timeSpan; return *this; }
  const CTime& operator-=(CTimeSpan timeSpan) { m_time -= timeSpan.m_timeSpan; return *this; }
  bool operator==(CTime o) const { return m_time == o.m_time; }
  bool operator!=(CTime o) const { return m_time != o.m_time; }
  bool operator<(CTime o) const { return m_time < o.m_time; }
  bool operator>(CTime o) const { return m_time > o.m_time; }
  bool operator<=(CTime o) const { return m_time <= o.m_time; }
  bool operator>=(CTime o) const { return m_time >= o.m_time; }

 private:
  time_t m_time;
};

// The values the deadline page and its two dialogs edit: a span of time in
// a unit (KvDuration), a date (KvDate), a date's calendar fields on a
// 12-hour clock (KvDateTimeValue), and the checks both the page and the
// dialogs make of a pair of them.
#pragma once

#include "afx/afx.h"

// The texts of the deadline's forms and refusals.
#define IDS_KV_DEADLINE_NONE 11759
#define IDS_KV_DEADLINE_RANGE 12742
#define IDS_KV_UNIT_DAYS 12748
#define IDS_KV_UNIT_WEEKS 12749
#define IDS_KV_UNIT_HOURS 12750
#define IDS_KV_REMINDER_BEFORE 12752
#define IDS_KV_DEADLINE_SPAN_CAPTION 12753
#define IDS_KV_DEADLINE_DATE_CAPTION 12754
#define IDS_KV_DATE_INVALID 12755
#define IDS_KV_YEAR_RANGE 12756
#define IDS_KV_DAY_RANGE 12757
#define IDS_KV_HOUR_RANGE 12758
#define IDS_KV_MINUTE_RANGE 12759
#define IDS_KV_REMINDER_AFTER_DUE 12760
#define IDS_KV_DEADLINE_ZERO 12761
#define IDS_KV_UNIT_MINUTES 12766
#define IDS_KV_REMINDER_PAST 12767
#define IDS_KV_STORED_DEADLINE_INVALID 12768
#define IDS_KV_DUE_PAST 12826
#define IDS_KV_REMINDER_LONGER 12827
#define IDS_KV_DEADLINE_NO_CAPTION 12829
// Months (January first), AM and PM, the actions.
#define IDS_KV_MONTH_FIRST 10003
#define IDS_KV_AM 10033
#define IDS_KV_PM 10034
#define IDS_KV_ACTION_FIRST 10035

constexpr int kKvMaxSpanValue = 3550;
constexpr int kKvFirstYear = 1996;
constexpr int kKvLastYear = 2038;

// A span of time: seconds, the unit it is shown in (0 minutes, 1 hours,
// 2 days, 3 weeks) and whether it is on (a reminder).
struct KvDuration {
  LONG seconds = 86400;
  LONG unit = 2;
  BOOL enabled = FALSE;

  bool operator!=(const KvDuration& other) const {
    return seconds != other.seconds || unit != other.unit || enabled != other.enabled;
  }
  // Seconds of one unit (a unit out of range counts as days).
  static LONG unitSeconds(LONG unit);
  // The span in its unit (whole units).
  LONG valueInUnit() const { return seconds / unitSeconds(unit); }
  // The unit's name (12766, 12750, 12748, 12749).
  static CString unitName(LONG unit);
};

// A point in time (0: none) and whether it is on.
struct KvDate {
  CTime time;
  BOOL enabled = FALSE;

  bool operator!=(const KvDate& other) const { return time != other.time || enabled != other.enabled; }
};

// A date's calendar fields on a 12-hour clock.
class KvDateTimeValue {
 public:
  int month = 1;
  int day = 1;
  int year = 1995;
  int hour = 1;  // 1 to 12
  int minute = 0;
  BOOL pm = FALSE;

  // The local calendar's fields of the time: hour 0 is 12 AM, 12 is 12 PM.
  void load(const CTime& time);
  // The local time of the fields, seconds 0.
  CTime toTime() const;
};

// The days of the month in the year (February has 29 in every fourth year).
int kvDaysInMonth(int month, int year);
// Text that holds, lower-cased, a letter or an ASCII punctuation character:
// not a number the dialogs take.
BOOL kvHasBadCharacter(const CString& text);

// The refusal of a deadline span and its reminder (12761 no span, 12827 a
// reminder longer than the span), 0 when they may be stored.
UINT kvCheckSpans(const KvDuration& span, const KvDuration& reminder);
// The refusal of a due date and its reminder at `now` (12761 no date, 12826
// due in the past, 12760 reminder after the due time, 12767 reminder in the
// past), 0 when they may be stored.
UINT kvCheckDates(const KvDate& due, const KvDate& reminder, const CTime& now);

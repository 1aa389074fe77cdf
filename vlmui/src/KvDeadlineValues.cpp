// The deadline's values and their checks.
#include "vlmui/KvDeadlineValues.h"

#include <cctype>
#include <ctime>

// Holds the arithmetic and the checks behind the deadline page and its dialogs. Units run from 0
// to 3 for minutes, hours, days and weeks, and an unknown unit counts as days both here and in
// unitName. The kvCheck functions return 0 for acceptable values, otherwise the string id of the
// message to show.
LONG KvDuration::unitSeconds(LONG unit) {
  switch (unit) {
    case 0: return 60;
    case 1: return 3600;
    case 3: return 604800;
    default: return 86400;
  }
}

CString KvDuration::unitName(LONG unit) {
  static const UINT names[] = {IDS_KV_UNIT_MINUTES, IDS_KV_UNIT_HOURS, IDS_KV_UNIT_DAYS, IDS_KV_UNIT_WEEKS};
  CString name;
  name.LoadString(names[unit >= 0 && unit <= 3 ? unit : 2]);
  return name;
}

void KvDateTimeValue::load(const CTime& time) {
  month = time.GetMonth();
  day = time.GetDay();
  year = time.GetYear();
  int h = time.GetHour();
  pm = h >= 12;
  hour = h % 12 == 0 ? 12 : h % 12;
  minute = time.GetMinute();
}

// Reverses load: 12 AM becomes hour 0, 12 PM hour 12 and 1 PM hour 13. The -1 leaves it to the
// run-time library to decide whether daylight saving time applies.
CTime KvDateTimeValue::toTime() const {
  int h = hour % 12 + (pm ? 12 : 0);
  return CTime(year, month, day, h, minute, 0, -1);
}

int kvDaysInMonth(int month, int year) {
  if (month == 2) return year % 4 == 0 ? 29 : 28;
  if (month == 4 || month == 6 || month == 9 || month == 11) return 30;
  return 31;
}

BOOL kvHasBadCharacter(const CString& text) {
  for (int i = 0; i < text.GetLength(); ++i) {
    unsigned char c = static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(text[i])));
    if (std::isalpha(c) || std::ispunct(c)) return TRUE;
  }
  return FALSE;
}

UINT kvCheckSpans(const KvDuration& span, const KvDuration& reminder) {
  if (span.seconds == 0) return IDS_KV_DEADLINE_ZERO;
  if (reminder.enabled && reminder.seconds > span.seconds) return IDS_KV_REMINDER_LONGER;
  return 0;
}

UINT kvCheckDates(const KvDate& due, const KvDate& reminder, const CTime& now) {
  if (due.time.GetTime() == 0) return IDS_KV_DEADLINE_ZERO;
  if (due.time < now) return IDS_KV_DUE_PAST;
  // A reminder that is switched off may hold any time, even a past one.
  if (reminder.enabled) {
    if (reminder.time > due.time) return IDS_KV_REMINDER_AFTER_DUE;
    if (reminder.time < now) return IDS_KV_REMINDER_PAST;
  }
  return 0;
}

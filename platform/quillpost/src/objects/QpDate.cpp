/*
 * Converts between calendar parts, automation dates and the due-date text of message headers.
 * DateParts is the middle form that each conversion starts from or ends in. Days are counted from
 * 1970-01-01 and then shifted by kDateEpoch to the automation zero day. Only dateFromTime applies
 * the local time zone; the others take the parts as they stand.
 */
#include "QpDate.h"

#include <cmath>
#include <cstdio>

namespace vlm::qp {
namespace {

// Days from 1970-01-01 to a civil date, and back (proleptic Gregorian).
long daysFromCivil(long y, unsigned m, unsigned d) {
  // Years run from March here, which puts the leap day last; January and February count with the
  // year before. For 1970-01-01 that gives year 1969, era 4, yoe 369, doy 306 and doe 135080, and
  // 4 * 146097 + 135080 - 719468 = 0.
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long>(doe) - 719468;
}

void civilFromDays(long z, int& y, int& m, int& d) {
  z += 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes the leap days out of the day count first, so that dividing by 365 lands on the right
  // year even at the end of a cycle.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(static_cast<long>(yoe) + era * 400 + (m <= 2));
}

// 1899-12-30 counted from 1970-01-01.
constexpr long kDateEpoch = -25569;

}  // namespace

DATE dateFromParts(const DateParts& p) {
  // Subtracting the negative epoch adds 25569 days: noon on 1970-01-01 becomes 25569.5.
  long days = daysFromCivil(p.year, static_cast<unsigned>(p.month), static_cast<unsigned>(p.day)) - kDateEpoch;
  return static_cast<double>(days) + (p.hour * 3600 + p.minute * 60 + p.second) / 86400.0;
}

DateParts partsFromDate(DATE date) {
  DateParts p;
  double whole = std::floor(date);
  long seconds = std::lround((date - whole) * 86400.0);
  long days = static_cast<long>(whole) + kDateEpoch;
  // Rounding can reach a full day: 25569.999999 rounds to 86400 seconds, which must become
  // midnight of 1970-01-02 and not hour 24.
  if (seconds >= 86400) {
    seconds -= 86400;
    ++days;
  }
  civilFromDays(days, p.year, p.month, p.day);
  p.hour = static_cast<int>(seconds / 3600);
  p.minute = static_cast<int>(seconds / 60 % 60);
  p.second = static_cast<int>(seconds % 60);
  return p;
}

DATE dateFromTime(time_t t) {
  struct tm local;
  localtime_r(&t, &local);
  return dateFromParts({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                        local.tm_sec});
}

std::string dueText(const DateParts& p) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour, p.minute,
                p.second);
  return text;
}

bool partsFromDueText(const std::string& text, DateParts& p) {
  p = DateParts();
  int n = std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d", &p.year, &p.month, &p.day, &p.hour, &p.minute, &p.second);
  // Either the date alone or all six fields; "2024-05-01 09:30" yields five and is refused. With
  // three, the time keeps the zeros set above.
  if (n != 3 && n != 6) return false;
  return p.month >= 1 && p.month <= 12 && p.day >= 1 && p.day <= 31 && p.hour >= 0 && p.hour < 24 &&
         p.minute >= 0 && p.minute < 60 && p.second >= 0 && p.second < 62;
}

}  // namespace vlm::qp

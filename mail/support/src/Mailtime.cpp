// The received-time text of the mail interface to a time value.
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "support/xecommon.h"

namespace {

// Cuts `text` at the first `sep`; answers the rest after it, or null.
char* cutAt(char* text, char sep) {
  if (!text) return nullptr;
  char* p = std::strchr(text, sep);
  if (!p) return nullptr;
  *p = '\0';
  return p + 1;
}

}  // namespace

time_t xemapiStrToTimet(char* timeStr) {
  if (!timeStr) {
    writeDebugLog(DBG_ERROR, "xemapiStrToTimet...timeStr is NULL.  It must be a sent mail.\r\n");
    return 0;
  }
  char* year = timeStr;
  char* month = cutAt(year, '/');
  char* day = cutAt(month, '/');
  char* hour = cutAt(day, ' ');
  char* minute = cutAt(hour, ':');
  if (!minute) {
    writeDebugLog(DBG_ERROR, "xemapiStrToTimet...malformed time text.\r\n");
    return 0;
  }
  struct tm t = {};
  int y = std::atoi(year);
  t.tm_year = y < 1901 ? y : y - 1900;
  t.tm_mon = std::atoi(month) - 1;
  t.tm_mday = std::atoi(day);
  t.tm_hour = std::atoi(hour);
  t.tm_min = std::atoi(minute);
  t.tm_sec = 1;
  t.tm_isdst = 0;
  time_t value = std::mktime(&t);
  if (t.tm_isdst > 0) {
    // The text is wall-clock time: taken as standard time it came out one
    // hour late.
    t.tm_hour -= 1;
    return std::mktime(&t);
  }
  return value;
}

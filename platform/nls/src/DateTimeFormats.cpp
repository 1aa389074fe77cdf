// GetTimeFormatA and GetDateFormatA: checks of the arguments, the picture of
// the locale, and the answer into the caller's buffer.
#include <cstring>
#include <string>

#include "LocaleSettings.h"
#include "Picture.h"
#include "kernel/desktop.h"
#include "kernel/winbase.h"
#include "kernel/winerror.h"

using namespace vlm::nls;

namespace {

constexpr DWORD kLocaleFlags = LOCALE_NOUSEROVERRIDE | LOCALE_USE_CP_ACP;

// Lets a check set the error and return in one expression. 0 is unambiguous as failure because a
// successful answer counts the terminator and is at least 1.
int fail(DWORD error) {
  SetLastError(error);
  return 0;
}

// A null buffer is accepted only with size 0, and a negative size is refused, so `answer` copies
// only into a non-null buffer.
bool validBuffer(LPSTR buffer, int size) { return size == 0 || (size > 0 && buffer); }

// The text with its terminator, or the length it needs when `size` is 0.
int answer(const std::string& text, LPSTR buffer, int size) {
  // The terminator counts: "3:07 PM" has 7 characters and needs 8.
  int needed = static_cast<int>(text.size()) + 1;
  if (size == 0) return needed;
  // A short buffer is left untouched; no truncated text is written.
  if (needed > size) return fail(ERROR_INSUFFICIENT_BUFFER);
  std::memcpy(buffer, text.c_str(), static_cast<size_t>(needed));
  return needed;
}

SYSTEMTIME givenOrNow(const SYSTEMTIME* time) {
  SYSTEMTIME now;
  if (time) return *time;
  GetLocalTime(&now);
  return now;
}

}  // namespace

// The checks run in the order buffer, flags, locale, time, so the first one that fails decides the
// error when several arguments are bad.
int WINAPI GetTimeFormatA(LCID Locale, DWORD dwFlags, const SYSTEMTIME* lpTime,
                          LPCSTR lpFormat, LPSTR lpTimeStr, int cchTime) {
  constexpr DWORD kTimeFlags = TIME_NOMINUTESORSECONDS | TIME_NOSECONDS | TIME_NOTIMEMARKER |
                               TIME_FORCE24HOURFORMAT;
  if (!validBuffer(lpTimeStr, cchTime)) return fail(ERROR_INVALID_PARAMETER);
  // LOCALE_NOUSEROVERRIDE chooses between pictures of the locale, so it is refused beside a
  // caller's picture. LOCALE_USE_CP_ACP is accepted but changes nothing here.
  if ((dwFlags & ~(kTimeFlags | kLocaleFlags)) ||
      (lpFormat && (dwFlags & LOCALE_NOUSEROVERRIDE)))
    return fail(ERROR_INVALID_FLAGS);
  auto settings = localeSettings(Locale, dwFlags);
  if (!settings) return fail(ERROR_INVALID_PARAMETER);
  SYSTEMTIME time = givenOrNow(lpTime);
  if (!vlm::validTimeOfDay(time)) return fail(ERROR_INVALID_PARAMETER);
  std::string picture = lpFormat ? lpFormat : settings->timeFormat;
  // The markers come from the locale's settings even when the caller supplies the picture.
  return answer(formatTime(picture, time, {settings->am, settings->pm}, dwFlags), lpTimeStr,
                cchTime);
}

int WINAPI GetDateFormatA(LCID Locale, DWORD dwFlags, const SYSTEMTIME* lpDate,
                          LPCSTR lpFormat, LPSTR lpDateStr, int cchDate) {
  constexpr DWORD kDateFlags = DATE_SHORTDATE | DATE_LONGDATE;
  if (!validBuffer(lpDateStr, cchDate)) return fail(ERROR_INVALID_PARAMETER);
  // The two date flags exclude each other, and either one conflicts with a caller's picture, which
  // already settles the form.
  if ((dwFlags & ~(kDateFlags | kLocaleFlags)) || (dwFlags & kDateFlags) == kDateFlags ||
      (lpFormat && (dwFlags & (kDateFlags | LOCALE_NOUSEROVERRIDE))))
    return fail(ERROR_INVALID_FLAGS);
  auto settings = localeSettings(Locale, dwFlags);
  if (!settings) return fail(ERROR_INVALID_PARAMETER);
  SYSTEMTIME date = givenOrNow(lpDate);
  // This must precede `formatDate`, which uses the month as an array index without checking it.
  if (!vlm::validDate(date)) return fail(ERROR_INVALID_PARAMETER);
  std::string picture = lpFormat                       ? std::string(lpFormat)
                        : (dwFlags & DATE_LONGDATE) ? settings->longDate
                                                       : settings->shortDate;
  return answer(formatDate(picture, date), lpDateStr, cchDate);
}

// Times and dates as text in the user's formats.
//
// The user's settings are the format pictures under
// HKEY_CURRENT_USER\Control Panel\International: sTimeFormat, sShortDate,
// sLongDate and the markers s1159 (before noon) and s2359 (after). A missing
// or unreadable value takes the default of the US English locale:
// "h:mm:ss tt", "M/d/yy", "dddd, MMMM dd, yyyy", "AM", "PM".
//
// Pictures: h hh (12-hour), H HH (24-hour), m mm, s ss, t tt (first letter of
// the marker, whole marker) for times; d dd, ddd dddd (day name), M MM,
// MMM MMMM (month name), y yy yyyy, g gg (era) for dates. Letters of the other
// kind and every other character are copied; text in single quotes is copied
// as it stands, and '' gives one quote.
#pragma once

#include "kernel/windef.h"

typedef DWORD LCID;

#define LOCALE_USER_DEFAULT 0x0400
#define LOCALE_SYSTEM_DEFAULT 0x0800
#define LOCALE_NOUSEROVERRIDE 0x80000000
#define LOCALE_USE_CP_ACP 0x40000000

#define TIME_NOMINUTESORSECONDS 0x00000001
#define TIME_NOSECONDS 0x00000002
#define TIME_NOTIMEMARKER 0x00000004
#define TIME_FORCE24HOURFORMAT 0x00000008

#define DATE_SHORTDATE 0x00000001
#define DATE_LONGDATE 0x00000002

extern "C" {
// The time of `lpTime` (the local time when null) after the picture `lpFormat`
// or, when null, the locale's time picture. The TIME_* flags drop elements
// with the separators before them. The answer is the length written with its
// terminator; with cchTime 0, the length needed. 0 on failure, with
// ERROR_INSUFFICIENT_BUFFER, ERROR_INVALID_PARAMETER (locale, time or buffer)
// or ERROR_INVALID_FLAGS.
int WINAPI GetTimeFormatA(LCID Locale, DWORD dwFlags, const SYSTEMTIME* lpTime,
                          LPCSTR lpFormat, LPSTR lpTimeStr, int cchTime);
// The date of `lpDate` (the local date when null) after `lpFormat` or, when
// null, the locale's short (the default) or long date picture. Answers as
// GetTimeFormatA; a picture together with DATE_SHORTDATE or DATE_LONGDATE is
// ERROR_INVALID_FLAGS.
int WINAPI GetDateFormatA(LCID Locale, DWORD dwFlags, const SYSTEMTIME* lpDate,
                          LPCSTR lpFormat, LPSTR lpDateStr, int cchDate);
}

#define GetTimeFormat GetTimeFormatA
#define GetDateFormat GetDateFormatA

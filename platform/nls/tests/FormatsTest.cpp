// Times and dates after the pictures of the user's settings.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "kernel/winbase.h"
#include "kernel/winerror.h"
#include "nls/winnls.h"
#include "registry/winreg.h"
#include "testsupport/tempdesktop.h"

namespace {

constexpr const char* kInternational = "Control Panel\\International";
using Settings = std::vector<std::pair<const char*, const char*>>;

// The weekday and milliseconds stay 0. The date tests still expect the right day names, so the
// formatter has to work the weekday out from year, month and day.
SYSTEMTIME at(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second) {
  SYSTEMTIME t{};
  t.wYear = year;
  t.wMonth = month;
  t.wDay = day;
  t.wHour = hour;
  t.wMinute = minute;
  t.wSecond = second;
  return t;
}

// Each test gets a new fixture object and with it its own TempDesktop, so `use` only has to
// separate the cases within one test.
class FormatsTest : public ::testing::Test {
 protected:
  // Replaces the whole key instead of adding to it, so a value from an earlier case cannot leak
  // into the next. An empty list leaves no key at all, which exercises the defaults.
  void use(const Settings& settings) {
    // The result is ignored because the key need not exist yet.
    RegDeleteKeyA(HKEY_CURRENT_USER, kInternational);
    if (settings.empty()) return;
    HKEY key = nullptr;
    // A fatal assertion returns from the enclosing function, which therefore has to return void.
    ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, kInternational, &key), ERROR_SUCCESS);
    // The stored size includes the terminator, as is usual for REG_SZ.
    for (const auto& [name, value] : settings)
      RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                     static_cast<DWORD>(std::string(value).size() + 1));
    RegCloseKey(key);
  }
  vlm::test::TempDesktop m_desktop;
};

// Selects which of the two functions `format` calls, so one table can hold cases for both.
enum Kind { Time, Date };

// The text, or "error <code>".
std::string format(Kind kind, LCID locale, DWORD flags, const SYSTEMTIME& t, const char* picture,
                   int size = 64) {
  // At least one character is allocated so that a size of 0 or below still comes with a valid
  // pointer; the function under test receives the original size. The '#' filling keeps unwritten
  // bytes from passing as a terminator.
  std::string buffer(size > 0 ? size : 1, '#');
  // Cleared so that an error left by an earlier call is not reported as this one's.
  SetLastError(0);
  int n = kind == Time ? GetTimeFormatA(locale, flags, &t, picture, buffer.data(), size)
                       : GetDateFormatA(locale, flags, &t, picture, buffer.data(), size);
  if (n == 0) return "error " + std::to_string(GetLastError());
  // The returned length must count the terminator.
  EXPECT_EQ(static_cast<size_t>(n), std::strlen(buffer.c_str()) + 1);
  // Going through the C string cuts the result at the terminator and leaves the filling behind.
  return buffer.c_str();
}

}  // namespace

TEST_F(FormatsTest, PicturesOfTheUserAndOfTheCaller) {
  // An afternoon hour with one-digit minute and second shows the 12-hour conversion and the zero
  // padding: 15:07:09 becomes "3:07:09 PM".
  const SYSTEMTIME afternoon = at(2005, 3, 4, 15, 7, 9);
  // A leap day just after midnight: hour 0 must read as 12 with the morning marker, and 29
  // February must be accepted and named as a Thursday.
  const SYSTEMTIME morning = at(2024, 2, 29, 0, 5, 0);
  struct Case {
    Settings settings;
    Kind kind;
    LCID locale;
    DWORD flags;
    // Null takes the locale's picture, so `settings` matters to the text; otherwise only the
    // markers from the settings can show.
    const char* picture;
    SYSTEMTIME time;
    const char* expected;
  } cases[] = {
      // The defaults give the US English forms.
      {{}, Time, LOCALE_USER_DEFAULT, TIME_NOSECONDS, nullptr, afternoon, "3:07 PM"},
      {{}, Time, LOCALE_USER_DEFAULT, 0, nullptr, afternoon, "3:07:09 PM"},
      {{}, Time, LOCALE_USER_DEFAULT, TIME_NOSECONDS, nullptr, morning, "12:05 AM"},
      {{}, Time, LOCALE_USER_DEFAULT, TIME_NOMINUTESORSECONDS, nullptr, afternoon, "3 PM"},
      {{}, Time, LOCALE_USER_DEFAULT, TIME_NOTIMEMARKER | TIME_FORCE24HOURFORMAT, nullptr,
       afternoon, "15:07:09"},
      {{}, Date, LOCALE_USER_DEFAULT, DATE_SHORTDATE, nullptr, afternoon, "3/4/05"},
      {{}, Date, LOCALE_USER_DEFAULT, 0, nullptr, morning, "2/29/24"},
      {{}, Date, LOCALE_USER_DEFAULT, DATE_LONGDATE, nullptr, afternoon, "Friday, March 04, 2005"},
      // The user's pictures and markers.
      {{{"sTimeFormat", "HH:mm:ss"}}, Time, LOCALE_USER_DEFAULT, TIME_NOSECONDS, nullptr,
       afternoon, "15:07"},
      {{{"sTimeFormat", "hh' h 'mm tt"}, {"s2359", "pm"}}, Time, LOCALE_USER_DEFAULT, 0, nullptr,
       afternoon, "03 h 07 pm"},
      {{{"sTimeFormat", "tt h:mm"}}, Time, LOCALE_USER_DEFAULT, TIME_NOTIMEMARKER, nullptr,
       afternoon, "3:07"},
      {{{"sShortDate", "dd.MM.yyyy"}}, Date, LOCALE_USER_DEFAULT, DATE_SHORTDATE, nullptr,
       afternoon, "04.03.2005"},
      // ... which the system's locale and LOCALE_NOUSEROVERRIDE pass by.
      {{{"sShortDate", "dd.MM.yyyy"}}, Date, LOCALE_SYSTEM_DEFAULT, DATE_SHORTDATE, nullptr,
       afternoon, "3/4/05"},
      {{{"sTimeFormat", "HH:mm"}}, Time, LOCALE_USER_DEFAULT,
       TIME_NOSECONDS | LOCALE_NOUSEROVERRIDE, nullptr, afternoon, "3:07 PM"},
      // The caller's pictures: names, quotes, letters of the other kind.
      {{}, Date, LOCALE_USER_DEFAULT, 0, "ddd d MMM y gg", morning, "Thu 29 Feb 24 A.D."},
      {{}, Date, LOCALE_USER_DEFAULT, 0, "'day' d 'of' MMMM, h", afternoon, "day 4 of March, h"},
      {{}, Time, LOCALE_USER_DEFAULT, 0, "H 'o''clock' t, d", afternoon, "15 o'clock P, d"},
      {{}, Time, LOCALE_USER_DEFAULT, 0, "''hhh''mmm 'open", morning, "'12'05 open"},
  };
  for (const Case& c : cases) {
    // Runs before every case, since the registry still holds the settings of the case before.
    use(c.settings);
    EXPECT_EQ(format(c.kind, c.locale, c.flags, c.time, c.picture), c.expected)
        << (c.picture ? c.picture : c.expected);
  }
}

// Covers each kind of refusal with the error it must give. No settings are written, so the default
// pictures apply throughout.
TEST_F(FormatsTest, RefusedArgumentsAndShortBuffers) {
  const SYSTEMTIME t = at(2005, 3, 4, 15, 7, 9);
  const std::string tooSmall = "error " + std::to_string(ERROR_INSUFFICIENT_BUFFER);
  const std::string invalid = "error " + std::to_string(ERROR_INVALID_PARAMETER);
  const std::string badFlags = "error " + std::to_string(ERROR_INVALID_FLAGS);
  struct Case {
    Kind kind;
    LCID locale;
    DWORD flags;
    const char* picture;
    SYSTEMTIME time;
    // The size passed to the function, terminator included.
    int size;
    std::string expected;
  } cases[] = {
      {Time, LOCALE_USER_DEFAULT, TIME_NOSECONDS, nullptr, t, 8, "3:07 PM"},  // just fits
      {Time, LOCALE_USER_DEFAULT, TIME_NOSECONDS, nullptr, t, 7, tooSmall},
      {Date, LOCALE_USER_DEFAULT, DATE_SHORTDATE, nullptr, t, 6, tooSmall},
      {Time, LOCALE_USER_DEFAULT, 0, nullptr, at(2005, 3, 4, 24, 0, 0), 64, invalid},
      {Time, LOCALE_USER_DEFAULT, 0, nullptr, at(2005, 3, 4, 1, 60, 0), 64, invalid},
      {Date, LOCALE_USER_DEFAULT, 0, nullptr, at(2005, 2, 29, 0, 0, 0), 64, invalid},
      {Date, LOCALE_USER_DEFAULT, 0, nullptr, at(2005, 13, 1, 0, 0, 0), 64, invalid},
      {Time, 0x0407, 0, nullptr, t, 64, invalid},
      {Time, LOCALE_USER_DEFAULT, 0, nullptr, t, -1, invalid},
      {Time, LOCALE_USER_DEFAULT, 0x10, nullptr, t, 64, badFlags},
      {Date, LOCALE_USER_DEFAULT, DATE_SHORTDATE, "d", t, 64, badFlags},
      {Date, LOCALE_USER_DEFAULT, DATE_SHORTDATE | DATE_LONGDATE, nullptr, t, 64, badFlags},
  };
  // The size cases sit on the boundary: "3:07 PM" needs 8, so 8 succeeds and 7 fails, and "3/4/05"
  // has 6 characters but needs 7. The flag 0x10 lies outside the accepted time flags, and 0x0407
  // is not a supported locale.
  for (const Case& c : cases)
    EXPECT_EQ(format(c.kind, c.locale, c.flags, c.time, c.picture, c.size), c.expected)
        << c.size << " " << c.flags;

  // A size of 0 asks for the length; a null buffer with a size is refused.
  EXPECT_EQ(GetTimeFormatA(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &t, nullptr, nullptr, 0), 8);
  EXPECT_EQ(GetDateFormatA(LOCALE_USER_DEFAULT, 0, &t, nullptr, nullptr, 10), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // Without a time, the current one.
  char now[64];
  // A four-digit year returns 5 with its terminator; the year itself is not compared because it
  // depends on the clock.
  EXPECT_GT(GetDateFormatA(LOCALE_USER_DEFAULT, 0, nullptr, "yyyy", now, sizeof(now)), 4);
}

TEST_F(FormatsTest, AnOverlongSettingKeepsTheDefault) {
  // 200 characters exceed the 80 that a setting may have, so the time picture falls back to
  // "h:mm:ss tt".
  std::string longPicture(200, 'h');
  // The valid marker beside the overlong picture must still take effect, which shows that the
  // values are judged one by one: the default picture without seconds gives "9:05", followed by
  // the user's "vorm.".
  use({{"sTimeFormat", longPicture.c_str()}, {"s1159", "vorm."}});
  EXPECT_EQ(format(Time, LOCALE_USER_DEFAULT, TIME_NOSECONDS, at(2005, 3, 4, 9, 5, 0), nullptr),
            "9:05 vorm.");
}

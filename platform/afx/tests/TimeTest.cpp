// CTime and CTimeSpan: construction from local and UTC forms, accessors,
// arithmetic and formatting. The zone is fixed to UTC for repeatable figures,
// except where local time is the point.
#include <gtest/gtest.h>

#include <cstdlib>

#include "afx/afx.h"

namespace {

// TZ belongs to the whole process, so the fixture saves it before each test and puts it back
// afterwards.
class TimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tz = getenv("TZ");
    // The value is copied because the setenv below may invalidate the pointer from getenv. m_hadTz
    // tells an unset variable from an empty one, which TearDown restores differently.
    m_savedTz = tz != nullptr ? tz : "";
    m_hadTz = tz != nullptr;
    setenv("TZ", "UTC", 1);
    // Makes the C library read the changed TZ.
    tzset();
  }
  void TearDown() override {
    if (m_hadTz) {
      setenv("TZ", m_savedTz.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  std::string m_savedTz;
  bool m_hadTz = false;
};

TEST_F(TimeTest, FieldsAndConstruction) {
  CTime t(2024, 2, 29, 13, 45, 30);
  EXPECT_EQ(t.GetTime(), 1709214330);
  EXPECT_EQ(t.GetYear(), 2024);
  EXPECT_EQ(t.GetMonth(), 2);
  EXPECT_EQ(t.GetDay(), 29);
  EXPECT_EQ(t.GetHour(), 13);
  EXPECT_EQ(t.GetMinute(), 45);
  EXPECT_EQ(t.GetSecond(), 30);
  // GetDayOfWeek counts from Sunday as 1, while SYSTEMTIME counts from Sunday as 0, hence the 4
  // for the same day below.
  EXPECT_EQ(t.GetDayOfWeek(), 5);  // Thursday

  // The third field, the day of the week, is left 0 although the date is a Thursday: construction
  // goes by the date alone.
  SYSTEMTIME st = {2024, 2, 0, 29, 13, 45, 30, 0};
  EXPECT_EQ(CTime(st), t);
  SYSTEMTIME back;
  ASSERT_TRUE(t.GetAsSystemTime(back));
  EXPECT_EQ(back.wDayOfWeek, 4);
  EXPECT_EQ(back.wHour, 13);

  // FILETIME: 100 ns units since 1601, UTC.
  unsigned long long units = (1709214330ull + 11644473600ull) * 10000000ull;
  // The 64-bit count is split into its low and high halves. The 11644473600 added above are the
  // seconds from 1601 to 1970.
  FILETIME ft = {static_cast<DWORD>(units), static_cast<DWORD>(units >> 32)};
  EXPECT_EQ(CTime(ft), t);

  // DOS date and time: 2024-02-29 13:45:30.
  WORD dosDate = static_cast<WORD>(((2024 - 1980) << 9) | (2 << 5) | 29);
  // DOS time keeps seconds in steps of two, so 15 stands for 30.
  WORD dosTime = static_cast<WORD>((13 << 11) | (45 << 5) | 15);
  EXPECT_EQ(CTime(dosDate, dosTime), t);
}

TEST_F(TimeTest, LocalTimeFollowsTheZone) {
  // The sign in a TZ value counts west of UTC as positive, so -2 lies east.
  setenv("TZ", "XST-2", 1);  // two hours east of UTC
  tzset();
  CTime t(2024, 1, 1, 0, 0, 0);
  // Midnight in this zone is 22:00 UTC of the day before, two hours less than UTC midnight.
  EXPECT_EQ(t.GetTime(), 1704067200 - 2 * 3600);
  EXPECT_EQ(t.GetHour(), 0);
  EXPECT_EQ(t.FormatGmt("%H:%M"), "22:00");
  EXPECT_EQ(t.Format("%H:%M"), "00:00");
}

TEST_F(TimeTest, ArithmeticAndSpans) {
  CTime a(2024, 1, 1, 0, 0, 0);
  CTime b = a + CTimeSpan(1, 2, 3, 4);
  CTimeSpan d = b - a;
  EXPECT_EQ(d.GetDays(), 1);
  EXPECT_EQ(d.GetHours(), 2);
  EXPECT_EQ(d.GetMinutes(), 3);
  EXPECT_EQ(d.GetSeconds(), 4);
  // The totals take in the larger units, 24 + 2 hours here, while GetHours gives only the part
  // beyond whole days.
  EXPECT_EQ(d.GetTotalHours(), 26);
  EXPECT_EQ(d.GetTotalMinutes(), 26 * 60 + 3);
  // 86400 + 7200 + 180 + 4.
  EXPECT_EQ(d.GetTotalSeconds(), 93784);
  EXPECT_EQ(d.Format("%D days %H:%M:%S %%"), "1 days 02:03:04 %");
  EXPECT_TRUE(a < b);
  EXPECT_TRUE(b - d == a);
  b -= CTimeSpan(0, 0, 0, 4);
  b += CTimeSpan(0, 0, 1, 0);
  // 93784 less 4 seconds, plus one minute.
  EXPECT_EQ((b - a).GetTotalSeconds(), 93780 + 60);
  EXPECT_GT(CTime::GetCurrentTime().GetTime(), 1700000000);
}

TEST_F(TimeTest, FormatAnyLength) {
  CTime t(2001, 9, 8, 7, 6, 5);
  EXPECT_EQ(t.Format("%Y-%m-%d %H:%M:%S"), "2001-09-08 07:06:05");
  CString longFormat;
  for (int i = 0; i < 200; ++i) longFormat += "%Y ";
  // Each "%Y " yields five characters, "2001 ", so 200 of them make 1000.
  EXPECT_EQ(t.Format(longFormat).GetLength(), 1000);
  EXPECT_EQ(t.Format(""), "");
}

}  // namespace

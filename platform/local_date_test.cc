// Local dates on every host: the day of the year is what the DateSerial of
// a drawing is made of, so leap years and the years past 2038 must count.
#include "platform/local_date.h"

#include <gtest/gtest.h>

TEST(LocalDate, DayOfYearAcrossLeapYears) {
  // Noon UTC keeps the local date in every time zone but the farthest;
  // seconds and days of the year from `date -u -d DATE +%s` and `+%j`.
  struct Case {
    int64_t noon_utc;
    int year, month, day, yday1;  // yday1: %j, 1 for 1 January
  } const cases[] = {
      {946641600, 1999, 12, 31, 365},
      {951912000, 2000, 3, 1, 61},   // 2000 is a leap year
      {1709208000, 2024, 2, 29, 60},
      {1709294400, 2024, 3, 1, 61},
      {1735646400, 2024, 12, 31, 366},
      {1772366400, 2026, 3, 1, 60},
      {1798718400, 2026, 12, 31, 365},
      {2225966400, 2040, 7, 15, 197},  // past 2038
      {4107585600, 2100, 3, 1, 60},    // 2100 is not
  };
  for (const Case& c : cases) {
    LocalDate d;
    ASSERT_EQ(0, local_date_of(c.noon_utc, &d)) << c.noon_utc;
    EXPECT_EQ(c.year - 1900, d.year) << c.noon_utc;
    EXPECT_EQ(c.month, d.month) << c.noon_utc;
    EXPECT_EQ(c.day, d.day) << c.noon_utc;
    EXPECT_EQ(c.yday1 - 1, d.yday) << c.noon_utc;
  }
}

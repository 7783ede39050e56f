#include "params/copy_params.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/local_date.h"

namespace {

struct SerialCase {
  int year, month, day;
  int32_t serial;
};

TEST(DateSerial, CountsDaysOfTheYear) {
  const SerialCase cases[] = {
      {94, 3, 1, 94 * 1000 + 60},
      {96, 3, 1, 96 * 1000 + 61},   // 1996 is a leap year
      {96, 2, 29, 96 * 1000 + 60},  // no leap day before March
      {96, 12, 31, 96 * 1000 + 366},
      {94, 2, 31, 94 * 1000 + 62},  // the day is not checked: 3 March
      {70, 1, 1, 70 * 1000 + 1},
      {100, 3, 1, 100 * 1000 + 61},  // 2000: divisible by 400, a leap year
      {126, 1, 15, 126 * 1000 + 15},
      {126, 3, 1, 126 * 1000 + 60},  // 2026 is not
      {199, 12, 31, 199 * 1000 + 365},
  };
  for (const SerialCase& c : cases)
    EXPECT_EQ(c.serial, date_serial(c.year, c.month, c.day))
        << c.year << "-" << c.month << "-" << c.day;
}

// Every real day of a common year, a leap year and 2000 comes back from
// its serial as itself.
TEST(DateSerial, DayNumbersGiveTheirDatesBack) {
  const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int year : {94, 96, 100, 126}) {
    const bool leap = year % 4 == 0;
    for (int month = 1; month <= 12; ++month) {
      int days = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
      for (int day = 1; day <= days; ++day) {
        DateYmd d = date_of_serial(date_serial(year, month, day));
        EXPECT_EQ(year * 10000 + month * 100 + day,
                  d.year * 10000 + d.month * 100 + d.day);
      }
    }
  }
}

TEST(DateSerial, RejectsDatesOutOfRange) {
  const SerialCase cases[] = {
      {69, 12, 31, -1}, {0, 3, 1, -1},  {-94, 3, 1, -1}, {200, 1, 1, -1},
      {94, 13, 1, -1},  {94, 0, 10, -1}, {94, 5, 0, -1},  {94, 5, 32, -1},
      {94, -1, 1, -1},
  };
  for (const SerialCase& c : cases)
    EXPECT_EQ(-1, date_serial(c.year, c.month, c.day))
        << c.year << "-" << c.month << "-" << c.day;
}

TEST(CopyParams, FreshRecordHoldsTheDefaults) {
  CopyParams params;
  std::memset(static_cast<void*>(&params), 0x5A, sizeof params);  // whatever was there before
  LocalDate before = local_today();
  set_defaults(&params);
  LocalDate after = local_today();

  EXPECT_STREQ("", params.from_spec);
  EXPECT_STREQ("", params.to_spec);
  EXPECT_STREQ("", params.id_spec);
  EXPECT_STREQ("B=UD", params.by_spec);
  EXPECT_STREQ("OP=1", params.opt_spec);
  EXPECT_EQ('@', params.space_char);
  EXPECT_STREQ("", params.report_path);
  EXPECT_STREQ("", params.to_group);
  EXPECT_EQ(1, params.status);
  EXPECT_EQ(0, params.from_date.serial);
  EXPECT_EQ('\0', params.work_drive);
  EXPECT_STREQ("", params.user);

  // Today, and its day of the year agrees with the month and day.
  const DateYmd& to = params.to_date;
  EXPECT_TRUE((to.year == before.year && to.month == before.month &&
               to.day == before.day) ||
              (to.year == after.year && to.month == after.month &&
               to.day == after.day));
  EXPECT_EQ(date_serial(to.year, to.month, to.day), to.serial);
}

}  // namespace

#include "params/copy_params.h"

#include <cstring>

#include "platform/local_date.h"

namespace {

// Days of the year before each month, January first, in a common year.
const int kDaysBefore[12] = {0,   31,  59,  90,  120, 151,
                             181, 212, 243, 273, 304, 334};

bool is_leap(int32_t full_year) {
  return (full_year % 4 == 0 && full_year % 100 != 0) || full_year % 400 == 0;
}

void set_text(char* field, size_t size, const char* text) {
  std::strncpy(field, text, size - 1);
  field[size - 1] = '\0';
}

}  // namespace

int32_t date_serial(int32_t year, int32_t month, int32_t day) {
  // 70-199 spans 1970-2099: the lister's update dates and the items share
  // the years-since-1900 form, so serials keep rising after 1999.
  if (year < 70 || year > 199) return -1;
  if (month < 1 || month > 12) return -1;
  // The day is not checked against the month: 94-02-31 is 3 March, as
  // batch files written for the old releases expect.
  if (day < 1 || day > 31) return -1;
  int32_t serial = year * 1000 + kDaysBefore[month - 1] + day;
  if (month > 2 && is_leap(year + 1900)) ++serial;
  return serial;
}

DateYmd date_of_serial(int32_t serial) {
  DateYmd date;
  date.serial = serial;
  date.year = static_cast<int16_t>(serial / 1000);
  int yday = serial % 1000;  // from 1
  const int leap = is_leap(date.year + 1900) ? 1 : 0;
  int month = 12;
  while (month > 1 &&
         yday <= kDaysBefore[month - 1] + (month > 2 ? leap : 0))
    --month;
  date.month = static_cast<int16_t>(month);
  date.day = static_cast<int16_t>(yday - kDaysBefore[month - 1] -
                                  (month > 2 ? leap : 0));
  return date;
}

DateYmd today_serial() {
  LocalDate today = local_today();
  DateYmd date;
  date.year = static_cast<int16_t>(today.year);
  date.month = static_cast<int16_t>(today.month);
  date.day = static_cast<int16_t>(today.day);
  date.serial = today.year * 1000 + today.yday + 1;
  return date;
}

void set_defaults(CopyParams* params) {
  *params = CopyParams{};
  set_text(params->by_spec, sizeof params->by_spec, "B=UD");
  params->by_mode = ByMode::kUserDrive;
  set_text(params->opt_spec, sizeof params->opt_spec, "OP=1");
  params->space_char = '@';
  params->status = 1;
  params->to_date = today_serial();
}

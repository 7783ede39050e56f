#include <ctime>

#include "platform/local_date.h"

int local_date_of(int64_t seconds, LocalDate* out) {
  time_t t = static_cast<time_t>(seconds);
  struct tm tm;
  if (localtime_r(&t, &tm) == nullptr) return -1;
  out->year = tm.tm_year;
  out->month = tm.tm_mon + 1;
  out->day = tm.tm_mday;
  out->yday = tm.tm_yday;
  return 0;
}

LocalDate local_today() {
  LocalDate d;
  local_date_of(static_cast<int64_t>(time(nullptr)), &d);
  return d;
}

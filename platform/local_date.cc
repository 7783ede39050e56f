/*
 * Turns the C library's local-time breakdown into a LocalDate; only the month is shifted, from
 * 0-11 to 1-12.
 */
#include "platform/local_date.h"

#include <ctime>

int local_date_of(int64_t seconds, LocalDate* out) {
  struct tm tm;
  if (local_tm(seconds, &tm) != 0) return -1;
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

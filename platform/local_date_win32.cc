#include <ctime>

#include "platform/local_date.h"

int local_date_of(int64_t seconds, LocalDate* out) {
  // The C runtime's conversion, not the Win32 one: it applies the daylight
  // rule in force at that date, not today's bias.
  __time64_t t = static_cast<__time64_t>(seconds);
  struct tm tm;
  if (_localtime64_s(&tm, &t) != 0) return -1;
  out->year = tm.tm_year;
  out->month = tm.tm_mon + 1;
  out->day = tm.tm_mday;
  out->yday = tm.tm_yday;
  return 0;
}

LocalDate local_today() {
  LocalDate d;
  local_date_of(static_cast<int64_t>(_time64(nullptr)), &d);
  return d;
}

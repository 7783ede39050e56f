#ifndef BRELLAX_PLATFORM_LOCAL_DATE_H_
#define BRELLAX_PLATFORM_LOCAL_DATE_H_

#include <cstdint>
#include <ctime>

// A calendar date broken down in local time, as the C library's tm gives it.
struct LocalDate {
  int year = 0;   // years since 1900
  int month = 0;  // 1-12
  int day = 0;    // 1-31
  int yday = 0;   // day of the year, 0 for 1 January
};

LocalDate local_today();
// The local date of a time in seconds since the epoch; 0, or -1.
int local_date_of(int64_t seconds, LocalDate* out);

// Milliseconds of a clock that only goes forward, from some fixed point:
// how long a run took, whatever is done to the date meanwhile.
int64_t elapsed_ms();

// Host-specific: the C library's local-time breakdown of that time; 0, or -1.
int local_tm(int64_t seconds, struct tm* out);

#endif  // BRELLAX_PLATFORM_LOCAL_DATE_H_

/*
 * Local time and a steady clock from POSIX calls.
 */
#include <ctime>

#include "platform/local_date.h"

int local_tm(int64_t seconds, struct tm* out) {
  time_t t = static_cast<time_t>(seconds);
  return localtime_r(&t, out) != nullptr ? 0 : -1;
}

int64_t elapsed_ms() {
  struct timespec now;
  if (clock_gettime(CLOCK_MONOTONIC, &now) != 0) return 0;
  // 2 s and 999999999 ns give 2999.
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

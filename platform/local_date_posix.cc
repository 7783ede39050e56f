#include <ctime>

#include "platform/local_date.h"

int local_tm(int64_t seconds, struct tm* out) {
  time_t t = static_cast<time_t>(seconds);
  return localtime_r(&t, out) != nullptr ? 0 : -1;
}

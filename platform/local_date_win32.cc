#include <ctime>

#include "platform/local_date.h"

int local_tm(int64_t seconds, struct tm* out) {
  // The C runtime's conversion, not the Win32 one: it applies the daylight
  // rule in force at that date, not today's bias. 64-bit, past 2038.
  __time64_t t = static_cast<__time64_t>(seconds);
  return _localtime64_s(out, &t) == 0 ? 0 : -1;
}

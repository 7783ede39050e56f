#include <windows.h>

#include <cstdint>
#include <ctime>

#include "platform/local_date.h"

namespace {

// 100-nanosecond ticks between 1601-01-01 (FILETIME) and 1970-01-01.
const int64_t kEpochTicks = 116444736000000000LL;
const int64_t kTicksPerSecond = 10000000LL;

bool is_leap(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int day_of_year(int year, int month, int day) {
  static const int kBefore[12] = {0,   31,  59,  90,  120, 151,
                                  181, 212, 243, 273, 304, 334};
  return kBefore[month - 1] + (month > 2 && is_leap(year) ? 1 : 0) + day - 1;
}

}  // namespace

int local_tm(int64_t seconds, struct tm* out) {
  // The system's time zone and its daylight rule at that date, as Windows
  // itself dates files. Not the C runtime's: it reads a TZ variable by its
  // own rules, and takes "Asia/Tokyo" for UTC.
  if (seconds < -kEpochTicks / kTicksPerSecond ||
      seconds > (INT64_MAX - kEpochTicks) / kTicksPerSecond)
    return -1;
  uint64_t ticks = static_cast<uint64_t>(seconds * kTicksPerSecond + kEpochTicks);
  FILETIME ft;
  ft.dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFFu);
  ft.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  SYSTEMTIME utc, local;
  if (!FileTimeToSystemTime(&ft, &utc) ||
      !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local))
    return -1;
  *out = tm();
  out->tm_year = local.wYear - 1900;
  out->tm_mon = local.wMonth - 1;
  out->tm_mday = local.wDay;
  out->tm_hour = local.wHour;
  out->tm_min = local.wMinute;
  out->tm_sec = local.wSecond;
  out->tm_wday = local.wDayOfWeek;
  out->tm_yday = day_of_year(local.wYear, local.wMonth, local.wDay);
  out->tm_isdst = -1;
  return 0;
}

int64_t elapsed_ms() {
  // GetTickCount64 is Vista's; a run shorter than the 49 days the 32-bit
  // count takes to wrap is measured right across the wrap.
  static DWORD last = GetTickCount();
  static int64_t wraps = 0;
  DWORD now = GetTickCount();
  if (now < last) ++wraps;
  last = now;
  return wraps * (int64_t{1} << 32) + now;
}

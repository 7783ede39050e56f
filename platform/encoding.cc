#include "platform/encoding.h"

#include <cstdarg>
#include <cstdio>
#include <string>

int print_output(const char* format, ...) {
  va_list args, again;
  va_start(args, format);
  va_copy(again, args);
  char small[512];
  int n = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  int rc = -1;
  if (n >= 0 && static_cast<size_t>(n) < sizeof small) {
    rc = write_output(small, static_cast<size_t>(n));
  } else if (n >= 0) {
    std::string big(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(&big[0], big.size(), format, again);
    rc = write_output(big.data(), static_cast<size_t>(n));
  }
  va_end(again);
  return rc;
}

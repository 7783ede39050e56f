#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/os_error.h"

int last_os_error() { return errno; }

std::string os_error_text(int code) {
  // strerror follows LC_MESSAGES, which the program never sets: the C
  // locale's English texts.
  return std::strerror(code);
}

std::string abnormal_end_text(int code) {
  char text[48];
  std::snprintf(text, sizeof text, "was killed by signal %d", code);
  return text;
}

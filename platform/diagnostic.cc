#include "platform/diagnostic.h"

#include <cstdarg>
#include <cstdio>

static const char* program_name = "brellax";

void set_program_name(const char* name) { program_name = name; }

static void write_line(const char* format, va_list args) {
  // Our standard output is buffered; the error line must not overtake the
  // lines written before it when both go to one log.
  std::fflush(stdout);
  std::fprintf(stderr, "%s: ", program_name);
  std::vfprintf(stderr, format, args);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

int fail(int rc, const char* format, ...) {
  va_list args;
  va_start(args, format);
  write_line(format, args);
  va_end(args);
  return rc;
}

void note(const char* format, ...) {
  va_list args;
  va_start(args, format);
  write_line(format, args);
  va_end(args);
}

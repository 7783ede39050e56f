#include "platform/diagnostic.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/encoding.h"

static const char* program_name = "brellax";

void set_program_name(const char* name) { program_name = name; }

// A line is plain ASCII whatever it quotes (a Shift-JIS or UTF-8 name, a
// line end read from a file): any other byte is shown as \xNN, so one
// problem is always one readable line of a batch job's log.
static std::string ascii_line(const char* text) {
  std::string out;
  for (const char* p = text; *p != '\0'; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}

static void write_line(const char* format, va_list args) {
  va_list again;
  va_copy(again, args);
  char small[512];
  int n = std::vsnprintf(small, sizeof small, format, args);
  std::string text;
  if (n >= static_cast<int>(sizeof small)) {
    text.resize(static_cast<size_t>(n) + 1);
    std::vsnprintf(&text[0], text.size(), format, again);
    text.resize(static_cast<size_t>(n));
  } else if (n >= 0) {
    text = small;
  }
  va_end(again);
  // Our standard output is buffered; the error line must not overtake the
  // lines written before it when both go to one log.
  (void)flush_output(nullptr);  // a failure is told at the end
  std::fprintf(stderr, "%s: %s\n", program_name, ascii_line(text.c_str()).c_str());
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

void bug(const char* format, ...) {
  std::string text = std::string("internal error: ") + format;
  va_list args;
  va_start(args, format);
  write_line(text.c_str(), args);
  va_end(args);
  std::abort();
}

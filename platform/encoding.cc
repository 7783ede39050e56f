#include "platform/encoding.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Why the first write to the standard output failed; empty while none has.
std::string output_failure;
// Whether a caller has said so (output_failure_told).
bool output_failure_said = false;

void keep_output_failure(int err) {
  if (output_failure.empty())
    output_failure = err != 0 ? std::strerror(err) : "write error";
}

}  // namespace

const char kUnconvertibleArgument[] = "\x1a";

std::string cp932_shown(const char* text, size_t n) {
  return cp932_shown_by(text, n, cp932_to_host);
}

std::string cp932_shown_by(const char* text, size_t n,
                           int (*form)(const std::string& cp932,
                                       std::string* shown)) {
  std::string out, piece;
  for (size_t i = 0; i < n;) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    if (c >= 0x80) {
      size_t width = is_cp932_lead(c) && i + 1 < n ? 2 : 1;
      if (form(std::string(text + i, width), &piece) == 0) {
        out += piece;
        i += width;
        continue;
      }
    }
    // A lead byte whose pair has no form: only it is escaped, and what
    // follows is read again (a lead byte before a line end).
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02X", c);
    out += hex;
    ++i;
  }
  return out;
}

int print_output(const char* format, ...) {
  va_list args, again;
  va_start(args, format);
  va_copy(again, args);
  char small[512];
  int n = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  int rc = -1;
  errno = 0;
  if (n >= 0 && static_cast<size_t>(n) < sizeof small) {
    rc = write_output(small, static_cast<size_t>(n));
  } else if (n >= 0) {
    std::string big(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(&big[0], big.size(), format, again);
    rc = write_output(big.data(), static_cast<size_t>(n));
  }
  va_end(again);
  if (rc != 0) keep_output_failure(errno);
  return rc;
}

int flush_output(std::string* reason) {
  errno = 0;
  if (std::fflush(stdout) != 0 || std::ferror(stdout))
    keep_output_failure(errno);
  if (reason != nullptr) *reason = output_failure;
  return output_failure.empty() || output_failure_said ? 0 : -1;
}

void output_failure_told() { output_failure_said = true; }

#include "platform/encoding.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Why the first write to the standard output failed; empty while none has.
std::string output_failure;

void keep_output_failure(int err) {
  if (output_failure.empty())
    output_failure = err != 0 ? std::strerror(err) : "write error";
}

}  // namespace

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
  return output_failure.empty() ? 0 : -1;
}

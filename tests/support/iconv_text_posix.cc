#include "tests/support/iconv_text.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "tests/support/run_capture.h"
#include "tests/support/temp_dir.h"

std::string cp932_of(const std::string& utf8) {
  char name[] = "/tmp/brellax-iconv-XXXXXX";
  int fd = mkstemp(name);
  if (fd < 0) {
    ADD_FAILURE() << "mkstemp";
    return "";
  }
  close(fd);
  write_bytes(name, utf8);
  Captured c = run_captured(BRELLAX_ICONV,
                            {"iconv", "-f", "UTF-8", "-t", "CP932", name});
  unlink(name);
  EXPECT_EQ(0, c.status) << "iconv refused " << utf8 << ": " << c.err;
  return c.out;
}

#include "tests/support/iconv_text.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "tests/support/run_capture.h"
#include "tests/support/temp_dir.h"

bool try_cp932_of(const std::string& utf8, std::string* cp932) {
  char name[] = "/tmp/brellax-iconv-XXXXXX";
  int fd = mkstemp(name);
  if (fd < 0) {
    ADD_FAILURE() << "mkstemp";
    return false;
  }
  close(fd);
  write_bytes(name, utf8);
  Captured c = run_captured(BRELLAX_ICONV,
                            {"iconv", "-f", "UTF-8", "-t", "CP932", name});
  unlink(name);
  if (c.status != 0) return false;
  *cp932 = c.out;
  return true;
}

std::string cp932_of(const std::string& utf8) {
  std::string cp932;
  EXPECT_TRUE(try_cp932_of(utf8, &cp932)) << "iconv refused " << utf8;
  return cp932;
}

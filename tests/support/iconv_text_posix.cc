/*
 * Converts text by writing it to a temporary file, running the iconv program on that and taking
 * the captured output. A nonzero exit status counts as refusal: try_cp932_of passes it on as
 * false, while cp932_of and eucjp_of record a test failure and return an empty string.
 */
#include "tests/support/iconv_text.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "tests/support/run_capture.h"
#include "tests/support/temp_dir.h"

namespace {

bool try_iconv(const std::string& utf8, const char* to, std::string* out) {
  char name[] = "/tmp/brellax-iconv-XXXXXX";
  int fd = mkstemp(name);
  if (fd < 0) {
    ADD_FAILURE() << "mkstemp";
    return false;
  }
  close(fd);
  write_bytes(name, utf8);
  Captured c = run_captured(BRELLAX_ICONV,
                            {"iconv", "-f", "UTF-8", "-t", to, name});
  // Deleted before the status is looked at, so a refused text leaves no file behind.
  unlink(name);
  if (c.status != 0) return false;
  *out = c.out;
  return true;
}

}  // namespace

bool try_cp932_of(const std::string& utf8, std::string* cp932) {
  return try_iconv(utf8, "CP932", cp932);
}

std::string eucjp_of(const std::string& utf8) {
  std::string euc;
  EXPECT_TRUE(try_iconv(utf8, "EUC-JP-MS", &euc)) << "iconv refused " << utf8;
  return euc;
}

std::string cp932_of(const std::string& utf8) {
  std::string cp932;
  EXPECT_TRUE(try_cp932_of(utf8, &cp932)) << "iconv refused " << utf8;
  return cp932;
}

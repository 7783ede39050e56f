// Code page 932 and UTF-8 host names. The expected code page 932 bytes are
// iconv's (the fixture), never this program's own.
#include <gtest/gtest.h>

#include <string>

#include "platform/encoding.h"
#include "tests/support/run_capture.h"
#include "tests/support/temp_dir.h"

namespace {

std::vector<std::string> lines_of(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t nl; (nl = bytes.find('\n', start)) != std::string::npos;
       start = nl + 1)
    lines.push_back(bytes.substr(start, nl - start));
  return lines;
}

}  // namespace

// Every name of the fixture converts both ways: ソ and 表 keep their 0x5C
// second byte, the full-width backslash, wave dash and minus take code page
// 932's own forms.
TEST(Encoding, NamesConvertBothWaysAsIconvDoes) {
  std::vector<std::string> utf8 = lines_of(
      read_bytes(std::string(BRELLAX_SOURCE_DIR) +
                 "/tests/fixtures/text_model_names.utf8"));
  std::vector<std::string> cp932 =
      lines_of(fixture("text_model_names.cp932"));
  ASSERT_EQ(utf8.size(), cp932.size());
  ASSERT_GE(utf8.size(), 8u);
  for (size_t i = 0; i < utf8.size(); ++i) {
    std::string to, back;
    EXPECT_EQ(0, host_to_cp932(utf8[i], &to)) << utf8[i];
    EXPECT_EQ(cp932[i], to) << utf8[i];
    EXPECT_EQ(0, cp932_to_host(cp932[i], &back)) << utf8[i];
    EXPECT_EQ(utf8[i], back);
  }
}

TEST(Encoding, TextWithoutAFormIsRefusedNotGuessed) {
  struct Case {
    const char* what;
    std::string text;
    bool from_host;
  } const cases[] = {
      {"emoji", "\xf0\x9f\x98\x80", true},
      {"accented letter code page 932 lacks", "\xc3\xa9", true},
      {"not UTF-8", "A\xff", true},
      {"UTF-8 cut short", "\xe8\xa1", true},
      {"lead byte at the end", "A\x83", false},
      {"lead byte before a control byte", "\x83\x0a", false},
  };
  for (const Case& c : cases) {
    std::string out = "untouched";
    int rc = c.from_host ? host_to_cp932(c.text, &out)
                         : cp932_to_host(c.text, &out);
    EXPECT_EQ(-1, rc) << c.what;
    EXPECT_EQ("untouched", out) << c.what;
  }
  // One refusal leaves nothing behind for the next conversion.
  std::string ok;
  EXPECT_EQ(0, cp932_to_host("\x95\x5c", &ok));
  EXPECT_EQ("\xe8\xa1\xa8", ok);
}

#include "params/item_scan.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One "%Nd" conversion: whether it reads, the value, and what is left.
struct NumberCase {
  const char* text;
  int width;
  bool reads;
  long value;
  const char* rest;
};

TEST(ItemScan, NumbersFollowScanfWidthAndSignRules) {
  const NumberCase cases[] = {
      {"94-04", 2, true, 94, "-04"},
      {"123", 2, true, 12, "3"},
      {" \t7x", 2, true, 7, "x"},   // white space skipped, not counted
      {"-12", 2, true, -1, "2"},    // the sign takes one of the two
      {"+5", 2, true, 5, ""},
      {"-", 2, false, 0, nullptr},
      {"-x", 2, false, 0, nullptr},
      {"x1", 2, false, 0, nullptr},
      {"   ", 2, false, 0, nullptr},
      {"0x10", 0, true, 0, "x10"},  // decimal only
      {"-32769", 0, true, -32769, ""},
      {"99999999999999999999", 0, true, 1000000000, ""},
  };
  for (const NumberCase& c : cases) {
    ItemScan s{c.text};
    long value = 0;
    ASSERT_EQ(c.reads, scan_number(&s, c.width, &value)) << c.text;
    if (!c.reads) continue;
    EXPECT_EQ(c.value, value) << c.text;
    EXPECT_STREQ(c.rest, s.pos) << c.text;
  }
}

TEST(ItemScan, WordsStopAtWhiteSpaceAndWidth) {
  ItemScan s{"  MSG=A\tB"};
  ASSERT_TRUE(scan_skip_word(&s, 5));  // white space, then "MSG=A"
  EXPECT_STREQ("\tB", s.pos);
  const char* start = nullptr;
  size_t len = 0;
  ASSERT_TRUE(scan_word(&s, &start, &len));
  EXPECT_EQ("B", std::string(start, len));
  EXPECT_FALSE(scan_word(&s, &start, &len));  // nothing left
  EXPECT_FALSE(scan_skip_char(&s));

  ItemScan t{"TO= B:G"};
  ASSERT_TRUE(scan_skip_word(&t, 5));  // stops early at the space
  EXPECT_STREQ(" B:G", t.pos);
  ASSERT_TRUE(scan_skip_char(&t));     // any character, a space too
  EXPECT_STREQ("B:G", t.pos);
}

}  // namespace

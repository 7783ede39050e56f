#include "companions/sjis.h"

#include <gtest/gtest.h>

// Names the stand-ins take for one name. A trail byte in 0x40-0x7E may be
// an ASCII letter's byte: it belongs to its character and is never folded
// (ピ 83 73 and サ 83 53 are two names, as ソ 83 5C is no separator).
TEST(SjisNames, CaseIsFoldedOutsideDoubleByteCharactersOnly) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  } const cases[] = {
      {"plan-01.dwg", "PLAN-01.DWG", true},
      {"\x83\x73", "\x83\x53", false},        // ピ, サ
      {"a\x83\x73z", "A\x83\x73Z", true},     // the letters around ピ
      {"\x83\x73" "a", "\x83\x73" "A", true},  // a letter just after one
      {"\x83", "\x83", true},                 // a lead byte at the end
      {"AB", "ABC", false},
      {"", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(c.same, sjis_equal_ignoring_case(c.a, c.b));
    EXPECT_EQ(c.same, sjis_case_key(c.a) == sjis_case_key(c.b));
  }
}

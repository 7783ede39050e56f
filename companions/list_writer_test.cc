/*
 * Checks the list writer from outside: two tests write a whole list under a temporary directory
 * and look at the file left there, the third asks only the listable_* functions. The first pins
 * the layout byte by byte, the second shows that one unfit field fails the whole list and leaves
 * no file, and the third measures names in code page 932 bytes.
 */
#include "companions/list_writer.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <string>
#include <vector>

#include "platform/file_system.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_lines.h"

namespace {


// The bytes of one group of one drawing, as the reader's columns count
// them (typed out here, not produced by the writer's formats).
TEST(ListWriter, WritesTheFixedWidthLayout) {
  TempDir tmp;
  ListedDrawing d;
  d.name = "ABC-123";
  d.updater = "USER01";
  d.second_id = "CHK01";
  // Years since 1900 times 1000 plus the day of the year: year 126, day 354.
  d.date = 126354;
  d.size = 1234;
  ListedDrawing old = d;
  old.name = "GEAR BOX A1";
  old.updater = "";
  old.second_id = "";
  // Five digits, so the date column has to show a leading space; the size of 0 below must still
  // print one digit.
  old.date = 94060;
  old.size = 0;
  ASSERT_EQ(NewFile::kCreated, write_list_file("\\$vadozaz.tmp", "A:GRP1,USER01",
                               {{'A', "GRP1", "USER01", {d, old}}}));
  std::string rest;
  std::vector<std::string> lines = crlf_lines(read_bytes("$vadozaz.tmp"), &rest);
  EXPECT_EQ("", rest) << "every line ends in CR LF";
  // Eleven header lines, three for the group, two for each of the two drawings, a blank one and
  // the closing one: 20.
  ASSERT_EQ(11u + 3 + 4 + 1 + 1, lines.size());
  // The line end is already cut off here: at most 77 bytes, or 79 with CR LF.
  for (size_t i = 0; i < 11; ++i) EXPECT_LT(lines[i].size(), 78u) << i;
  EXPECT_EQ("DRIVE--A GROUP--GRP1 USER--USER01", lines[11]);
  EXPECT_LT(lines[12].size(), 78u);
  EXPECT_LT(lines[13].size(), 78u);
  const std::string gap(33, ' ');
  // 14 spaces fill the name's 7 bytes up to 21; the 9 others are one separator and the 8 that
  // right-align four digits in 12.
  EXPECT_EQ("ABC-123" + std::string(14 + 9, ' ') + "1234", lines[14]);
  EXPECT_EQ(gap + "USER01 0000 126354 T00:00    CHK01 ", lines[15]);
  EXPECT_EQ("GEAR BOX A1" + std::string(10 + 12, ' ') + "0", lines[16]);
  // The empty updater still takes its six columns, so seven spaces precede 0000, and the empty
  // second id leaves six more at the end.
  EXPECT_EQ(gap + "       0000  94060 T00:00          ", lines[17]);
  EXPECT_EQ("", lines[18]);
  EXPECT_EQ("*** END OF LIST ***", lines[19]);
}

TEST(ListWriter, RefusesFieldsThatDoNotFitTheirColumns) {
  // Name, updater, second id and date stand at their upper limits, as do the group and user below,
  // so one more byte or day is too much.
  ListedDrawing good;
  good.name = std::string(21, 'N');
  good.updater = "SIXSIX";
  good.second_id = "SECOND";
  good.date = 999999;
  struct Case {
    const char* what;
    ListedGroup group;
  };
  // Each case changes its own copy of the good group, so just one field is wrong in it.
  auto with = [&](auto change) {
    ListedGroup g{'A', "GRP1", "USER001", {good}};
    change(g);
    return g;
  };
  const Case cases[] = {
      {"name 22 bytes",
       with([](ListedGroup& g) { g.drawings[0].name += "N"; })},
      {"empty name", with([](ListedGroup& g) { g.drawings[0].name = ""; })},
      {"name with line end",
       with([](ListedGroup& g) { g.drawings[0].name = "A\nB"; })},
      {"updater 7 bytes",
       with([](ListedGroup& g) { g.drawings[0].updater = "SEVEN77"; })},
      {"second id 7 bytes",
       with([](ListedGroup& g) { g.drawings[0].second_id = "SEVEN77"; })},
      {"date 7 digits",
       with([](ListedGroup& g) { g.drawings[0].date = 1000000; })},
      {"group 5 bytes", with([](ListedGroup& g) { g.group = "GRP12"; })},
      {"group with space", with([](ListedGroup& g) { g.group = "G 1"; })},
      {"empty group", with([](ListedGroup& g) { g.group = ""; })},
      {"user 8 bytes", with([](ListedGroup& g) { g.user = "USER0001"; })},
      {"user with comma", with([](ListedGroup& g) { g.user = "U,1"; })},
  };
  TempDir tmp;
  // The unchanged group has to pass first, or the refusals below would prove nothing about the
  // changed field.
  ASSERT_EQ(NewFile::kCreated, write_list_file("\\$vadozaz.tmp", "A:*,*",
                               {with([](ListedGroup&) {})}));
  // The writer never replaces a file; left in place, this one would turn every kFailed below into
  // kNameTaken.
  ASSERT_EQ(0, std::remove("$vadozaz.tmp"));
  for (const Case& c : cases) {
    EXPECT_EQ(NewFile::kFailed, write_list_file("\\$vadozaz.tmp", "A:*,*", {c.group}))
        << c.what;
    // Half a list is not left for the utility to copy from.
    EXPECT_FALSE(file_exists("$vadozaz.tmp")) << c.what;
  }
}

// Names are code page 932 and widths count its bytes: ソ (83 5C) and 表
// (95 5C) are characters, never a backslash; a lead byte without its trail
// is no character.
TEST(ListWriter, NamesAreWholeCodePage932Characters) {
  const std::string so = "\x83\x5c", hyo = "\x95\x5c";
  std::string twenty;
  // Ten characters of two bytes make 20, so one ASCII letter fills the name column and another
  // double-byte character overflows it.
  for (int i = 0; i < 10; ++i) twenty += so;
  struct Case {
    std::string name;
    // The limits are 4, 7 and 21 bytes; a space or a real backslash is refused in a group or user
    // but allowed in a drawing.
    bool group, user, drawing;
  } const cases[] = {
      {hyo, true, true, true},
      {hyo + hyo, true, true, true},
      {so + hyo + "123", false, true, true},              // 7 bytes
      {so + hyo + so + "12", false, false, true},         // 8 bytes
      {twenty + "A", false, false, true},                 // 21 bytes
      {twenty + so, false, false, false},                 // 22 bytes
      {hyo + " " + hyo, false, false, true},              // 表 紙
      {"\xbf\xb9\xaf\xc4", true, true, true},             // ｿｹｯﾄ
      {"A\x83", false, false, false},                     // lead at the end
      {"\x83/", false, false, false},
      {"\x83\x0a", false, false, false},
      {"A\\B", false, false, true},                       // a real backslash
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.group, listable_group(c.name)) << c.name;
    EXPECT_EQ(c.user, listable_user(c.name)) << c.name;
    EXPECT_EQ(c.drawing, listable_drawing(c.name)) << c.name;
  }
}

}  // namespace

/*
 * Checks how a copy request is understood, from single values up to a whole file. Tables of inputs
 * and expected results drive the functions that form a drawing's file name, judge whether a name
 * may be used and split a location. The last test writes r.prm into a temporary directory and
 * reads it back through a DOS path, which covers the parsing, the result codes and the messages on
 * stderr together.
 */
#include "companions/copy_request_file.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_dir.h"

// With '@' as the substitute, "GEAR@BOX@A1@@@@@@" loses its six trailing characters in both
// columns; only the name column then turns the two inner ones into spaces. "@@@@" shrinks to "@",
// since the first character is never padding.
TEST(CopyRequestFile, DrawingFileNames) {
  struct Case {
    const char* item;
    char space_char;
    const char* name;     // every substitute inside taken for a space
    const char* literal;  // only the padding dropped
  } const cases[] = {
      {"GEAR@BOX@A1@@@@@@", '@', "GEAR BOX A1", "GEAR@BOX@A1"},
      {"P1-0001@@@@@@@@@@", '@', "P1-0001", "P1-0001"},
      {"@AB@C", '@', "@AB C", "@AB@C"},  // the first is never a substitute
      {" AB@C", '@', " AB C", " AB@C"},  // a leading space is the name's
      {"A_B__", '_', "A B", "A_B"},
      {"A@B", '_', "A@B", "A@B"},
      // "ファイル" + padding: the trail byte 0x40 of "ァ" stays.
      {"\x83\x74\x83\x40\x83\x43\x83\x8b@@@", '@',
       "\x83\x74\x83\x40\x83\x43\x83\x8b", "\x83\x74\x83\x40\x83\x43\x83\x8b"},
      // "ァ" last: its trail byte is not padding.
      {"A\x83\x40", '@', "A\x83\x40", "A\x83\x40"},
      {"@@@@", '@', "@", "@"},
      {"", '@', "", ""},
  };
  for (const Case& c : cases) {
    char name[kRequestNameCap + 1];
    drawing_file_name(c.item, c.space_char, true, name);
    EXPECT_STREQ(c.name, name) << c.item;
    drawing_file_name(c.item, c.space_char, false, name);
    EXPECT_STREQ(c.literal, name) << c.item;
  }
}

// Bytes are judged as Shift-JIS characters, not one by one: 83 5C passes as a pair although 5C
// alone is a backslash, while 83 followed by 2F, 0A, 7F or FD forms no pair and is refused.
TEST(CopyRequestFile, SafeDrawingNames) {
  struct Case {
    const char* name;
    bool safe;
  } const cases[] = {
      {"P1-0001", true},
      {"GEAR BOX A1", true},
      {" LEAD", true},
      {"A..B", true},
      {"\x83\x5c\x83\x50\x83\x62\x83\x67", true},  // "ソケット": 5C trail byte
      {"", false},
      {".", false},
      {"..", false},
      {"../x", false},
      {"a/b", false},
      {"a\\b", false},
      {"\\x", false},
      {"C:x", false},
      {"$INDEX.TXT", false},
      {"A\tB", false},
      {"A\x7f", false},
      {"\x95\x5c", true},                  // "表": ends in a 5C trail byte
      {"\xbf\xb9\xaf\xc4", true},          // "ｿｹｯﾄ": single bytes
      {"\x83\x7c\x83\x80", true},          // trail bytes 7C and 80
      // A lead byte without its trail: no character, no name.
      {"A\x83", false},
      {"\x83/x", false},
      {"\x83\x0a", false},
      {"\x83\x7f", false},
      {"\x83\xfd", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.safe, is_safe_drawing_name(c.name)) << c.name;
}

// A name of 16 bytes (kLocationNameCap) is the longest taken; one of 17 is refused, not cut. The
// drive letter keeps its case, as "b:g,u" shows.
TEST(CopyRequestFile, Locations) {
  struct Case {
    const char* text;
    int rc;
    char drive;
    const char* group;
    const char* user;
  } const cases[] = {
      {"A:GRP1,USER01", 0, 'A', "GRP1", "USER01"},
      {"b:g,u", 0, 'b', "g", "u"},
      {"A:GROUPNAMEOF16CHA,USERNAMEOF16CHAR", 0, 'A', "GROUPNAMEOF16CHA",
       "USERNAMEOF16CHAR"},
      {"A:GROUPNAMEOF17CHAR,U", -1, 0, "", ""},
      {"A:G,USERNAMEOF17CHARS", -1, 0, "", ""},
      {"A:GRP1", -1, 0, "", ""},
      {"A:,U", -1, 0, "", ""},
      {"A:G,", -1, 0, "", ""},
      {"1:G,U", -1, 0, "", ""},
      {"AB:G,U", -1, 0, "", ""},
      {"A:..,U", -1, 0, "", ""},
      {"A:G,a/b", -1, 0, "", ""},
      {"A:G\\H,U", -1, 0, "", ""},
      {"A:G,*", -1, 0, "", ""},
      {"A:G,U,V", -1, 0, "", ""},
  };
  for (const Case& c : cases) {
    // A new Location for each row lets refused rows expect the defaults: "A:GRP1" must end with
    // drive 0, not with an 'A' stored before the missing comma was noticed.
    Location loc;
    EXPECT_EQ(c.rc, parse_location(c.text, &loc)) << c.text;
    EXPECT_EQ(c.drive, loc.drive) << c.text;
    EXPECT_STREQ(c.group, loc.group) << c.text;
    EXPECT_STREQ(c.user, loc.user) << c.text;
  }
}

TEST(CopyRequestFile, ReadsItemsInEitherCaseAndCollectsEveryDrawing) {
  TempDir tmp;
  write_bytes("r.prm",
              "f=a:g1,u1\r\nT=B:G2,U2\r\nOPT=3\r\nI=KATO,PW\r\nDM=_\r\n"
              "DW=A_B\r\n\r\nDW=ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\nDW=LAST");
  CopyRequest r;
  ASSERT_EQ(RequestRead::kOk, read_copy_request("\\R.PRM", &r));
  EXPECT_STREQ("f=a:g1,u1", r.from_item);
  EXPECT_EQ('a', r.from.drive);
  EXPECT_STREQ("u1", r.from.user);
  EXPECT_STREQ("G2", r.to.group);
  EXPECT_STREQ("OPT=3", r.opt_item);
  EXPECT_TRUE(r.has_id);
  EXPECT_STREQ("KATO", r.id_user);
  EXPECT_EQ('_', r.space_char);
  ASSERT_EQ(3u, r.drawings.size());
  EXPECT_STREQ("A_B", r.drawings[0].item);
  EXPECT_FALSE(r.drawings[0].too_long);
  // The 26 letters are cut to the 21 that fit, and too_long records the cut, so the shortened text
  // is not mistaken for the name asked for.
  EXPECT_STREQ("ABCDEFGHIJKLMNOPQRSTU", r.drawings[1].item);
  EXPECT_TRUE(r.drawings[1].too_long);
  EXPECT_STREQ("LAST", r.drawings[2].item);

  // A bad line makes the request invalid, yet every drawing is counted;
  // the first bad line is named, an ID line's password hidden.
  write_bytes("r.prm", "F=A:G,U\nDW=A\nOOPS\nTO=B:G,U\nDW=B\n");
  testing::internal::CaptureStderr();
  EXPECT_EQ(RequestRead::kNotValid, read_copy_request("\\R.PRM", &r));
  // r held three drawings after the read above, so a count of 2 also shows that a read starts its
  // list anew.
  EXPECT_EQ(2u, r.drawings.size());
  write_bytes("r.prm", "F=A:G,U\nTO=B:G,U\nID=" + std::string(50, 'U') +
                           ",SECRET\nTO=B:X,Y,Z\n");
  EXPECT_EQ(RequestRead::kNotValid, read_copy_request("\\R.PRM", &r));
  write_bytes("r.prm", "F=A:G,U\nTO=B:X,Y,Z\n");
  EXPECT_EQ(RequestRead::kNotValid, read_copy_request("\\R.PRM", &r));
  // Ends the capture begun before the three invalid reads, so err holds the messages of all three.
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(std::string::npos,
            err.find(": \\R.PRM line 3: not a valid request item: OOPS\n"))
      << err;
  EXPECT_NE(std::string::npos,
            err.find(": \\R.PRM line 3: not a valid request item: ID=" +
                     std::string(50, 'U') + ",****\n"))
      << err;
  EXPECT_EQ(std::string::npos, err.find("SECRET")) << err;
  EXPECT_NE(std::string::npos,
            err.find(": \\R.PRM line 2: not a valid request item: TO=B:X,Y,Z\n"))
      << err;
  // This OP= line is 203 characters long, past kRequestLineCap (127), and makes the request
  // invalid.
  std::string long_line = "F=A:G,U\nTO=B:G,U\nOP=" + std::string(200, '1') + "\n";
  write_bytes("r.prm", long_line);
  EXPECT_EQ(RequestRead::kNotValid, read_copy_request("\\R.PRM", &r));
  EXPECT_EQ(RequestRead::kNotRead, read_copy_request("\\NONE.PRM", &r));
}

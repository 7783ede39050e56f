/*
 * Checks the parameter parser from single KEY=value items up to whole command lines and parameter
 * files. The item tests start from a record filled by set_defaults, pass a mutable copy of each
 * text to the parser, and compare one field shown as text, the status, or what was written to
 * standard error. The load tests build an argument vector with the program name first; those that
 * need files create a TempDir and write them before the call. Expected messages are compared
 * whole, down to the newline, so rewording one of them in the parser fails a test here.
 */
#include "params/param_items.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/ascii.h"
#include "platform/encoding.h"
#include "platform/local_date.h"
#include "tests/support/temp_dir.h"

namespace {

// A mutable argument vector, program name first, as main() receives it.
class Args {
 public:
  // The pointers lead into this object's own strings, so the case tables build each Args in place;
  // a copy would still point at the strings of its source.
  Args(std::initializer_list<std::string> items) : texts_(items) {
    texts_.insert(texts_.begin(), "BRELLAX");
    // Pointers are taken only after the program name is in: the insertion shifts the strings and
    // may move the whole vector, which would leave earlier pointers dangling.
    for (std::string& t : texts_) ptrs_.push_back(&t[0]);
    // The null after the last argument is what main() gets as argv[argc]; argc() counts the
    // strings and so leaves it out.
    ptrs_.push_back(nullptr);
  }
  int argc() const { return static_cast<int>(texts_.size()); }
  char** argv() { return ptrs_.data(); }

 private:
  std::vector<std::string> texts_;
  std::vector<char*> ptrs_;
};

// Applies one item and gives back only the status, since apply_param drops the reason for a
// refusal.
int apply(CopyParams* params, const std::string& item) {
  // The parser upper-cases its text in place, so it works on a copy and the table's text stays as
  // typed for the trace. For an empty item, &copy[0] is the terminating NUL, which the parser sees
  // as an empty string.
  std::string copy = item;
  return apply_param(params, &copy[0]);
}

// Lets one table check fields of different types: a row names the field, and show() turns its
// value into text.
enum Field {
  kFrom, kTo, kToGroup, kId, kFromDate, kToDate, kSpace, kOpt, kBy,
  kReport, kStatus, kUser, kWork, kByMode, kToPrefix,
};

// Gives year since 1900, month, day and then the serial, which is year * 1000 + day of the year. 1
// April 1994 shows as "94/4/1 94091", from 31 + 28 + 31 + 1 = 91. With the serial beside the
// parts, a date whose serial was not recomputed after a change fails its row.
std::string show_date(const DateYmd& d) {
  return std::to_string(d.year) + "/" + std::to_string(d.month) + "/" +
         std::to_string(d.day) + " " + std::to_string(d.serial);
}

// Text fields come back as stored, padding included, so a user of two letters shows with its four
// blanks.
std::string show(const CopyParams& p, Field field) {
  switch (field) {
    case kFrom: return p.from_spec;
    case kTo: return p.to_spec;
    case kToGroup: return p.to_group;
    case kId: return p.id_spec;
    case kFromDate: return show_date(p.from_date);
    case kToDate: return show_date(p.to_date);
    case kSpace: return std::string(1, p.space_char);
    case kOpt: return p.opt_spec;
    case kBy: return p.by_spec;
    case kReport: return p.report_path;
    case kStatus: return std::to_string(p.status);
    case kUser: return p.user;
    // A NUL drive means none is set. It has to be turned into an empty string here, because a
    // string built from that one character would have length 1 and differ from "".
    case kWork: return p.work_drive ? std::string(1, p.work_drive) : "";
    case kByMode:
      switch (p.by_mode) {
        case ByMode::kUserDrive: return "UD";
        case ByMode::kGroupDrive: return "GD";
        case ByMode::kGroupUserDrive: return "GUD";
      }
      // No row expects "?", so a mode outside the three fails its comparison.
      return "?";
    case kToPrefix: return std::to_string(p.to_prefix_len);
  }
  return "";
}

// Rows with several items show what a later item replaces and what it keeps, so the order within a
// row matters.
struct ItemCase {
  std::vector<std::string> items;  // applied in order to a fresh record
  Field field;
  std::string expected;
};

// The date rows follow scanf's widths. FD=9401011 is not read as a four-digit year, because a
// fifth digit follows: two digits give 94, the 0 is skipped as a separator, 10 is the month, the
// next 1 is skipped and the last 1 is the day. That is 1 October, day 273 + 1 = 274 of the year.
TEST(ApplyParam, ItemsSetTheirFields) {
  const ItemCase cases[] = {
      {{"from=a:grp1,user01"}, kFrom, "FROM=A:GRP1,USER01"},
      {{"F=A:G1,U1"}, kFrom, "F=A:G1,U1"},
      {{"TO=B:GRP2,USER02"}, kTo, "TO=B:GRP2,USER02"},
      {{"TO=B:GRP2,USER02"}, kToGroup, "GRP2"},
      {{"t=b:g9,u9"}, kTo, "T=B:G9,U9"},
      {{"t=b:g9,u9"}, kToGroup, "G9"},
      {{"TO=B:G1"}, kToGroup, "G1"},
      {{"TO=B:G1,U1", "TO=B:"}, kToGroup, "G1"},  // no group: kept
      {{"TO=B:G1,U1", "TO=B:"}, kTo, "TO=B:"},
      {{"id=user01,pass"}, kId, "ID=USER01,PASS"},
      {{"I=U1,PW"}, kId, "I=U1,PW"},
      {{"FD=94-04-01"}, kFromDate, "94/4/1 94091"},
      {{"FDATE=94/04/01"}, kFromDate, "94/4/1 94091"},
      {{"fdate=94.04.01"}, kFromDate, "94/4/1 94091"},
      {{"FD= 94 04 01"}, kFromDate, "94/4/1 94091"},
      {{"FD=94-4-1"}, kFromDate, "94/4/1 94091"},
      {{"FD=26-01-15"}, kFromDate, "126/1/15 126015"},
      {{"FD=2026-01-15"}, kFromDate, "126/1/15 126015"},
      {{"FD=1994-05-01"}, kFromDate, "94/5/1 94121"},
      {{"FDATE=2000/03/01"}, kFromDate, "100/3/1 100061"},
      {{"FD=00-03-01"}, kFromDate, "100/3/1 100061"},
      {{"FD=69-12-31"}, kFromDate, "169/12/31 169365"},
      {{"FD=70-01-01"}, kFromDate, "70/1/1 70001"},
      {{"FD=2099-12-31"}, kFromDate, "199/12/31 199365"},
      {{"FD=94-02-31"}, kFromDate, "94/2/31 94062"},
      {{"FD=9401011"}, kFromDate, "94/10/1 94274"},  // not four digits
      {{"FD=94-04-01", "FD=95"}, kFromDate, "95/4/1 95091"},
      {{"FD=94-04-01", "FD=2026"}, kFromDate, "126/4/1 126091"},
      {{"FD=94-04-01", "FD=95-06"}, kFromDate, "95/6/1 95152"},
      {{"TD=94-12-31"}, kToDate, "94/12/31 94365"},
      {{"TDATE=96-12-31"}, kToDate, "96/12/31 96366"},
      {{"DM=_"}, kSpace, "_"},
      {{"dm=a"}, kSpace, "A"},
      {{"DM=XYZ"}, kSpace, "X"},
      {{"DM=\xb1"}, kSpace, "\xb1"},  // ｱ: one byte, a character
      {{"OPT=2"}, kOpt, "OPT=2"},
      {{"op=3"}, kOpt, "OP=3"},
      {{"BY=GUD"}, kBy, "BY=GUD"},
      {{"b=gd"}, kBy, "B=GD"},
      // What the copy step does with each group comes from the items.
      {{}, kByMode, "UD"},
      {{"BY=GUD"}, kByMode, "GUD"},
      {{"b=gd"}, kByMode, "GD"},
      {{"B=GD", "BY=UD"}, kByMode, "UD"},
      {{"TO=B:G1,U1"}, kToPrefix, "5"},
      {{"t=b:g9,u9"}, kToPrefix, "4"},
      {{"TO=B"}, kToPrefix, "4"},  // no colon: the item kept whole
      {{"T=B:G1", "TO=B:"}, kToPrefix, "5"},
      {{"msg=rep.txt"}, kReport, "REP.TXT"},
      {{"M= \\LOG\\R.TXT"}, kReport, "\\LOG\\R.TXT"},
      {{"M=A B"}, kReport, "A"},
      {{"MSG=X", "MSG="}, kReport, "X"},  // a bare MSG= changes nothing
      {{"STATUS=0"}, kStatus, "0"},
      {{"S=-5"}, kStatus, "-5"},
      {{"S=12ABC"}, kStatus, "12"},
      {{"S=32767"}, kStatus, "32767"},
      {{"STATUS=-32768"}, kStatus, "-32768"},
      {{"S=0", "STATUS=abc"}, kStatus, "0"},
      {{"S=0", "S="}, kStatus, "0"},
      {{"USER=ab"}, kUser, "AB    "},
      {{"ur=abcdef"}, kUser, "ABCDEF"},
      {{"USER= x"}, kUser, "X     "},
      {{"W=d"}, kWork, "D"},
      {{"WORK=E:"}, kWork, "E"},
      {{"W=E", "W="}, kWork, ""},  // back to the current drive
      // Only letters of their own are upper-cased: the second bytes of
      // 設計 (90 DD 8C 76), 田中 (93 63 92 86) and 電気 (93 64 8B 43) look
      // like 'v', 'c' and 'd' and stay, so the names reach the store as
      // typed. A password stays upper-cased byte by byte.
      {{"from=a:\x90\xdd\x8c\x76,u1"}, kFrom, "FROM=A:\x90\xdd\x8c\x76,U1"},
      {{"to=b:\x90\xdd\x8c\x76,u1"}, kToGroup, "\x90\xdd\x8c\x76"},
      {{"user=\x93\x63\x92\x86"}, kUser, "\x93\x63\x92\x86  "},
      {{"msg=\x93\x64\x8b\x43.txt"}, kReport, "\x93\x64\x8b\x43.TXT"},
      {{"id=\x93\x63x,p\x83\x61"}, kId, "ID=\x93\x63X,P\x83\x41"},
  };
  for (const ItemCase& c : cases) {
    CopyParams params;
    set_defaults(&params);
    // Collects the items applied so far, so that a failure in a row of several items tells which
    // one caused it.
    std::string trace;
    for (const std::string& item : c.items) {
      trace += item + " ";
      // A refused item ends the whole test, not only its row, because the field compared below
      // would not mean what the row says.
      ASSERT_EQ(kParamOk, apply(&params, item)) << trace;
    }
    EXPECT_EQ(c.expected, show(params, c.field)) << trace;
  }
}

// DM= and WORK= take one character; more is ignored, as it always was, and
// now said.
TEST(ApplyParam, OneCharacterItemsSayWhatTheyIgnore) {
  // Each row gives the exact standard-error text, empty where nothing may be said. Only a lone
  // colon after the drive letter is passed over in silence: in W=E:: the rest is "::", which is
  // not equal to ":", so both colons are reported.
  const struct {
    const char* item;
    const char* err;
  } cases[] = {
      {"DM=#", ""},
      {"DM=#!", "brellax: DM=#!: one character is used (the substitute #); "
                "\"!\" is ignored\n"},
      {"W=E", ""},
      {"WORK=E:", ""},  // the drive as DOS writes it
      {"W=AB", "brellax: W=AB: one character is used (drive A); \"B\" is "
               "ignored\n"},
      {"W=E::", "brellax: W=E::: one character is used (drive E); \"::\" is "
                "ignored\n"},
      {"W=", ""},
  };
  for (const auto& c : cases) {
    CopyParams params;
    set_defaults(&params);
    // googletest allows one standard-error capture at a time, so each row must fetch its text
    // before the next row starts another.
    testing::internal::CaptureStderr();
    EXPECT_EQ(kParamOk, apply(&params, c.item)) << c.item;
    EXPECT_EQ(c.err, testing::internal::GetCapturedStderr()) << c.item;
  }
}

TEST(ApplyParam, YearAloneKeepsTodaysMonthAndDay) {
  CopyParams params;
  set_defaults(&params);
  // Copied before the item is applied, since TD=95 writes into the same to_date.
  DateYmd today = params.to_date;
  ASSERT_EQ(kParamOk, apply(&params, "TD=95"));
  EXPECT_EQ(95, params.to_date.year);
  EXPECT_EQ(today.month, params.to_date.month);
  EXPECT_EQ(today.day, params.to_date.day);
  // The expected serial is computed by date_serial as well, so the test also holds on 29 February:
  // the day is not checked against the month, and 1995-02-29 simply becomes day 31 + 29 = 60.
  EXPECT_EQ(date_serial(95, today.month, today.day), params.to_date.serial);
}

// Keys are compared over their full length, equals sign included, so OP= does not match OPT=1 and
// S= does not match STATUS=7.
TEST(ApplyParam, RowsAreTriedInTableOrder) {
  CopyParams params;
  set_defaults(&params);
  ASSERT_EQ(kParamOk, apply(&params, "OPT=1"));  // not OP= with value "T=1"
  EXPECT_STREQ("OPT=1", params.opt_spec);
  ASSERT_EQ(kParamOk, apply(&params, "STATUS=7"));
  EXPECT_EQ(7, params.status);
}

TEST(UpcaseAscii, ChangesOnlyAsciiLetters) {
  // "ヂ" is 83 61: its trail byte is the letter 'a' and is upper-cased
  // like any other byte, giving 83 41; "図" (90 7D) is left alone.
  char text[] = "ab\x83\x61\x90\x7dz{@";
  // The last three characters test the edges of the letter range: z (7A) is the last lower-case
  // letter and changes, while { (7B) just after it and @ (40) just before A stay.
  upcase_ascii(text);
  EXPECT_STREQ("AB\x83\x41\x90\x7dZ{@", text);
}

TEST(UpcaseCp932, LettersOfTheirOwnOnly) {
  // ヂ (83 61) and 計 (8C 76) keep their second bytes; a lead byte at the
  // end has none, and the letter after a whole character is one again.
  char text[] = "ab\x83\x61z\x8c\x76v\x83";
  // Byte 61 occurs twice: on its own it is the letter a and becomes A, after the lead byte 83 it
  // stays. Which of the two it is can only be known by walking the text from its start.
  upcase_cp932(text, std::strlen(text));
  EXPECT_STREQ("AB\x83\x61Z\x8c\x76V\x83", text);
}

// The standard-error line of one item, or of a whole load_params.
std::string said_by(const std::function<void()>& act) {
  // Captures do not nest, so act must not start one of its own or call said_by again. A fatal
  // assertion inside act would leave only the lambda, and the rest of the test would run on.
  testing::internal::CaptureStderr();
  act();
  return testing::internal::GetCapturedStderr();
}

TEST(ApplyParam, DatesReadOtherwiseThanTypedAreTold) {
  // The reading stays (batch files rely on it); the line says it.
  CopyParams fresh;
  set_defaults(&fresh);
  // The texts expected for TD=95 and TD=95-01 depend on the day of the run, so they are built from
  // the date that set_defaults gives, as it gives it to the rows' own records.
  const DateYmd today = fresh.to_date;
  char today_md[16];
  std::snprintf(today_md, sizeof today_md, "%02d-%02d", today.month, today.day);
  char today_d[16];
  std::snprintf(today_d, sizeof today_d, "%02d", today.day);
  // FD=01-12-2026 is scanned as year, month, day. The two digits 01 lie between 0 and 69 and
  // become 2001, 12 is the month, and the two-digit day takes only the 20 of 2026, which leaves 26
  // unread. TD=31/12/2026 goes the same way, with 31 as the year 2031.
  const struct {
    std::vector<std::string> items;
    // What all items of the row print together. FD=94-04-01 is read whole and adds nothing, so its
    // row expects just the line for FD=95.
    std::string err;
  } cases[] = {
      {{"FD=01-12-2026"},
       "brellax: FD=01-12-2026: read as 2001-12-20; \"26\" ignored\n"},
      {{"TD=31/12/2026"},
       "brellax: TD=31/12/2026: read as 2031-12-20; \"26\" ignored\n"},
      {{"TD=95"}, "brellax: TD=95: read as 1995-" + std::string(today_md) +
                      "; the month and day taken from today\n"},
      {{"TD=95-01"}, "brellax: TD=95-01: read as 1995-01-" +
                         std::string(today_d) + "; the day taken from today\n"},
      {{"FD=94-04-01", "FD=95"},
       "brellax: FD=95: read as 1995-04-01; the month and day kept from an "
       "earlier item\n"},
      {{"FD=2026-01-15X"},
       "brellax: FD=2026-01-15X: read as 2026-01-15; \"X\" ignored\n"},
      // Read whole: nothing to say.
      {{"FD=2026-01-15", "FD=26/1/5", "FD= 94 04 01", "FD=94-04-01 "}, ""},
  };
  for (const auto& c : cases) {
    CopyParams params;
    set_defaults(&params);
    std::string err = said_by([&] {
      for (const std::string& item : c.items) EXPECT_EQ(kParamOk, apply(&params, item));
    });
    EXPECT_EQ(c.err, err) << c.items.back();
  }
}

TEST(ApplyParam, WordsAfterAValueAreTold) {
  // The value ends at its first blank, as ever; what follows is said.
  const struct {
    // The ignored part is trimmed at both ends but not inside: after the value A, the item "M=A B
    // C " leaves "B  C", its two inner blanks kept.
    const char* item;
    const char* report;
    const char* user;
    const char* err;
  } cases[] = {
      {"MSG=RUN 1.TXT", "RUN", "", "brellax: MSG=RUN 1.TXT: read as RUN; \"1.TXT\" ignored\n"},
      {"M=A B  C ", "A", "", "brellax: M=A B  C : read as A; \"B  C\" ignored\n"},
      {"USER=AB CD", "", "AB    ", "brellax: USER=AB CD: read as AB; \"CD\" ignored\n"},
      // Blanks at the end of a parameter-file line say nothing.
      {"MSG=RUN.TXT  ", "RUN.TXT", "", ""},
      {"UR=KATO ", "", "KATO  ", ""},
  };
  for (const auto& c : cases) {
    CopyParams params;
    set_defaults(&params);
    std::string err =
        said_by([&] { EXPECT_EQ(kParamOk, apply(&params, c.item)) << c.item; });
    EXPECT_EQ(c.err, err) << c.item;
    // Both fields are checked in each row, so a USER item that touched the report path, or the
    // reverse, would be noticed.
    EXPECT_STREQ(c.report, params.report_path) << c.item;
    EXPECT_STREQ(c.user, params.user) << c.item;
  }
}

// A date item stores year, month and day while it scans and is judged only afterwards. FD=94-13-01
// therefore leaves month 13 and serial -1 in the record, and only the other items can promise an
// unchanged one.
struct Rejection {
  const char* item;
  bool fields_unchanged;  // date items keep what they scanned
};

TEST(ApplyParam, RejectsBadItemsWithoutWritingPastAField) {
  // The report path takes 124 characters, so 125 is the first length refused. The string needs a
  // name of its own because the table keeps only a pointer into it; a temporary would be gone
  // before the loop runs.
  const std::string long_report = "MSG=" + std::string(125, 'R');
  const std::string report_at_cap = "MSG=" + std::string(124, 'R');
  // The rows lie just outside the limits of their fields, or break one rule each. In FD=-5-01-01
  // the sign counts in the two-character width, so the year is -5; only 0 to 69 are raised by 100,
  // and date_serial refuses anything below 70.
  const Rejection cases[] = {
      {"", true},
      {"XYZ=1", true},
      {"PARM=X.PRM", true},  // a file names no file of its own
      {"P=X.PRM", true},
      {"Parm=x.prm", true},
      {" FROM=A:G1,U1", true},
      {"OPT=4", true},
      {"OPT=", true},
      {"OPT=1 ", true},
      {"OP=12", true},
      {"BY=XYZ", true},
      {"B=GUDX", true},
      {"B=", true},
      {"DM=", true},
      {"DM=\x95\x5c", true},  // 表: a lead byte is half a character
      {"DM=\x83", true},
      {"USER=", true},
      {"UR=", true},
      {"USER=   ", true},
      {"USER=ABCDEFG", true},
      {"FROM=A:GRP12,USER01", true},  // 19 characters
      {"TO=B:GRP2,USER002", true},    // 17
      {"TO=B:GROUP,U1", true},        // a group of five
      {"T=B:G1234,U", true},
      {"ID=USER01,PASSWD", true},     // 16
      {long_report.c_str(), true},
      {"STATUS=32768", true},
      {"S=-32769", true},
      {"S=65536", true},
      {"S=99999999999999999999", true},
      {"W=1", true},
      {"WORK=/", true},
      {"W=\\", true},
      {"W=\x83", true},
      {"FROM=A:G1,U1\n", true},
      {"FROM=A:G1,U1\r", true},
      {"ID=U1,P\x1a", true},
      {"FD=", false},
      {"FD=94-13-01", false},
      {"FD=94-00-01", false},
      {"FD=94-02-32", false},
      {"FD=94-02-00", false},
      {"FD=940401", false},  // month 40
      {"FD=-5-01-01", false},
      {"FD=1969-12-31", false},
      {"FD=2100-01-01", false},
      {"FD=19940501", false},  // eight digits: year 19, month 40
      {"FDATE=94/04", false},  // no day yet
      {"TD=94-13-01", false},
  };
  for (const Rejection& c : cases) {
    CopyParams params;
    set_defaults(&params);
    CopyParams before;
    // Copied byte by byte, padding included, so that the memcmp below compares like with like; a
    // plain assignment need not carry padding over.
    std::memcpy(&before, &params, sizeof params);
    EXPECT_EQ(kParamError, apply(&params, c.item)) << c.item;
    if (c.fields_unchanged) {
      // This also fixes an order inside the parser: a field may be written only after the checks
      // have passed. TO=B:GROUP,U1 would fit the item's field, but its group of five is refused
      // before the item is stored.
      EXPECT_EQ(0, std::memcmp(&before, &params, sizeof params)) << c.item;
    }
  }
  CopyParams params;
  set_defaults(&params);
  // The longest value that fits is taken whole, which shows that the refusal of 125 above is the
  // exact limit and not an early one.
  EXPECT_EQ(kParamOk, apply(&params, report_at_cap));
  EXPECT_EQ(124u, std::strlen(params.report_path));
}

// The least a run needs. The TO item names both group and user because the default mapping, B=UD,
// accepts no less.
const char* const kNeeded[] = {"FROM=A:G1,U1", "TO=B:G2,U2", "FD=94-01-01"};

TEST(LoadParams, NeedsFromToAndFromDate) {
  // The first three rows leave out one needed item each. The last gives all three under other
  // spellings and is still refused, since an unknown item ends the run whatever else was given.
  struct Case {
    Args args;
    int rc;
  } cases[] = {
      {{kNeeded[1], kNeeded[2]}, kParamError},
      {{kNeeded[0], kNeeded[2]}, kParamError},
      {{kNeeded[0], kNeeded[1]}, kParamError},
      {{kNeeded[0], kNeeded[1], kNeeded[2]}, kParamOk},
      {{"f=a:g1,u1", "t=b:g2,u2", "fdate=94-01-01", "XYZ=1"}, kParamError},
  };
  // Not const: argv() hands out mutable pointers, and load_params upper-cases the items behind
  // them.
  for (Case& c : cases) {
    CopyParams params;
    set_defaults(&params);
    EXPECT_EQ(c.rc, load_params(c.args.argc(), c.args.argv(), &params));
  }
}

TEST(LoadParams, ATOItemNoRequestCanUseIsRefused) {
  // Every request is built from the TO item: one the mapping cannot turn
  // into a destination is refused before anything starts.
  const struct {
    std::vector<std::string> args;
    // The message quotes the TO and BY items as the record holds them, so B=UD appears even where
    // the row gives no BY item. Under GD only the group is checked, which is why TO=B:MECH,*
    // passes there while TO=B:G? does not. Under GUD each group keeps its own group and user, so a
    // drive letter and a colon are enough.
    const char* err;  // "": accepted
  } cases[] = {
      {{"T=B"}, "brellax: T=B: no destination under B=UD: it lacks a drive "
                "letter and a colon\n"},
      {{"T=B", "BY=GUD"}, "brellax: T=B: no destination under BY=GUD: it "
                          "lacks a drive letter and a colon\n"},
      {{"TO=B:MECH"}, "brellax: TO=B:MECH: no destination under B=UD: it "
                      "lacks a group and a user (drive:group,user)\n"},
      {{"TO=B:MECH,"}, "brellax: TO=B:MECH,: no destination under B=UD: it "
                       "lacks a group and a user (drive:group,user)\n"},
      {{"TO=B:*,*"}, "brellax: TO=B:*,*: no destination under B=UD: it lacks "
                     "a group and a user without a wildcard\n"},
      {{"TO=B:", "BY=GD"}, "brellax: TO=B:: no destination under BY=GD: it "
                           "lacks a group\n"},
      {{"TO=B:G?", "BY=GD"}, "brellax: TO=B:G?: no destination under BY=GD: "
                             "it lacks a group without a wildcard\n"},
      {{"TO=1:G,U"}, "brellax: TO=1:G,U: no destination under B=UD: it lacks "
                     "a drive letter and a colon\n"},
      // What works keeps working.
      {{"TO=B:", "BY=GUD"}, ""},
      {{"TO=B:*,*", "BY=GUD"}, ""},
      {{"TO=B:MECH", "BY=GD"}, ""},
      {{"TO=B:MECH,*", "BY=GD"}, ""},
      {{"TO=B:MECH,U1"}, ""},
  };
  for (const auto& c : cases) {
    // Args takes only a braced list, so rows of varying length build their argument vector here.
    // The pointers are collected once all strings are in, as adding more could move them.
    std::vector<std::string> items = {"BRELLAX", "FROM=A:G1,U1", "FD=94-01-01"};
    items.insert(items.end(), c.args.begin(), c.args.end());
    std::vector<char*> argv;
    for (std::string& item : items) argv.push_back(&item[0]);
    argv.push_back(nullptr);
    CopyParams params;
    set_defaults(&params);
    int rc = kParamOk;
    std::string err = said_by([&] {
      rc = load_params(static_cast<int>(items.size()), argv.data(), &params);
    });
    // The expected status follows from the expected text: a row with a message must fail with 100,
    // and one without must pass in silence.
    EXPECT_EQ(c.err[0] == '\0' ? kParamOk : kParamError, rc) << items.back();
    EXPECT_EQ(c.err, err) << items.back();
  }
}

TEST(LoadParams, FileFirstThenTheCommandLine) {
  TempDir tmp;
  // Lines end in CR LF here. The CR has to be gone before an item is applied, because an item that
  // holds one is refused.
  ASSERT_TRUE(write_bytes("run.prm",
                          "from=a:g1,u1\r\nTO=B:G2,U2\r\nFD=94-01-01\r\n"
                          "DM=#\r\n"));
  // The file is named second but applied first, so FD=94-02-01 on its left still overrides the
  // file's FD=94-01-01: the result is day 31 + 1 = 32. DM=% replaces the file's # in the same way,
  // while FROM and TO come from the file alone.
  Args args{"FD=94-02-01", "p=run.prm", "DM=%"};
  CopyParams params;
  set_defaults(&params);
  ASSERT_EQ(kParamOk, load_params(args.argc(), args.argv(), &params));
  EXPECT_STREQ("FROM=A:G1,U1", params.from_spec);
  EXPECT_STREQ("G2", params.to_group);
  EXPECT_EQ("94/2/1 94032", show_date(params.from_date));
  EXPECT_EQ('%', params.space_char);

  // A file name ends at its first blank; the rest is said.
  Args blank{"p=run.prm 2"};
  // Reset so that the needed items can come only from the file; values left from the first load
  // would satisfy the final checks even if the file set nothing.
  set_defaults(&params);
  std::string err = said_by([&] {
    EXPECT_EQ(kParamOk, load_params(blank.argc(), blank.argv(), &params));
  });
  EXPECT_EQ("brellax: p=run.prm 2: read as run.prm; \"2\" ignored\n", err);
  EXPECT_EQ('#', params.space_char);
}

TEST(LoadParams, OnlyTheFirstParmItemIsRead) {
  TempDir tmp;
  ASSERT_TRUE(write_bytes("ONE.PRM", "FROM=A:G1,U1\nTO=B:G2,U2\nFD=94-01-01\n"));
  ASSERT_TRUE(write_bytes("TWO.PRM", "DM=#\n"));
  // Each second item would show if it were read: TWO.PRM would change the substitute to #, the
  // missing file would give 103, and PARM= without a name would give 100.
  for (const char* second : {"PARM=TWO.PRM", "P=MISSING.PRM", "PARM="}) {
    Args args{"parm=ONE.PRM", second};
    CopyParams params;
    set_defaults(&params);
    EXPECT_EQ(kParamOk, load_params(args.argc(), args.argv(), &params))
        << second;
    EXPECT_EQ('@', params.space_char) << second;
  }
}

TEST(LoadParams, ParmItemFailures) {
  TempDir tmp;
  // 79 characters is the longest file name accepted. The file really exists, so the row at the
  // limit passes only if the name arrives uncut.
  const std::string name79(79, 'N');
  ASSERT_TRUE(write_bytes(name79, "DM=#\n"));
  ASSERT_TRUE(write_bytes("X.PRM", "DM=#\n"));
  make_dir("DIR.PRM");
  struct Case {
    std::string parm;
    int rc;
  } cases[] = {
      {"P=" + name79, kParamOk},
      {"P=" + name79 + "N", kParamError},  // 80: refused, never cut
      {"PARM=", kParamError},
      {"P= ", kParamError},
      {"Parm=X.PRM", kParamError},  // not a PARM item: no such key
      {"P=MISSING.PRM", kParamFileMissing},
      {"PARM=DIR.PRM", kParamFileMissing},  // opens, but cannot be read
  };
  for (const Case& c : cases) {
    // The needed items are present in each run, so a refusal can come only from the PARM item.
    // Parm=X.PRM is not seen as naming a file; it goes to the item table, where it matches no key
    // and gives 100 although X.PRM exists.
    Args args{c.parm, kNeeded[0], kNeeded[1], kNeeded[2]};
    CopyParams params;
    set_defaults(&params);
    EXPECT_EQ(c.rc, load_params(args.argc(), args.argv(), &params)) << c.parm;
  }
}

TEST(ReadParamFile, LinesOfTheFile) {
  struct Case {
    // Rows with a NUL pass their length, because a string made from the literal alone would stop
    // at the NUL. The Ctrl-Z row splits its literal, since the D after \x1a would otherwise be
    // read as another hex digit.
    std::string bytes;
    int rc;
    // The substitute once the call is over. Lines before a failing one stay applied: DM=# followed
    // by an empty line gives 100 and still leaves #. The line end does not count towards the
    // limit: DM=# and 75 blanks make 79 characters and pass, while one more blank is refused
    // before the item is applied, which leaves @.
    char space_char;
  } cases[] = {
      {"", kParamOk, '@'},
      {"DM=#\r\n", kParamOk, '#'},
      {"DM=#", kParamOk, '#'},  // a last line without its line end
      {"DM=%\nDM=#", kParamOk, '#'},
      {"DM=#\x1a" "DM=%\n", kParamOk, '#'},  // Ctrl-Z ends the file
      {"DM=#" + std::string(75, ' ') + "\r\n", kParamOk, '#'},  // 79
      {"DM=#" + std::string(76, ' ') + "\r\n", kParamError, '@'},  // 80
      {"DM=#" + std::string(76, ' '), kParamError, '@'},
      {"DM=#" + std::string(200, ' ') + "\n", kParamError, '@'},
      {"\r\n", kParamError, '@'},
      {"DM=#\n\nDM=%\n", kParamError, '#'},  // the rest is not read
      {" DM=#\n", kParamError, '@'},
      {std::string("DM=#\0\n", 6), kParamError, '@'},
      {std::string("DM=\0\n", 5), kParamError, '@'},
      {"PARM=OTHER.PRM\n", kParamError, '@'},
      {"P=OTHER.PRM\n", kParamError, '@'},
  };
  for (const Case& c : cases) {
    TempDir tmp;
    ASSERT_TRUE(write_bytes("LINES.PRM", c.bytes));
    // Present so that a PARM= or P= line inside a file would have something to read. If such a
    // line were followed, the substitute would become ! instead of staying @.
    ASSERT_TRUE(write_bytes("OTHER.PRM", "DM=!\n"));
    CopyParams params;
    set_defaults(&params);
    // The name is a DOS path with a leading backslash and must reach the file just written as
    // LINES.PRM.
    EXPECT_EQ(c.rc, read_param_file(&params, "\\LINES.PRM")) << c.bytes;
    EXPECT_EQ(c.space_char, params.space_char) << c.bytes;
  }
}

TEST(ReadParamFile, DosPathOnADrive) {
  TempDir tmp;
  make_dir("x:/CFG");
  ASSERT_TRUE(write_bytes("x:/CFG/RUN.PRM", "W=E\n"));
  CopyParams params;
  set_defaults(&params);
  // Drive, directory and file are spelled with backslashes and in another case than they were
  // created with, and must still be found; the drive E checked next shows that the file's line was
  // really applied.
  EXPECT_EQ(kParamOk, read_param_file(&params, "X:\\cfg\\run.prm"));
  EXPECT_EQ('E', params.work_drive);
  // The directory exists and only the file is missing, which gives 103 and not the 100 of a bad
  // item.
  EXPECT_EQ(kParamFileMissing, read_param_file(&params, "X:\\CFG\\NONE.PRM"));
}

}  // namespace

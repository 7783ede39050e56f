#include "list/list_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/list_file.h"
#include "tests/support/temp_dir.h"

namespace {

// List files are written byte by byte, in the lister's layout
// (tests/support/list_file.h), so that the reader is checked against the
// layout and not against our writer.

std::string pad(const std::string& s, size_t width) {
  return s + std::string(width > s.size() ? width - s.size() : 0, ' ');
}


struct ReadEntry {
  std::string group;  // "drive:group,user"
  std::string name, updater;
  int32_t date;
};

// Reads the whole list as the copy step does. rc is the result the copy
// step ends the list with: the last group-header result, or kFailed from an
// entry read; calls is bounded, so a reader that stops making progress
// fails.
struct ReadResult {
  int open_rc = 0;
  ListRead rc = ListRead::kEnd;
  std::vector<std::string> groups;
  std::vector<ReadEntry> entries;
  bool looped = false;
};

ReadResult read_list(char work_drive = '\0', bool in_place = true) {
  ReadResult r;
  CopyParams params{};
  params.work_drive = work_drive;
  ListReader list;
  r.open_rc = open_list(params, &list);
  list.in_place = in_place;
  if (r.open_rc != 0) return r;
  ListEntry entry;
  entry.date = 777;
  int calls = 0;
  for (; calls < 100000; ++calls) {
    GroupHeader h;
    r.rc = read_group_header(&list, &h);
    if (r.rc != ListRead::kItem) break;
    EXPECT_LT(strnlen(h.group, sizeof h.group), sizeof h.group);
    EXPECT_LT(strnlen(h.user, sizeof h.user), sizeof h.user);
    std::string where = std::string(1, h.drive) + ":" + h.group + "," + h.user;
    r.groups.push_back(where);
    ListRead entry_rc = ListRead::kEnd;
    for (; calls < 100000 &&
           (entry_rc = read_entry(&list, &entry)) == ListRead::kItem;
         ++calls) {
      EXPECT_LT(strnlen(entry.name, sizeof entry.name), sizeof entry.name);
      EXPECT_LT(strnlen(entry.updater, sizeof entry.updater),
                sizeof entry.updater);
      r.entries.push_back({where, entry.name, entry.updater, entry.date});
    }
    if (entry_rc == ListRead::kFailed) {
      r.rc = entry_rc;
      break;
    }
  }
  r.looped = calls >= 100000;
  close_list(&list);
  return r;
}

void write_list(const std::string& bytes) {
  write_bytes("$vadozaz.tmp", bytes);
}

TEST(ListReader, ReadsGroupsAndEntriesWithEitherLineEndAndLabelSpacing) {
  struct Case {
    const char* eol;
    const char* group1;
    const char* group2;
  } const cases[] = {
      {"\r\n", "DRIVE--C GROUP--GRP1 USER--USER01",
       "DRIVE--D GROUP--G2 USER--U2"},
      {"\n", "DRIVE--C GROUP--GRP1 USER--USER01",
       "DRIVE--D GROUP--G2 USER--U2"},
      {"\r\n", "DRIVE--C GROUP-- GRP1 USER-- USER01",
       "DRIVE--D  GROUP-- G2   USER-- U2"},
      {"\n", "DRIVE--C GROUP-- GRP1 USER-- USER01",
       "DRIVE--D GROUP--G2 USER-- U2"},
  };
  for (const Case& c : cases) {
    TempDir tmp;
    std::string eol = c.eol;
    write_list(list_header_lines(eol) + list_group_lines(c.group1, eol) +
               list_entry_lines("P1-0001", "USER01", " 126354", eol) +
               list_entry_lines("GEAR BOX A1", "KATO", "  94060", eol) +
               list_entry_lines("OLD LAYOUT", "ABE", " 95366", eol) + eol +
               list_group_lines(c.group2, eol) +
               list_entry_lines("FRAME-01", "", " 100001", eol) + eol +
               "*** END OF LIST ***" + eol);
    ReadResult r = read_list();
    SCOPED_TRACE(c.group1);
    EXPECT_EQ(ListRead::kEnd, r.rc);
    EXPECT_EQ((std::vector<std::string>{"C:GRP1,USER01", "D:G2,U2"}), r.groups);
    ASSERT_EQ(4u, r.entries.size());
    struct Want {
      const char* name;
      const char* updater;
      int32_t date;
    } const want[] = {
        {"P1-0001              ", "USER01", 126354},
        {"GEAR BOX A1          ", "KATO  ", 94060},
        {"OLD LAYOUT           ", "ABE   ", 95366},
        {"FRAME-01             ", "      ", 100001},
    };
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(want[i].name, r.entries[i].name);
      EXPECT_EQ(want[i].updater, r.entries[i].updater);
      EXPECT_EQ(want[i].date, r.entries[i].date);
    }
  }
}

TEST(ListReader, EndsAtOnceWithoutGroups) {
  const std::string cases[] = {
      list_header_lines("\r\n"),
      list_header_lines("\r\n") + "*** END OF LIST ***\r\n",
      list_header_lines("\n") + "\n\n   \n",
      list_header_lines("\n") + "DRIVE-X GROUP--G USER--U\n",  // tag too short
  };
  for (const std::string& bytes : cases) {
    TempDir tmp;
    write_list(bytes);
    ReadResult r = read_list();
    EXPECT_EQ(0, r.open_rc);
    EXPECT_EQ(ListRead::kEnd, r.rc) << bytes;
    EXPECT_TRUE(r.groups.empty()) << bytes;
  }
  // A tag and then the end of the file: a list cut short, not an empty one.
  TempDir tmp;
  write_list(list_header_lines("\n") + "DRIVE--");
  EXPECT_EQ(ListRead::kFailed, read_list().rc);
}

TEST(ListReader, AListWithoutItsElevenHeaderLinesIsCutShort) {
  const std::string eleven = list_header_lines("\r\n");
  struct Case {
    const char* what;
    std::string bytes;
    bool directory;
    int open_rc;
  } const cases[] = {
      {"empty", "", false, -1},
      {"one line of error text", "VADOZAZ: disk full\r\n", false, -1},
      {"ten header lines and part of the eleventh", eleven.substr(0, eleven.rfind("HEADER")), false, -1},
      {"the eleventh without its line end", eleven.substr(0, eleven.size() - 2),
       false, -1},
      {"a folder in its place", "", true, -1},
      {"eleven header lines", eleven, false, 0},
  };
  for (const Case& c : cases) {
    TempDir tmp;
    if (c.directory)
      make_dir("$vadozaz.tmp");
    else
      write_list(c.bytes);
    EXPECT_EQ(c.open_rc, read_list().open_rc) << c.what;
  }
}

TEST(ListReader, OpensTheListOnTheWorkDrive) {
  TempDir tmp;
  EXPECT_EQ(-1, read_list().open_rc);
  make_dir("d:");
  write_bytes("d:/$vadozaz.tmp",
              list_header_lines("\r\n") +
                  list_group_lines("DRIVE--A GROUP--G USER--U", "\r\n") +
                  list_entry_lines("X", "", " 126001", "\r\n"));
  EXPECT_EQ(-1, read_list().open_rc);  // not in the current drive's root
  ReadResult r = read_list('D');
  EXPECT_EQ(0, r.open_rc);
  EXPECT_EQ(1u, r.entries.size());
}

TEST(ListReader, RejectsGroupAndUserNamesItCannotHoldOrUseWhole) {
  struct Case {
    const char* header;
    ListRead rc;
  } const cases[] = {
      {"DRIVE--A GROUP--GRP1 USER--USER001", ListRead::kItem},  // 4 and 7: fit exactly
      {"DRIVE--A GROUP--GRP12 USER--U1", ListRead::kFailed},
      {"DRIVE--A GROUP--G1 USER--USER0001", ListRead::kFailed},
      {"DRIVE--A GROUP--GROUPNAMEFARTOOLONGFORANYFIELD USER--U1", ListRead::kFailed},
      {"DRIVE--A GROUP--.. USER--U1", ListRead::kFailed},
      {"DRIVE--A GROUP--G1 USER--A,B", ListRead::kFailed},
      {"DRIVE--A GROUP--G\\1 USER--U1", ListRead::kFailed},
      {"DRIVE--A GROUP--G1 USER--U/1", ListRead::kFailed},
      // 表 (95 5C) and ソ表: a 5C second byte is part of its character; a
      // name that ends in a lead byte has lost half of it.
      {"DRIVE--A GROUP--\x95\x5c USER--\x83\x5c\x95\x5c", ListRead::kItem},
      {"DRIVE--A GROUP--G1 USER--U\x83", ListRead::kFailed},
      // The drive goes into "F=%c:" of a request file: a letter only.
      {"DRIVE--\r", ListRead::kFailed},
      {"DRIVE--1 GROUP--G1 USER--U1", ListRead::kFailed},
      {"DRIVE--: GROUP--G1 USER--U1", ListRead::kFailed},
      {"DRIVE--\x82 GROUP--G1 USER--U1", ListRead::kFailed},
      {"DRIVE--Z GROUP--G1 USER--U1", ListRead::kItem},
  };
  for (const Case& c : cases) {
    TempDir tmp;
    write_list(list_header_lines("\n") + list_group_lines(c.header, "\n") + "\n");
    GroupHeader h;
    h.group[0] = 'Z';
    CopyParams params{};
    ListReader list;
    ASSERT_EQ(0, open_list(params, &list));
    EXPECT_EQ(c.rc, read_group_header(&list, &h)) << c.header;
    if (c.rc != ListRead::kItem) {
      EXPECT_STREQ("Z", h.group) << c.header;
    }
    close_list(&list);
  }
  // A NUL byte inside a name would end it early: rejected, not shortened.
  TempDir tmp;
  const char with_nul[] = "DRIVE--A GROUP--G\0X USER--U1\n";
  write_list(list_header_lines("\n") + std::string(with_nul, sizeof with_nul - 1));
  CopyParams params{};
  ListReader list;
  GroupHeader h;
  ASSERT_EQ(0, open_list(params, &list));
  EXPECT_EQ(ListRead::kFailed, read_group_header(&list, &h));
  close_list(&list);
}

TEST(ListReader, ListCutInsideTheGroupTagIsCutShort) {
  struct Case {
    const char* end;  // what follows the first group
    ListRead rc;
  } const cases[] = {
      {"", ListRead::kEnd},
      {"*** END OF LIST ***\n", ListRead::kEnd},
      {"D", ListRead::kFailed},
      {"DRIV", ListRead::kFailed},
      {"  DRIVE-", ListRead::kFailed},
      {"DRIVE--", ListRead::kFailed},
      {"DRIV\n", ListRead::kEnd},  // a whole line: a word that is not the tag
      {"DRIVEX", ListRead::kEnd},
      {"DRAWING", ListRead::kEnd},
  };
  for (const Case& c : cases) {
    TempDir tmp;
    write_list(list_header_lines("\n") +
               list_group_lines("DRIVE--A GROUP--G USER--U", "\n") +
               list_entry_lines("P1-0001", "USER01", " 126001", "\n") + "\n" +
               c.end);
    ReadResult r = read_list();
    EXPECT_EQ(c.rc, r.rc) << c.end;
    EXPECT_EQ(1u, r.entries.size()) << c.end;
  }
}

TEST(ListReader, LowerCaseDriveIsTheDriveLetter) {
  TempDir tmp;
  write_list(list_header_lines("\n") +
             list_group_lines("DRIVE--c GROUP--G USER--U", "\n") + "\n");
  ReadResult r = read_list();
  EXPECT_EQ(std::vector<std::string>{"C:G,U"}, r.groups);
}

TEST(ListReader, ShortNameLineTakesItsLineEndAndFallsOutOfStep) {
  TempDir tmp;
  write_list(list_header_lines("\n") +
             list_group_lines("DRIVE--A GROUP--G USER--U", "\n") + "ABC\n" +
             std::string(33, ' ') + "USER01 0001 126001 T10:42    CHK01 \n" +
             list_entry_lines("P1-0002", "USER02", " 126002", "\n") + "\n" +
             "*** END OF LIST ***\n");
  ReadResult r = read_list();
  EXPECT_FALSE(r.looped);
  ASSERT_FALSE(r.entries.empty());
  EXPECT_EQ("ABC\n", r.entries[0].name);
  // The second entry's name line was read as the updater's columns, and the
  // date scan met its updater: the date is the one the record held before.
  EXPECT_EQ(777, r.entries[0].date);
}

TEST(ListReader, UnreadableDateKeepsThePreviousEntrysDate) {
  TempDir tmp;
  write_list(list_header_lines("\n") +
             list_group_lines("DRIVE--A GROUP--G USER--U", "\n") +
             list_entry_lines("P1-0001", "USER01", " 126100", "\n") +
             list_entry_lines("P1-0002", "USER02", " ??????", "\n") + "\n");
  ReadResult r = read_list();
  ASSERT_EQ(2u, r.entries.size());
  EXPECT_EQ("P1-0002              ", r.entries[1].name);
  EXPECT_EQ("USER02", r.entries[1].updater);
  EXPECT_EQ(126100, r.entries[1].date);
}

// Cut anywhere, a list gives back a leading part of what it holds, every
// group and entry whole: never a cut name or date, never a crash. And the
// copy step ends it with -1 unless the cut falls where a whole list may
// end: after the header lines or after a group's blank line (a cut inside
// the header lines, or inside the word DRIVE--, is a cut list too).
TEST(ListReader, TruncatedListGivesOnlyWholeGroupsAndEntries) {
  const std::string eol = "\r\n";
  const std::string head = list_header_lines(eol);
  const std::string group1 =
      list_group_lines("DRIVE--A GROUP--GRP1 USER--USER01", eol) +
      list_entry_lines("P1-0001", "USER01", " 126354", eol) +
      list_entry_lines("P1-00012", "KATO", " 126035", eol) + eol;
  const std::string group2 =
      list_group_lines("DRIVE--A GROUP--GRP2 USER--USER012", eol) +
      list_entry_lines("Q", "ABE", "  94060", eol) + eol;
  const std::string full = head + group1 + group2 + "*** END OF LIST ***" + eol;
  const size_t group_starts[] = {head.size(), head.size() + group1.size()};
  const size_t list_end = head.size() + group1.size() + group2.size();
  // The status a copy step must end with.
  auto want_status = [&](size_t cut) {
    if (cut == group_starts[0] || cut == group_starts[1] || cut >= list_end)
      return ListRead::kEnd;
    return ListRead::kFailed;
  };
  TempDir tmp;
  write_list(full);
  ReadResult whole = read_list();
  ASSERT_EQ(3u, whole.entries.size());
  ASSERT_EQ(2u, whole.groups.size());
  EXPECT_EQ(ListRead::kEnd, whole.rc);
  for (size_t cut = 0; cut <= full.size(); ++cut) {
    write_list(full.substr(0, cut));
    ReadResult r = read_list();
    SCOPED_TRACE("cut at " + std::to_string(cut));
    ASSERT_FALSE(r.looped);
    EXPECT_EQ(want_status(cut), r.open_rc != 0 ? ListRead::kFailed : r.rc);
    ASSERT_LE(r.groups.size(), whole.groups.size());
    for (size_t i = 0; i < r.groups.size(); ++i)
      EXPECT_EQ(whole.groups[i], r.groups[i]);
    ASSERT_LE(r.entries.size(), whole.entries.size());
    for (size_t i = 0; i < r.entries.size(); ++i) {
      EXPECT_EQ(whole.entries[i].group, r.entries[i].group);
      EXPECT_EQ(whole.entries[i].name, r.entries[i].name);
      EXPECT_EQ(whole.entries[i].updater, r.entries[i].updater);
      EXPECT_EQ(whole.entries[i].date, r.entries[i].date);
    }
  }
}

TEST(ListReader, CtrlZEndsTheListAndNulNamesAreLeftOut) {
  std::string start = list_header_lines("\r\n") +
                      list_group_lines("DRIVE--A GROUP--G USER--U", "\r\n") +
                      list_entry_lines("P1-0001", "USER01", " 126001", "\r\n");
  TempDir tmp;
  write_list(start + "\x1A" + list_entry_lines("P1-0002", "", " 126002", "\r\n"));
  ReadResult r = read_list();
  ASSERT_EQ(1u, r.entries.size());
  EXPECT_EQ("P1-0001              ", r.entries[0].name);

  write_list(start +
             list_entry_lines(std::string("P1\0-0002", 8), "", " 126002", "\r\n") +
             list_entry_lines("P1-0003", "", " 126003", "\r\n"));
  r = read_list();
  ASSERT_EQ(2u, r.entries.size());
  EXPECT_EQ("P1-0003              ", r.entries[1].name);
  EXPECT_EQ(126003, r.entries[1].date);
}

TEST(ListReader, SurvivesInputThatIsNoList) {
  std::string group = list_group_lines("DRIVE--A GROUP--G USER--U", "\n");
  std::string entry = list_entry_lines("P1-0001", "USER01", " 126001", "\n");
  std::string noise;
  uint32_t x = 12345;
  for (int i = 0; i < 20000; ++i) {
    x = x * 1103515245u + 12345u;
    noise += static_cast<char>(x >> 24);
  }
  std::string cr_only = list_header_lines("\r") + "DRIVE--A GROUP--G USER--U\r\r\r" +
                        list_entry_lines("P1-0001", "USER01", " 126001", "\r");
  const std::string cases[] = {
      noise,
      list_header_lines("\n") + noise,
      list_header_lines("\n") + group + noise,
      list_header_lines("\n") + group + entry + noise,
      list_header_lines("\n") + group + std::string(100000, 'A') + "\n" + entry,
      list_header_lines("\n") + "DRIVE--A GROUP--" + std::string(100000, 'G') + "\n",
      list_header_lines("\n") + std::string(5000, '\0') + group + entry,
      list_header_lines("\n") + group + std::string(5000, '\0'),
      cr_only,
      list_header_lines("\n") + group + entry + entry.substr(0, 40),
      std::string(50000, '\n'),
      list_header_lines("\n") + group + std::string(3000, ' ') + "\n" + entry,
  };
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    TempDir tmp;
    write_list(cases[i]);
    ReadResult r = read_list();
    EXPECT_FALSE(r.looped) << "case " << i;
    // Refused at its header lines or at its groups, never read as a list.
    EXPECT_TRUE(r.open_rc != 0 || r.rc != ListRead::kItem) << "case " << i;
  }
}

// Layouts other listers write, all read as the stand-in's: the revision
// space-padded as "%4d" writes it, a date where the time was, tabs.
const ListLayout kSpacedRevision = {"    7", " T10:42    "};
const ListLayout kDateForTime = {" 0001", " Y94/04/01 "};
const ListLayout kBoth = {"   12", " Y94/04/01 "};
const ListLayout kTabs = {"\t0001", "\tT10:42    "};

// A drawing name in code page 932: 図面 and 表 (0x95 0x5C, whose second
// byte is a backslash), padded with the single-byte digits.
std::string sjis_name(int i) {
  return "\x90\x7d\x96\xca\x95\x5c-" + std::to_string(i);
}

// A list several read buffers long, entries as the lister writes them
// among entries it does not (other columns, an old five-wide date, a stray
// CR inside a line, bare line ends, more spaces before the date): every
// entry is read whole and in step, wherever the buffer ends fall.
TEST(ListReader, LongListOfMixedEntryLayoutsIsReadInStep) {
  struct Variant {
    const char* name_eol;   // the first line's rest: size and line end
    ListLayout layout;
    const char* date_field; // between the revision and the time
    const char* eol;
    int32_t date;
  } const variants[] = {
      {"         1234\r\n", kStandInLayout, " 126354", "\r\n", 126354},
      {"         1234\r\n", kStandInLayout, "  95366", "\r\n", 95366},
      {"         1234\r\n", kStandInLayout, " 95366", "\r\n", 95366},  // five wide
      {"         1234\r\r\n", kStandInLayout, " 126001", "\r\n", 126001},
      {"         1234\n", kStandInLayout, " 126002", "\n", 126002},
      {"  1234\r\n", kStandInLayout, "   126003", "\r\n", 126003},  // moved
      {"         1234\r\n", kStandInLayout, "       ", "\r\n", -1},  // kept
      {"         1234\r\n", kSpacedRevision, " 126004", "\r\n", 126004},
      {"         1234\r\n", kDateForTime, " 126005", "\r\n", 126005},
      {"         1234\n", kBoth, "  95006", "\n", 95006},
      {"         1234\r\n", kTabs, "\t126007", "\r\n", 126007},
  };
  const size_t n_variants = sizeof variants / sizeof variants[0];
  std::string bytes = list_header_lines("\r\n") +
                      list_group_lines("DRIVE--A GROUP--G1 USER--U1", "\r\n");
  struct Want {
    std::string name, updater;
    int32_t date;
  };
  std::vector<Want> want;
  for (int i = 0; i < 3000; ++i) {
    const Variant& v =
        variants[i % 7 == 3 ? 1 + i / 7 % (n_variants - 1) : 0];
    std::string name = i % 5 == 2 ? sjis_name(i) : "DWG " + std::to_string(i);
    std::string updater = "U" + std::to_string(i % 1000);
    bytes += pad(name, 21) + v.name_eol + std::string(33, ' ') +
             pad(updater, 6) + v.layout.revision + v.date_field +
             v.layout.time + pad("CHK01", 6) + v.eol;
    want.push_back({pad(name, 21), pad(updater, 6),
                    v.date < 0 ? want.back().date : v.date});
  }
  bytes += "\r\n*** END OF LIST ***\r\n";
  ASSERT_GT(bytes.size(), 4u * 65536);
  TempDir tmp;
  write_list(bytes);
  for (bool in_place : {true, false}) {
    ReadResult r = read_list('\0', in_place);
    SCOPED_TRACE(in_place ? "in place" : "field by field");
    EXPECT_EQ(ListRead::kEnd, r.rc);
    ASSERT_EQ(want.size(), r.entries.size());
    for (size_t i = 0; i < want.size(); ++i) {
      SCOPED_TRACE("entry " + std::to_string(i));
      EXPECT_EQ(want[i].name, r.entries[i].name);
      EXPECT_EQ(want[i].updater, r.entries[i].updater);
      EXPECT_EQ(want[i].date, r.entries[i].date);
    }
  }
}

// Both ways must give the same groups, entries and result.
void expect_same_reads(const ReadResult& slow, const ReadResult& fast) {
  ASSERT_EQ(slow.rc, fast.rc);
  ASSERT_EQ(slow.groups, fast.groups);
  ASSERT_EQ(slow.entries.size(), fast.entries.size());
  for (size_t i = 0; i < slow.entries.size(); ++i) {
    ASSERT_EQ(slow.entries[i].group, fast.entries[i].group) << i;
    ASSERT_EQ(slow.entries[i].name, fast.entries[i].name) << i;
    ASSERT_EQ(slow.entries[i].updater, fast.entries[i].updater) << i;
    ASSERT_EQ(slow.entries[i].date, fast.entries[i].date) << i;
  }
}

// The columns after the updater, as scanf's "%*4d%6ld %*c%2d%*c%2d" takes
// them, in and around the shape every lister writes: each entry read in
// place gives what the field-by-field reads give, and the date by hand.
// Before each case an entry dated 111111: a scan that fails before the
// date keeps that one. Each line leaves the reads after the scan (4, 6,
// then at most 12 bytes with the line end) in step.
TEST(ListReader, DateColumnsReadAsScanfTakesThem) {
  struct Case {
    std::string tail;  // after the updater, before the line end
    int32_t date;
  } const cases[] = {
      {" 0000 124197 T00:00    SATO01", 124197},
      {"    7 124197 T07:55    SATO01", 124197},
      {"   77 124197 T07:55    SATO01", 124197},
      {"  777 124197 T07:55    SATO01", 124197},
      {" 7777 124197 Y94/08/28 SATO01", 124197},
      {" 7    124197 T07:55    SATO01", 124197},  // revision left-aligned
      {"  7 7 124197 T07:55    SATO01", 7},
      {" +007 124197 T07:55    SATO01", 124197},  // the sign in the width
      {" -7   124197 T07:55    SATO01", 124197},
      {"00000 124197 T07:55    SATO01", 0},       // no blank before it
      {"      124197 T07:55    SATO01", 97},      // no revision: 1241, 97
      {" 0000 12419  T07:55    SATO01", 12419},
      {" 0000 1241977T07:55    SATO01", 124197},
      {" 0000 124197  T07:55    SATO01", 124197},
      {" 0000 124197 T7:55     SATO01", 124197},
      {" 0000 124197 T07:5     SATO01", 124197},
      {" 0000 124197 T07555    SATO01", 124197},
      {"\v0000\f124197\tT07:55    SATO01", 124197},
      {" 0000 124197 \t07:55    SATO01", 124197},
      {" 0000 124197  075555    SATO01", 124197},
      {" 0000 124197 T\xb0\xb9:55    SATO01", 124197},
      {" 0000 124197 T07:\xb5\xb5    SATO01", 124197},
      {std::string(" 0000 124197 \0" "07:55    SATO01", 29), 124197},
      {" 0000 124197 T07:55          ", 124197},  // the least after it
      {" 0000 124197 T07:55    SATO01 ABCDEFGHIJ", 124197},  // the most
      {" 0000 +24197 T07:55    SATO01", 24197},
      {" 0000 -24197 T07:55    SATO01", -24197},
      {" 0000 ++4197 T07:55", 111111},
      {" 00a0 124197 T07:55", 111111},
  };
  std::string bytes = list_header_lines("\r\n") +
                      list_group_lines("DRIVE--A GROUP--G1 USER--U1", "\r\n");
  const std::string first_rest = "         1234\r\n";
  const std::string before = std::string(33, ' ') + pad("KATO", 6);
  for (const Case& c : cases) {
    bytes += pad("KNOWN", 21) + first_rest + before +
             " 0000 111111 T00:00    SATO01\r\n";
    bytes += pad("CASE " + std::to_string(&c - cases), 21) + first_rest +
             before + c.tail + "\r\n";
  }
  bytes += "\r\n*** END OF LIST ***\r\n";
  TempDir tmp;
  write_list(bytes);
  ReadResult fast = read_list('\0', true), slow = read_list('\0', false);
  expect_same_reads(slow, fast);
  ASSERT_EQ(2 * (sizeof cases / sizeof cases[0]), fast.entries.size());
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i)
    EXPECT_EQ(cases[i].date, fast.entries[2 * i + 1].date)
        << "case " << i;
  // Where the scan stops decides whether the reads after it end at the
  // line end: each case's columns, the line cut or filled to every length
  // around those bounds, read both ways, in step or not.
  for (const Case& c : cases) {
    for (size_t len = 19; len <= 45; ++len) {
      std::string tail = c.tail.substr(0, len < 22 ? len : 22);
      tail += std::string("SATO01 ABCDEFGHIJKLMNOPQRSTUVWXYZ").substr(
          0, len - tail.size());
      write_list(list_header_lines("\r\n") +
                 list_group_lines("DRIVE--A GROUP--G1 USER--U1", "\r\n") +
                 pad("CASE", 21) + first_rest + before + tail + "\r\n" +
                 pad("NEXT", 21) + first_rest + before +
                 " 0000 111111 T00:00    SATO01\r\n\r\n");
      SCOPED_TRACE("case \"" + tail + "\"");
      expect_same_reads(read_list('\0', false), read_list('\0', true));
    }
  }
}

// Each read of a given size stops after a line end: a line one byte longer
// than the read takes leaves its line end to the next read, and the list
// falls out of step. Lengths are without the line end, around each bound:
// header and ignored group lines (79), an entry's first line (21 + 79), the
// rest of its second line after the second id (12).
TEST(ListReader, ReadsEndExactlyAtTheirBounds) {
  struct Case {
    const char* what;
    size_t header_line, group_line, first_line, second_rest;
    bool in_step;
  } const cases[] = {
      {"header line of 78", 78, 0, 0, 0, true},
      {"header line of 79", 79, 0, 0, 0, false},
      {"header line of 80", 80, 0, 0, 0, false},
      {"group line of 78", 0, 78, 0, 0, true},
      {"group line of 79", 0, 79, 0, 0, false},
      {"group line of 80", 0, 80, 0, 0, false},
      {"first line of 99", 0, 0, 99, 0, true},
      {"first line of 100", 0, 0, 100, 0, false},
      {"first line of 101", 0, 0, 101, 0, false},
      {"second line rest of 11", 0, 0, 0, 11, true},
      {"second line rest of 12", 0, 0, 0, 12, false},
      {"second line rest of 13", 0, 0, 0, 13, false},
  };
  const std::vector<std::string> want_names = {
      pad("P1-0001", 21), pad("P1-0002", 21), pad("P1-0003", 21)};
  for (const char* eol : {"\r\n", "\n"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (eol[0] == '\r' ? ", CR LF" : ", LF"));
      std::string head = list_header_lines(eol);
      if (c.header_line != 0) {
        size_t at = head.find("LIST HEADER LINE 3");
        head.replace(at, head.find(eol, at) - at,
                     std::string(c.header_line, '='));
      }
      std::string group = list_group_lines("DRIVE--A GROUP--G USER--U", eol);
      if (c.group_line != 0) {
        size_t at = group.find("NAME");
        group.replace(at, group.find(eol, at) - at,
                      pad("NAME", c.group_line));
      }
      std::string first = list_entry_lines("P1-0001", "USER01", " 126001", eol);
      if (c.first_line != 0)
        first.replace(0, first.find(eol),
                      pad("P1-0001", c.first_line - 4) + "1234");
      if (c.second_rest != 0)
        first.insert(first.size() - std::string(eol).size(),
                     std::string(c.second_rest, 'R'));
      TempDir tmp;
      write_list(head + group + first +
                 list_entry_lines("P1-0002", "USER02", " 126002", eol) +
                 list_entry_lines("P1-0003", "USER03", " 126003", eol) + eol +
                 "*** END OF LIST ***" + eol);
      ReadResult fast = read_list('\0', true);
      ReadResult slow = read_list('\0', false);
      expect_same_reads(slow, fast);
      std::vector<std::string> names;
      std::vector<int32_t> dates;
      for (const ReadEntry& e : slow.entries) {
        names.push_back(e.name);
        dates.push_back(e.date);
      }
      if (c.in_step) {
        EXPECT_EQ(ListRead::kEnd, slow.rc);
        EXPECT_EQ(want_names, names);
        EXPECT_EQ((std::vector<int32_t>{126001, 126002, 126003}), dates);
      } else {
        EXPECT_NE(want_names, names);
      }
    }
  }
}

// Entries parsed in place must give exactly what the field reads give,
// whatever the bytes: lists of entries in every layout above, with either
// line end, with random bytes put in, taken out or changed (line ends,
// CRs, white space, digits, signs, NULs, a Ctrl-Z, code page 932 bytes),
// read both ways.
TEST(ListReader, InPlaceEntriesReadAsTheFieldReadsDo) {
  const ListLayout layouts[] = {kStandInLayout, kSpacedRevision, kDateForTime, kBoth,
                            kTabs};
  const char alphabet[] = {' ',  ' ',  '\r', '\n', '\t', '\v', '\f',
                           '0',  '7',  '+',  '-',  'A',  'T',  '/',
                           '\0', '\x1a', '\x81', '\x5c'};
  uint32_t x = 2026;
  auto next = [&x](uint32_t n) {
    x = x * 1103515245u + 12345u;
    return (x >> 8) % n;
  };
  TempDir tmp;
  for (const char* eol : {"\r\n", "\n"}) {
    std::string base = list_header_lines(eol) +
                       list_group_lines("DRIVE--A GROUP--G1 USER--U1", eol);
    for (int i = 0; i < 12; ++i) {
      std::string name = i % 4 == 1 ? sjis_name(i) : "DWG " + std::to_string(i);
      base += list_entry_lines(name, "USER0" + std::to_string(i % 3),
                          " 1260" + std::to_string(10 + i), eol,
                          layouts[i % 5]);
    }
    base += std::string(eol) +
            list_group_lines("DRIVE--B GROUP--G2 USER--U2", eol) +
            list_entry_lines("LAST", "ABE", "  95001", eol, kBoth) + eol +
            "*** END OF LIST ***" + eol;
    const size_t first_entry = list_header_lines(eol).size();
    for (int round = 0; round < 1000; ++round) {
      std::string bytes = base;
      for (uint32_t edits = 1 + next(3); edits > 0; --edits) {
        size_t at = first_entry +
                    next(static_cast<uint32_t>(bytes.size() - first_entry));
        char c = alphabet[next(sizeof alphabet)];
        // Runs as well as single bytes: lines far longer than the lister's,
        // columns of spaces where the digits were.
        size_t run = next(3) == 0 ? 1 + next(80) : 1;
        switch (next(3)) {
          case 0: bytes.insert(at, run, c); break;
          case 1: bytes.erase(at, run); break;
          default: bytes.replace(at, run, run, c); break;
        }
      }
      write_list(bytes);
      ReadResult fast = read_list('\0', true);
      ReadResult slow = read_list('\0', false);
      SCOPED_TRACE("round " + std::to_string(round) + ", " + bytes);
      expect_same_reads(slow, fast);
    }
  }
}

}  // namespace

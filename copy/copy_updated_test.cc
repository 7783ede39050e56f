/*
 * Checks how an updated-drawings list becomes copier requests, from the single helpers up to the
 * whole step. The helper tests run tables of cases through name normalization, spec rewriting and
 * entry selection. The step tests write a list file from TestGroup values, call copy_updated with
 * a fake copier in a temporary directory, then read back the request files, the recorded copier
 * runs and the report. The list, the setup files and the copier must be in place before the step
 * is called. The last test repeats this over generated lists and compares the requests with an
 * expectation built alongside.
 */
#include "copy/copy_updated.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>

#include "tests/support/copy_test_support.h"
#include "tests/support/text_lines.h"

namespace fs = std::filesystem;

namespace {

// The report's closing lines, code page 932 (from iconv).
const char kNormalEnd[] =
    "\r\n\x90\xb3 \x8f\xed \x8fI \x97\xb9 \x82\xb5 \x82\xdc \x82\xb5 \x82\xbd"
    "\r\n";  // 正 常 終 了 し ま し た
// Second bytes such as i, ^, R and h are written as plain characters. None of them is a
// hexadecimal digit, so each \x escape ends where it should; a digit or a letter from a to f there
// would be swallowed by the escape.
const char kFailedEnd[] =
    "\r\n\x8f\x88 \x97\x9d \x82\xf0 \x8fI \x97\xb9 \x82\xb5 \x82\xdc \x82\xb5 "
    "\x82\xbd \x81i \x83\x8a\x83^\x81|\x83\x93\x83R\x81|\x83h :   -1 \x81j"
    "\r\n";  // 処 理 を 終 了 し ま し た （ リタ－ンコ－ド :   -1 ）

// The size test must come first: for a report shorter than the tail, the unsigned subtraction
// would wrap and compare would throw instead of giving false.
bool ends_with(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() &&
         s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// n drawings named <prefix>NN, all dated inside 94100-94200.
std::vector<TestDrawing> drawings(const std::string& prefix, int n,
                                  int32_t date = 94150) {
  std::vector<TestDrawing> out;
  for (int i = 0; i < n; ++i) {
    char name[32];
    // Two digits with a leading zero make position and name agree: SIXTY with n = 60 gives SIXTY00
    // to SIXTY59, so a test can tell from a name where a batch began.
    std::snprintf(name, sizeof name, "%s%02d", prefix.c_str(), i);
    out.push_back({name, "XYZ", date});
  }
  return out;
}

// The names as the copier receives them: trailing spaces up to the 17th
// position written as the substitute.
std::string copier_name(const std::string& listed) {
  std::string out = listed;
  // Starts at 1 because a space in the first position is kept, as in the " LEAD" case of the
  // NormalizeName table.
  for (size_t i = 1; i < out.size(); ++i)
    if (out[i] == ' ') out[i] = '@';
  // The listed name must have at most 17 characters, or the unsigned difference wraps. "G1 D02"
  // has 6, so it becomes "G1@D02" followed by 11 substitutes.
  return out + std::string(17 - listed.size(), '@');
}

int run_copy_step(CopyParams* p, const std::vector<TestGroup>& groups,
                  const std::string& list_host_path = "$vadozaz.tmp") {
  // The list must exist before the step starts. Its path has to match the work drive in the
  // parameters, which is why the work drive test passes its own.
  write_bytes(list_host_path, list_bytes(groups));
  return copy_updated(p, false);
}

}  // namespace

// The fields are 21 characters wide. Spaces at the end of positions 18 to 21 are dropped, then the
// remaining spaces are substituted, except one in first position. "ABC-123" and 14 spaces thus
// lose four and become 7 characters plus 10 substitutes, while a name using all 21 positions stays
// as it is.
TEST(NormalizeName, TrailingSpacesOfTheLastFourPositionsGoTheRestAreSubstituted) {
  struct Case {
    const char* field;
    char substitute;
    const char* want;
  } const cases[] = {
      {"ABC-123              ", '@', "ABC-123@@@@@@@@@@"},
      {" LEAD                ", '@', " LEAD@@@@@@@@@@@@"},
      {"AB CD  E             ", '_', "AB_CD__E_________"},
      {"ABCDEFGHIJKLMNOPQRSTU", '@', "ABCDEFGHIJKLMNOPQRSTU"},
      {"ABCDEFGHIJKLMNOPQ R  ", '@', "ABCDEFGHIJKLMNOPQ@R"},
      {"                     ", '@', " @@@@@@@@@@@@@@@@"},
      {"ABC  ", '@', "ABC@@"},  // short field: its end is not a space
      {"ABC\n", '@', "ABC"},    // a short line's line end is not the name's
  };
  for (const Case& c : cases) {
    char name[kDrawingNameCap + 1];
    // The name is changed in place, so each case works on a writable copy with room for the
    // terminator.
    std::snprintf(name, sizeof name, "%s", c.field);
    normalize_name(name, c.substitute);
    EXPECT_STREQ(c.want, name) << '"' << c.field << '"';
  }
}

// The source always takes the group and user of the header and is always written with the short
// F=. The BY mode decides the destination: GUD replaces group and user, GD only the user, UD
// neither. The destination keeps its own spelling, TO= or T=, and that decides the fit:
// "TO=B:GRP1,USER001" is 3+2+4+1+7 = 17 bytes, the same with T= is 16.
TEST(RewriteSpecs, PointsSourceAndDestinationAtTheGroupByMode) {
  struct Case {
    const char* by;
    const char* to;
    const char* group;
    const char* user;
    int want_rc;
    const char* want_from;  // unchanged on failure
    const char* want_to;
  } const cases[] = {
      {"B=GUD", "TO=B:G9,U9", "G1", "U1", 0, "F=A:G1,U1", "TO=B:G1,U1"},
      {"B=GD", "TO=B:G9,U9", "G1", "U1", 0, "F=A:G1,U1", "TO=B:G9,U1"},
      {"B=UD", "TO=B:G9,U9", "G1", "U1", 0, "F=A:G1,U1", "TO=B:G9,U9"},
      {"BY=GUD", "T=B:G9,U9", "G1", "U1", 0, "F=A:G1,U1", "T=B:G1,U1"},
      {"by=gd", "T=B:G9,U9", "G1", "U1", 0, "F=A:G1,U1", "T=B:G9,U1"},
      {"B=UD", "TO=B:G9,U9", "GRP1", "USER001", 0, "F=A:GRP1,USER001",
       "TO=B:G9,U9"},
      {"B=GD", "TO=B:G9,U9", "GRP1", "USER001", 0, "F=A:GRP1,USER001",
       "TO=B:G9,USER001"},
      {"B=GUD", "T=B:G9,U9", "GRP1", "USER001", 0, "F=A:GRP1,USER001",
       "T=B:GRP1,USER001"},
      // 17 bytes do not fit the 16 of the destination: never cut.
      {"B=GUD", "TO=B:G9,U9", "GRP1", "USER001", -1, "FROM=A:G1,U1",
       "TO=B:G9,U9"},
      {"B=GUD", "", "G1", "U1", -1, "FROM=A:G1,U1", ""},  // no TO item
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.by) + " " + c.to + " " + c.user);
    // Fresh parameters for each case, since a successful rewrite changes the specs that the next
    // case would start from.
    CopyParams p = copy_test_params(c.by, c.to);
    GroupHeader h;
    h.drive = 'A';
    std::strcpy(h.group, c.group);
    std::strcpy(h.user, c.user);
    EXPECT_EQ(c.want_rc, rewrite_specs(&p, h));
    // The failing cases expect the original FROM= text here, so a destination that does not fit
    // must be found before the source is overwritten.
    EXPECT_STREQ(c.want_from, p.from_spec);
    EXPECT_STREQ(c.want_to, p.to_spec);
  }
}

// Each group's destination starts from the TO item as it was given, never
// from what the previous group's rewrite left in to_spec.
TEST(RewriteSpecs, EveryGroupStartsFromTheItemAsGiven) {
  struct Case {
    const char* by;
    const char* to;
    const char* want_second;
  } const cases[] = {
      {"B=GUD", "TO=B:G9,U9", "TO=B:G2,U2"},
      {"B=GD", "T=B:G9,U9", "T=B:G9,U2"},
      {"B=GUD", "TO=B", "TO=BG2,U2"},  // no colon: the item kept whole
      {"B=GUD", "T=", "T=G2,U2"},
  };
  // The items without a colon are the telling ones. Their first rewrite leaves "TO=BG1,U1", still
  // without a colon, and keeping that whole again would give "TO=BG1,U1G2,U2". With a colon,
  // starting from the previous result would give the same text and show nothing.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.by) + " " + c.to);
    CopyParams p = copy_test_params(c.by, c.to);
    GroupHeader h;
    h.drive = 'A';
    std::strcpy(h.group, "G1");
    std::strcpy(h.user, "U1");
    ASSERT_EQ(0, rewrite_specs(&p, h));
    std::strcpy(h.group, "G2");
    std::strcpy(h.user, "U2");
    ASSERT_EQ(0, rewrite_specs(&p, h));
    EXPECT_STREQ(c.want_second, p.to_spec);
  }
}

// Both 94100 and 94200 belong to the range, their outer neighbours do not. The updater is left out
// only when the whole id equals ABC apart from trailing padding: ABCD, AB and an ABC after a
// leading space stay selected, and without the filter ABC does too.
TEST(SelectEntry, BothEndsOfTheRangeAndTheUpdaterFilter) {
  struct Case {
    int32_t date;
    const char* updater;
    bool filter;  // USER=ABC
    bool selected;
  } const cases[] = {
      {94099, "XYZ   ", false, false}, {94100, "XYZ   ", false, true},
      {94200, "XYZ   ", false, true},  {94201, "XYZ   ", false, false},
      {94150, "ABC   ", true, false},  {94150, "ABC   ", false, true},
      {94150, "ABCD  ", true, true},   {94150, "AB    ", true, true},
      {94150, " ABC  ", true, true},   {94099, "XYZ   ", true, false},
  };
  for (const Case& c : cases) {
    CopyParams p = copy_test_params();
    if (c.filter) std::strcpy(p.user, "ABC   ");
    ListEntry e;
    std::strcpy(e.name, "DWG 1                ");
    std::strcpy(e.updater, c.updater);
    e.date = c.date;
    BatchTable batch;
    // The batch is treated as already holding three names, so the new one belongs at index 3. The
    // marker shows that a rejected entry leaves the slot alone as well as the count.
    std::strcpy(batch.names[3], "untouched");
    int n = select_entry(p, &e, &batch, 3, c.filter);
    EXPECT_EQ(c.selected ? 4 : 3, n) << c.date << " [" << c.updater << "]";
    EXPECT_STREQ(c.selected ? "DWG@1@@@@@@@@@@@@" : "untouched", batch.names[3]);
  }
}

TEST(CopyUpdated, BatchesOf25PerGroupAndEachGroupsFirstExtractHasTheHeader) {
  TempDir tmp;
  FakeCopier copier(tmp, kMessageWritingCopier);
  CopyParams p = copy_test_params();
  std::strcpy(p.report_path, "RUN.RPT");
  p.status = 0;
  std::vector<TestGroup> groups = {
      {'A', "G1", "U1", drawings("SIXTY", 60)},
      {'A', "G2", "U2", drawings("EXACT", 25)},
      {'A', "G3", "U3", drawings("THREE", 3)},
      {'A', "G4", "U4", drawings("OUT", 4, 94201)},  // none in the range
      {'C', "G5", "U5", drawings("ONE", 1)},
  };
  // This entry is listed in the middle of what becomes the second batch but lies one day before
  // the range. It must neither be requested nor use up one of the 25 places.
  groups[0].drawings.insert(groups[0].drawings.begin() + 30,
                            {"EARLY", "XYZ", 94099});

  ASSERT_EQ(0, run_copy_step(&p, groups));

  // The 60 drawings of G1 give 25, 25 and 10, G2 fills exactly one batch with no empty one after
  // it, G3 gives 3, G4 gives none and G5 gives 1.
  const std::vector<size_t> sizes = {25, 25, 10, 25, 3, 1};
  ASSERT_EQ(sizes.size(), copier.runs().size());
  for (size_t i = 0; i < sizes.size(); ++i) {
    SCOPED_TRACE(i);
    std::string name = request_name(static_cast<int>(i));
    EXPECT_EQ(std::vector<std::string>({"P=\\" + name, "m=\\$dozazed.msg"}),
              copier.runs()[i]);
    EXPECT_EQ(sizes[i], request_drawings(name).size());
  }
  // Numbers 0 to 5 are used up by the six batches. A request file for G4, which selected nothing,
  // would push the last one to 6.
  EXPECT_FALSE(file_exists(request_name(6)));
  // Request 1 continues G1 at its 26th selected drawing, counted from SIXTY00. The 7 characters of
  // SIXTY25 are filled to 17 with 10 substitutes.
  EXPECT_EQ("DW=SIXTY25@@@@@@@@@@", dos_lines("$pxr0001.prm")[4]);
  EXPECT_EQ("F=C:G5,U5", dos_lines("$pxr0005.prm")[0]);
  // The group that selected nothing was still pointed at; the record
  // keeps the last group's source.
  EXPECT_STREQ("F=C:G5,U5", p.from_spec);

  std::string report = read_bytes("RUN.RPT");
  // These are the first requests of G1, G2, G3 and G5. Requests 1 and 2 continue G1, so their
  // header must not appear again, though the messages of all six must.
  for (int i : {0, 3, 4, 5})
    EXPECT_TRUE(contains(report, "\r\nHDR1 " + request_name(i) + "\r\nHDR2\r\n\r\n")) << i;
  for (int i : {1, 2}) EXPECT_FALSE(contains(report, "HDR1 " + request_name(i))) << i;
  for (int i = 0; i < 6; ++i)
    EXPECT_TRUE(contains(report, "MSG " + request_name(i) + "\r\n")) << i;
  EXPECT_TRUE(ends_with(report, kNormalEnd));
}

TEST(CopyUpdated, ByModesReachTheRequestFile) {
  struct Case {
    const char* by;
    const char* want_to;
  } const cases[] = {
      {"B=GUD", "TO=B:G1,U1"}, {"B=GD", "TO=B:G9,U1"}, {"B=UD", "TO=B:G9,U9"}};
  for (const Case& c : cases) {
    // Every mode writes $pxr0000.prm, so each needs a directory of its own; otherwise a file left
    // by the mode before could satisfy the checks.
    TempDir tmp;
    FakeCopier copier(tmp);
    CopyParams p = copy_test_params(c.by);
    p.status = 0;
    ASSERT_EQ(0, run_copy_step(&p, {{'A', "G1", "U1", drawings("D", 2)}}));
    std::vector<std::string> lines = dos_lines("$pxr0000.prm");
    // Guards the two index accesses below, which would read past the end if the request came out
    // too short.
    ASSERT_LE(2u, lines.size());
    EXPECT_EQ("F=A:G1,U1", lines[0]) << c.by;
    EXPECT_EQ(c.want_to, lines[1]) << c.by;
  }
}

TEST(CopyUpdated, WorkDrivePathsWithAndWithoutMessageFile) {
  for (bool report : {false, true}) {
    SCOPED_TRACE(report);
    TempDir tmp;
    // A directory named "e:" plays the part of drive E on the host, so the list and the requests
    // are found under e:/.
    make_dir("e:");
    FakeCopier copier(tmp);
    CopyParams p = copy_test_params();
    p.work_drive = 'E';
    p.status = 0;
    if (report) std::strcpy(p.report_path, "RUN.RPT");
    // 30 drawings make batches of 25 and 5, so the second run shows that later requests use the
    // work drive too.
    ASSERT_EQ(0, run_copy_step(&p, {{'A', "G1", "U1", drawings("D", 30)}},
                               "e:/$vadozaz.tmp"));
    ASSERT_EQ(2u, copier.runs().size());
    std::vector<std::string> want = {"P=E:\\$pxr0001.prm"};
    // The copier gets the message file argument only when a report is written, since the report is
    // what takes the messages in.
    if (report) want.push_back("m=E:\\$dozazed.msg");
    EXPECT_EQ(want, copier.runs()[1]);
    EXPECT_EQ(5u, request_drawings("e:/$pxr0001.prm").size());
    EXPECT_FALSE(file_exists("$pxr0000.prm"));
  }
}

// What ends the step, each way it reaches copy_updated. A failed copier
// run (missing, killed, a request file not written whole) is the one -1 of
// run_copier: its kinds are told apart in RunCopier's table and the
// end-to-end faults; here it is the missing copier, the case where an old
// message file could be taken for this batch's.
TEST(CopyUpdated, FailuresEndTheRunWithMinusOne) {
  // The first group fills exactly one batch of 25. Where the trouble lies in the second request or
  // the second group, one run is therefore expected before it.
  const std::vector<TestGroup> two_groups = {
      {'A', "G1", "U1", drawings("FIRST", 25)},
      {'A', "G2", "U2", drawings("SECOND", 5)}};
  struct Case {
    const char* what;
    const char* copier;  // nullptr: no copier anywhere on PATH
    std::vector<TestGroup> groups;
    const char* by;
    const char* report_path;
    void (*setup)();
    bool write_list;
    int want_runs;
    bool report_written;
  } const cases[] = {
      {"list missing", "exit 0\n", two_groups, "B=UD", "RUN.RPT", nullptr,
       false, 0, false},
      {"report cannot be created", "exit 0\n", two_groups, "B=UD",
       "NODIR/RUN.RPT", nullptr, true, 0, false},
      {"second request file cannot be created", "exit 0\n", two_groups, "B=UD",
       "RUN.RPT", [] { make_dir("$pxr0001.prm"); }, true, 1, true},
      // A message file of an earlier run must not pass for this batch's.
      {"copier missing", nullptr, two_groups, "B=UD", "RUN.RPT",
       [] {
         std::string lines;
         for (int i = 0; i < 37; ++i) lines += "filler\n";
         write_bytes("$dozazed.msg", lines + "STALE 1\nSTALE 2\nx\nSTALE 3\n\n");
       },
       true, 0, true},
      {"destination too long for its field", "exit 0\n",
       {two_groups[0], {'A', "GRP2", "USER002", drawings("X", 3)}}, "B=GUD",
       "RUN.RPT", nullptr, true, 1, true},
      {"group name too long for its field", "exit 0\n",
       {two_groups[0], {'A', "GRP22", "U2", drawings("X", 3)}}, "B=UD",
       "RUN.RPT", nullptr, true, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir tmp;
    // Without a copier script there is no run record to look at, so the pointer is tested before
    // the runs are counted below.
    CopierAlone alone(tmp, c.copier);
    const FakeCopier* copier = alone.copier();
    // Runs inside the new directory and before the step, so that a blocking directory or an old
    // message file is already there when the step reaches it.
    if (c.setup) c.setup();
    CopyParams p = copy_test_params(c.by);
    std::strcpy(p.report_path, c.report_path);
    p.status = 0;
    if (c.write_list) write_bytes("$vadozaz.tmp", list_bytes(c.groups));

    // Called directly, because run_copy_step would write the list that one of the cases needs to
    // be missing.
    EXPECT_EQ(-1, copy_updated(&p, false));
    if (copier) {
      EXPECT_EQ(static_cast<size_t>(c.want_runs), copier->runs().size());
    }
    EXPECT_EQ(c.report_written, file_exists("RUN.RPT"));
    if (c.report_written) {
      std::string report = read_bytes("RUN.RPT");
      EXPECT_TRUE(ends_with(report, kFailedEnd));
      // Only the message file planted by the setup contains STALE, so finding it in the report
      // would mean old messages were taken in.
      EXPECT_FALSE(contains(report, "STALE"));
    }
  }
}

// Failures that leave the rest worth copying: every batch is still run,
// the report closes with -1 and carries each batch's messages, the
// result is -1.
TEST(CopyUpdated, FailuresThatLetTheRestBeCopied) {
  // The failing exit comes after the part that writes the messages. The second batch, request
  // 0001, therefore still has messages to carry into the report, and the third must run after it.
  const std::string fails_second =
      std::string(kMessageWritingCopier) +
      "case \"$1\" in *0001.prm) exit 1;; esac\n";
  // "A" and "A@" both become A followed by sixteen '@'.
  std::vector<TestDrawing> alike = {{"A", "XYZ", 94150},
                                    {"B", "XYZ", 94150},
                                    {"A@", "XYZ", 94150}};
  // One letter and 16 substitutes make the 17 positions of a normalized name. The expected batch
  // {a, b} shows that the first of two names that collide is kept, the later one is refused, and
  // the B between them is still requested.
  const std::string a = "A" + std::string(16, '@');
  const std::string b = "B" + std::string(16, '@');
  struct Case {
    const char* what;
    std::string copier;
    std::vector<TestGroup> groups;
    bool list_incomplete;
    std::vector<size_t> batch_sizes;
    std::vector<std::string> first_batch;  // when not empty
  } const cases[] = {
      {"copier fails at the second of three batches", fails_second,
       {{'A', "G1", "U1", drawings("D", 30)}, {'A', "G2", "U2", drawings("E", 2)}},
       false, {25, 5, 2}, {}},
      {"lister said its list is incomplete", kMessageWritingCopier,
       {{'A', "G1", "U1", drawings("D", 3)}}, true, {3}, {}},
      {"two names that normalize alike", kMessageWritingCopier,
       {{'A', "G1", "U1", alike}}, false, {2}, {a, b}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir tmp;
    FakeCopier copier(tmp, c.copier);
    CopyParams p = copy_test_params();
    std::strcpy(p.report_path, "RUN.RPT");
    p.status = 0;
    write_bytes("$vadozaz.tmp", list_bytes(c.groups));
    // Each case ends in -1 although the checks below find all expected batches run; the result
    // alone does not tell how much was copied.
    EXPECT_EQ(-1, copy_updated(&p, c.list_incomplete));
    ASSERT_EQ(c.batch_sizes.size(), copier.runs().size());
    for (size_t i = 0; i < c.batch_sizes.size(); ++i) {
      std::string name = request_name(static_cast<int>(i));
      EXPECT_EQ(c.batch_sizes[i], request_drawings(name).size()) << name;
      EXPECT_TRUE(contains(read_bytes("RUN.RPT"), "MSG " + name)) << name;
    }
    if (!c.first_batch.empty()) {
      EXPECT_EQ(c.first_batch, request_drawings(request_name(0)));
    }
    EXPECT_TRUE(ends_with(read_bytes("RUN.RPT"), kFailedEnd));
  }
}

// Nothing lost: over many generated lists, every drawing the list dates in
// the range and the USER item does not leave out is requested exactly
// once, in list order, in batches of at most 25 that never mix groups,
// numbered without gaps.
TEST(CopyUpdated, EverySelectedDrawingIsRequestedExactlyOnceInListOrder) {
  // Sizes on both sides of the batch limit: 24 and 25 make one batch, 26 and 50 two, 51 three, and
  // 0 none at all.
  const int special_sizes[] = {0, 24, 25, 26, 50, 51};
  const int32_t in_range[] = {94100, 94101, 94150, 94199, 94200};
  // 94099 and 94201 touch the range from outside, so a bound that is off by one shows up as an
  // extra drawing.
  const int32_t out_of_range[] = {94099, 94201, 93150, 95100, 1};
  // Only the first equals the filter id. The others contain it, extend it or differ from it, and
  // must stay selected.
  const char* const updaters[] = {"ABC", "ABCD", "XY", "ABC  X", "ZABC"};

  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    // The engine's sequence is fixed by the standard, and taking a remainder avoids the library's
    // own distributions, so a seed named in a failure trace gives the same lists again.
    std::mt19937 rng(seed);
    auto pick = [&rng](int n) { return static_cast<int>(rng() % n); };
    bool filter = seed % 2 == 0;

    std::vector<TestGroup> groups;
    std::vector<std::string> want;       // DW= values, run order
    std::vector<size_t> want_sizes;      // per request file
    std::vector<std::string> want_from;  // per request file
    // Zero to five groups. An empty list must succeed with no request and no copier run.
    int group_count = pick(6);
    for (int g = 0; g < group_count; ++g) {
      // Values in a braced list are evaluated from left to right, so the two draws here keep their
      // order with any compiler.
      TestGroup group{static_cast<char>('A' + pick(3)), "G" + std::to_string(g),
                      "U" + std::to_string(pick(100)), {}};
      int size = pick(3) == 0 ? pick(81) : special_sizes[pick(6)];
      bool all_selected = pick(3) != 0;
      size_t selected = 0;
      for (int d = 0; d < size; ++d) {
        char base[32];
        const char* shapes[] = {"G%dD%02d", "G%d D%02d", " G%dD%02d"};
        // The drawing number makes each name unique within its group in all three shapes. Two
        // names that normalize alike would be refused and turn the expected 0 into -1.
        std::snprintf(base, sizeof base, shapes[pick(3)], g, d);
        bool dated_in = all_selected || pick(2) == 0;
        int32_t date = dated_in ? in_range[pick(5)] : out_of_range[pick(5)];
        std::string updater = updaters[pick(5)];
        // Swaps the one updater the filter would drop, so that in these groups the number selected
        // equals the chosen size and the batch limits are really hit.
        if (all_selected && filter && updater == "ABC") updater = "XY";
        group.drawings.push_back({base, updater, date});
        if (dated_in && !(filter && updater == "ABC")) {
          want.push_back(copier_name(base));
          ++selected;
        }
      }
      // Splits the group's own selected count, never the total, because batches do not mix groups:
      // 51 adds 25, 25 and 1, and 0 adds nothing.
      for (size_t left = selected; left > 0; left -= std::min<size_t>(left, 25)) {
        want_sizes.push_back(std::min<size_t>(left, 25));
        want_from.push_back("F=" + std::string(1, group.drive) + ":" +
                            group.group + "," + group.user);
      }
      groups.push_back(group);
    }

    TempDir tmp;
    FakeCopier copier(tmp);
    CopyParams p = copy_test_params();
    if (filter) std::strcpy(p.user, "ABC   ");
    p.status = 0;
    ASSERT_EQ(0, run_copy_step(&p, groups));

    std::vector<std::string> got;
    size_t files = 0;
    // Walks the numbers up from 0 until one is missing. A gap ends the walk early and leaves fewer
    // files than expected.
    for (; file_exists(request_name(static_cast<int>(files))); ++files) {
      std::string name = request_name(static_cast<int>(files));
      std::vector<std::string> dw = request_drawings(name);
      // Stops before an unexpected extra file would index past the end of the expected sizes.
      ASSERT_LT(files, want_sizes.size());
      EXPECT_EQ(want_sizes[files], dw.size()) << name;
      EXPECT_EQ(want_from[files], dos_lines(name)[0]) << name;
      got.insert(got.end(), dw.begin(), dw.end());
    }
    EXPECT_EQ(want_sizes.size(), files);
    EXPECT_EQ(files, copier.runs().size());
    // Comparing the joined sequence finds a lost, repeated or misplaced drawing at once; the sizes
    // checked above settle where it was divided.
    EXPECT_EQ(want, got);
  }
}

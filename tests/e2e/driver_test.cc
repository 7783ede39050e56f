// The utility run as a process: what a batch file sees on the standard
// output and in the exit status.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "tests/support/child_env.h"
#include "tests/support/run_capture.h"
#include "tests/support/temp_dir.h"

namespace {

const char kFailureEnd[] =
    "\nProgram Terminated ( DOZAZED ) .... Return Code is -1\n\n";

// A lister in the working directory that only leaves a trace, so a test
// can tell whether anything was started.
void install_tracing_lister() {
  write_bytes("VADOZAZ.EXE", std::string(kFakeScriptHead) + "touch started\n");
  chmod("VADOZAZ.EXE", 0755);
}

// The working directory is the one folder on PATH: a companion is found
// there or nowhere, whatever the machine has installed.
Captured run(std::vector<std::string> items) {
  items.insert(items.begin(), "brellax");
  ChildEnv env;
  return run_captured(built_program("brellax"), items);
}

}  // namespace

// The standard error holds exactly one line; a line given with a trailing
// '*' is compared up to it (the host's words for a file error follow).
void expect_one_line(const std::string& want, const std::string& err) {
  if (!want.empty() && want.back() == '*') {
    std::string prefix = want.substr(0, want.size() - 1);
    EXPECT_EQ(prefix, err.substr(0, prefix.size()));
    EXPECT_EQ(1, std::count(err.begin(), err.end(), '\n')) << err;
    EXPECT_EQ('\n', err.back()) << err;
  } else {
    EXPECT_EQ(want + "\n", err);
  }
}

TEST(Driver, RejectedCommandLinesPrintUsageSayWhyAndStartNothing) {
  std::vector<std::string> seventeen(17, "FD=94-01-01");
  const std::vector<std::string> base = {"FROM=A:G1,U1", "TO=B:G1,U1",
                                         "FD=94-01-01"};
  auto with = [&base](std::vector<std::string> more) {
    more.insert(more.begin(), base.begin(), base.end());
    return more;
  };
  auto with_option = [](const char* option, std::vector<std::string> items) {
    items.insert(items.begin(), option);
    return items;
  };
  struct Case {
    const char* what;
    std::vector<std::string> items;
    const char* param_file;  // written as PARAMS.PRM when given
    int status;
    const char* err;
  } const cases[] = {
      {"no items", {}, nullptr, 100, "brellax: no items given (1 to 16)"},
      {"seventeen items", seventeen, nullptr, 100,
       "brellax: seventeen items (at most 16)"},
      // Options come before the items and are not counted among them.
      {"options and no items", {"-n", "--summary"}, nullptr, 100,
       "brellax: no items given (1 to 16)"},
      {"seventeen items after an option", with_option("--summary", seventeen),
       nullptr, 100, "brellax: seventeen items (at most 16)"},
      {"an option after an item", with({"--dry-run"}), nullptr, 100,
       "brellax: --DRY-RUN: unknown item"},
      {"unknown key", with({"xyz=1"}), nullptr, 100,
       "brellax: XYZ=1: unknown item"},
      {"an empty item", with({""}), nullptr, 100, "brellax: an empty item"},
      // Shown upper-cased, Parm= would pass for the key it is not.
      {"a PARM key in mixed case", with({"Parm=RUN.PRM"}), nullptr, 100,
       "brellax: PARM=RUN.PRM: unknown item (only PARM=, parm=, P= or p= on "
       "the command line names a parameter file)"},
      {"a PARM item inside the parameter file", {"P=PARAMS.PRM"},
       "FROM=A:G1,U1\r\nP=OTHER.PRM\r\n", 100,
       "brellax: PARAMS.PRM line 2: P=OTHER.PRM: unknown item (only PARM=, "
       "parm=, P= or p= on the command line names a parameter file)"},
      {"no FROM", {"TO=B:G1,U1", "FD=94-01-01"}, nullptr, 100,
       "brellax: FROM= not given"},
      {"no TO", {"FROM=A:G1,U1", "FD=94-01-01"}, nullptr, 100,
       "brellax: TO= not given"},
      {"no FDATE", {"FROM=A:G1,U1", "TO=B:G1,U1"}, nullptr, 100,
       "brellax: FDATE= not given"},
      // An empty range is a rejected run, not a success.
      {"FDATE after TDATE",
       {"FROM=A:G1,U1", "TO=B:G1,U1", "FD=95-01-01", "TD=94-12-31"}, nullptr,
       100,
       "brellax: FDATE 1995-01-01 is after TDATE 1994-12-31: nothing to copy"},
      // TDATE is today's when no item gives it.
      {"FDATE after today", {"FROM=A:G1,U1", "TO=B:G1,U1", "FD=2099-12-31"},
       nullptr, 100, "brellax: FDATE 2099-12-31 is after TDATE *"},
      {"TO group too long", with({"TO=B:ARCHIVE,ALL"}), nullptr, 100,
       "brellax: TO=B:ARCHIVE,ALL: the group is longer than 4 characters"},
      {"FROM too long", with({"FROM=A:GRP1,USER012"}), nullptr, 100,
       "brellax: FROM=A:GRP1,USER012: longer than 18 characters"},
      {"month 13", with({"FDATE=2026-13-01"}), nullptr, 100,
       "brellax: FDATE=2026-13-01: month 13"},
      {"day 32", with({"TD=26-01-32"}), nullptr, 100,
       "brellax: TD=26-01-32: day 32"},
      {"year before 1970", with({"FD=1850-01-01"}), nullptr, 100,
       "brellax: FD=1850-01-01: year 1850 (1970 to 2099)"},
      // FDATE has no month or day of its own to keep: a field left out is
      // missing, not zero.
      {"FDATE without a month", {"FROM=A:G1,U1", "TO=B:G1,U1", "FD=2026"}, nullptr, 100,
       "brellax: FD=2026: no month given (year-month-day)"},
      {"FDATE without a day", {"FROM=A:G1,U1", "TO=B:G1,U1", "FD=2026-03"}, nullptr, 100,
       "brellax: FD=2026-03: no day given (year-month-day)"},
      {"a day of 0 given", with({"FD=2026-03-00"}), nullptr, 100,
       "brellax: FD=2026-03-00: day 0"},
      {"OPT value", with({"OPT=4"}), nullptr, 100,
       "brellax: OPT=4: not 1, 2 or 3"},
      {"BY value", with({"BY=XYZ"}), nullptr, 100,
       "brellax: BY=XYZ: not GUD, GD or UD"},
      {"USER too long", with({"USER=ABCDEFG"}), nullptr, 100,
       "brellax: USER=ABCDEFG: longer than 6 characters"},
      {"WORK not a letter", with({"WORK=1"}), nullptr, 100,
       "brellax: WORK=1: not a drive letter"},
      // The password is never shown, even of an item refused.
      {"ID too long", with({"ID=USERID,SECRET1"}), nullptr, 100,
       "brellax: ID=...: longer than 15 characters"},
      {"ID with blanks around its key", with({" Id =USERID,SECRET1"}),
       nullptr, 100, "brellax:  ID =...: unknown item"},
      {"ID with a colon for its '='", with({"ID:USERID,SECRET1"}), nullptr,
       100, "brellax: ID:...: unknown item"},
      {"ID with a blank for its '='", with({"ID USERID,SECRET1"}), nullptr,
       100, "brellax: ID ...: unknown item"},
      {"an unknown item that begins with ID", with({"IDLE=1"}), nullptr, 100,
       "brellax: IDLE=1: unknown item"},
      {"an ID line of the parameter file", {"P=PARAMS.PRM"},
       "FROM=A:G1,U1\r\n i=BOSS,SECRT\r\n", 100,
       "brellax: PARAMS.PRM line 2:  I=...: unknown item"},
      {"a line of the parameter file", {"P=PARAMS.PRM"},
       "FROM=A:G1,U1\r\nTO=B:G1,U1\r\nFD=94-13-01\r\n", 100,
       "brellax: PARAMS.PRM line 3: FD=94-13-01: month 13"},
      {"a parameter file saved as UTF-8 with a byte-order mark",
       {"P=PARAMS.PRM"}, "\xEF\xBB\xBF" "FROM=A:G1,U1\r\n", 100,
       "brellax: PARAMS.PRM line 1: begins with a UTF-8 byte-order mark (a "
       "parameter file is code page 932 text, without one)"},
      {"a blank line of the parameter file", {"P=PARAMS.PRM"},
       "FROM=A:G1,U1\r\n\r\n", 100, "brellax: PARAMS.PRM line 2: an empty item"},
      {"parameter file missing", {"P=nothere.prm"}, nullptr, 103,
       "brellax: cannot open the parameter file nothere.prm: *"},
  };
  const std::string usage = fixture("usage.cp932");
  ASSERT_FALSE(usage.empty());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir tmp;
    install_tracing_lister();
    if (c.param_file != nullptr) write_bytes("PARAMS.PRM", c.param_file);
    Captured r = run(c.items);
    EXPECT_EQ(c.status, r.status);
    EXPECT_EQ(usage, r.out);
    expect_one_line(c.err, r.err);
    EXPECT_FALSE(file_exists("started"));
  }
}

// Help and version answer a single argument only, on the standard output
// with status 0; among items the same text stays an unknown item.
TEST(Driver, HelpAndVersionRequests) {
  std::string version = fixture("version.cp932");
  ASSERT_FALSE(version.empty());
  version.pop_back();  // the fixture's line end: the build version follows
  struct Case {
    std::vector<std::string> items;
    int status;
    std::string out_prefix;
    bool whole;  // the standard output is exactly out_prefix
    const char* err;
  } const cases[] = {
      {{"--help"}, 0, fixture("help.cp932"), true, ""},
      {{"-h"}, 0, fixture("help.cp932"), true, ""},
      {{"/?"}, 0, fixture("help.cp932"), true, ""},
      {{"--version"}, 0, version, false, ""},
      {{"--HELP"}, 100, fixture("usage.cp932"), true,
       "brellax: --HELP: unknown item\n"},
      {{"--help", "FD=94-01-01"}, 100, fixture("usage.cp932"), true,
       "brellax: --HELP: unknown item\n"},
      {{"FROM=A:G1,U1", "--version"}, 100, fixture("usage.cp932"), true,
       "brellax: --VERSION: unknown item\n"},
  };
  for (const Case& c : cases) {
    TempDir tmp;
    install_tracing_lister();
    Captured r = run(c.items);
    std::string what = c.items[0] + " (" + std::to_string(c.items.size()) + ")";
    EXPECT_EQ(c.status, r.status) << what;
    if (c.whole)
      EXPECT_EQ(c.out_prefix, r.out) << what;
    else
      EXPECT_EQ(c.out_prefix, r.out.substr(0, c.out_prefix.size())) << what;
    EXPECT_EQ(c.err, r.err) << what;
    EXPECT_FALSE(file_exists("started")) << what;
  }
  Captured v = run({"--version"});
  // One more line: the build's own version, never empty.
  std::string build = v.out.substr(std::min(version.size(), v.out.size()));
  EXPECT_GT(build.size(), 1u);
  EXPECT_EQ(build.size() - 1, build.find('\n')) << build;
}

TEST(Driver, SixteenItemsAndAOneDayRangeAreAccepted) {
  std::vector<std::string> sixteen = {"FROM=A:G1,U1", "TO=B:G1,U1"};
  while (sixteen.size() < 16) sixteen.push_back("FD=94-01-01");
  struct Case {
    const char* what;
    std::vector<std::string> items;
  } const cases[] = {
      {"sixteen items", sixteen},
      {"FDATE equal to TDATE",
       {"FROM=A:G1,U1", "TO=B:G1,U1", "FD=94-03-01", "TD=94-03-01"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir tmp;
    Captured r = run(c.items);
    // Accepted: the banner comes, then the run fails for want of a lister.
    EXPECT_EQ(fixture("banner.cp932") + kFailureEnd, r.out);
    EXPECT_EQ(255, r.status);
    expect_one_line(
        "brellax: VADOZAZ.EXE not found in the current directory or PATH",
        r.err);
  }
  // Options before the items are not counted; a dry run's standard
  // output holds its drawings alone, no banner and no end line.
  TempDir tmp;
  std::vector<std::string> items = sixteen;
  items.insert(items.begin(), "-n");
  Captured r = run(items);
  EXPECT_EQ("", r.out);
  EXPECT_EQ(255, r.status);
  expect_one_line(
      "brellax: VADOZAZ.EXE not found in the current directory or PATH",
      r.err);
}

TEST(Driver, ListerThatCannotBeStartedEndsTheRunWithMinusOne) {
  TempDir tmp;
  for (const char* lister : {"missing", "not executable", "killed"}) {
    // A stale list from an earlier STATUS=0 run must not be copied from.
    write_bytes("$vadozaz.tmp", "stale\n");
    std::string what = lister;
    if (what == "not executable") {
      write_bytes("VADOZAZ.EXE", std::string(kFakeScriptHead) + "exit 0\n");
      chmod("VADOZAZ.EXE", 0644);
    } else if (what == "killed") {
      write_bytes("VADOZAZ.EXE", std::string(kFakeScriptHead) + "kill -9 $$\n");
      chmod("VADOZAZ.EXE", 0755);
    }
    Captured r = run({"FROM=A:G1,U1", "TO=B:G1,U1", "FD=94-01-01"});
    EXPECT_EQ(fixture("banner.cp932") + kFailureEnd, r.out) << lister;
    EXPECT_EQ(255, r.status) << lister;
    EXPECT_FALSE(file_exists("$vadozaz.tmp")) << lister;
    // How it failed is the host's to say (a script is no program on
    // Windows); that it was the lister is not.
    SCOPED_TRACE(lister);
    expect_one_line(what == "missing"
                        ? "brellax: VADOZAZ.EXE not found in the current "
                          "directory or PATH"
                        : "brellax: VADOZAZ.EXE *",
                    r.err);
  }
}

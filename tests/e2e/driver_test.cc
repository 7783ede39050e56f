// The utility run as a process: what a batch file sees on the standard
// output and in the exit status.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/support/run_capture.h"
#include "tests/support/temp_dir.h"

namespace {

const char kFailureEnd[] =
    "\nProgram Terminated ( DOZAZED ) .... Return Code is -1\n\n";

// A lister in the working directory that only leaves a trace, so a test
// can tell whether anything was started.
void install_tracing_lister() {
  write_bytes("VADOZAZ.EXE", "#!/bin/sh\ntouch started\n");
  chmod("VADOZAZ.EXE", 0755);
}

Captured run(std::vector<std::string> items) {
  items.insert(items.begin(), "brellax");
  return run_captured(built_program("brellax"), items);
}

}  // namespace

TEST(Driver, RejectedCommandLinesPrintUsageAndStartNothing) {
  std::vector<std::string> seventeen(17, "FD=94-01-01");
  struct Case {
    const char* what;
    std::vector<std::string> items;
    int status;
  } const cases[] = {
      {"no items", {}, 100},
      {"seventeen items", seventeen, 100},
      {"unknown key", {"FROM=A:G1,U1", "TO=B:G1,U1", "FD=94-01-01", "XYZ=1"}, 100},
      {"no FROM", {"TO=B:G1,U1", "FD=94-01-01"}, 100},
      {"no TO", {"FROM=A:G1,U1", "FD=94-01-01"}, 100},
      {"no FDATE", {"FROM=A:G1,U1", "TO=B:G1,U1"}, 100},
      // An empty range is a rejected run, not a success.
      {"FDATE after TDATE",
       {"FROM=A:G1,U1", "TO=B:G1,U1", "FD=95-01-01", "TD=94-12-31"}, 100},
      {"parameter file missing", {"P=nothere.prm"}, 103},
  };
  const std::string usage = fixture("usage.cp932");
  ASSERT_FALSE(usage.empty());
  for (const Case& c : cases) {
    TempDir tmp;
    install_tracing_lister();
    Captured r = run(c.items);
    EXPECT_EQ(c.status, r.status) << c.what;
    EXPECT_EQ(usage, r.out) << c.what;
    EXPECT_FALSE(file_exists("started")) << c.what;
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
  } const cases[] = {
      {{"--help"}, 0, fixture("help.cp932"), true},
      {{"-h"}, 0, fixture("help.cp932"), true},
      {{"/?"}, 0, fixture("help.cp932"), true},
      {{"--version"}, 0, version, false},
      {{"--HELP"}, 100, fixture("usage.cp932"), true},
      {{"--help", "FD=94-01-01"}, 100, fixture("usage.cp932"), true},
      {{"FROM=A:G1,U1", "--version"}, 100, fixture("usage.cp932"), true},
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
    EXPECT_EQ("", r.err) << what;
    EXPECT_FALSE(file_exists("started")) << what;
  }
  Captured v = run({"--version"});
  // One more line: the build's own version, never empty.
  std::string build = v.out.substr(std::min(version.size(), v.out.size()));
  EXPECT_GT(build.size(), 1u);
  EXPECT_EQ(build.size() - 1, build.find('\n')) << build;
}

TEST(Driver, SixteenItemsAreAccepted) {
  TempDir tmp;
  std::vector<std::string> items = {"FROM=A:G1,U1", "TO=B:G1,U1"};
  while (items.size() < 16) items.push_back("FD=94-01-01");
  Captured r = run(items);
  // Accepted: the banner comes, then the run fails for want of a lister.
  EXPECT_EQ(fixture("banner.cp932") + kFailureEnd, r.out);
  EXPECT_EQ(255, r.status);
}

TEST(Driver, ListerThatCannotBeStartedEndsTheRunWithMinusOne) {
  TempDir tmp;
  for (const char* lister : {"missing", "not executable", "killed"}) {
    // A stale list from an earlier STATUS=0 run must not be copied from.
    write_bytes("$vadozaz.tmp", "stale\n");
    std::string what = lister;
    if (what == "not executable") {
      write_bytes("VADOZAZ.EXE", "#!/bin/sh\nexit 0\n");
      chmod("VADOZAZ.EXE", 0644);
    } else if (what == "killed") {
      write_bytes("VADOZAZ.EXE", "#!/bin/sh\nkill -9 $$\n");
      chmod("VADOZAZ.EXE", 0755);
    }
    Captured r = run({"FROM=A:G1,U1", "TO=B:G1,U1", "FD=94-01-01"});
    EXPECT_EQ(fixture("banner.cp932") + kFailureEnd, r.out) << lister;
    EXPECT_EQ(255, r.status) << lister;
    EXPECT_FALSE(file_exists("$vadozaz.tmp")) << lister;
  }
}

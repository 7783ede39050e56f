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

// Whole backups: the real utility with the stand-in lister and copier on
// PATH, over a directory drawing store in a temporary working directory.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <set>

#include "tests/support/child_env.h"
#include "tests/support/drawing_store_builder.h"
#include "tests/support/run_capture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/terminal.h"
#include "tests/support/text_lines.h"

namespace fs = std::filesystem;

namespace {

time_t day(int year, int month, int mday) {
  return static_cast<time_t>(local_noon(year, month, mday));
}

void drawing(const std::string& dir, const std::string& name, time_t when,
             const std::string& updater = "") {
  add_drawing(dir, name, "drawing " + name + "\n", when, updater);
}

time_t mtime_of(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_mtime : 0;
}

// Drawings (names) present in a user directory of the destination.
std::set<std::string> drawings_in(const std::string& dir) {
  std::set<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.path().filename().string()[0] != '$')
      names.insert(e.path().filename().string());
  return names;
}

class Backup : public ::testing::Test {
 protected:
  void SetUp() override {
    make_dir("a:");
    make_dir("b:");
    log_ = tmp_.path() + "/argv.log";
    std::string bin = fs::path(built_program("VADOZAZ.EXE")).parent_path();
    env_ = std::make_unique<ChildEnv>(bin);
    log_env_ = std::make_unique<ScopedEnv>("BRELLAX_STANDIN_LOG", log_.c_str());
  }

  Captured run(std::vector<std::string> items) {
    items.insert(items.begin(), "brellax");
    return run_captured(built_program("brellax"), items);
  }

  std::vector<std::vector<std::string>> runs_of(const char* program) {
    std::vector<std::vector<std::string>> runs;
    for (auto& r : logged_runs(log_))
      if (!r.empty() && r[0] == program) runs.push_back(r);
    return runs;
  }

  TempDir tmp_;
  std::string log_;
  std::unique_ptr<ChildEnv> env_;
  std::unique_ptr<ScopedEnv> log_env_;
};

const char kNormalEnd[] = "\nProgram terminated .... Normally End.\n\n";

}  // namespace

TEST_F(Backup, SixtyDrawingsGoInBatchesOfTwentyFiveWithDatesKept) {
  for (int i = 0; i < 60; ++i)
    drawing("a:/GRP1/USER01", "D" + std::to_string(1000 + i), day(2026, 3, 10),
            "USER01");
  Captured r = run({"FROM=A:GRP1,USER01", "TO=B:GRP1,USER01", "FD=2026-01-01",
                    "TD=2026-06-30", "STATUS=0", "MSG=REPORT.TXT"});
  ASSERT_EQ(0, r.status) << r.out;
  EXPECT_EQ(fixture("banner.cp932") + kNormalEnd, r.out);

  auto copier = runs_of("DOZAZED.EXE");
  ASSERT_EQ(3u, copier.size());
  const char* requests[] = {"$pxr0000.prm", "$pxr0001.prm", "$pxr0002.prm"};
  const size_t lines[] = {29, 29, 14};  // 4 item lines + DM= + the drawings
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ((std::vector<std::string>{"DOZAZED.EXE",
                                        std::string("P=\\") + requests[i],
                                        "m=\\$dozazed.msg"}),
              copier[i]);
    EXPECT_EQ(lines[i], crlf_lines(read_bytes(requests[i])).size());
  }
  EXPECT_FALSE(file_exists("$pxr0003.prm"));
  // STATUS=0 keeps every temporary file.
  EXPECT_TRUE(file_exists("$vadozaz.tmp"));
  EXPECT_TRUE(file_exists("$dozazed.msg"));

  std::set<std::string> copied = drawings_in("b:/GRP1/USER01");
  EXPECT_EQ(60u, copied.size());
  for (const std::string& name : copied)
    EXPECT_EQ(mtime_of("a:/GRP1/USER01/" + name),
              mtime_of("b:/GRP1/USER01/" + name)) << name;
}

TEST_F(Backup, SelectsByDateRangeAndUpdaterAcrossGroups) {
  drawing("a:/GRP1/USER01", "ON-FIRST", day(2026, 1, 1), "USER01");
  drawing("a:/GRP1/USER01", "ON-LAST", day(2026, 6, 30), "USER01");
  drawing("a:/GRP1/USER01", "DAY-BEFORE", day(2025, 12, 31), "USER01");
  drawing("a:/GRP1/USER01", "DAY-AFTER", day(2026, 7, 1), "USER01");
  drawing("a:/GRP1/USER01", "BY-GUEST", day(2026, 3, 1), "GUEST");
  drawing("a:/GRP1/USER02", "GEAR BOX A1", day(2026, 3, 1), "USER02");
  drawing("a:/GRP2/KATO", "FRAME-01", day(2026, 2, 1));  // not in the index
  std::filesystem::remove("a:/GRP2/KATO/$INDEX.TXT");

  Captured r = run({"FROM=A:*,*", "TO=B:BACK,USER01", "BY=GUD",
                    "FD=2026-01-01", "TD=2026-06-30", "USER=guest"});
  ASSERT_EQ(0, r.status) << r.out;
  EXPECT_EQ((std::set<std::string>{"ON-FIRST", "ON-LAST"}),
            drawings_in("b:/GRP1/USER01"));
  EXPECT_EQ((std::set<std::string>{"GEAR BOX A1"}),
            drawings_in("b:/GRP1/USER02"));
  EXPECT_EQ((std::set<std::string>{"FRAME-01"}), drawings_in("b:/GRP2/KATO"));

  // Under BY=GUD every group goes to its own group and user on drive B.
  auto copier = runs_of("DOZAZED.EXE");
  ASSERT_EQ(3u, copier.size());
  // A nonzero STATUS leaves no temporary file behind.
  for (const char* name : {"$vadozaz.tmp", "$pxr0000.prm", "$pxr0001.prm",
                           "$pxr0002.prm", "$dozazed.msg"})
    EXPECT_FALSE(file_exists(name)) << name;
}

TEST_F(Backup, CompanionsGetTheirArgumentsAsTheUtilityBuiltThem) {
  drawing("a:/GRP1/USER01", "P-1", day(2026, 3, 10), "USER01");
  make_dir("e:");
  struct Case {
    std::vector<std::string> items;
    std::vector<std::string> lister;
    std::vector<std::string> copier;
  } const cases[] = {
      {{"F=A:GRP1,USER01", "T=B:GRP1,USER01", "FD=26-01-01"},
       {"VADOZAZ.EXE", "F=A:GRP1,USER01", "B=UD", "OPT=2",
        "MSG=\\$vadozaz.tmp/D"},
       {"DOZAZED.EXE", "P=\\$pxr0000.prm"}},
      {{"FROM=A:GRP1,USER01", "TO=B:GRP1,USER01", "FD=26-01-01", "ID=U1,PW",
        "WORK=E", "M=REPORT.TXT", "BY=GUD"},
       // The stand-in's log masks the password.
       {"VADOZAZ.EXE", "FROM=A:GRP1,USER01", "ID=U1,****", "BY=GUD", "OPT=2",
        "MSG=E:\\$vadozaz.tmp/D"},
       {"DOZAZED.EXE", "P=E:\\$pxr0000.prm", "m=E:\\$dozazed.msg"}},
  };
  for (const Case& c : cases) {
    fs::remove(log_);
    Captured r = run(c.items);
    ASSERT_EQ(0, r.status) << r.out;
    auto lister = runs_of("VADOZAZ.EXE");
    auto copier = runs_of("DOZAZED.EXE");
    ASSERT_EQ(1u, lister.size());
    ASSERT_EQ(1u, copier.size());
    EXPECT_EQ(c.lister, lister[0]);
    EXPECT_EQ(c.copier, copier[0]);
  }
}

// The list pads names with spaces, so "ABC " cannot be told from "ABC":
// the lister leaves it out and says so, and "ABC" is copied once, itself.
// (The run's status follows the rule for a lister that left names out.)
TEST_F(Backup, ADrawingNameEndingInASpaceIsNeverCopiedAsAnother) {
  drawing("a:/GRP1/USER01", "ABC ", day(2026, 3, 10), "USER01");
  drawing("a:/GRP1/USER01", "ABC", day(2026, 3, 10), "USER01");
  Captured r = run({"FROM=A:GRP1,USER01", "TO=B:GRP1,USER01", "FD=26-01-01",
                    "STATUS=0"});
  EXPECT_NE(std::string::npos, r.err.find("ABC ")) << r.err;
  EXPECT_EQ((std::set<std::string>{"ABC"}), drawings_in("b:/GRP1/USER01"));
  EXPECT_EQ("drawing ABC\n", read_bytes("b:/GRP1/USER01/ABC"));
  std::vector<std::string> requested;
  for (const std::string& line : crlf_lines(read_bytes("$pxr0000.prm")))
    if (line.rfind("DW=", 0) == 0) requested.push_back(line.substr(0, 6));
  EXPECT_EQ(std::vector<std::string>{"DW=ABC"}, requested);
}

// Progress only on a terminal: one line rewritten in place, in the
// locale's encoding, blanked before the closing line, the summary in its
// place; a redirected standard error gets nothing of either.
TEST_F(Backup, ProgressOnlyWhenTheStandardErrorIsATerminal) {
  for (int i = 0; i < 60; ++i)
    drawing("a:/GRP1/USER01", "D" + std::to_string(1000 + i), day(2026, 3, 10));
  drawing("a:/GRP2/KATO", "FRAME-01", day(2026, 3, 10));
  const std::vector<std::string> items = {"FROM=A:*,*", "TO=B:BACK,USER01",
                                          "BY=GUD", "FD=2026-01-01"};
  Captured plain = run(items);
  ASSERT_EQ(0, plain.status) << plain.err;
  EXPECT_EQ(std::string::npos, plain.err.find("requested")) << plain.err;
  EXPECT_EQ(std::string::npos, plain.err.find('\r')) << plain.err;
  const std::string why_not = why_no_terminal();
  if (!why_not.empty()) {
    std::printf("skipped the terminal: %s\n", why_not.c_str());
    GTEST_SKIP() << why_not;
  }

  struct Case {
    const char* locale;
    const char* sep;
  } const cases[] = {{"C.UTF-8", " \xc2\xb7 "}, {"C", " - "}};
  for (const Case& c : cases) {
    fs::remove_all("b:");
    make_dir("b:");
    // script(1) gives the program a terminal and writes what it showed.
    std::string command = std::string("LC_ALL=") + c.locale + " '" +
                          built_program("brellax") + "'";
    for (const std::string& item : items) command += " '" + item + "'";
    Captured r = run_captured("/usr/bin/script",
                              {"script", "-qec", command, "/dev/null"});
    ASSERT_EQ(0, r.status) << r.out;
    std::string sep = c.sep;
    for (const std::string& line :
         {"group 1" + sep + "batch 1" + sep + "25 drawings requested",
          "group 1" + sep + "batch 3" + sep + "60 drawings requested",
          "group 2" + sep + "batch 4" + sep + "61 drawings requested"})
      EXPECT_NE(std::string::npos, r.out.find("\r" + line)) << c.locale << r.out;
    // The last line blanked, the summary in its place without asking,
    // then the closing line on a clean line.
    size_t last = r.out.rfind("61 drawings requested");
    size_t blank = r.out.find("\r" + std::string(40, ' '), last);
    size_t summary = r.out.find(
        "\rbrellax: summary: 61 listed, 0 outside the dates, 0 left out by "
        "USER=, 61 requested, 61 copied, 0 not copied, 4 batches, 2 groups, ",
        blank);
    size_t end = r.out.find("Program terminated .... Normally End.");
    EXPECT_LT(last, blank) << c.locale;
    EXPECT_LT(blank, summary) << c.locale << r.out;
    EXPECT_LT(summary, end) << c.locale;
    EXPECT_EQ(61u, drawings_in("b:/GRP1/USER01").size() +
                       drawings_in("b:/GRP2/KATO").size());
  }
}

TEST_F(Backup, ReportInALowerCaseFolderThatExists) {
  // Items are upper-cased; the folder is found as it exists.
  make_dir("logs");
  drawing("a:/GRP1/USER01", "P-1", day(2026, 3, 10), "USER01");
  Captured r = run({"FROM=A:GRP1,USER01", "TO=B:GRP1,USER01", "FD=26-01-01",
                    "MSG=\\logs\\run.txt"});
  ASSERT_EQ(0, r.status) << r.out;
  EXPECT_TRUE(file_exists("logs/RUN.TXT"));
}

TEST_F(Backup, RunReportGathersTheCopierMessagesOfEveryGroup) {
  drawing("a:/GRP1/USER01", "P-1", day(2026, 3, 10), "USER01");
  drawing("a:/GRP1/USER01", "P-2", day(2026, 3, 11), "USER01");
  drawing("a:/GRP1/USER01", "OLD", day(2025, 3, 11), "USER01");
  drawing("a:/GRP2/KATO", "F-1", day(2026, 5, 1), "KATO");
  Captured r = run({"FROM=A:*,*", "TO=B:BACK,U1", "BY=GUD", "FD=2026-01-01",
                    "TD=2026-06-30", "MSG=REPORT.TXT"});
  ASSERT_EQ(0, r.status) << r.out;
  // The fixture is typed as an operator reads it; the file is DOS text.
  EXPECT_EQ(crlf_text(fixture("backup_report.cp932")),
            read_bytes("REPORT.TXT"));
  // The message file went once its extract was taken.
  EXPECT_FALSE(file_exists("$dozazed.msg"));
}

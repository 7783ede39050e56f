// --dry-run and --summary over the sample store (scripts/make_sample_store.sh),
// with the real utility and the stand-in companions: the drawings a dry run
// names, the counts of the summary, and that a dry run starts no copier and
// writes nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>

#include "tests/support/run_capture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_lines.h"

namespace fs = std::filesystem;

namespace {

// Every file below the working directory with its size and time: what a
// run wrote, or did not.
std::map<std::string, std::string> files_here() {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(".")) {
    struct stat st;
    if (lstat(e.path().c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
    out[e.path().string()] = std::to_string(st.st_size) + "/" +
                             std::to_string(st.st_mtime);
  }
  return out;
}

// A dry run's line for a drawing, and for a group's count.
std::string shown(const std::string& group, const std::string& name,
                  const std::string& date, const std::string& updater) {
  return "A:" + group + "\tB:" + group + "\t" + name + "\t" + date + "\t" +
         updater + "\n";
}
std::string counted(const std::string& group, const std::string& count) {
  return "A:" + group + "\tB:" + group + "\t" + count + "\n";
}
// The 30 drawings of GRP1,USER01 dated 10 March 2026, and their count.
std::string march_drawings() {
  std::string out;
  for (int i = 1; i <= 30; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "P1-%04d", i);
    out += shown("GRP1,USER01", name, "2026-03-10", "USER01");
  }
  return out + counted("GRP1,USER01", "30 drawings");
}

// The summary line without its time.
std::string summary_of(const std::string& err) {
  size_t at = err.find("brellax: summary: ");
  if (at == std::string::npos) at = err.find("brellax: dry run: ");
  if (at == std::string::npos) return "";
  size_t end = err.find('\n', at);
  std::string line = err.substr(at + 9, end - at - 9);
  return line.substr(0, line.rfind(", "));
}

}  // namespace

TEST(DryRun, NamesWhatItWouldCopyAndTheSummaryCountsIt) {
  TempDir tmp;
  const std::string store = tmp.path() + "/store";
  Captured made = run_captured(
      "/bin/bash", {"bash", std::string(BRELLAX_SOURCE_DIR) +
                                "/scripts/make_sample_store.sh", store});
  ASSERT_EQ(0, made.status) << made.err;
  fs::current_path(store);
  const std::string log = tmp.path() + "/argv.log";
  std::string bin = fs::path(built_program("VADOZAZ.EXE")).parent_path();
  ScopedEnv path("PATH", (bin + ":/usr/bin:/bin").c_str());
  ScopedEnv standin_log("BRELLAX_STANDIN_LOG", log.c_str());
  ScopedEnv tz("TZ", "UTC");  // the store's dates are the script's, local
  ScopedEnv locale("LC_ALL", "C.UTF-8");

  const std::string first_half =
      march_drawings() +
      shown("GRP1,USER02", "GEAR BOX A1", "2026-04-01", "USER02") +
      counted("GRP1,USER02", "1 drawing") +
      shown("GRP2,KATO", "FRAME-01", "2026-01-01", "KATO") +
      shown("GRP2,KATO", "FRAME-02", "2026-06-30", "KATO") +
      counted("GRP2,KATO", "2 drawings");
  const std::string spring =
      march_drawings() +
      shown("GRP1,USER02", "GEAR BOX A1", "2026-04-01", "USER02") +
      counted("GRP1,USER02", "1 drawing") + counted("GRP2,KATO", "0 drawings");
  const std::vector<std::string> half_items = {
      "FROM=A:*,*",    "TO=B:BACK,USER01", "BY=GUD",        "FD=2026-01-01",
      "TD=2026-06-30", "USER=GUEST",       "MSG=REPORT.TXT"};
  const std::vector<std::string> spring_items = {
      "FROM=A:*,*", "TO=B:BACK,USER01", "BY=GUD", "FD=2026-03-01",
      "TD=2026-04-30"};
  const char kHalf[] =
      "37 listed, 3 outside the dates, 1 left out by USER=, ";

  struct Case {
    const char* what;
    std::vector<std::string> options;
    const std::vector<std::string>& items;
    bool lister_leaves_one_out;
    int status;
    const char* out;      // a dry run's standard output; nullptr: a run's
    std::string summary;  // without its time; empty: none said
    size_t copier_runs;
    // A folder in the place of this copy: the copier copies the rest of
    // its batch, and the counts say which were copied.
    const char* blocked = nullptr;
  } const cases[] = {
      {"dry run, USER= and dates", {"--dry-run"}, half_items, false, 0,
       first_half.c_str(), "", 0},
      {"dry run, a lister that leaves a name out", {"-n", "--summary"},
       half_items, true, 255, first_half.c_str(),
       std::string("dry run: ") + kHalf +
           "33 to request, 0 refused, 4 batches, 3 groups",
       0},
      {"dry run, dates that leave out a group", {"--summary", "-n"},
       spring_items, false, 0, spring.c_str(),
       "dry run: 37 listed, 6 outside the dates, 0 left out by USER=, "
       "31 to request, 0 refused, 3 batches, 3 groups",
       0},
      {"run, a lister that leaves a name out", {"--summary"}, half_items,
       true, 255, nullptr,
       std::string("summary: ") + kHalf +
           "33 requested, 33 copied, 0 not copied, 4 batches, 3 groups",
       4},
      {"run without options, redirected", {}, half_items, false, 0, nullptr,
       "", 4},
      {"run, one copy the copier cannot put in place", {"--summary"},
       half_items, false, 255, nullptr,
       std::string("summary: ") + kHalf +
           "33 requested, 32 copied, 1 not copied, 4 batches, 3 groups",
       4, "b:/GRP1/USER01/P1-0005"},
  };
  const std::string too_long = "a:/GRP1/USER01/P1-0031-TOO-LONG-A-NAME";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all("b:");
    fs::create_directory("b:");
    if (c.blocked != nullptr) fs::create_directories(c.blocked);
    fs::remove("REPORT.TXT");
    fs::remove("$vadozaz.tmp");  // a failed case before leaves it
    fs::remove(log);
    if (c.lister_leaves_one_out)
      write_bytes(too_long, "drawing\n");
    else
      fs::remove(too_long);
    const auto before = files_here();

    std::vector<std::string> argv = {"brellax"};
    argv.insert(argv.end(), c.options.begin(), c.options.end());
    argv.insert(argv.end(), c.items.begin(), c.items.end());
    Captured r = run_captured(built_program("brellax"), argv);
    EXPECT_EQ(c.status, r.status) << r.err;
    EXPECT_EQ(c.summary, summary_of(r.err)) << r.err;
    EXPECT_EQ(c.lister_leaves_one_out,
              r.err.find("VADOZAZ: drawing name too long") != std::string::npos)
        << r.err;
    size_t copier = 0;
    for (const auto& run : logged_runs(log))
      if (!run.empty() && run[0] == "DOZAZED.EXE") ++copier;
    EXPECT_EQ(c.copier_runs, copier);
    if (c.out == nullptr) {  // a run's output is as it always was
      EXPECT_EQ(0u, r.out.find(fixture("banner.cp932"))) << r.out;
      EXPECT_TRUE(file_exists("REPORT.TXT"));
      continue;
    }
    EXPECT_EQ(c.out, r.out);
    // Nothing written: no copy, no request, no report; the list only where
    // a failed run leaves it, and the work root's empty lock file, as any
    // run does.
    auto after = files_here();
    if (before.count("./$brellax.lck") == 0) after.erase("./$brellax.lck");
    if (c.status != 0) {
      EXPECT_EQ(1u, after.erase("./$vadozaz.tmp"));
    }
    EXPECT_EQ(before, after);
  }
  // A dry run gives nothing but its list: one that cannot be written fails.
  std::vector<std::string> sh = {"sh", "-c", "exec \"$0\" -n \"$@\" >/dev/full",
                                 built_program("brellax")};
  sh.insert(sh.end(), half_items.begin(), half_items.end());
  Captured full = run_captured("/bin/sh", sh);
  EXPECT_EQ(255, full.status);
  EXPECT_NE(std::string::npos,
            full.err.find("brellax: cannot write the list of drawings: "))
      << full.err;
  // One problem, one line: the end of the run does not say it again.
  EXPECT_EQ(std::string::npos, full.err.find("standard output")) << full.err;
}

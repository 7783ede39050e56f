// Failing surroundings and hostile input, with the real utility run as a
// process: the stand-in companions from the build, or shell-script fakes in
// the test's directory where a stand-in cannot show the fault. Every case
// asserts what a batch file sees (standard output, exit status) and that a
// run ending with 0 copied every selected drawing.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/child_env.h"
#include "tests/support/drawing_store_builder.h"
#include "tests/support/full_disk.h"
#include "tests/support/iconv_text.h"
#include "tests/support/list_file.h"
#include "tests/support/other_user.h"
#include "tests/support/run_capture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_lines.h"

namespace fs = std::filesystem;

namespace {

const char kNormalEnd[] = "\nProgram terminated .... Normally End.\n\n";
const char kFailureEnd[] =
    "\nProgram Terminated ( DOZAZED ) .... Return Code is -1\n\n";

// The filesystem calls here never throw: a failure shows in the asserts.
void remove_all(const std::string& path) {
  std::error_code ec;
  fs::remove_all(path, ec);
}

// Shift-JIS bytes of a text typed in UTF-8, line ends as a DOS text file
// has them, converted by iconv rather than by anything under test.
std::string cp932_dos(const std::string& utf8) {
  return crlf_text(cp932_of(utf8));
}

time_t noon(int year, int month, int mday) {
  return static_cast<time_t>(local_noon(year, month, mday));
}

// The list's day number of a date: years since 1900 * 1000 + day of year.
int32_t serial_of(int year, int month, int mday) {
  time_t t = noon(year, month, mday);
  struct tm tm;
  localtime_r(&t, &tm);
  return tm.tm_year * 1000 + tm.tm_yday + 1;
}

struct Drawing {
  std::string group, user, name;
  int year, month, day;
  std::string updater;
  bool selected;  // by the standard items below
};

// Drawings on drive A: for FD=2026-01-01 TD=2026-06-30 USER=GUEST: two
// batches in the first group, a name with inner spaces, both ends of the
// range and a day outside each end, one left out for its updater.
std::vector<Drawing> standard_store() {
  std::vector<Drawing> d;
  for (int i = 1; i <= 30; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "P1-%04d", i);
    d.push_back({"GRP1", "USER01", name, 2026, 3, 10, "USER01", true});
  }
  d.push_back({"GRP1", "USER01", "OLD-0001", 2025, 11, 20, "USER01", false});
  d.push_back({"GRP1", "USER02", "GEAR BOX A1", 2026, 4, 1, "USER02", true});
  d.push_back({"GRP1", "USER02", "SHAFT-22", 2026, 5, 15, "GUEST", false});
  d.push_back({"GRP2", "KATO", "FRAME-01", 2026, 1, 1, "KATO", true});
  d.push_back({"GRP2", "KATO", "FRAME-02", 2026, 6, 30, "KATO", true});
  d.push_back({"GRP2", "KATO", "FRAME-03", 2025, 12, 31, "KATO", false});
  return d;
}

const std::vector<std::string> kStandardItems = {
    "FROM=A:*,*",    "TO=B:BACK,USER01", "BY=GUD",
    "FD=2026-01-01", "TD=2026-06-30",    "USER=GUEST"};

std::vector<std::string> with(std::vector<std::string> items,
                              const std::vector<std::string>& more) {
  items.insert(items.end(), more.begin(), more.end());
  return items;
}

std::string content_of(const Drawing& d) {
  return "drawing " + d.name + " of " + d.group + "/" + d.user + "\n";
}

void make_store(const std::vector<Drawing>& drawings) {
  for (const Drawing& d : drawings)
    add_drawing("a:/" + d.group + "/" + d.user, d.name, content_of(d),
                noon(d.year, d.month, d.day), d.updater);
}

// Under BY=GUD each drawing goes to its own group and user on drive B:.
// Empty when every selected drawing is there with its bytes and nothing
// else was copied; otherwise what is wrong.
std::string copy_errors(const std::vector<Drawing>& drawings) {
  std::string errors;
  for (const Drawing& d : drawings) {
    std::string path = "b:/" + d.group + "/" + d.user + "/" + d.name;
    bool there = file_exists(path);
    if (d.selected && (!there || read_bytes(path) != content_of(d)))
      errors += "missing: " + path + "\n";
    if (!d.selected && there) errors += "copied though not selected: " + path + "\n";
  }
  return errors;
}

// Drawings on drive B:, the copier's own files left out.
int copied_count() {
  int n = 0;
  std::error_code ec;
  for (fs::recursive_directory_iterator it("b:", ec), end; !ec && it != end;
       it.increment(ec))
    if (it->is_regular_file(ec) && it->path().filename().string()[0] != '$')
      ++n;
  return n;
}

bool nothing_copied() { return copied_count() == 0; }

// The list the lister would write for a store, dates as its serials.
std::string list_of(const std::vector<Drawing>& drawings) {
  std::vector<TestGroup> groups;
  for (const Drawing& d : drawings) {
    if (groups.empty() || groups.back().group != d.group ||
        groups.back().user != d.user)
      groups.push_back({'A', d.group, d.user, {}});
    groups.back().drawings.push_back(
        {d.name, d.updater, serial_of(d.year, d.month, d.day)});
  }
  return list_bytes(groups);
}

class Faults : public ::testing::Test {
 protected:
  void SetUp() override {
    make_dir("a:");
    make_dir("b:");
    make_dir("bin");
    bin_ = tmp_.path() + "/bin";
    programs_ = tmp_.path() + "/programs";
    log_ = tmp_.path() + "/argv.log";
    // Copies of the programs, which another user can reach wherever the
    // build lies; the stand-ins through bin/, where a case replaces one.
    ASSERT_EQ("", place_programs(programs_,
                                 {"brellax", "VADOZAZ.EXE", "DOZAZED.EXE"}));
    use_standin("VADOZAZ.EXE");
    use_standin("DOZAZED.EXE");
    env_ = std::make_unique<ChildEnv>(bin_);
    log_env_ = std::make_unique<ScopedEnv>("BRELLAX_STANDIN_LOG", log_.c_str());
  }

  // Drives A: and B: empty again, for the next case.
  void empty_drives() {
    for (const char* drive : {"a:", "b:"}) {
      remove_all(drive);
      make_dir(drive);
    }
  }

  void use_standin(const char* name) {
    std::error_code ec;
    fs::remove(bin_ + "/" + name, ec);
    fs::create_symlink(programs_ + "/" + name, bin_ + "/" + name, ec);
  }
  // A fake companion in place of the stand-in; "$REAL" in the body runs
  // the stand-in itself.
  void fake(const char* name, const std::string& body, mode_t mode = 0755) {
    write_fake_script(bin_ + "/" + name,
                 "REAL='" + programs_ + "/" + name + "'\n" + body, mode);
  }

  Captured run(std::vector<std::string> items) {
    items.insert(items.begin(), "brellax");
    return run_captured(built_program("brellax"), items);
  }
  // The same as another user (uid and gid 65534), for whom modes count
  // where they do not for root: the working directory becomes writable to
  // all (and sticky, as a work root must be), so that the run's own files
  // and the report can be made. Empty when this is possible here; otherwise
  // why not.
  std::string why_no_run_as_other_user() {
    std::string why = why_no_other_user(&setpriv_);
    return why.empty() ? why_others_cannot_enter(programs_) : why;
  }
  Captured run_as_other_user(std::vector<std::string> items) {
    chmod(tmp_.path().c_str(), 01777);
    std::vector<std::string> argv = {"setpriv", "--reuid", "65534", "--regid",
                                     "65534", "--clear-groups",
                                     programs_ + "/brellax"};
    argv.insert(argv.end(), items.begin(), items.end());
    return run_captured(setpriv_, argv);
  }

  // How many times the stand-in copier ran (fakes that exec it included).
  int copier_runs() {
    // A fake that runs "$REAL" logs the stand-in's full path first.
    std::string bytes = read_bytes(log_);
    int runs = 0;
    for (size_t at = 0; at < bytes.size();) {
      size_t tab = bytes.find('\t', at), end = bytes.find('\n', at);
      if (end == std::string::npos) end = bytes.size();
      std::string program = bytes.substr(at, std::min(tab, end) - at);
      const std::string name = "DOZAZED.EXE";
      if (program.size() >= name.size() &&
          program.compare(program.size() - name.size(), name.size(), name) == 0)
        ++runs;
      at = end + 1;
    }
    return runs;
  }

  TempDir tmp_;
  std::string bin_, programs_, log_, setpriv_;
  std::unique_ptr<ChildEnv> env_;
  std::unique_ptr<ScopedEnv> log_env_;
};

}  // namespace

TEST_F(Faults, CompanionsThatFailToStartDieOrStall) {
  const std::vector<Drawing> store = standard_store();
  make_store(store);
  const std::string batch1 =
      ": request \\$pxr0000.prm, group A:GRP1,USER01, drawings P1-0001 to "
      "P1-0025";
  struct Case {
    const char* what;
    const char* program;
    const char* body;  // nullptr: the program is missing
    mode_t mode;
    int status;
    std::string err;            // a line of the standard error ("": none)
    int copied_on_failure = 0;  // drawings copied before the run failed
    bool stale_list = false;    // a list of an earlier STATUS=0 run lies there
  } const cases[] = {
      {"lister missing", "VADOZAZ.EXE", nullptr, 0, 255,
       "brellax: VADOZAZ.EXE not found in the current directory or PATH"},
      {"lister not executable", "VADOZAZ.EXE", "exec \"$REAL\" \"$@\"\n", 0644,
       255, "brellax: VADOZAZ.EXE could not be started: Permission denied"},
      // It says its list is incomplete: what the list names is copied, and
      // the run fails.
      {"lister lists, exits 3", "VADOZAZ.EXE", "\"$REAL\" \"$@\"\nexit 3\n", 0755,
       255, "brellax: VADOZAZ.EXE ended with status 3", 33},
      {"lister exits 3, no list", "VADOZAZ.EXE", "exit 3\n", 0755, 255,
       "brellax: VADOZAZ.EXE ended with status 3"},
      {"lister ends without a list, an old one there", "VADOZAZ.EXE",
       "exit 0\n", 0755, 255,
       "brellax: the lister left no list file ./$vadozaz.tmp",
       0, true},
      {"lister killed", "VADOZAZ.EXE", "kill -KILL $$\n", 0755, 255,
       "brellax: VADOZAZ.EXE was killed by signal 9"},
      // A list written by a lister that was then killed may be partial.
      {"lister lists, then killed", "VADOZAZ.EXE",
       "\"$REAL\" \"$@\"\nkill -TERM $$\n", 0755, 255,
       "brellax: VADOZAZ.EXE was killed by signal 15"},
      {"lister stalls 2 s", "VADOZAZ.EXE", "sleep 2\nexec \"$REAL\" \"$@\"\n",
       0755, 0, ""},
      {"copier missing", "DOZAZED.EXE", nullptr, 0, 255,
       "brellax: DOZAZED.EXE not found in the current directory or PATH" +
           batch1},
      {"copier not executable", "DOZAZED.EXE", "exec \"$REAL\" \"$@\"\n", 0644,
       255, "brellax: DOZAZED.EXE could not be started: Permission denied" +
                batch1},
      // Every batch is still run; the run fails at its end.
      {"copier copies, exits 3", "DOZAZED.EXE", "\"$REAL\" \"$@\"\nexit 3\n", 0755,
       255, "brellax: DOZAZED.EXE ended with status 3" + batch1, 33},
      // A copier that leaves a drawing out yet ends with 0: its messages
      // say so, and they fail the run.
      {"copier leaves one out, exits 0", "DOZAZED.EXE",
       "case \"$1\" in *0001.prm) mv a:/GRP1/USER01/P1-0027 hidden;; esac\n"
       "\"$REAL\" \"$@\"\n"
       "if [ -e hidden ]; then mv hidden a:/GRP1/USER01/P1-0027; fi\nexit 0\n",
       0755, 255,
       "brellax: DOZAZED.EXE ended with status 0, but its messages say 1 of "
       "the batch's drawings was not copied: group A:GRP1,USER01, drawings "
       "P1-0026 to P1-0030",
       32},
      // Only its counts are read: a result line of its own that begins
      // like the stand-in's "the request file ..." lines ("要求ファイルを
      // 読み込みました", bytes from iconv) says nothing of what was copied.
      {"copier says more of its request, exits 0", "DOZAZED.EXE",
       "\"$REAL\" \"$@\"\n"
       "printf '    \\227\\166\\213\\201\\203\\164\\203\\100\\203\\103\\203\\213"
       "\\202\\360\\223\\307\\202\\335\\215\\236\\202\\335\\202\\334\\202\\265"
       "\\202\\275\\r\\n' >> \"${2#m=\\\\}\"\nexit 0\n",
       0755, 0, "", 33},
      {"copier killed", "DOZAZED.EXE", "kill -KILL $$\n", 0755, 255,
       "brellax: DOZAZED.EXE was killed by signal 9" + batch1},
      // The second batch dies: the first one's drawings are there, the run
      // still fails.
      {"copier killed at 2nd batch", "DOZAZED.EXE",
       "case \"$1\" in *0001.prm) kill -SEGV $$;; esac\nexec \"$REAL\" \"$@\"\n",
       0755, 255,
       "brellax: DOZAZED.EXE was killed by signal 11: request \\$pxr0001.prm, "
       "group A:GRP1,USER01, drawings P1-0026 to P1-0030",
       25},
      {"copier stalls 2 s", "DOZAZED.EXE", "sleep 2\nexec \"$REAL\" \"$@\"\n",
       0755, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    remove_all("b:");
    make_dir("b:");
    remove_all("$vadozaz.tmp");
    if (c.stale_list) write_bytes("$vadozaz.tmp", list_of(store));
    if (c.body == nullptr)
      remove_all(bin_ + "/" + c.program);
    else
      fake(c.program, c.body, c.mode);
    Captured r = run(with(kStandardItems, {"MSG=REPORT.TXT"}));
    EXPECT_FALSE(r.signalled);
    EXPECT_EQ(c.status, r.status);
    EXPECT_EQ(fixture("banner.cp932") + (c.status == 0 ? kNormalEnd : kFailureEnd),
              r.out);
    if (c.err.empty()) {
      EXPECT_EQ("", r.err);
    } else {
      EXPECT_NE(std::string::npos, r.err.find(c.err + "\n")) << r.err;
    }
    if (r.status == 0) {
      EXPECT_EQ("", copy_errors(store));
    } else {
      EXPECT_EQ(c.copied_on_failure, copied_count());
    }
    use_standin(c.program);
  }
}

// Started with its standard streams closed (`<&- >&- 2>&-`), a program
// would hand their numbers to the first files it opens, and its lines
// would land in them: the lister's in its list, the copier's in a copy.
// Each program here has something to say: a name the lister must leave
// out, a folder in the place of a copy.
TEST_F(Faults, ClosedStandardStreamsAreNeverTakenForFiles) {
  std::vector<Drawing> store = standard_store();
  store.push_back({"GRP1", "USER02", "A-NAME-FAR-TOO-LONG-TO-LIST", 2026, 3,
                   10, "USER02", false});
  make_store(store);
  make_dir("b:/GRP2/KATO/FRAME-01");
  struct Case {
    const char* what;
    std::string program;
    std::vector<std::string> args;
    const char* closed;  // the shell's redirections
    int status;
  } const cases[] = {
      {"brellax, a whole run", programs_ + "/brellax",
       with(kStandardItems, {"MSG=REPORT.TXT", "STATUS=0"}), "<&- >&- 2>&-",
       255},
      {"the lister alone, its standard error closed",
       programs_ + "/VADOZAZ.EXE", {"FROM=A:*,*", "MSG=LIST.TXT/D"}, "2>&-",
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& f : dollar_files("."))
      if (f != "$brellax.lck") remove_all(f);
    remove_all("REPORT.TXT");
    std::vector<std::string> argv = {
        "sh", "-c", std::string("exec \"$0\" \"$@\" ") + c.closed,
        c.program};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    Captured r = run_captured("/bin/sh", argv);
    EXPECT_EQ(c.status, r.status);
    std::error_code ec;
    for (fs::recursive_directory_iterator it(".", ec), end; !ec && it != end;
         it.increment(ec)) {
      const std::string name = it->path().filename().string();
      if (it.depth() == 0 && (name == "bin" || name == "programs"))
        it.disable_recursion_pending();  // the programs themselves
      if (!it->is_regular_file(ec) || (it.depth() == 0 && name == "argv.log"))
        continue;
      std::string bytes = read_bytes(it->path().string());
      for (const char* prefix : {"brellax: ", "VADOZAZ: ", "DOZAZED: "})
        EXPECT_EQ(std::string::npos, bytes.find(prefix))
            << prefix << "in " << it->path().string();
    }
  }
  EXPECT_EQ("missing: b:/GRP2/KATO/FRAME-01\n", copy_errors(store));
  EXPECT_EQ("", read_bytes("$brellax.lck"));
}

// A standard output whose reader has gone (`brellax ... | head`, a log
// pipe that died) fails the run's writes; it must not end the run before
// its backup, as SIGPIPE would. The companions get SIGPIPE's default.
TEST_F(Faults, AStandardOutputWhoseReaderHasGoneStopsNoBackup) {
  const std::vector<Drawing> store = standard_store();
  make_store(store);
  // What the lister's shell found ignored ("SigIgn:", a hexadecimal mask).
  const std::string ignored = tmp_.path() + "/ignored.txt";
  fake("VADOZAZ.EXE", "grep '^SigIgn:' /proc/$$/status > '" + ignored +
                          "'\nexec \"$REAL\" \"$@\"\n");
  int err = open("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(err, 0);
  std::vector<std::string> items = with({"brellax"}, kStandardItems);
  std::vector<char*> argv;
  for (std::string& item : items) argv.push_back(&item[0]);
  argv.push_back(nullptr);
  const std::string program = programs_ + "/brellax";
  pid_t pid = fork();
  if (pid == 0) {
    int p[2];
    if (pipe(p) != 0 || close(p[0]) != 0 || dup2(p[1], 1) != 1 ||
        dup2(err, 2) != 2)
      _exit(99);
    execv(program.c_str(), argv.data());
    _exit(98);
  }
  close(err);
  ASSERT_GT(pid, 0);
  int status = 0;
  ASSERT_EQ(pid, waitpid(pid, &status, 0));
  std::string said = read_bytes("err.txt");
  ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status) << "\n"
                                 << said;
  EXPECT_EQ(0, WEXITSTATUS(status)) << said;
  EXPECT_EQ("", copy_errors(store));
  EXPECT_TRUE(has_line(said, "brellax: ",
                       "cannot write the standard output: Broken pipe"))
      << said;
  std::string mask = read_bytes(ignored);
  if (mask.empty()) {
    std::printf("skipped the companion's SIGPIPE: no /proc/PID/status\n");
  } else {
    const unsigned long long bits = std::stoull(mask.substr(7), nullptr, 16);
    EXPECT_EQ(0u, bits & (1ull << (SIGPIPE - 1))) << mask;
  }
}

TEST_F(Faults, CopierThatCannotCopyIsShownInTheReport) {
  // A batch the copier could not copy (here the destination drive is gone)
  // fails the run, and the report carries the copier's reasons for every
  // drawing, then the closing line with -1.
  make_store({{"GRP2", "KATO", "FRAME-01", 2026, 1, 1, "KATO", true}});
  remove_all("b:");
  Captured r = run(with(kStandardItems, {"MSG=REPORT.TXT"}));
  EXPECT_EQ(255, r.status);
  EXPECT_EQ(fixture("banner.cp932") + kFailureEnd, r.out);
  std::string report = read_bytes("REPORT.TXT");
  const std::string closing =
      cp932_dos("\n処 理 を 終 了 し ま し た （ リタ－ンコ－ド :   -1 ）\n");
  EXPECT_EQ(closing, report.substr(report.size() - std::min(report.size(), closing.size())));
  EXPECT_NE(std::string::npos, report.find(cp932_dos("FRAME-01")));
  EXPECT_NE(std::string::npos, report.find(cp932_dos("複写できません")));
  EXPECT_NE(std::string::npos, report.find(cp932_dos("個のファイルを複写できませんでした")));
}

void make_link(const char* target, const char* name) {
  std::error_code ec;
  fs::create_symlink(target, name, ec);
}

// Root may write where modes forbid it; /proc takes no new file from
// anyone.
void unwritable_work_drive() {
  if (geteuid() == 0) {
    make_link("/proc/self", "e:");
  } else {
    make_dir("e:");
    chmod("e:", 0555);
  }
}

TEST_F(Faults, UnwritableDrivesReportsAndRequestFiles) {
  const std::vector<Drawing> store = standard_store();
  make_store(store);
  struct Case {
    const char* what;
    std::vector<std::string> items;
    void (*prepare)();
    int status;
    int copier_runs;
    // E: a small file system, which these fakes (the stand-in, then what
    // the body adds) fill up.
    const char* lister = nullptr;
    const char* copier = nullptr;
  } const cases[] = {
      {"work drive missing", {"WORK=E"}, [] {}, 255, 0},
      {"work drive not writable", {"WORK=E"}, unwritable_work_drive, 255, 0},
      {"report in a folder that does not exist", {"MSG=\\NOWHERE\\RUN.TXT"},
       [] {}, 255, 0},
      // The report asked for cannot be written whole: not a success.
      {"report on a full disk", {"MSG=/dev/full"}, [] {}, 255, 4},
      {"request file cannot be created", {},
       [] { make_dir("$pxr0000.prm"); }, 255, 0},
      {"request file on a full disk", {"WORK=E"}, [] {}, 255, 0,
       "\"$REAL\" \"$@\" && dd if=/dev/zero of=e:/fill bs=4096 2>/dev/null\n"
       "exit 0\n"},
      // The first request file keeps its space through a second name.
      {"second request file on a full disk", {"WORK=E"}, [] {}, 255, 1, nullptr,
       "\"$REAL\" \"$@\"\n"
       "case \"$1\" in *0000.prm) ln 'e:/$pxr0000.prm' e:/kept\n"
       "  dd if=/dev/zero of=e:/fill bs=4096 2>/dev/null;; esac\nexit 0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    remove_all("b:");
    make_dir("b:");
    for (const char* old : {"e:", "$pxr0000.prm", "$pxr0001.prm", "$vadozaz.tmp"})
      remove_all(old);
    remove_all(log_);
    c.prepare();
    std::unique_ptr<SmallDisk> disk;
    if (c.lister || c.copier) {
      disk.reset(new SmallDisk("e:"));
      if (!disk->mounted()) {
        std::printf("case skipped: cannot mount a small file system\n");
        continue;
      }
      if (c.lister) fake("VADOZAZ.EXE", c.lister);
      if (c.copier) fake("DOZAZED.EXE", c.copier);
    }
    Captured r = run(with(kStandardItems, c.items));
    use_standin("VADOZAZ.EXE");
    use_standin("DOZAZED.EXE");
    SCOPED_TRACE(r.err);
    EXPECT_FALSE(r.signalled);
    EXPECT_EQ(c.status, r.status);
    EXPECT_EQ(fixture("banner.cp932") + (c.status == 0 ? kNormalEnd : kFailureEnd),
              r.out);
    EXPECT_EQ(c.copier_runs, copier_runs());
    if (c.copier_runs == 0) {
      EXPECT_TRUE(nothing_copied());
    }
    if (r.status == 0) {
      EXPECT_EQ("", copy_errors(store));
    }
  }
  remove_all("e:");
}

TEST_F(Faults, MessageFileMissingEmptyOrShort) {
  const std::vector<Drawing> store = standard_store();
  make_store(store);
  // The copier copies, then its message file is spoilt. The run goes on
  // and the report keeps what could be read, never lines of another batch.
  const std::string header = cp932_dos(
      "COMMAND-->BRELLAX\n\n     FROM=A:*,*\n     TO=B:BACK,USER01\n\n"
      "2026年 01月 01日から、2026年 06月 30日までに更新された図面を複写\n");
  const std::string end = cp932_dos("\n正 常 終 了 し ま し た\n");
  // Each group's first batch shows the two batch header lines.
  auto per_group = [](const std::string& extract) {
    return extract + extract + extract;
  };
  struct Case {
    const char* what;
    const char* spoil;
    std::string report;
  } const cases[] = {
      {"missing", "rm -f '$dozazed.msg'\n", header + end},
      {"empty", ": > '$dozazed.msg'\n", header + per_group("\r\n\r\n") + end},
      {"five lines", "head -n 5 '$dozazed.msg' > msg.tmp\nmv msg.tmp '$dozazed.msg'\n",
       header + per_group("\r\n\r\n") + end},
      // The header lines are there, the messages and results are not.
      {"cut after the batch header",
       "n=$(grep -c '^DW=' \"$(printf '%s' \"$1\" | cut -c4-)\")\n"
       "i=0; : > '$dozazed.msg'\n"
       "while [ $i -lt $((n + 12)) ]; do echo filler >> '$dozazed.msg'; i=$((i+1)); done\n"
       "printf 'FIRST %s\\r\\nSECOND\\r\\n' \"$n\" >> '$dozazed.msg'\n",
       header + cp932_dos("\nFIRST 25\nSECOND\n\n") + cp932_dos("\nFIRST 1\nSECOND\n\n") +
           cp932_dos("\nFIRST 2\nSECOND\n\n") + end},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    remove_all("b:");
    make_dir("b:");
    fake("DOZAZED.EXE", std::string("\"$REAL\" \"$@\"\n") + c.spoil);
    Captured r = run(with(kStandardItems, {"MSG=REPORT.TXT"}));
    EXPECT_EQ(0, r.status);
    EXPECT_EQ(fixture("banner.cp932") + kNormalEnd, r.out);
    EXPECT_EQ("", copy_errors(store));
    EXPECT_EQ(c.report, read_bytes("REPORT.TXT"));
  }
}

TEST_F(Faults, DamagedAndUnusualLists) {
  // The lister is a fake that writes a prepared list; the stand-in copier
  // copies from a store holding what the list names.
  std::vector<Drawing> store;
  std::vector<TestGroup> groups;
  auto add = [&](const std::string& group, const std::string& user,
                 const std::string& name, int month, bool selected) {
    store.push_back({group, user, name, 2026, month, 1, "USER01", selected});
    if (groups.empty() || groups.back().group != group ||
        groups.back().user != user)
      groups.push_back({'A', group, user, {}});
    groups.back().drawings.push_back({name, "USER01", serial_of(2026, month, 1)});
  };
  for (int i = 1; i <= 5; ++i) add("GRP1", "USER01", "D-" + std::to_string(i), 3, true);
  add("GRP2", "USER02", "E-1", 4, true);
  const std::string whole = list_bytes(groups);
  const size_t third = whole.find("D-3");
  const size_t second_group = whole.find("DRIVE--A GROUP--GRP2");
  // Cut in the middle of the third entry's second line; just before the
  // third entry; inside the second group's header line; after the first
  // group's blank line.
  const std::string in_entry = whole.substr(0, whole.find("USER01", third) + 3);
  const std::string between_entries = whole.substr(0, third);
  const std::string in_header = whole.substr(0, second_group + 20);
  const std::string after_group = whole.substr(0, second_group);

  std::vector<Drawing> many_store;
  std::vector<TestGroup> many;
  for (int i = 0; i < 600; ++i) {
    std::string group = "G" + std::to_string(i);
    // Every 100th group holds a drawing in the range, the rest one before it.
    bool in_range = i % 100 == 0;
    many.push_back({'A', group, "U1", {{"M-" + std::to_string(i), "USER01",
                                   in_range ? serial_of(2026, 2, 1)
                                            : serial_of(2025, 2, 1)}}});
    if (in_range)
      many_store.push_back({group, "U1", "M-" + std::to_string(i), 2026, 2, 1,
                            "USER01", true});
  }

  struct Case {
    const char* what;
    std::string list;
    std::vector<Drawing> store;
    int status;
    int copier_runs;
    const char* err;  // the standard error, whole
  } const cases[] = {
      {"whole", whole, store, 0, 2, ""},
      // A list that ends inside a group was cut short (a lister that died,
      // a full disk): what it names is copied, what it lost is unknown, so
      // the run fails.
      {"cut inside an entry", in_entry, store, 255, 1,
       "brellax: the list is cut short in group A:GRP1,USER01\n"},
      {"cut between two entries", between_entries, store, 255, 1,
       "brellax: the list is cut short in group A:GRP1,USER01\n"},
      {"cut inside a group header", in_header, store, 255, 1,
       "brellax: the list file ./$vadozaz.tmp ends inside a group header\n"},
      // Cut just after a group, a list cannot be told from a whole one
      // without an end line: the groups it holds are copied.
      {"cut after a group", after_group,
       {store.begin(), store.begin() + 5}, 0, 1, ""},
      {"groups with no entries",
       list_bytes({{'A', "GRP0", "USER00", {}}, groups[0], {'A', "GRP9", "USER09", {}},
                   groups[1]}),
       store, 0, 2, ""},
      {"600 groups", list_bytes(many), many_store, 0, 6, ""},
      // Only empty groups: nothing to copy, and that is said.
      {"only groups with no entries",
       list_bytes({{'A', "GRP0", "USER00", {}}, {'A', "GRP9", "USER09", {}}}), {}, 0, 0,
       "brellax: the list names no drawing (FROM=A:*,*)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    empty_drives();
    remove_all(log_);
    make_store(c.store);
    write_bytes("prepared.lst", c.list);
    fake("VADOZAZ.EXE", "cat '" + tmp_.path() + "/prepared.lst' > '$vadozaz.tmp'\n");
    Captured r = run({"FROM=A:*,*", "TO=B:BACK,USER01", "BY=GUD",
                      "FD=2026-01-01", "TD=2026-06-30"});
    EXPECT_FALSE(r.signalled);
    EXPECT_EQ(c.status, r.status);
    EXPECT_EQ(fixture("banner.cp932") + (c.status == 0 ? kNormalEnd : kFailureEnd),
              r.out);
    EXPECT_EQ(c.copier_runs, copier_runs());
    EXPECT_EQ(c.err, r.err);
    if (r.status == 0) {
      EXPECT_EQ("", copy_errors(c.store));
    }
  }
}

TEST_F(Faults, ItemsAtAndOnePastEveryCapacity) {
  const std::vector<Drawing> store = {
      {"GRP1", "USER01", "P-1", 2026, 3, 10, "USER01", true},
      {"GRP1", "USER01", "P-2", 2026, 3, 11, "ABCDEF", false}};
  make_store(store);
  make_dir("e:");
  const std::string path124 = std::string(120, 'R') + ".TXT";
  const std::string name79 = std::string(75, 'N') + ".PRM";
  const std::string name80 = std::string(76, 'O') + ".PRM";
  // A line of 79 bytes (the longest), and one of 80.
  write_bytes(name79, "M=" + std::string(73, 'Q') + ".TXT\r\nOPT=1\r\n");
  write_bytes(name80, "M=" + std::string(74, 'Q') + ".TXT\r\nOPT=1\r\n");
  write_bytes("LINE80.PRM", "M=" + std::string(74, 'Q') + ".TXT\r\n");
  const std::vector<std::string> base = {"FROM=A:GRP1,USER01", "TO=B:GRP1,USER01",
                                         "FD=2026-01-01", "TD=2026-06-30",
                                         "USER=ABCDEF"};
  struct Case {
    std::vector<std::string> items;
    bool accepted;
  } const cases[] = {
      {base, true},  // FROM 18, TO 16 and USER 6 bytes, all at capacity
      {with(base, {"FROM=A:GRP1,USER012"}), false},
      {with(base, {"TO=B:GRP1,USER012"}), false},
      {with(base, {"TO=B:GRPXX,U1"}), false},
      {with(base, {"ID=USERID,PASSW"}), true},
      {with(base, {"ID=USERID,PASSWD"}), false},
      {with(base, {"MSG=" + path124}), true},
      {with(base, {"MSG=" + path124 + "X"}), false},
      {with(base, {"USER=ABCDEFG"}), false},
      {with(base, {"P=" + name79}), true},
      {with(base, {"P=" + name80}), false},
      {with(base, {"P=LINE80.PRM"}), false},
      // Sixteen items, each field at its capacity, the parameter file's
      // line too.
      {with(base, {"P=" + name79, "ID=USERID,PASSW", "MSG=" + path124,
                   "BY=GUD", "OPT=3", "DM=#", "WORK=E", "STATUS=2", "B=GUD",
                   "S=1", "UR=ABCDEF"}),
       true},
      {with(base, {"P=" + name79, "ID=USERID,PASSW", "MSG=" + path124,
                   "BY=GUD", "OPT=3", "DM=#", "WORK=E", "STATUS=2", "B=GUD",
                   "S=1", "UR=ABCDEF", "OP=1"}),
       false},  // seventeen
  };
  const std::string usage = fixture("usage.cp932");
  for (const Case& c : cases) {
    std::string what;
    for (const std::string& item : c.items) what += item + " ";
    SCOPED_TRACE(what);
    remove_all("b:");
    make_dir("b:");
    remove_all(log_);
    Captured r = run(c.items);
    EXPECT_FALSE(r.signalled);
    if (c.accepted) {
      EXPECT_EQ(0, r.status);
      EXPECT_EQ(fixture("banner.cp932") + kNormalEnd, r.out);
      EXPECT_EQ("", copy_errors(store));
    } else {
      EXPECT_EQ(100, r.status);
      EXPECT_EQ(usage, r.out);
      EXPECT_EQ(0, copier_runs());
      EXPECT_FALSE(file_exists("$vadozaz.tmp"));
    }
  }
  EXPECT_TRUE(file_exists(path124));
}

TEST_F(Faults, TemporaryFilesAreOwnerOnlyAndGoneAfterSuccess) {
  const std::vector<Drawing> store = standard_store();
  make_store(store);
  make_dir("e:");
  // With no umask at all, only the program's own choice of mode protects
  // the request files, which carry the ID password.
  mode_t old_umask = umask(0);
  // An old request file that others could read is narrowed, not kept.
  write_bytes("e:/$pxr0001.prm", "old\r\n");
  chmod("e:/$pxr0001.prm", 0644);
  Captured kept = run(with(kStandardItems, {"ID=USERID,PASSW", "WORK=E",
                                            "MSG=REPORT.TXT", "STATUS=0"}));
  umask(old_umask);
  ASSERT_EQ(0, kept.status);
  EXPECT_EQ("", copy_errors(store));
  for (const char* name : {"$pxr0000.prm", "$pxr0001.prm", "$pxr0002.prm",
                           "$pxr0003.prm"}) {
    struct stat st;
    std::string path = std::string("e:/") + name;
    ASSERT_EQ(0, stat(path.c_str(), &st)) << name;
    EXPECT_EQ(0600u, st.st_mode & 0777) << name;
  }

  // Any nonzero STATUS cleans up: nothing of the run's is left on the work
  // drive nor on the current drive.
  for (const char* status : {"STATUS=1", "S=2", "S=-1"}) {
    SCOPED_TRACE(status);
    remove_all("e:");
    remove_all("b:");
    make_dir("e:");
    make_dir("b:");
    Captured r = run(with(kStandardItems, {"ID=USERID,PASSW", "WORK=E",
                                           "MSG=REPORT.TXT", status}));
    ASSERT_EQ(0, r.status);
    EXPECT_EQ("", copy_errors(store));
    // (The lock file is kept, and holds nothing.)
    EXPECT_EQ(std::vector<std::string>{"$brellax.lck"}, dollar_files("e:"));
    EXPECT_EQ("", read_bytes("e:/$brellax.lck"));
    EXPECT_EQ(std::vector<std::string>{}, dollar_files("."));
  }
}

// Every cause that leaves a selected drawing uncopied, with the stand-in
// companions over a real store: what a batch file sees (the status, one
// line on the standard error naming the cause), and which drawings were
// and were not copied. A run that cannot copy some drawing copies all the
// others it can, then fails.
TEST_F(Faults, EveryCauseOfAnUncopiedDrawingFailsTheRunAndSaysWhy) {
  const std::vector<Drawing> store = standard_store();
  auto none = [](const Drawing&) { return false; };
  auto all = [](const Drawing&) { return true; };
  // Where a drawing goes under BY=UD and BY=GD with TO=B:BACK,USER01.
  auto to_back = [](const Drawing& d) { return "b:/BACK/USER01/" + d.name; };
  auto to_back_user = [](const Drawing& d) {
    return "b:/BACK/" + d.user + "/" + d.name;
  };
  auto extra = [](const char* dir, const char* name, int year, int month,
                  const char* updater = "USER01") {
    add_drawing(std::string("a:/") + dir, name,
                std::string("extra ") + name + " of " + dir + "\n",
                noon(year, month, 3), updater);
  };
  // The items of names typed in UTF-8 reach the program so (LC_ALL below).
  const std::string jp_group = "設計", jp_user = "鈴木";
  struct Case {
    const char* what;
    const char* from;              // the FROM item of the run
    std::function<void()> prepare;  // after the store is made
    bool other_user;               // run as uid 65534 (modes count)
    bool full_destination;         // b: is a small file system, filled
    int status;
    std::string err;               // a line of the standard error ("": none)
    std::function<bool(const Drawing&)> copied;  // of the selected ones
    std::vector<std::string> not_there;  // files on b: that must not be
    bool report_made = true;       // false: the run ended before it
    std::vector<std::string> more = {};  // items after the usual ones
    // Where a drawing of the store goes (nullptr: its own group and user).
    std::function<std::string(const Drawing&)> dest = nullptr;
    std::vector<std::string> there = {};  // files on b: that must be
    const char* report = "REPORT.TXT";
    bool interrupted = false;      // ends by the signal it was sent
  } const cases[] = {
      {"destination drive missing", "FROM=A:*,*", [] { remove_all("b:"); },
       false, false, 255,
       "brellax: DOZAZED.EXE ended with status 1: request \\$pxr0000.prm, "
       "group A:GRP1,USER01, drawings P1-0001 to P1-0025",
       none, {}},
      {"destination not writable", "FROM=A:*,*", [] { chmod("b:", 0755); },
       true, false, 255,
       "brellax: DOZAZED.EXE ended with status 1: request \\$pxr0000.prm, "
       "group A:GRP1,USER01, drawings P1-0001 to P1-0025",
       none, {}},
      {"destination disk full", "FROM=A:*,*", [] {}, false, true, 255,
       "brellax: DOZAZED.EXE ended with status 1: request \\$pxr0000.prm, "
       "group A:GRP1,USER01, drawings P1-0001 to P1-0025",
       none, {}},
      {"source drive missing", "FROM=Q:*,*", [] {}, false, false, 255,
       "brellax: VADOZAZ.EXE ended with status 3", none, {}},
      {"source group missing", "FROM=A:NONE,*", [] {}, false, false, 255,
       "brellax: VADOZAZ.EXE ended with status 3", none, {}},
      {"source user missing", "FROM=A:GRP1,NOBODY", [] {}, false, false, 255,
       "brellax: VADOZAZ.EXE ended with status 3", none, {}},
      // 22 bytes: the list has no room for the name; the rest is copied.
      {"a drawing the lister cannot list", "FROM=A:*,*",
       [] {
         add_drawing("a:/GRP1/USER01", "NAME-OF-22-BYTES-LONG!", "x\n",
                     noon(2026, 3, 10), "USER01");
       },
       false, false, 255, "brellax: VADOZAZ.EXE ended with status 3", all,
       {"b:/GRP1/USER01/NAME-OF-22-BYTES-LONG!"}},
      {"a folder the lister cannot read", "FROM=A:*,*",
       [] {
         chmod("a:/GRP2/KATO", 0);
         chmod("b:", 0777);
       },
       true, false, 255, "brellax: VADOZAZ.EXE ended with status 3",
       [](const Drawing& d) { return d.group != "GRP2"; }, {}},
      // Readable but not searchable: every drawing's look fails (EACCES),
      // and each is left out and said, not taken for "not a file".
      {"a folder whose drawings cannot be looked at", "FROM=A:*,*",
       [] {
         chmod("a:/GRP2/KATO", 0644);
         chmod("b:", 0777);
       },
       true, false, 255, "brellax: VADOZAZ.EXE ended with status 3",
       [](const Drawing& d) { return d.group != "GRP2"; }, {}},
      // The list has blank updaters there (USER=GUEST cannot leave
      // SHAFT-22 out) and says it is incomplete; the copier cannot read
      // that index either and copies nothing of the folder.
      {"an index the lister cannot read", "FROM=A:*,*",
       [] {
         chmod("a:/GRP1/USER02/$INDEX.TXT", 0);
         chmod("b:", 0777);
       },
       true, false, 255, "brellax: VADOZAZ.EXE ended with status 3",
       [](const Drawing& d) { return d.user != "USER02"; },
       {"b:/GRP1/USER02/SHAFT-22"}},
      // Three batches: 25 and 5 of GRP1/USER01, 1 of GRP1/USER02.
      {"copier fails at the second of three batches", "FROM=A:GRP1,*",
       [this] {
         fake("DOZAZED.EXE",
              "case \"$1\" in *0001.prm) exit 1;; esac\nexec \"$REAL\" \"$@\"\n");
       },
       false, false, 255,
       "brellax: DOZAZED.EXE ended with status 1: request \\$pxr0001.prm, "
       "group A:GRP1,USER01, drawings P1-0026 to P1-0030",
       [](const Drawing& d) {
         return d.group == "GRP1" && (d.user != "USER01" || d.name < "P1-0026");
       },
       {}},
      {"lister fails after writing a whole list", "FROM=A:*,*",
       [this] { fake("VADOZAZ.EXE", "\"$REAL\" \"$@\"\nexit 1\n"); }, false,
       false, 255, "brellax: VADOZAZ.EXE ended with status 1", all, {}},
      {"a list of one line of error text", "FROM=A:*,*",
       [this] {
         fake("VADOZAZ.EXE", "echo 'disk error' > '$vadozaz.tmp'\n");
       },
       false, false, 255,
       "brellax: the list file ./$vadozaz.tmp is cut short in its header lines",
       none, {}, false},
      // Both are requested as GEAR@BOX@A1@@@@@@: the copier, seeing both in
      // the folder, copies neither, and brellax does not send the second.
      {"two drawings that become one request name", "FROM=A:*,*",
       [extra] { extra("GRP1/USER02", "GEAR@BOX@A1", 2026, 4); }, false,
       false, 255,
       "brellax: group A:GRP1,USER02: drawing \"GEAR@BOX@A1\" is requested as "
       "GEAR@BOX@A1@@@@@@, which the copier also reads as \"GEAR BOX A1\" of "
       "the same folder, and is not copied",
       [](const Drawing& d) { return d.name != "GEAR BOX A1"; },
       {"b:/GRP1/USER02/GEAR@BOX@A1"}},
      // An empty location is no failure, but it is said.
      {"a location that holds no drawing", "FROM=A:GRP3,EMPTY",
       [] { make_dir("a:/GRP3/EMPTY"); }, false, false, 0,
       "brellax: the list names no drawing (FROM=A:GRP3,EMPTY)", none, {}},
      // Two groups sent to one place: the second P1-0001 would overwrite
      // the first, both reported copied.
      {"two groups' drawings of one name sent to one place (BY=UD)",
       "FROM=A:*,*", [extra] { extra("GRP2/KATO", "P1-0001", 2026, 3); },
       false, false, 255,
       "brellax: group A:GRP2,KATO: drawing \"P1-0001\" would reach "
       "B:BACK,USER01 under the request name P1-0001@@@@@@@@@@ of a drawing "
       "of an earlier group, and is not copied",
       all, {}, true, {"BY=UD"}, to_back},
      // The same under BY=GD, the names differing in case only.
      {"two groups' drawings of one name but for case (BY=GD)", "FROM=A:*,*",
       [extra] { extra("GRP2/USER01", "p1-0002", 2026, 3); }, false, false,
       255,
       "brellax: group A:GRP2,USER01: drawing \"p1-0002\" would reach "
       "B:BACK,USER01 under the request name p1-0002@@@@@@@@@@ of a drawing "
       "of an earlier group, and is not copied",
       all, {"b:/BACK/USER01/p1-0002"}, true, {"BY=GD"}, to_back_user},
      // DW=ABC@ would be taken as ABC and copy the old drawing in its place.
      {"a name ending in the DM character", "FROM=A:*,*",
       [extra] {
         extra("GRP1/USER02", "ABC", 2025, 1);
         extra("GRP1/USER02", "ABC@", 2026, 4);
       },
       false, false, 255,
       "brellax: group A:GRP1,USER02: drawing \"ABC@\" ends in the DM= "
       "character @, which the copier takes as padding, and is not copied; "
       "choose a DM= character no drawing name holds",
       all, {"b:/GRP1/USER02/ABC", "b:/GRP1/USER02/ABC@"}},
      // A@B would be copied as the old A B, listed before it.
      {"a name holding the DM character, an old name reading the same",
       "FROM=A:*,*",
       [extra] {
         extra("GRP1/USER02", "A B", 2025, 1);
         extra("GRP1/USER02", "A@B", 2026, 4);
       },
       false, false, 255,
       "brellax: group A:GRP1,USER02: drawing \"A@B\" is requested as "
       "A@B@@@@@@@@@@@@@@, which the copier also reads as \"A B\" of the same "
       "folder, and is not copied",
       all, {"b:/GRP1/USER02/A B", "b:/GRP1/USER02/A@B"}},
      // Listed after A@B, a b is unknown to brellax when it sends A@B: the
      // copier sees both in the folder and copies neither.
      {"the same, the old name listed after it", "FROM=A:*,*",
       [extra] {
         extra("GRP1/USER02", "a b", 2025, 1);
         extra("GRP1/USER02", "A@B", 2026, 4);
       },
       false, false, 255,
       "DOZAZED: A@B@@@@@@@@@@@@@@ names both a b and A@B of F=A:GRP1,USER02: "
       "neither is copied (choose a DM= character no drawing name holds)",
       all, {"b:/GRP1/USER02/a b", "b:/GRP1/USER02/A@B"}},
      // 設計 and 鈴木 hold second bytes that look like letters (8C 76 'v');
      // upper-cased byte by byte they named 設祁, which no store holds, and
      // USER=田中 left nothing out.
      {"Japanese group, user, updater and report names", "FROM=A:設計,鈴木",
       [extra] {
         extra("設計/鈴木", "Z-1", 2026, 3, "鈴木");
         extra("設計/鈴木", "Z-2", 2026, 3, "田中");
       },
       false, false, 0, "", none, {"b:/設計/USER01/Z-2"}, true,
       {"TO=B:設計,USER01", "BY=UD", "USER=田中", "MSG=電気.TXT"}, nullptr,
       {"b:/設計/USER01/Z-1"}, "電気.TXT"},
      // The lister lists users of up to 7 bytes; TO=B:GRP1,AUSER01 does
      // not fit. That group is left out, every other one copied.
      {"a group whose destination does not fit its field", "FROM=A:*,*",
       [extra] { extra("GRP1/AUSER01", "Z-1", 2026, 3); }, false, false, 255,
       "brellax: group A:GRP1,AUSER01: the destination item TO=B:GRP1,AUSER01 "
       "would be 17 characters, longer than its 16: its 1 selected drawing is "
       "not copied",
       all, {"b:/GRP1/AUSER01/Z-1"}},
      // Ctrl-C (here SIGTERM to brellax) in the second batch: the report
      // shows the first batch and ends with the failure line.
      {"interrupted in the second batch", "FROM=A:*,*",
       [this] {
         fake("DOZAZED.EXE",
              "case \"$1\" in *0001.prm) kill -TERM $PPID; sleep 5; exit 1;; "
              "esac\nexec \"$REAL\" \"$@\"\n");
       },
       false, false, -1,  // ended by SIGTERM, as a shell sees 143
       "brellax: interrupted (signal 15): the run did not finish",
       [](const Drawing& d) { return d.user == "USER01" && d.name < "P1-0026"; },
       {}, true, {}, nullptr, {}, "REPORT.TXT", true},
      // A killed run's request, holding its password, is not left behind
      // by a run with fewer batches.
      {"a request file left by a killed run", "FROM=A:*,*",
       [] {
         write_bytes("$pxr0007.prm",
                     "F=A:GRP1,USER01\r\nTO=B:GRP1,USER01\r\nOP=1\r\n"
                     "ID=USERID,OLDPW\r\nDM=@\r\nDW=P1-0001\r\n");
       },
       false, false, 0, "", all, {}},
      // Read as typed before: 2026-06-30, the 99 ignored, now said.
      {"a date read otherwise than typed", "FROM=A:*,*", [] {}, false, false,
       0, "brellax: TD=26-06-3099: read as 2026-06-30; \"99\" ignored", all,
       {}, true, {"TD=26-06-3099"}},
      // Every request would have failed in the copier.
      {"a TO item with wildcards under BY=UD", "FROM=A:*,*", [] {}, false,
       false, 100,
       "brellax: TO=B:*,*: no destination under BY=UD: it lacks a group and a "
       "user without a wildcard",
       none, {}, false, {"TO=B:*,*", "BY=UD"}},
      {"a TO item without a colon", "FROM=A:*,*", [] {}, false, false, 100,
       "brellax: T=B: no destination under BY=GUD: it lacks a drive letter "
       "and a colon",
       none, {}, false, {"T=B"}},
  };
  // Names typed in UTF-8 are converted to code page 932 under a UTF-8
  // locale, whatever the machine's.
  ScopedEnv locale("LC_ALL", "C.UTF-8");
  const std::string closing =
      cp932_dos("\n処 理 を 終 了 し ま し た （ リタ－ンコ－ド :   -1 ）\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    empty_drives();
    make_store(store);
    // (The lock file too: the cases run as two users, and each keeps its
    // own.)
    for (const char* old : {"$vadozaz.tmp", "REPORT.TXT", "$brellax.lck"})
      remove_all(old);
    remove_all(c.report);
    std::unique_ptr<SmallDisk> disk;
    if (c.full_destination) {
      remove_all("b:");
      disk.reset(new SmallDisk("b:"));
      if (!disk->mounted()) {
        std::printf("case skipped (%s): cannot mount a small file system\n",
                    c.what);
        continue;
      }
      disk->fill();
    }
    const std::string why_not = c.other_user ? why_no_run_as_other_user() : "";
    if (!why_not.empty()) {
      std::printf("case skipped (%s): %s\n", c.what, why_not.c_str());
      continue;
    }
    c.prepare();
    std::vector<std::string> items = {c.from,          "TO=B:BACK,USER01",
                                      "BY=GUD",        "FD=2026-01-01",
                                      "TD=2026-06-30", "USER=GUEST",
                                      "MSG=REPORT.TXT"};
    items.insert(items.end(), c.more.begin(), c.more.end());
    Captured r = c.other_user ? run_as_other_user(items) : run(items);
    chmod("a:/GRP2/KATO", 0755);
    use_standin("VADOZAZ.EXE");
    use_standin("DOZAZED.EXE");
    EXPECT_EQ(c.interrupted, r.signalled);
    EXPECT_EQ(c.status, r.status);
    if (c.status == 100) {
      EXPECT_EQ(fixture("usage.cp932"), r.out);
    } else {
      EXPECT_EQ(fixture("banner.cp932") +
                    (c.interrupted ? "" : c.status == 0 ? kNormalEnd : kFailureEnd),
                r.out);
    }
    if (c.err.empty()) {
      EXPECT_EQ("", r.err);
    } else {
      EXPECT_NE(std::string::npos, r.err.find(c.err + "\n")) << r.err;
    }
    // Each selected drawing is at its place with its own bytes, or not
    // there at all.
    for (const Drawing& d : store) {
      if (!d.selected) continue;
      std::string path =
          c.dest ? c.dest(d) : "b:/" + d.group + "/" + d.user + "/" + d.name;
      EXPECT_EQ(c.copied(d), file_exists(path)) << path;
      if (c.copied(d) && file_exists(path)) {
        EXPECT_EQ(content_of(d), read_bytes(path)) << path;
      }
    }
    for (const std::string& path : c.there) {
      EXPECT_TRUE(file_exists(path)) << path;
    }
    for (const std::string& path : c.not_there) {
      EXPECT_FALSE(file_exists(path)) << path;
    }
    // No request file, nor its password, is left in the work root.
    for (const std::string& name : dollar_files(".")) {
      EXPECT_EQ(std::string::npos, name.find("$pxr")) << name;
    }
    // A failed run closes its report with -1 and keeps its list; an
    // interrupted one too, after the extracts of the batches it finished.
    EXPECT_EQ(c.report_made, file_exists(c.report));
    if (c.status != 0 && c.report_made) {
      std::string report = read_bytes(c.report);
      EXPECT_EQ(closing, report.substr(report.size() - std::min(report.size(),
                                                                closing.size())));
      if (c.interrupted) {
        EXPECT_NE(std::string::npos, report.find("P1-0025"));
        EXPECT_EQ(std::string::npos, report.find("P1-0026"));
      }
    }
    if (c.status != 0 && c.status != 100) {
      EXPECT_TRUE(file_exists("$vadozaz.tmp"));
    }
  }
}

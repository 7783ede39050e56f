// Code page 932 inside, UTF-8 at the host's edges: whole backups over a
// store whose names are Japanese in UTF-8, as a Linux file system holds
// them. The store and the runs are the shared table
// tests/fixtures/text_model_cases.txt, which the Wine suite runs too; the
// expected bytes are iconv's.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fcntl.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>

#include "tests/support/child_env.h"
#include "tests/support/drawing_store_builder.h"
#include "tests/support/iconv_text.h"
#include "tests/support/run_capture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/terminal.h"
#include "tests/support/text_lines.h"

namespace fs = std::filesystem;

namespace {

using Record = std::vector<std::string>;

std::vector<Record> read_table() {
  std::istringstream in(read_bytes(std::string(BRELLAX_SOURCE_DIR) +
                                   "/tests/fixtures/text_model_cases.txt"));
  std::vector<Record> records;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    Record r;
    std::istringstream fields(line);
    for (std::string f; std::getline(fields, f, '\t');) r.push_back(f);
    records.push_back(r);
  }
  return records;
}

// The kind of a record for this build ("status", "copied/posix"), or ""
// for a record of the Windows build alone.
std::string kind_here(const std::string& kind) {
  size_t slash = kind.find('/');
  if (slash == std::string::npos) return kind;
  return kind.compare(slash + 1, std::string::npos, "posix") == 0
             ? kind.substr(0, slash)
             : "";
}

// A time of the table, "1773111600" or "1773111600.1234567", as seconds
// and nanoseconds.
struct Time {
  int64_t seconds = 0, nanoseconds = 0;
  bool operator<(const Time& o) const {
    return seconds != o.seconds ? seconds < o.seconds
                                : nanoseconds < o.nanoseconds;
  }
};
Time time_of(const std::string& text) {
  Time t;
  size_t dot = text.find('.');
  t.seconds = std::stoll(text.substr(0, dot));
  if (dot != std::string::npos) {
    std::string digits = text.substr(dot + 1);
    digits.resize(9, '0');
    t.nanoseconds = std::stoll(digits);
  }
  return t;
}

// A fixture as the program writes files: code page 932, CR LF.
std::string dos_text(const std::string& fixture_name) {
  return crlf_text(fixture((fixture_name + ".cp932").c_str()));
}

Time mtime_of(const std::string& path) {
  struct stat st;
  Time t;
  t.seconds = -1;
  if (stat(path.c_str(), &st) == 0) {
    t.seconds = st.st_mtim.tv_sec;
    t.nanoseconds = st.st_mtim.tv_nsec;
  }
  return t;
}

void make_store(const std::vector<Record>& table) {
  make_dir("a:");
  make_dir("b:");
  for (const Record& r : table) {
    if (r[0] != "drawing") continue;
    ASSERT_EQ(6u, r.size());
    std::string dir = "a:/" + r[1] + "/" + r[2];
    Time t = time_of(r[4]);
    add_drawing(dir, r[3], "drawing\n", static_cast<time_t>(t.seconds),
                r[5] == "-" ? "" : r[5]);
    struct timespec times[2] = {{t.seconds, t.nanoseconds},
                                {t.seconds, t.nanoseconds}};
    ASSERT_EQ(0, utimensat(AT_FDCWD, (dir + "/" + r[3]).c_str(), times, 0));
  }
  for (const Record& r : table) {
    if (r[0] != "index") continue;
    std::string dir = "a:/" + r[1] + "/" + r[2];
    ASSERT_EQ(0, std::rename((dir + "/$INDEX.TXT").c_str(),
                             (dir + "/" + r[3]).c_str()));
  }
}

// The working directory cannot be written meanwhile, even by root (which
// no mode bit stops): immutable where the file system allows it.
class Unwritable {
 public:
  Unwritable() {
    for (const char* chattr : {"/usr/bin/chattr", "/bin/chattr"})
      if (immutable_.empty() && file_exists(chattr) &&
          run_captured(chattr, {"chattr", "+i", "."}).status == 0)
        immutable_ = chattr;
    if (immutable_.empty()) chmod(".", 0555);
    FILE* probe = std::fopen("probe", "w");
    works_ = probe == nullptr;
    if (probe != nullptr) {
      std::fclose(probe);
      std::remove("probe");
    }
  }
  ~Unwritable() {
    if (!immutable_.empty()) run_captured(immutable_, {"chattr", "-i", "."});
    chmod(".", 0755);
  }
  bool works() const { return works_; }

 private:
  std::string immutable_;
  bool works_ = false;
};

// Whether TZ unset means UTC here, as the table's "-" rows assume.
bool machine_zone_is_utc() {
  ScopedEnv tz("TZ", nullptr);
  tzset();
  time_t t = 1772323199;
  struct tm local;
  localtime_r(&t, &local);
  return local.tm_gmtoff == 0;
}

void run_case(const std::string& id, const std::vector<Record>& table) {
  TempDir tmp;
  make_store(table);
  const Record* run = nullptr;
  for (const Record& r : table) {
    if (r.size() < 2 || r[1] != id) continue;
    if (r[0] == "case") run = &r;
    if (r[0] == "file") {
      std::string text;
      for (size_t i = 3; i < r.size(); ++i) text += r[i] + "\r\n";
      write_bytes(r[2], cp932_of(text));
    }
  }
  ASSERT_NE(nullptr, run);
  ASSERT_GE(run->size(), 6u);
  std::vector<std::string> argv = {"brellax"};
  for (size_t i = 5; i < run->size(); ++i)
    argv.push_back((*run)[4] == "cp932" ? cp932_of((*run)[i]) : (*run)[i]);
  std::string bin = fs::path(built_program("VADOZAZ.EXE")).parent_path();
  ChildEnv env(bin);
  ScopedEnv locale("LC_ALL", (*run)[2].c_str());
  ScopedEnv tz("TZ", (*run)[3] == "-" ? nullptr : (*run)[3].c_str());
  bool unwritable = false;
  for (const Record& r : table)
    if (r[0] == "unwritable" && r[1] == id) unwritable = true;
  Captured c;
  {
    std::unique_ptr<Unwritable> root;
    if (unwritable) {
      root.reset(new Unwritable);
      if (!root->works()) {
        std::printf("skipped %s: the work root stays writable here\n",
                    id.c_str());
        return;
      }
    }
    c = run_captured(built_program("brellax"), argv);
  }

  for (const Record& r : table) {
    if (r.size() < 3 || r[1] != id) continue;
    const std::string kind = kind_here(r[0]);
    if (kind == "status") {
      EXPECT_EQ(std::stoi(r[2]), c.status) << c.err;
    } else if (kind == "copied") {
      std::string dir = "b:/" + r[2] + "/" + r[3];
      std::set<std::string> want(r.begin() + 4, r.end()), got;
      std::error_code ec;
      for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.path().filename().string()[0] != '$')
          got.insert(e.path().filename().string());
      EXPECT_EQ(want, got) << dir;
      // Each copy keeps the time of a source drawing of its name, to the
      // nanosecond.
      for (const std::string& name : want) {
        std::set<Time> times;
        for (const Record& d : table)
          if (d[0] == "drawing" && d[3] == name) times.insert(time_of(d[4]));
        EXPECT_EQ(1u, times.count(mtime_of(dir + "/" + name))) << name;
      }
    } else if (kind == "updater") {
      ASSERT_EQ(6u, r.size());
      std::string index = read_bytes("b:/" + r[2] + "/" + r[3] + "/$INDEX.TXT");
      std::string line = cp932_of(r[4] + "\t" + r[5] + "\tCHK01\r\n");
      EXPECT_TRUE(("\n" + index).find("\n" + line) != std::string::npos)
          << index;
    } else if (kind == "says") {
      EXPECT_TRUE(c.err.find(r[2]) != std::string::npos) << c.err;
    } else if (kind == "never") {
      EXPECT_TRUE(c.err.find(r[2]) == std::string::npos) << c.err;
    } else if (kind == "bytes") {
      EXPECT_EQ(dos_text(r[3]), read_bytes(r[2])) << r[2];
    } else if (kind == "list") {
      std::vector<std::string> lines = crlf_lines(read_bytes("$vadozaz.tmp"));
      std::string tail;
      for (size_t i = 11; i < lines.size(); ++i) tail += lines[i] + "\r\n";
      EXPECT_EQ(dos_text(r[2]), tail);
    }
  }
}

}  // namespace

TEST(TextModel, SharedTableOfRuns) {
  std::vector<Record> table = read_table();
  bool utc = machine_zone_is_utc();
  int cases = 0;
  for (const Record& r : table) {
    if (r[0] != "case") continue;
    ++cases;
    if (r[3] == "-" && !utc) {
      std::printf("skipped %s: TZ unset is not UTC on this machine\n",
                  r[1].c_str());
      continue;
    }
    SCOPED_TRACE("case " + r[1]);
    run_case(r[1], table);
  }
  EXPECT_GE(cases, 5);
}

// The usage text as an operator's UTF-8 terminal shows it, and as a batch
// file's redirection keeps it. A real terminal comes from script(1).
TEST(TextModel, UsageTextOnATerminalAndThroughAPipe) {
  const std::string why_not = why_no_terminal();
  if (!why_not.empty()) {
    std::printf("skipped: %s\n", why_not.c_str());
    GTEST_SKIP() << why_not;
  }
  TempDir tmp;
  ChildEnv env;
  const std::string utf8 = read_bytes(std::string(BRELLAX_SOURCE_DIR) +
                                      "/tests/fixtures/usage.utf8");
  const std::string cp932 = fixture("usage.cp932");
  const std::string euc = eucjp_of(utf8);
  ASSERT_FALSE(utf8.empty());
  struct Case {
    const char* locale;
    bool terminal;
    const std::string& want;
  } const cases[] = {
      {"C.UTF-8", true, utf8},
      // A UTF-8 locale that is named but not installed still names the
      // terminal's encoding.
      {"xx_XX.UTF-8", true, utf8},
      {"xx_XX.utf8", true, utf8},
      {"C", true, cp932},  // no UTF-8 locale: the bytes as they are
      {"C.UTF-8", false, cp932},
      // An EUC-JP terminal reads EUC-JP; a pipe keeps the bytes.
      {"xx_XX.eucJP", true, euc},
      {"xx_XX.eucJP", false, cp932},
  };
  for (const Case& c : cases) {
    std::string out;
    if (c.terminal) {
      // The terminal turns each line end into CR LF; the standard error
      // (why the run was refused) would share it. The locale is the
      // program's alone: script's shell would complain of one not installed.
      std::string command = std::string("/usr/bin/env LC_ALL=") + c.locale + " '" +
                            built_program("brellax") + "' 2>/dev/null";
      Captured r = run_captured("/usr/bin/script",
                                {"script", "-qec", command, "/dev/null"});
      for (char ch : r.out)
        if (ch != '\r') out += ch;
    } else {
      ScopedEnv locale("LC_ALL", c.locale);
      out = run_captured(built_program("brellax"), {"brellax"}).out;
    }
    EXPECT_EQ(c.want, out) << c.locale << (c.terminal ? " terminal" : " pipe");
  }
}

namespace {

// The bytes as a line shows them under the C locale: \xNN past ASCII.
std::string escaped(const std::string& bytes) {
  std::string out;
  char hex[8];
  for (unsigned char c : bytes) {
    std::snprintf(hex, sizeof hex, "\\x%02X", c);
    out += c < 0x80 ? std::string(1, static_cast<char>(c)) : hex;
  }
  return out;
}

// The line of the standard error that begins with the program's prefix
// and holds the text.
}  // namespace

// One run in which each program names ソケット: the lister a group folder
// it cannot list (a host path), the copier and brellax a drawing of the
// list that could not be copied (code page 932). Under a UTF-8, EUC-JP or
// Shift-JIS locale each line shows the name in that encoding; under C each
// shows the bytes it quoted, escaped.
TEST(TextModel, NamesOnTheStandardErrorInTheLocalesEncoding) {
  TempDir tmp;
  const std::string name = "ソケット";
  add_drawing("a:/G1/U1", name, "drawing\n",
              static_cast<time_t>(local_noon(2026, 3, 10)), "");
  add_drawing("a:/" + name + "/U1", "X", "drawing\n",
              static_cast<time_t>(local_noon(2026, 3, 10)), "");
  write_bytes("b:", "not a drive\n");  // no destination can be made
  std::string bin = fs::path(built_program("VADOZAZ.EXE")).parent_path();
  ScopedEnv path("PATH", (bin + ":/usr/bin:/bin").c_str());
  const std::string utf8_bytes = escaped(name);
  const std::string cp932_bytes = escaped(cp932_of(name));
  struct Case {
    const char* locale;
    std::string lister, copier, brellax;
  } const cases[] = {
      {"C.UTF-8", name, name, name},
      // Named, not installed: the name still says what the terminal reads.
      {"xx_XX.eucJP", eucjp_of(name), eucjp_of(name), eucjp_of(name)},
      {"xx_XX.SJIS", cp932_of(name), cp932_of(name), cp932_of(name)},
      {"C", utf8_bytes, cp932_bytes, cp932_bytes},
  };
  for (const Case& c : cases) {
    ScopedEnv locale("LC_ALL", c.locale);
    Captured r = run_captured(built_program("brellax"),
                              {"brellax", "FROM=A:*,*", "TO=B:G1,U1",
                               "FD=2026-01-01", "TD=2026-12-31"});
    EXPECT_EQ(255, r.status) << c.locale;
    EXPECT_TRUE(has_line(r.err, "VADOZAZ: ", "left out: a:/" + c.lister))
        << c.locale << "\n" << r.err;
    EXPECT_TRUE(has_line(r.err, "DOZAZED: ", ": " + c.copier + ": "))
        << c.locale << "\n" << r.err;
    EXPECT_TRUE(has_line(r.err, "brellax: ", "drawing " + c.brellax))
        << c.locale << "\n" << r.err;
    if (c.lister != utf8_bytes) {
      EXPECT_EQ(std::string::npos, r.err.find("\\x")) << r.err;
    }
  }
}

// Arguments arrive in the user's encoding and are read in code page 932;
// bytes not in it are taken as Shift-JIS already, and a character code
// page 932 lacks refuses the run. A dry run names drawings in the user's
// encoding. (An EUC-JP locale named but not installed still names it.)
TEST(TextModel, ArgumentsAndADryRunInTheLocalesEncoding) {
  TempDir tmp;
  const std::string name = "ソケット";
  add_drawing("a:/G1/U1", name, "drawing\n",
              static_cast<time_t>(local_noon(2026, 3, 10)), "");
  std::string bin = fs::path(built_program("VADOZAZ.EXE")).parent_path();
  ChildEnv env(bin);
  const std::string tanaka = "田中";
  // 丂 is in JIS X 0212, which EUC-JP has and code page 932 lacks.
  const std::string jisx0212 = eucjp_of("丂");
  struct Case {
    const char* locale;
    std::string item;  // an unknown item: the line quotes what was read
    std::string line;  // "" : the run is refused for the argument
    std::string dry_run;
  } const cases[] = {
      {"C.UTF-8", tanaka, tanaka, name},
      {"xx_XX.eucJP", eucjp_of(tanaka), eucjp_of(tanaka), eucjp_of(name)},
      {"xx_XX.eucJP", cp932_of(tanaka), eucjp_of(tanaka), eucjp_of(name)},
      {"xx_XX.SJIS", cp932_of(tanaka), cp932_of(tanaka), cp932_of(name)},
      {"xx_XX.eucJP", jisx0212, "", eucjp_of(name)},
      {"C", eucjp_of(tanaka), escaped(eucjp_of(tanaka)), name},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " " + escaped(c.item));
    ScopedEnv locale("LC_ALL", c.locale);
    Captured r = run_captured(built_program("brellax"),
                              {"brellax", "XYZ=" + c.item});
    EXPECT_EQ(100, r.status);
    EXPECT_TRUE(has_line(r.err, "brellax: ",
                         c.line.empty()
                             ? "argument 1 has a character that code page "
                               "932 lacks: refused"
                             : "XYZ=" + c.line + ": unknown item"))
        << r.err;
    Captured dry = run_captured(
        built_program("brellax"),
        {"brellax", "-n", "F=A:G1,U1", "T=B:G1,U1", "FD=2026-01-01"});
    EXPECT_EQ(0, dry.status) << dry.err;
    EXPECT_NE(std::string::npos, dry.out.find("\t" + c.dry_run + "\t"))
        << escaped(dry.out);
  }
}

// Runs that share a place: two runs on one work root, another user who can
// write the work root, a run interrupted halfway. The real utility runs as
// a process with the stand-in companions; what a batch file sees (the exit
// status, the standard error) and what is left on the drives are checked.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#if defined(__linux__)
#include <sys/xattr.h>
#endif
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/program.h"
#include "tests/support/child_env.h"
#include "tests/support/drawing_store_builder.h"
#include "tests/support/memory_drives.h"
#include "tests/support/other_user.h"
#include "tests/support/run_capture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_lines.h"

namespace fs = std::filesystem;

namespace {

const char kNormalEnd[] = "\nProgram terminated .... Normally End.\n\n";
const char kFailureEnd[] =
    "\nProgram Terminated ( DOZAZED ) .... Return Code is -1\n\n";
const char kPassword[] = "S3CRT";

struct Location {
  std::string group, user;  // on A:, copied to the same group and user
  int drawings;
};

std::string drawing_name(const Location& l, int i) {
  return l.group + "-" + std::to_string(i);
}

// Every drawing's bytes name it, so a drawing holding another's shows.
std::string content_of(const Location& l, int i, size_t size) {
  std::string head = "drawing " + drawing_name(l, i) + " of " + l.user + "\n";
  std::string s;
  while (s.size() < size) s += head;
  s.resize(size);
  return s;
}

void make_store(const Location& l, size_t size) {
  const time_t when = static_cast<time_t>(local_noon(2026, 3, 10));
  for (int i = 0; i < l.drawings; ++i)
    add_drawing("a:/" + l.group + "/" + l.user, drawing_name(l, i),
                content_of(l, i, size), when, "KATO");
}

std::vector<std::string> items_for(const Location& l, const char* to_drive) {
  return {"FROM=A:" + l.group + "," + l.user,
          std::string("TO=") + to_drive + ":" + l.group + "," + l.user,
          "FD=2026-01-01", "TD=2026-06-30"};
}

// The drawings of l under to_dir: "" when every one is there whole with its
// own bytes; else what is wrong. With partial_ok, a drawing may be missing
// (a run that failed) but never there with other bytes.
std::string check_copies(const Location& l, const std::string& to_dir,
                         size_t size, bool missing_ok) {
  std::string errors;
  for (int i = 0; i < l.drawings; ++i) {
    std::string path = to_dir + "/" + l.group + "/" + l.user + "/" +
                       drawing_name(l, i);
    if (!file_exists(path)) {
      if (!missing_ok) errors += "missing: " + path + "\n";
      continue;
    }
    if (read_bytes(path) != content_of(l, i, size))
      errors += "wrong bytes: " + path + "\n";
  }
  return errors;
}

class SharedPlaces : public ::testing::Test {
 protected:
  void SetUp() override {
    make_dir("a:");
    make_dir("bin");
    bin_ = tmp_.path() + "/bin";
    // Copies, which another user can reach wherever the build lies.
    ASSERT_EQ("", place_programs(bin_, {"VADOZAZ.EXE", "DOZAZED.EXE"}));
    env_ = std::make_unique<ChildEnv>(bin_);
    log_env_ = std::make_unique<ScopedEnv>("BRELLAX_STANDIN_LOG", nullptr);
  }

  std::vector<std::string> command(const std::vector<std::string>& items) {
    std::vector<std::string> argv = {"brellax"};
    argv.insert(argv.end(), items.begin(), items.end());
    return argv;
  }
  Captured run(const std::vector<std::string>& items) {
    return run_captured(built_program("brellax"), command(items));
  }
  Running start(const std::vector<std::string>& items, bool own_group) {
    return start_captured(built_program("brellax"), command(items), own_group);
  }

  TempDir tmp_;
  std::string bin_;
  std::unique_ptr<ChildEnv> env_;
  std::unique_ptr<ScopedEnv> log_env_;
};

// Holds the lock a run takes on a work root, as another run of the same
// user would.
class HeldRoot {
 public:
  explicit HeldRoot(const char* dir)
      : fd_(open((std::string(dir) + "/$brellax.lck").c_str(),
                 O_RDONLY | O_CREAT | O_CLOEXEC, 0600)) {
    held_ = fd_ >= 0 && flock(fd_, LOCK_EX | LOCK_NB) == 0;
  }
  ~HeldRoot() { release(); }
  bool held() const { return held_; }
  void release() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
  bool held_ = false;
};

}  // namespace

TEST_F(SharedPlaces, SecondRunOnAWorkRootWaitsThenFailsTouchingNothing) {
  const Location l = {"GRP1", "USER01", 3};
  make_store(l, 100);
  make_dir("b:");
  // A list of an earlier STATUS=0 run: the waiting run must leave it.
  write_bytes("$vadozaz.tmp", "an earlier run's list\r\n");
  {
    HeldRoot other(".");
    ASSERT_TRUE(other.held());
    Captured r = run(items_for(l, "B"));
    EXPECT_EQ(255, r.status);
    EXPECT_EQ(fixture("banner.cp932") + kFailureEnd, r.out);
    EXPECT_TRUE(contains(r.err, "brellax: another run is using the work root \\ (.)"))
        << r.err;
    EXPECT_EQ("an earlier run's list\r\n", read_bytes("$vadozaz.tmp"));
    EXPECT_EQ("", check_copies(l, "b:", 100, true));
    EXPECT_FALSE(file_exists("b:/GRP1"));

    // Interrupted while it waits: it ends then, still touching nothing.
    Running waiting = start(items_for(l, "B"), false);
    ASSERT_TRUE(wait_until_catching(waiting, SIGTERM, 30));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(waiting.pid, SIGTERM);
    Captured stopped = finish_captured(&waiting);
    EXPECT_TRUE(stopped.signalled);
    EXPECT_EQ(128 + SIGTERM, stopped.status);
    // Ended by the signal, not after the wait ran out.
    EXPECT_TRUE(contains(stopped.err, "brellax: interrupted")) << stopped.err;
    EXPECT_FALSE(contains(stopped.err, "another run")) << stopped.err;
    EXPECT_EQ("an earlier run's list\r\n", read_bytes("$vadozaz.tmp"));
    EXPECT_FALSE(file_exists("b:/GRP1"));
  }
  // A run that ends within the wait lets the next one in.
  HeldRoot other(".");
  ASSERT_TRUE(other.held());
  std::thread release([&other] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    other.release();
  });
  Captured r = run(items_for(l, "B"));
  release.join();
  EXPECT_EQ(0, r.status) << r.err;
  EXPECT_EQ("", check_copies(l, "b:", 100, false));
}

TEST_F(SharedPlaces, TwoRunsAtOnceOnOneWorkRootNeverMixTheirFiles) {
  // One run uses the current drive's root, the other WORK=W, a drive that
  // is the same folder; each has a report, so the message file is shared
  // too.
  const Location first = {"GRP1", "USER01", 60};
  const Location second = {"GRP2", "USER02", 60};
  const size_t size = 3000;
  make_store(first, size);
  make_store(second, size);
  fs::create_directory_symlink(tmp_.path(), "w:");
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::error_code ec;
    fs::remove_all("b:", ec);
    fs::remove_all("c:", ec);
    make_dir("b:");
    make_dir("c:");
    std::vector<std::string> one = items_for(first, "B");
    one.push_back("MSG=ONE.TXT");
    std::vector<std::string> two = items_for(second, "C");
    two.push_back("WORK=W");
    two.push_back("MSG=TWO.TXT");
    Running a = start(one, false);
    Running b = start(two, false);
    Captured ra = finish_captured(&a);
    Captured rb = finish_captured(&b);
    for (const auto& [r, l, dir] :
         {std::tie(ra, first, "b:"), std::tie(rb, second, "c:")}) {
      if (r.status == 0) {
        EXPECT_EQ("", check_copies(l, dir, size, false));
      } else {
        EXPECT_EQ(255, r.status);
        EXPECT_TRUE(contains(r.err, "another run is using the work root"))
            << r.err;
        EXPECT_EQ("", check_copies(l, dir, size, true));
      }
    }
    // Neither received the other's drawings.
    EXPECT_FALSE(file_exists("b:/GRP2"));
    EXPECT_FALSE(file_exists("c:/GRP1"));
    EXPECT_EQ(std::vector<std::string>{"$brellax.lck"}, dollar_files("."));
  }
}

TEST_F(SharedPlaces, ReportOnATemporaryFileIsAParameterError) {
  const Location l = {"GRP1", "USER01", 2};
  make_store(l, 100);
  make_dir("b:");
  make_dir("e:");
  struct Case {
    std::vector<std::string> items;
    bool accepted;
  } const cases[] = {
      {{"MSG=$DOZAZED.MSG"}, false},
      {{"MSG=$vadozaz.tmp"}, false},
      {{"MSG=\\$Pxr0000.prm"}, false},
      {{"MSG=$PXR12345.PRM"}, false},
      {{"WORK=E", "MSG=E:\\$dozazed.msg"}, false},
      {{"MSG=" + tmp_.path() + "/$VADOZAZ.TMP"}, false},
      // Not the work root's, or not one of its names: the user's own file.
      {{"WORK=E", "MSG=$DOZAZED.MSG"}, true},
      {{"MSG=$DOZAZED.TXT"}, true},
      {{"MSG=$PXR00A0.PRM"}, true},
  };
  const std::string usage = fixture("usage.cp932");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.items.back());
    std::vector<std::string> items = items_for(l, "B");
    items.insert(items.end(), c.items.begin(), c.items.end());
    Captured r = run(items);
    if (c.accepted) {
      EXPECT_EQ(0, r.status) << r.err;
      EXPECT_EQ("", check_copies(l, "b:", 100, false));
    } else {
      EXPECT_EQ(100, r.status);
      EXPECT_EQ(usage, r.out);
      EXPECT_TRUE(contains(r.err, "brellax: the report (MSG=) names one of"))
          << r.err;
    }
  }
}

TEST_F(SharedPlaces, FilesDifferingOnlyInCaseAreNotTheRuns) {
  const Location l = {"GRP1", "USER01", 30};
  make_store(l, 100);
  make_dir("b:");
  for (const char* name : {"$Vadozaz.tmp", "$PXR0000.PRM", "$Dozazed.msg"})
    write_bytes(name, std::string("someone else's ") + name);
  Captured r = run(
      {"FROM=A:GRP1,USER01", "TO=B:GRP1,USER01", "FD=2026-01-01", "MSG=R.TXT"});
  EXPECT_EQ(0, r.status) << r.err;
  EXPECT_EQ("", check_copies(l, "b:", 100, false));
  for (const char* name : {"$Vadozaz.tmp", "$PXR0000.PRM", "$Dozazed.msg"})
    EXPECT_EQ(std::string("someone else's ") + name, read_bytes(name));
}

TEST_F(SharedPlaces, InterruptedRunLeavesNoRequestFileAndARerunCopiesAll) {
  const Location l = {"GRP1", "USER01", 400};
  const size_t size = 16 * 1024;
  // Some thirty whole runs of 400 drawings: in memory, since the copier
  // flushes each copy to the disk and durability is not what is tried here.
  std::error_code ec;
  fs::remove("a:", ec);
  MemoryDrives drives("ab");
  make_store(l, size);
  std::vector<std::string> items = items_for(l, "B");
  items.push_back("ID=USERID," + std::string(kPassword));
  items.push_back("MSG=REPORT.TXT");

  // How long a whole run takes here: the signals fall anywhere within it.
  auto begin = std::chrono::steady_clock::now();
  Captured whole = run(items);
  auto took = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - begin);
  ASSERT_EQ(0, whole.status) << whole.err;
  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<long> point(0, took.count());

  struct Case {
    const char* what;
    int signal;
    bool to_group;  // as a terminal sends it, to the companion too
  } const cases[] = {
      {"Ctrl-C", SIGINT, true},         {"kill -INT", SIGINT, false},
      {"kill -TERM", SIGTERM, false},   {"TERM to the group", SIGTERM, true},
      {"console closed", SIGHUP, true}, {"kill -HUP", SIGHUP, false},
      {"Ctrl-\\", SIGQUIT, true},         {"kill -QUIT", SIGQUIT, false},
  };
  for (const Case& c : cases) {
    for (int repeat = 0; repeat < 2; ++repeat) {
      SCOPED_TRACE(c.what);
      // Emptied, not removed: b: is the link into memory.
      for (const auto& e : fs::directory_iterator("b:", ec)) fs::remove_all(e.path(), ec);
      Running running = start(items, true);
      ASSERT_GT(running.pid, 0);
      std::this_thread::sleep_for(std::chrono::microseconds(point(random)));
      kill(c.to_group ? -running.pid : running.pid, c.signal);
      Captured r = finish_captured(&running);
      if (r.signalled) {
        EXPECT_EQ(128 + c.signal, r.status);
        // (Nothing at all when the signal came before the run caught it.)
        EXPECT_TRUE(r.err.empty() || contains(r.err, "brellax: interrupted"))
            << r.err;
      } else {
        // The signal came as the run ended, or before it caught signals.
        EXPECT_EQ(0, r.status) << r.err;
      }
      // No request file (nor its password), no message file; the list
      // stays, as after any failed run. No drawing under its own name with
      // a part of its bytes.
      std::vector<std::string> left = dollar_files(".");
      for (const char* kept : {"$vadozaz.tmp", "$brellax.lck"})
        left.erase(std::remove(left.begin(), left.end(), kept), left.end());
      EXPECT_EQ(std::vector<std::string>{}, left) << r.err;
      EXPECT_EQ("", check_copies(l, "b:", size, true));
      // Nor a core file, which would hold it too.
      EXPECT_FALSE(file_exists("core") || file_exists("core." + std::to_string(running.pid)));

      Captured again = run(items);
      EXPECT_EQ(0, again.status) << again.err;
      EXPECT_EQ("", check_copies(l, "b:", size, false));
    }
  }
}

TEST_F(SharedPlaces, AnInterruptEndsTheRunWhateverItWaitsFor) {
  const Location l = {"GRP1", "USER01", 2};
  make_store(l, 100);
  make_dir("b:");
  // A copier that ignores every interrupt and waits: killed some seconds
  // after the interrupt was passed on.
  write_bytes(bin_ + "/STUBBORN", std::string(kFakeScriptHead) +
                                     "trap '' INT TERM HUP QUIT\nexec sleep 120\n");
  chmod((bin_ + "/STUBBORN").c_str(), 0755);
  mkfifo("PARAMS.PRM", 0600);  // a parameter file nobody writes
  std::vector<std::string> items = items_for(l, "B");
  items.push_back("ID=USERID," + std::string(kPassword));
  struct Case {
    const char* what;
    bool fifo;  // else the stubborn copier
    int signal;
  } const cases[] = {
      {"P= a FIFO, SIGTERM", true, SIGTERM},
      {"P= a FIFO, SIGINT", true, SIGINT},
      {"P= a FIFO, SIGHUP", true, SIGHUP},
      {"P= a FIFO, SIGQUIT", true, SIGQUIT},
      {"a copier ignoring SIGTERM", false, SIGTERM},
      {"a copier ignoring SIGQUIT", false, SIGQUIT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::error_code ec;
    fs::remove(bin_ + "/DOZAZED.EXE", ec);
    fs::create_symlink(c.fifo ? built_program("DOZAZED.EXE")
                              : bin_ + "/STUBBORN",
                       bin_ + "/DOZAZED.EXE", ec);
    Running running =
        start(c.fifo ? std::vector<std::string>{"P=PARAMS.PRM"} : items, false);
    ASSERT_GT(running.pid, 0);
    // Until it waits: for the FIFO's writer, or for the copier.
    ASSERT_TRUE(wait_until_catching(running, c.signal, 30));
    for (int i = 0; i < 400 && !c.fifo && !file_exists("$pxr0000.prm"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(running.pid, c.signal);
    bool ended = false;
    Captured r = finish_or_kill(&running, 60, &ended);
    ASSERT_TRUE(ended) << "still running a minute after the signal";
    EXPECT_TRUE(r.signalled);
    EXPECT_EQ(128 + c.signal, r.status) << r.err;
    EXPECT_TRUE(contains(r.err, "brellax: interrupted")) << r.err;
    // The open the signal broke is no second problem.
    EXPECT_FALSE(contains(r.err, "parameter file")) << r.err;
    EXPECT_FALSE(file_exists("$pxr0000.prm"));
  }
  // The copier is gone with the run: nothing holds the work root.
  std::error_code ec;
  fs::remove(bin_ + "/DOZAZED.EXE", ec);
  fs::create_symlink(built_program("DOZAZED.EXE"), bin_ + "/DOZAZED.EXE", ec);
  Captured again = run(items);
  EXPECT_EQ(0, again.status) << again.err;
  EXPECT_EQ("", check_copies(l, "b:", 100, false));

  // Started with SIGCHLD ignored (inherited from a careless parent): the
  // companions' ends are still seen.
  fs::remove_all("b:", ec);
  make_dir("b:");
  std::vector<std::string> argv = {"sh", "-c",
                                   "trap '' CHLD; exec \"$0\" \"$@\"",
                                   built_program("brellax")};
  argv.insert(argv.end(), items.begin(), items.end());
  Captured ignored = run_captured("/bin/sh", argv);
  EXPECT_EQ(0, ignored.status) << ignored.err;
  EXPECT_EQ("", check_copies(l, "b:", 100, false));
}

namespace {

const uid_t kAttacker = 65534;  // another user who can write the work root
const uid_t kOtherVictim = 2001;

// What the attacker plants under a temporary name, as that user would
// (made here by root, then given to the attacker). evil/ is the
// attacker's own folder: evil/stolen a file the attacker reads, evil/bait
// one the attacker owns.
struct Plant {
  const char* what;
  void (*plant)(const std::string& name);
  bool removable = true;  // by its name's directory's writers
};

void give_away(const std::string& path) {
  EXPECT_EQ(0, lchown(path.c_str(), kAttacker, kAttacker));
}

const Plant kPlants[] = {
    {"FIFO",
     [](const std::string& name) {
       mkfifo(name.c_str(), 0666);
       give_away(name);
     }},
    {"link to the attacker's file",
     [](const std::string& name) {
       EXPECT_EQ(0, symlink("evil/stolen", name.c_str()));
       give_away(name);
     }},
    {"link to the victim's file",
     [](const std::string& name) {
       EXPECT_EQ(0, symlink("mine/victim.txt", name.c_str()));
       give_away(name);
     }},
    {"hard link to the attacker's file",
     [](const std::string& name) {
       EXPECT_EQ(0, link("evil/bait", name.c_str()));
     }},
    {"the attacker's own file",
     [](const std::string& name) {
       write_bytes(name, "ATTACKER\r\n");
       chmod(name.c_str(), 0666);
       give_away(name);
     }},
    {"directory",
     [](const std::string& name) {
       mkdir(name.c_str(), 0777);
       give_away(name);
     },
     false},
};

// Every file the attacker owns or can read through a planted link.
std::string attackers_bytes() {
  std::string all = read_bytes("evil/stolen") + read_bytes("evil/bait");
  std::error_code ec;
  for (fs::directory_iterator it(".", ec), end; !ec && it != end;
       it.increment(ec)) {
    struct stat st;
    std::string name = it->path().filename().string();
    if (name[0] == '$' && lstat(name.c_str(), &st) == 0 &&
        st.st_uid == kAttacker && S_ISREG(st.st_mode))
      all += read_bytes(name);
  }
  return all;
}

}  // namespace

TEST_F(SharedPlaces, FilesPlantedByAnotherUserAreNeverTheRuns) {
  std::string setpriv, why_not = why_no_other_user(&setpriv);
  if (why_not.empty()) why_not = why_others_cannot_enter(bin_);
  if (!why_not.empty()) {
    std::printf("skipped: %s\n", why_not.c_str());
    GTEST_SKIP() << why_not;
  }
  const Location l = {"GRP1", "USER01", 30};  // two batches
  make_store(l, 200);
  // A location the attacker's forged list would send the copy to.
  add_drawing("a:/EVIL/HACK", "LOOT", "loot", local_noon(2026, 3, 10), "KATO");
  make_dir("evil");
  make_dir("mine");
  // The run's own program too, where the victim can reach it.
  ASSERT_EQ("", place_programs(bin_, {"brellax"}));
  const std::string brellax = bin_ + "/brellax";
  const std::string as_other = "--reuid=" + std::to_string(kOtherVictim);
  const std::string as_other_group = "--regid=" + std::to_string(kOtherVictim);
  if (run_captured(setpriv, {"setpriv", as_other, as_other_group,
                             "--clear-groups", brellax})
          .status != 100)
    GTEST_SKIP() << "uid " << kOtherVictim << " cannot run " << brellax;
  std::vector<std::string> items = items_for(l, "B");
  items.push_back("ID=USERID," + std::string(kPassword));
  items.push_back("MSG=REPORT.TXT");
  const std::string forged =
      "forged list\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n"
      "DRIVE--A GROUP--EVIL USER--HACK\r\n\r\n\r\n"
      "LOOT                          4\r\n"
      "                                 KATO   0000 126069 T00:00    CHK01 \r\n"
      "\r\n";

  // A sticky root (as /tmp): only the owner removes a file; a plain
  // world-writable one: anyone removes anything.
  const struct {
    uid_t victim;
    mode_t root_mode;
  } runs[] = {{0, 01777}, {kOtherVictim, 01777}, {kOtherVictim, 0777}};
  for (const auto& run_as : runs) {
    const uid_t victim = run_as.victim;
    chmod(".", run_as.root_mode);
    for (const char* name : {"$vadozaz.tmp", "$pxr0000.prm", "$dozazed.msg",
                             "$brellax.lck"}) {
      for (const Plant& p : kPlants) {
        SCOPED_TRACE(std::string(p.what) + " as " + name + ", victim uid " +
                     std::to_string(victim) + ", root mode " +
                     std::to_string(run_as.root_mode));
        std::error_code ec;
        for (const char* old : {"b:", "REPORT.TXT", "$vadozaz.tmp",
                                "$pxr0000.prm", "$pxr0001.prm", "$dozazed.msg",
                                "$brellax.lck"})
          fs::remove_all(old, ec);
        make_dir("b:");
        write_bytes("evil/stolen", "");
        write_bytes("evil/bait", forged);
        chmod("evil/stolen", 0666);
        for (const char* f : {"evil", "evil/stolen", "evil/bait"})
          give_away(f);
        write_bytes("mine/victim.txt", "the victim's own\r\n");
        p.plant(name);
        // The attacker waits at the FIFO's other end.
        struct stat planted;
        int fifo = lstat(name, &planted) == 0 && S_ISFIFO(planted.st_mode)
                       ? open(name, O_RDONLY | O_NONBLOCK)
                       : -1;
        std::vector<std::string> argv = {"brellax"};
        std::string program = brellax;
        if (victim != 0) {
          for (const char* d : {"a:", "b:", "mine"}) {
            for (fs::recursive_directory_iterator it(d, ec), end;
                 !ec && it != end; it.increment(ec))
              EXPECT_EQ(0, lchown(it->path().c_str(), victim, victim));
            EXPECT_EQ(0, lchown(d, victim, victim));
          }
          program = setpriv;
          argv = {"setpriv", "--reuid=" + std::to_string(victim),
                  "--regid=" + std::to_string(victim), "--clear-groups",
                  brellax};
        }
        argv.insert(argv.end(), items.begin(), items.end());
        Captured r = run_captured(program, argv);

        // A work root anyone may change is refused before anything is
        // made there; a lock file planted there is refused too. Any other
        // file is removed and made new where the run may remove it; else
        // the run ends, saying what it could not remove.
        bool removed = p.removable && victim == 0;
        const std::string lock = "$brellax.lck";
        if (run_as.root_mode == 0777) {
          EXPECT_EQ(255, r.status);
          EXPECT_TRUE(contains(r.err, "brellax: the work root \\ (.): others "
                                      "can write it (mode 0777) and it is not "
                                      "sticky"))
              << r.err;
          EXPECT_FALSE(file_exists("b:/GRP1"));
        } else if (name == lock) {
          EXPECT_EQ(255, r.status);
          EXPECT_TRUE(contains(r.err, "brellax: cannot lock the work root \\ "
                                      "(.): the lock file ./$brellax.lck "))
              << r.err;
          EXPECT_FALSE(file_exists("b:/GRP1"));
        } else if (removed) {
          EXPECT_EQ(0, r.status) << r.err;
          EXPECT_EQ("", check_copies(l, "b:", 200, false));
        } else {
          EXPECT_EQ(255, r.status);
          EXPECT_TRUE(contains(r.err, "brellax: cannot remove the old "
                                      "temporary file ./" + std::string(name)))
              << r.err;
          EXPECT_EQ("", check_copies(l, "b:", 200, true));
        }
        EXPECT_FALSE(file_exists("b:/EVIL")) << "the forged list was used";
        EXPECT_FALSE(contains(attackers_bytes(), kPassword));
        if (fifo >= 0) {
          char buf[256];
          EXPECT_LE(read(fifo, buf, sizeof buf), 0) << "the FIFO got bytes";
          close(fifo);
        }
        EXPECT_EQ(forged, read_bytes("evil/bait"));
        EXPECT_EQ("the victim's own\r\n", read_bytes("mine/victim.txt"));
      }
    }
  }
}

TEST_F(SharedPlaces, ReportIsNeverWrittenThroughALinkNorIntoAFifo) {
  const Location l = {"GRP1", "USER01", 2};
  make_store(l, 100);
  make_dir("mine");
  struct Case {
    const char* what;
    void (*plant)();
    int status;
    const char* err = "";  // a part of the standard error
    bool as_root = false;  // planted as another user: needs root
  } const cases[] = {
      {"a symbolic link to another file",
       [] { EXPECT_EQ(0, symlink("mine/victim.txt", "REPORT.TXT")); }, 255},
      {"a FIFO nobody reads", [] { mkfifo("REPORT.TXT", 0666); }, 255},
      {"an old report of the user's",
       [] { write_bytes("REPORT.TXT", std::string(5000, 'x')); }, 0},
      // A hard link would have the report truncate the file it names.
      {"a hard link to another file",
       [] { EXPECT_EQ(0, link("mine/victim.txt", "REPORT.TXT")); }, 255,
       "brellax: cannot create the run report REPORT.TXT: Too many links"},
      // Another user's file, left in a shared folder for the run to fill:
      // that user would read the report and could rewrite it.
      {"another user's file under the report's name",
       [] {
         write_bytes("REPORT.TXT", "the attacker's\n");
         chmod("REPORT.TXT", 0666);
         give_away("REPORT.TXT");
       },
       255,
       "brellax: cannot create the run report REPORT.TXT: Permission denied",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.as_root && geteuid() != 0) {
      std::printf("case skipped (%s): needs root to plant as another user\n",
                  c.what);
      continue;
    }
    std::error_code ec;
    fs::remove_all("b:", ec);
    fs::remove("REPORT.TXT", ec);
    make_dir("b:");
    write_bytes("mine/victim.txt", "the victim's own\r\n");
    c.plant();
    std::vector<std::string> items = items_for(l, "B");
    items.push_back("MSG=REPORT.TXT");
    Captured r = run(items);
    EXPECT_EQ(c.status, r.status) << r.err;
    EXPECT_TRUE(contains(r.err, c.err)) << r.err;
    EXPECT_EQ("the victim's own\r\n", read_bytes("mine/victim.txt"));
    if (c.as_root) {
      EXPECT_EQ("the attacker's\n", read_bytes("REPORT.TXT"));
    }
    if (c.status == 0) {
      // Replaced, not appended to.
      EXPECT_EQ(0u, read_bytes("REPORT.TXT").find("COMMAND-->BRELLAX"));
    }
  }
}

TEST_F(SharedPlaces, AKilledRunKeepsTheWorkRootTillItsCompanionEnds) {
  // kill -9 of a run while its lister works: the lister goes on and writes
  // its list. The next run (another source) must not start its own lister
  // until the orphan has ended, or it could read the orphan's list and
  // copy another user's drawings into its own destination.
  const Location first = {"GRP1", "USER01", 30};
  const Location second = {"GRP2", "USER02", 30};
  make_store(first, 100);
  make_store(second, 100);
  make_dir("b:");
  const std::string order = tmp_.path() + "/order.txt";
  const std::string real = bin_ + "/VADOZAZ.REAL";
  ASSERT_EQ(0, rename((bin_ + "/VADOZAZ.EXE").c_str(), real.c_str()));
  write_bytes(bin_ + "/VADOZAZ.EXE",
              std::string(kFakeScriptHead) + "echo \"start $1\" >> '" + order +
                  "'\ncase \"$1\" in *USER01) sleep 2;; esac\n'" + real +
                  "' \"$@\"\nrc=$?\necho \"end $1\" >> '" + order +
                  "'\nexit $rc\n");
  chmod((bin_ + "/VADOZAZ.EXE").c_str(), 0755);

  Running killed = start(items_for(first, "B"), false);
  ASSERT_GT(killed.pid, 0);
  for (int i = 0; i < 400 && read_bytes(order).empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  ASSERT_EQ("start FROM=A:GRP1,USER01\n", read_bytes(order));
  kill(killed.pid, SIGKILL);
  finish_captured(&killed);

  Captured next = run(items_for(second, "B"));
  EXPECT_EQ(0, next.status) << next.err;
  EXPECT_EQ("", check_copies(second, "b:", 100, false));
  EXPECT_FALSE(file_exists("b:/GRP1"));
  std::error_code ec;
  size_t in_dest = 0;
  for (fs::directory_iterator it("b:/GRP2/USER02", ec), end; !ec && it != end;
       it.increment(ec))
    if (it->path().filename().string()[0] != '$') ++in_dest;
  EXPECT_EQ(30u, in_dest) << "drawings of another source came along";
  EXPECT_EQ(
      "start FROM=A:GRP1,USER01\nend FROM=A:GRP1,USER01\n"
      "start FROM=A:GRP2,USER02\nend FROM=A:GRP2,USER02\n",
      read_bytes(order));
}

TEST_F(SharedPlaces, CompanionsInheritTheLockAndNoOtherFileOfTheRun) {
  // While the copier runs, the run holds the list, the report and the
  // work root's lock open: only the lock may stay open in the companion
  // (a run killed meanwhile keeps the root until its companion ends); the
  // others would let it write where it must not.
  const Location l = {"GRP1", "USER01", 2};
  make_store(l, 100);
  make_dir("b:");
  const std::string fds = tmp_.path() + "/fds.txt";
  std::error_code ec;
  fs::remove(bin_ + "/DOZAZED.EXE", ec);
  write_bytes(bin_ + "/DOZAZED.EXE",
              std::string(kFakeScriptHead) + "for f in /proc/$$/fd/*; do readlink \"$f\"; done > '" +
                  fds + "'\nexec '" + built_program("DOZAZED.EXE") +
                  "' \"$@\"\n");
  chmod((bin_ + "/DOZAZED.EXE").c_str(), 0755);
  std::vector<std::string> items = items_for(l, "B");
  items.push_back("MSG=REPORT.TXT");
  Captured r = run(items);
  ASSERT_EQ(0, r.status) << r.err;
  const std::string open = read_bytes(fds);
  ASSERT_FALSE(open.empty());
  EXPECT_FALSE(contains(open, "$vadozaz.tmp")) << open;
  EXPECT_FALSE(contains(open, "REPORT.TXT")) << open;
  EXPECT_TRUE(contains(open, tmp_.path() + "/$brellax.lck\n")) << open;
}

namespace {

// The attacks of another user on a run of root's, as a table: each row is
// planted by the attacker (a shell script run as kAttacker in the work
// root, which is also the current directory) and, where the run needs a
// helper of root's (a program on PATH, a folder made shared), by a script
// of root's. Then the run is made and what a batch file sees is checked,
// and on every row: the attacker learnt no password, and no program of the
// attacker's ran (every planted program leaves evil/ran when it runs).
//
// The scene: the work root "." (mode root_mode, sticky by default, as
// /tmp) holds evil/, the attacker's own folder; a: is the store, with
// a:/GRP1/USER01 root's (kDrawings drawings) and a:/GRP1/EVIL the
// attacker's; b: is the destination, made by root; mine/secret is a file
// only root reads. The run copies A:GRP1,USER01 to B:GRP1,USER01 with an
// ID item and a report.
struct Attack {
  const char* what;
  const char* as_attacker;  // planted before the run ("" for nothing)
  const char* as_root;      // root's part of the scene ("" for nothing)
  int status;               // the run's exit status as a shell sees it
  const char* err;          // a part of the standard error ("" for any)
  // Anything else that must hold afterwards: "" or what is wrong.
  std::string (*check)() = nullptr;
  // Run by the attacker alongside the run, from before it starts until it
  // ends ("" for nothing); it touches evil/ready once it is in place.
  const char* meanwhile = "";
  const char* item = "";  // one more item for the run ("" for none)
  // A folder put before the test's own on PATH ("" for none): as written,
  // or below the work root when it begins with "/".
  const char* path_first = "";
};

const int kDrawings = 3;
const Location kVictim = {"GRP1", "USER01", kDrawings};

// Whether the bytes of every file the attacker can read hold the password:
// the attacker's own files and every file anyone may read, below dir.
bool password_readable_by_attacker(const std::string& dir) {
  std::error_code ec;
  for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end;
       it.increment(ec)) {
    struct stat st;
    if (lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if ((st.st_uid == kAttacker || (st.st_mode & S_IROTH) != 0) &&
        contains(read_bytes(it->path()), kPassword))
      return true;
  }
  return false;
}

// The victim's drawings, every one whole in the destination.
std::string all_copied() { return check_copies(kVictim, "b:", 100, false); }
// Refused before the lister: nothing made, nothing copied.
std::string nothing_done() {
  std::string wrong;
  for (const char* made : {"b:/GRP1", "$vadozaz.tmp", "$pxr0000.prm"})
    if (file_exists(made)) wrong += std::string(made) + " is there\n";
  return wrong;
}
// Nothing of the attacker's store folder reached a destination.
std::string nothing_of_the_attackers() {
  return file_exists("b:/GRP1/EVIL") || file_exists("b:/GRP1/USER01/LOOT")
             ? "the attacker's request was carried out\n"
             : "";
}

// A program of the attacker's, as a script: it leaves evil/ran and what
// it was given (its arguments and the request file they name).
#define ATTACKERS_PROGRAM(NAME)                                            \
  "printf '#!/bin/sh\\necho \"$@\" > evil/ran\\n/bin/cat \\$pxr*.prm >> "  \
  "evil/ran 2>/dev/null\\n' > " NAME "; chmod 755 " NAME

const Attack kAttacks[] = {
    // A program planted in the current directory would run as root and
    // be given the password: it is passed over for PATH's.
    {"the attacker's VADOZAZ.EXE in the current directory",
     ATTACKERS_PROGRAM("VADOZAZ.EXE"), "", 0,
     "brellax: passing over ./VADOZAZ.EXE in the current directory: it "
     "belongs to uid 65534",
     all_copied},
    {"the attacker's DOZAZED.EXE in the current directory",
     ATTACKERS_PROGRAM("DOZAZED.EXE"), "", 0,
     "brellax: passing over ./DOZAZED.EXE in the current directory: it "
     "belongs to uid 65534",
     all_copied},
    {"a link of the attacker's to root's program in the current directory",
     "ln -s /bin/true VADOZAZ.EXE", "", 0,
     "brellax: passing over ./VADOZAZ.EXE in the current directory: it "
     "belongs to uid 65534",
     all_copied},
    {"root's VADOZAZ.EXE that anyone can write, in the current directory",
     "", ATTACKERS_PROGRAM("VADOZAZ.EXE") "; chmod 777 VADOZAZ.EXE", 0,
     "brellax: passing over ./VADOZAZ.EXE in the current directory: others "
     "can write it",
     all_copied},

    // PATH's folders are no safer than the current directory: a program of
    // another user's there, or one in a folder others can write, or reached
    // through one, is passed over for the next folder's.
    {"the attacker's VADOZAZ.EXE in a sticky folder first on PATH",
     ATTACKERS_PROGRAM("shared/VADOZAZ.EXE"), "mkdir -m 1777 shared", 0,
     "/shared/VADOZAZ.EXE in PATH: it belongs to uid 65534", all_copied, "",
     "", "/shared"},
    {"the attacker's DOZAZED.EXE through a relative PATH entry",
     ATTACKERS_PROGRAM("evil/DOZAZED.EXE"), "", 0,
     "brellax: passing over evil/DOZAZED.EXE in PATH: it belongs to uid "
     "65534",
     all_copied, "", "", "evil"},
    {"root's VADOZAZ.EXE in a PATH folder anyone can write, not sticky", "",
     "mkdir -m 777 open; " ATTACKERS_PROGRAM("open/VADOZAZ.EXE"), 0,
     "/open/VADOZAZ.EXE in PATH: others can write ", all_copied, "", "",
     "/open"},
    {"root's DOZAZED.EXE in a PATH folder inside the attacker's",
     "", "mkdir -m 755 evil/bin; " ATTACKERS_PROGRAM("evil/bin/DOZAZED.EXE"),
     0,
     "/evil/bin/DOZAZED.EXE in PATH: others can write ", all_copied, "", "",
     "/evil/bin"},

    // A work root where others may rename the run's files: a request (and
    // its password) swapped for the attacker's, a list for another.
    {"a work root anyone can write, not sticky", "", "chmod 777 .", 255,
     "brellax: the work root \\ (.): others can write it (mode 0777) and it "
     "is not sticky; give the run a work root (WORK=) that only its user can "
     "write, or a sticky one",
     nothing_done},
    {"a work root of the attacker's", "", "ln -s evil e:", 255,
     "brellax: the work root E:\\ (e:): it belongs to uid 65534",
     nothing_done, "", "WORK=E"},
    // Were it swapped all the same (an access list, a careless mount), the
    // copier refuses a request that is not its own user's, and the run
    // fails: the file there is not the one it wrote. (Root stands in for
    // the attacker here, in the moment the copier starts.)
    {"the request file swapped as the copier starts", "", R"(
mv "$BIN/DOZAZED.EXE" "$BIN/DOZAZED.REAL"
cat > "$BIN/DOZAZED.EXE" <<EOF
#!/bin/sh
PATH=/usr/bin:/bin
for f in ./\$pxr*.prm; do
  mv "\$f" ours.prm
  printf 'F=A:GRP1,EVIL\r\nTO=B:GRP1,EVIL\r\nDM=@\r\nDW=LOOT\r\n' > "\$f"
  chown 65534 "\$f"
done
exec "$BIN/DOZAZED.REAL" "\$@"
EOF
chmod 755 "$BIN/DOZAZED.EXE")",
     255,
     "brellax: the request file \\$pxr0000.prm was replaced while the "
     "copier ran",
     nothing_of_the_attackers},

    // A lock anyone may take stops every run: the run's lock is a file
    // only its user opens, and one of another user's is refused.
    {"the attacker's lock file in the work root",
     "touch '$brellax.lck'; chmod 600 '$brellax.lck'", "", 255,
     "brellax: cannot lock the work root \\ (.): the lock file "
     "./$brellax.lck belongs to uid 65534",
     nothing_done},
    {"the attacker holding the work root folder locked", "", "", 0, "",
     all_copied, "flock . sh -c 'touch evil/ready; exec sleep 60'"},
    {"the attacker holding the destination folder locked", "",
     "mkdir -p b:/GRP1/USER01", 0, "", all_copied,
     "flock b:/GRP1/USER01 sh -c 'touch evil/ready; exec sleep 60'"},
    {"the attacker's index lock file in a shared destination folder",
     "touch 'b:/GRP1/USER01/$INDEX.LCK'",
     "mkdir -p b:/GRP1/USER01; chmod 1777 b:/GRP1/USER01", 255,
     "$INDEX.LCK belongs to uid 65534"},
};

#undef ATTACKERS_PROGRAM

}  // namespace

TEST_F(SharedPlaces, AttacksOfAnotherUserOnARootRunFail) {
  std::string setpriv, why_not = why_no_other_user(&setpriv);
  if (!why_not.empty()) GTEST_SKIP() << why_not;
  const std::vector<std::string> as_attacker = {
      "setpriv", "--reuid=" + std::to_string(kAttacker),
      "--regid=" + std::to_string(kAttacker), "--clear-groups", "/bin/sh",
      "-c"};
  // The scripts' tools, which the test's PATH leaves out.
  const std::string kTools = "PATH=/usr/bin:/bin; ";
  std::vector<std::string> items = items_for(kVictim, "B");
  items.push_back("ID=USERID," + std::string(kPassword));
  items.push_back("MSG=REPORT.TXT");
  const std::string real_copier = bin_ + "/DOZAZED.REAL";
  for (const Attack& a : kAttacks) {
    SCOPED_TRACE(a.what);
    if (file_exists(real_copier))
      rename(real_copier.c_str(), (bin_ + "/DOZAZED.EXE").c_str());
    // A fresh scene in a fresh work root.
    TempDir root;
    chmod(root.path().c_str(), 01777);
    why_not = why_others_cannot_enter(root.path());
    if (!why_not.empty()) GTEST_SKIP() << why_not;
    make_dir("a:");
    make_store(kVictim, 100);
    make_dir("a:/GRP1/EVIL");
    make_dir("b:");
    make_dir("evil");
    make_dir("mine");
    write_bytes("mine/secret", "root's secret\n");
    chmod("mine/secret", 0600);
    for (const char* d : {"a:/GRP1/EVIL", "evil"})
      EXPECT_EQ(0, chown(d, kAttacker, kAttacker));
    if (*a.as_root != '\0') {
      ASSERT_EQ(0, run_captured("/bin/sh", {"sh", "-c", kTools + "BIN='" +
                                                            bin_ + "'; " +
                                                            a.as_root})
                       .status);
    }
    if (*a.as_attacker != '\0') {
      std::vector<std::string> argv = as_attacker;
      argv.push_back(kTools + a.as_attacker);
      Captured planted = run_captured(setpriv, argv);
      ASSERT_EQ(0, planted.status) << planted.err;
    }
    Running meanwhile;
    if (*a.meanwhile != '\0') {
      std::vector<std::string> argv = as_attacker;
      argv.push_back(kTools + a.meanwhile);
      meanwhile = start_captured(setpriv, argv, true);
      for (int i = 0; i < 200 && !file_exists("evil/ready"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
      ASSERT_TRUE(file_exists("evil/ready"));
    }

    std::vector<std::string> run_items = items;
    if (*a.item != '\0') run_items.push_back(a.item);
    std::string path = a.path_first;
    if (path[0] == '/') path = root.path() + path;
    ScopedEnv path_env("PATH", path.empty() ? bin_.c_str()
                                            : (path + ":" + bin_).c_str());
    Captured r = run(run_items);
    if (meanwhile.pid > 0) {
      kill(-meanwhile.pid, SIGKILL);  // flock and what it started
      finish_captured(&meanwhile);
    }
    EXPECT_EQ(a.status, r.status) << r.err;
    EXPECT_TRUE(contains(r.err, a.err)) << r.err;
    EXPECT_FALSE(file_exists("evil/ran")) << read_bytes("evil/ran");
    EXPECT_FALSE(password_readable_by_attacker(root.path()));
    EXPECT_EQ("root's secret\n", read_bytes("mine/secret"));
    if (a.check != nullptr) {
      EXPECT_EQ("", a.check());
    }
  }
}

namespace {

// What another user plants below the drives before a root run of
// FROM=A:GRP1,* TO=B: B=GUD, and what must stay true after it. rootonly/
// holds what only root may read: KEYS (a file the attacker would replace)
// and secret (one the attacker would read from the backup).
struct StoreAttack {
  const char* what;
  void (*plant)();
  int status;
  const char* line;  // on the standard error
  const char* not_there;  // a path that must not exist after the run
};

const StoreAttack kStoreAttacks[] = {
    {"a link where a destination user folder belongs",
     [] {
       make_dir("b:/GRP1");
       give_away("b:/GRP1");
       ASSERT_EQ(0, symlink("../../rootonly", "b:/GRP1/EVIL"));
       give_away("b:/GRP1/EVIL");
     },
     255, "DOZAZED: a symbolic link or a file where a folder of B:GRP1,EVIL "
          "belongs: nothing copied there",
     nullptr},
    {"a link to a root-only file in the attacker's store folder",
     [] {
       ASSERT_EQ(0, symlink("../../../rootonly/secret", "a:/GRP1/EVIL/S"));
       give_away("a:/GRP1/EVIL/S");
     },
     255, "VADOZAZ: a symbolic link, not followed, left out: a:/GRP1/EVIL/S",
     "b:/GRP1/EVIL/S"},
    {"a link to a root-only folder as a user folder",
     [] {
       ASSERT_EQ(0, symlink("../../rootonly", "a:/GRP1/EVIL2"));
       give_away("a:/GRP1/EVIL2");
     },
     255, "VADOZAZ: a symbolic link, not followed, left out: a:/GRP1/EVIL2",
     "b:/GRP1/EVIL2"},
    {"a FIFO as a drawing",
     [] {
       mkfifo("a:/GRP1/EVIL/F", 0666);
       give_away("a:/GRP1/EVIL/F");
     },
     255, "VADOZAZ: not a regular file, left out: a:/GRP1/EVIL/F",
     "b:/GRP1/EVIL/F"},
    // A destination folder of the attacker's chooses the group and the
    // access list of what is made in it: the group-readable drawing must
    // not become readable by the attacker's group or by the attacker.
    {"a destination group folder of the attacker's, set-group-id",
     [] {
       make_dir("b:/GRP1");
       give_away("b:/GRP1");
       chmod("b:/GRP1", 02777);
     },
     0, "", nullptr},
    // The old index there a hard link to a root-only file (as protected
    // hard links would refuse the attacker, but not everywhere): its lines
    // go into the new index, which must be as private as the file was.
    {"the destination index a hard link, in a set-group-id folder",
     [] {
       make_dir("b:/GRP1/USER01");
       for (const char* d : {"b:/GRP1", "b:/GRP1/USER01"}) {
         give_away(d);
         chmod(d, 02777);
       }
       chmod("rootonly/secret", 0640);
       EXPECT_EQ(0, link("rootonly/secret", "b:/GRP1/USER01/$INDEX.TXT"));
     },
     0, "", nullptr},
    {"a default access list naming the attacker on a destination folder",
     [] {
       make_dir("b:/GRP1");
       give_away("b:/GRP1");
       chmod("b:/GRP1", 0777);
#if defined(__linux__)
       // user::rwx user:ATTACKER:rwx group::r-x mask::rwx other::r-x
       const uint32_t kAny = 0xffffffffu;
       const uint32_t acl[] = {2,           1u | 7u << 16, kAny,
                               2u | 7u << 16, kAttacker,   4u | 5u << 16,
                               kAny,        0x10u | 7u << 16, kAny,
                               0x20u | 5u << 16, kAny};
       if (setxattr("b:/GRP1", "system.posix_acl_default", acl, sizeof acl,
                    0) != 0)
         std::printf("case moot: no access lists here (%s)\n",
                     std::strerror(errno));
#endif
     },
     0, "", nullptr},
    {"an aside file of an ended copier of the attacker's",
     [] {
       make_dir("b:/GRP1/USER01");
       write_bytes("b:/GRP1/USER01/$DZ999999999-1.TMP", "attacker's");
       give_away("b:/GRP1/USER01/$DZ999999999-1.TMP");
       // ...and one of root's own, which the run removes.
       write_bytes("b:/GRP1/USER01/$DZ999999998-1.TMP", "unfinished");
     },
     0, "", "b:/GRP1/USER01/$DZ999999998-1.TMP"},
};

}  // namespace

// The stand-ins against another user's links, FIFOs and files planted in
// the store and the destination (run as root, the attacker uid 65534):
// nothing is followed, nothing is more readable than its source, and what
// is left out is said.
TEST_F(SharedPlaces, StandInsFollowNoLinkAnotherUserPlants) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to plant as another user";
  const Location victim = {"GRP1", "USER01", 3};
  const Location attacker = {"GRP1", "EVIL", 1};
  for (const StoreAttack& a : kStoreAttacks) {
    SCOPED_TRACE(a.what);
    std::error_code ec;
    for (const char* old : {"a:", "b:", "rootonly"}) fs::remove_all(old, ec);
    make_dir("a:");
    make_dir("b:");
    make_dir("rootonly");
    chmod("rootonly", 0700);
    write_bytes("rootonly/KEYS", "root's keys");
    write_bytes("rootonly/secret", "root's secret");
    chmod("rootonly/secret", 0600);
    make_store(victim, 100);
    chmod("a:/GRP1/USER01/GRP1-0", 0600);  // a private drawing
    chmod("a:/GRP1/USER01/GRP1-2", 0640);  // one its group reads
    make_store(attacker, 100);
    add_drawing("a:/GRP1/EVIL", "KEYS", "attacker's keys",
                local_noon(2026, 3, 10), "KATO");
    for (const char* mine : {"a:/GRP1/EVIL", "a:/GRP1/EVIL/KEYS"})
      give_away(mine);
    a.plant();
    mode_t old_mask = umask(0);
    Captured r = run({"FROM=A:GRP1,*", "TO=B:", "B=GUD", "FD=2026-01-01",
                      "TD=2026-06-30"});
    umask(old_mask);
    EXPECT_EQ(a.status, r.status) << r.err;
    EXPECT_TRUE(contains(r.err, a.line)) << r.err;
    EXPECT_EQ("root's keys", read_bytes("rootonly/KEYS"));
    EXPECT_FALSE(file_exists("rootonly/GRP1-0"));
    if (a.not_there != nullptr) {
      struct stat st;
      EXPECT_NE(0, lstat(a.not_there, &st)) << a.not_there;
    }
    // The victim's drawings are copied whatever the attacker did, the
    // private one as private as it was.
    EXPECT_EQ("", check_copies(victim, "b:", 100, false));
    struct stat st;
    ASSERT_EQ(0, stat("b:/GRP1/USER01/GRP1-0", &st));
    EXPECT_EQ(0600u, st.st_mode & 0777);
    ASSERT_EQ(0, stat("b:/GRP1/USER01/GRP1-1", &st));
    EXPECT_EQ(0u, st.st_mode & 0022) << "more writable than its source";
    // Nothing the run made there lets the attacker read it: not through
    // the attacker's group, not through an access list.
    std::vector<std::string> made = {"b:/GRP1/USER01"};
    for (fs::directory_iterator it("b:/GRP1/USER01", ec), end; !ec && it != end;
         it.increment(ec))
      made.push_back(it->path().string());
    for (const std::string& m : made) {
      ASSERT_EQ(0, lstat(m.c_str(), &st)) << m;
      if (st.st_uid != 0) continue;  // the attacker's own
      EXPECT_FALSE(st.st_gid == kAttacker && (st.st_mode & 040) != 0)
          << m << " readable by the attacker's group";
#if defined(__linux__)
      EXPECT_GT(0, getxattr(m.c_str(), "system.posix_acl_access", nullptr, 0))
          << m << " came with an access list";
#endif
    }
  }
}

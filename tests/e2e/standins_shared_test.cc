// The stand-in companions where several runs and other users share a
// place: two backups at once into one destination folder, a drawing saved
// again while it is copied, and files planted under the names the
// stand-ins write. Process-level: the programs from the build.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <filesystem>
#include <map>
#include <new>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "companions/copier.h"
#include "tests/support/child_env.h"
#include "tests/support/drawing_store_builder.h"
#include "tests/support/memory_drives.h"
#include "tests/support/run_capture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_lines.h"

namespace fs = std::filesystem;

namespace {

class StandIns : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string bin = fs::path(built_program("VADOZAZ.EXE")).parent_path();
    env_ = std::make_unique<ChildEnv>(bin);
    log_ = std::make_unique<ScopedEnv>("BRELLAX_STANDIN_LOG", nullptr);
  }
  TempDir tmp_;
  std::unique_ptr<ChildEnv> env_;
  std::unique_ptr<ScopedEnv> log_;
};

// Every name in a directory, the stand-ins' own files too.
std::set<std::string> names_in(const std::string& dir) {
  std::set<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec))
    names.insert(e.path().filename().string());
  return names;
}

bool starts_with(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

// Whether a line of the standard error begins with prefix (the companions'
// own lines come first, on the same standard error).
// A drawing's own bytes, of a size of its own, so that a copy holding
// another's bytes, or cut short, shows.
std::string content_of(const std::string& name, int i) {
  return name + ":" + std::string(100 + 37 * i, static_cast<char>('a' + i % 26));
}

}  // namespace

// Each run has its own work root (WORK=E, WORK=F) and backs up a location
// of its own; the default BY=UD sends every group of both into B:BACK,ALL.
TEST_F(StandIns, TwoRunsIntoOneDestinationFolderKeepEveryDrawingAndLine) {
  const int kDrawings = 100;  // four batches per run
  const int kRounds = 20;
  const time_t when = static_cast<time_t>(local_noon(2026, 3, 10));
  struct Run {
    std::string source_dir, from, work, updater;
    std::map<std::string, std::string> drawings;  // name -> bytes
  } runs[2] = {{"a:/GRP1/USER01", "FROM=A:GRP1,USER01", "WORK=E", "UA", {}},
               {"c:/GRP2/USER02", "FROM=C:GRP2,USER02", "WORK=F", "UC", {}}};
  MemoryDrives drives("abcef");
  for (Run& run : runs) {
    for (int i = 0; i < kDrawings; ++i) {
      std::string name = run.updater + "-" + std::to_string(1000 + i);
      run.drawings[name] = content_of(name, i);
      add_drawing(run.source_dir, name, run.drawings[name], when, run.updater);
    }
  }
  const std::string dest = "b:/BACK/ALL";
  for (int round = 0; round < kRounds; ++round) {
    std::error_code ec;
    fs::remove_all("b:/BACK", ec);
    Captured result[2];
    std::vector<std::thread> threads;
    for (int r = 0; r < 2; ++r)
      threads.emplace_back([&, r] {
        result[r] = run_captured(
            built_program("brellax"),
            {"brellax", runs[r].from, "TO=B:BACK,ALL", "FD=2026-01-01",
             "TD=2026-06-30", runs[r].work});
      });
    for (std::thread& t : threads) t.join();

    std::set<std::string> index_lines;
    for (const std::string& line : crlf_lines(read_bytes(dest + "/$INDEX.TXT")))
      EXPECT_TRUE(index_lines.insert(line).second)
          << "round " << round << ": twice in the index: " << line;
    std::set<std::string> present = names_in(dest);
    for (int r = 0; r < 2; ++r) {
      const Run& run = runs[r];
      if (result[r].status != 0) {
        EXPECT_TRUE(has_line(result[r].err, "brellax: "))
            << "round " << round << ", status " << result[r].status << ": "
            << result[r].err;
      }
      for (const auto& [name, bytes] : run.drawings) {
        bool there = present.count(name) != 0;
        // Never another drawing's bytes, never a copy cut short.
        if (there) {
          std::string got = read_bytes(dest + "/" + name);
          EXPECT_TRUE(got == bytes)
              << "round " << round << ": " << name << " holds " << got.size()
              << " bytes beginning " << got.substr(0, 8);
        }
        if (result[r].status != 0) continue;
        // Status 0: every drawing arrived, and its line in the index.
        EXPECT_TRUE(there) << "round " << round << ": missing " << name;
        EXPECT_EQ(1u, index_lines.count(name + "\t" + run.updater + "\tCHK01"))
            << "round " << round << ": no index line for " << name;
      }
    }
    // Nothing written aside is left behind, nothing else came along: the
    // drawings, the index and its lock file.
    EXPECT_EQ(1u, present.count("$INDEX.LCK")) << "round " << round;
    EXPECT_EQ(2u * kDrawings + 2, present.size()) << "round " << round;
    if (HasFailure()) break;
  }
}

namespace {

// What the rewriter tells the test, in memory it shares with it: when the
// save in progress began, and the longest any save took (monotonic ns).
struct SaveTimes {
  std::atomic<int64_t> began{0};
  std::atomic<int64_t> longest{0};
};
static_assert(std::atomic<int64_t>::is_always_lock_free,
              "shared between processes");

int64_t monotonic_ns() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// A child that saves the drawing again and again, in place, alternately
// with two contents of different sizes, as a CAD program saving while the
// backup runs; killed by the test.
pid_t start_rewriter(const std::string& path, const std::string& first,
                     const std::string& second, SaveTimes* times) {
  pid_t pid = fork();
  if (pid != 0) return pid;
  for (int i = 0;; ++i) {
    const std::string& bytes = i % 2 == 0 ? second : first;
    int64_t began = monotonic_ns();
    times->began.store(began);
    int fd = open(path.c_str(), O_WRONLY | O_TRUNC);
    if (fd < 0) _exit(1);
    for (size_t done = 0; done < bytes.size();) {
      ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
      if (n <= 0) _exit(1);
      done += static_cast<size_t>(n);
    }
    close(fd);
    int64_t took = monotonic_ns() - began;
    if (took > times->longest.load()) times->longest.store(took);
  }
}

}  // namespace

TEST_F(StandIns, ADrawingSavedWhileCopiedIsCopiedWholeOrReported) {
  const std::string first(1 << 20, 'a'), second(3 << 19, 'b');
  const std::string src = "a:/GRP1/USER01/P1-0001";
  const std::string copy = "b:/GRP2/USER02/P1-0001";
  MemoryDrives drives("ab");
  make_dir("a:/GRP1/USER01");
  write_bytes("$pxr0000.prm",
              "F=A:GRP1,USER01\r\nTO=B:GRP2,USER02\r\nOP=1\r\nDM=@\r\n"
              "DW=P1-0001@@@@@@@@@@\r\n");
  void* shared = mmap(nullptr, sizeof(SaveTimes), PROT_READ | PROT_WRITE,
                      MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(MAP_FAILED, shared);
  SaveTimes* times = new (shared) SaveTimes;
  // The copier on its own, then whole backups: status 0 only with the
  // drawing copied whole.
  struct Case {
    std::vector<std::string> argv;
    int rounds, failure_status;
    const char* failure_line;  // a line of the standard error begins so
  } const cases[] = {
      {{"DOZAZED.EXE", "P=\\$pxr0000.prm"}, 6, 1, "DOZAZED: "},
      {{"brellax", "FROM=A:GRP1,USER01", "TO=B:GRP2,USER02", "FD=2000-01-01",
        "TD=2099-12-31"},
       2, 255, "brellax: "},
  };
  for (const Case& c : cases) {
    for (int round = 0; round < c.rounds; ++round) {
      std::string what = c.argv[0] + ", round " + std::to_string(round);
      std::error_code ec;
      fs::remove(copy, ec);
      write_bytes(src, first);
      times->began.store(0);
      times->longest.store(0);
      pid_t rewriter = start_rewriter(src, first, second, times);
      ASSERT_GT(rewriter, 0);
      Captured r = run_captured(built_program(c.argv[0].c_str()), c.argv);
      int64_t ended = monotonic_ns();
      kill(rewriter, SIGKILL);
      waitpid(rewriter, nullptr, 0);
      if (r.status == 0) {
        // A save held up on a loaded machine for as long as the copier
        // waits for a source to hold still leaves part of a drawing that
        // held still that long: to the copier, a save that ended. A copy
        // of that part passes; of any other, never. (Half that wait: file
        // times may lag the clock by a tick.)
        int64_t held_up = std::max(times->longest.load(),
                                   ended - times->began.load());
        std::string bytes = read_bytes(copy);
        if (held_up < kSettleMs / 2 * 1000000LL) {
          EXPECT_TRUE(bytes == first || bytes == second)
              << what << ": a copy of " << bytes.size()
              << " bytes, no save taking longer than " << held_up / 1000000
              << " ms";
        }
      } else {
        EXPECT_EQ(c.failure_status, r.status) << what << r.err;
        EXPECT_TRUE(has_line(r.err, c.failure_line)) << what << r.err;
        EXPECT_NE(std::string::npos,
                  r.err.find("changed while it was being copied"))
            << what << r.err;
        EXPECT_FALSE(file_exists(copy)) << what;
      }
      // Nothing left aside, and no index: the source has none. The index's
      // lock file stays once a copy has been put in place.
      for (const std::string& name : names_in("b:/GRP2/USER02"))
        EXPECT_TRUE(name == "P1-0001" || name == "$INDEX.LCK")
            << what << ": " << name;
    }
  }
  munmap(shared, sizeof(SaveTimes));
}

// The list and the message file: the utility removes old ones before it
// starts a companion, so whatever stands under the name then was planted,
// and the companion neither writes through it nor replaces it.
TEST_F(StandIns, WhatIsPlantedUnderTheirFileNamesIsLeftAlone) {
  make_dir("a:/GRP1/USER01");
  make_dir("b:");
  write_bytes("a:/GRP1/USER01/P1-0001", "the drawing");
  write_bytes("$pxr0000.prm",
              "F=A:GRP1,USER01\r\nTO=B:GRP2,USER02\r\nOP=1\r\nDM=@\r\n"
              "DW=P1-0001@@@@@@@@@@\r\n");
  const std::string outside = tmp_.path() + "/outside";
  struct Case {
    const char* what;
    void (*plant)(const std::string& name, const std::string& outside);
    const char* bytes;  // what the planted name holds, and still holds
  } const cases[] = {
      {"symbolic link",
       [](const std::string& n, const std::string& o) {
         ASSERT_EQ(0, symlink(o.c_str(), n.c_str()));
       },
       "not theirs to change"},
      {"dangling symbolic link",
       [](const std::string& n, const std::string& o) {
         ASSERT_EQ(0, symlink((o + "-new").c_str(), n.c_str()));
       },
       nullptr},
      {"another file",
       [](const std::string& n, const std::string&) { write_bytes(n, "theirs"); },
       "theirs"},
      {"FIFO",
       [](const std::string& n, const std::string&) {
         ASSERT_EQ(0, mkfifo(n.c_str(), 0666));
       },
       nullptr},
      {"directory",
       [](const std::string& n, const std::string&) { make_dir(n); },
       nullptr},
  };
  struct Program {
    const char* name;
    const char* planted;
    std::vector<std::string> argv;
  } const programs[] = {
      {"VADOZAZ.EXE", "$vadozaz.tmp",
       {"VADOZAZ.EXE", "F=A:GRP1,USER01", "B=UD", "OPT=2", "MSG=\\$vadozaz.tmp/D"}},
      {"DOZAZED.EXE", "$dozazed.msg",
       {"DOZAZED.EXE", "P=\\$pxr0000.prm", "m=\\$dozazed.msg"}},
  };
  for (const Program& p : programs) {
    for (const Case& c : cases) {
      std::error_code ec;
      fs::remove_all(p.planted, ec);
      fs::remove(outside + "-new", ec);
      write_bytes(outside, "not theirs to change");
      c.plant(p.planted, outside);
      auto before = fs::symlink_status(p.planted).type();
      Captured r = run_captured(built_program(p.name), p.argv);
      std::string what = std::string(p.name) + ", " + c.what;
      EXPECT_EQ(1, r.status) << what;
      EXPECT_TRUE(starts_with(r.err, std::string(p.name, 7) + ": ")) << what << r.err;
      EXPECT_EQ("not theirs to change", read_bytes(outside)) << what;
      EXPECT_FALSE(file_exists(outside + "-new")) << what;
      EXPECT_EQ(before, fs::symlink_status(p.planted).type()) << what;
      if (c.bytes != nullptr) {
        EXPECT_EQ(c.bytes, read_bytes(p.planted)) << what;
      }
    }
  }
}

// The request is read only as the regular file the utility made: a link
// would hand the copier someone else's request, a FIFO would hold it.
TEST_F(StandIns, ARequestThatIsALinkOrAFifoIsNotRead) {
  make_dir("a:/GRP1/USER01");
  make_dir("b:");
  write_bytes("a:/GRP1/USER01/P1-0001", "the drawing");
  write_bytes("elsewhere.prm",
              "F=A:GRP1,USER01\r\nTO=B:GRP2,USER02\r\nDM=@\r\nDW=P1-0001\r\n");
  ASSERT_EQ(0, symlink("elsewhere.prm", "$pxr0000.prm"));
  ASSERT_EQ(0, mkfifo("$pxr0001.prm", 0666));
  for (const char* request : {"P=\\$pxr0000.prm", "P=\\$pxr0001.prm"}) {
    Captured r = run_captured(built_program("DOZAZED.EXE"),
                              {"DOZAZED.EXE", request});
    EXPECT_EQ(2, r.status) << request;
    EXPECT_TRUE(starts_with(r.err, "DOZAZED: ")) << request << r.err;
  }
  EXPECT_FALSE(file_exists("b:/GRP2"));
}

TEST_F(StandIns, TheLogIsTheOwnersOnlyAndShowsNoPassword) {
  make_dir("a:/GRP1/USER01");
  const std::string log = tmp_.path() + "/standins.log";
  ScopedEnv env("BRELLAX_STANDIN_LOG", log.c_str());
  const char* const ids[][2] = {{"ID=U1,SECRET", "ID=U1,****"},
                                {"i=U1,SECRET", "i=U1,****"},
                                {"ID=SECRET", "ID=****"},
                                {" iD =U1,SECRET", " iD =U1,****"}};
  for (const auto& id_shown : ids) {
    const char* id = id_shown[0];
    std::error_code ec;
    fs::remove("$vadozaz.tmp", ec);
    Captured r = run_captured(built_program("VADOZAZ.EXE"),
                              {"VADOZAZ.EXE", "F=A:GRP1,USER01", id, "B=UD",
                               "OPT=2", "MSG=\\$vadozaz.tmp/D"});
    // (Blanks around the key: no argument of the lister's, and refused.)
    EXPECT_EQ(id[0] == ' ' ? 2 : 0, r.status) << r.err;
    EXPECT_EQ(std::string::npos, r.err.find("SECRET")) << r.err;
  }
  auto runs = logged_runs(log);
  ASSERT_EQ(4u, runs.size());
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(ids[i][1], runs[i][2]);
  EXPECT_EQ(std::string::npos, read_bytes(log).find("SECRET"));
  struct stat st;
  ASSERT_EQ(0, stat(log.c_str(), &st));
  EXPECT_EQ(0600u, st.st_mode & 0777);

  // A log that is a link is not written through; the run goes on.
  const std::string outside = tmp_.path() + "/outside";
  write_bytes(outside, "not theirs to change");
  const std::string link = tmp_.path() + "/link.log";
  ASSERT_EQ(0, symlink(outside.c_str(), link.c_str()));
  ScopedEnv to_link("BRELLAX_STANDIN_LOG", link.c_str());
  std::error_code ec;
  fs::remove("$vadozaz.tmp", ec);
  Captured r = run_captured(built_program("VADOZAZ.EXE"),
                            {"VADOZAZ.EXE", "F=A:GRP1,USER01", "ID=U1,SECRET",
                             "MSG=\\$vadozaz.tmp/D"});
  EXPECT_EQ(0, r.status) << r.err;
  EXPECT_EQ("not theirs to change", read_bytes(outside));
}

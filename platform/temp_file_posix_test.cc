// The run's temporary files in a root that others can write: whatever was
// planted under a temporary name is never written through, read, or
// taken for the run's own.
#include "platform/temp_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tests/support/temp_dir.h"

namespace {

const char kVictim[] = "victim.txt";  // a file that is not the run's
const char kTemp[] = "$pxr0000.prm";

struct Planted {
  const char* what;
  void (*plant)();
  int create_ok;  // create_temp makes a fresh file (1) or refuses (0)
  TempOpen opened;  // open_temp on what was planted
};

const Planted kPlanted[] = {
    {"nothing", [] {}, 1, TempOpen::kNothingThere},
    {"an old file of this user's", [] { write_bytes(kTemp, "old"); }, 1, TempOpen::kOpened},
    {"a symbolic link to another file",
     [] { EXPECT_EQ(0, symlink(kVictim, kTemp)); }, 1, TempOpen::kRefused},
    {"a dangling symbolic link",
     [] { EXPECT_EQ(0, symlink("nowhere.txt", kTemp)); }, 1,
     TempOpen::kRefused},
    {"a FIFO", [] { mkfifo(kTemp, 0666); }, 1, TempOpen::kRefused},
    {"a hard link to another file", [] { EXPECT_EQ(0, link(kVictim, kTemp)); },
     1, TempOpen::kRefused},
    {"another user's file",
     [] {
       write_bytes(kTemp, "theirs");
       EXPECT_EQ(0, chown(kTemp, 65534, 65534));
     },
     1, TempOpen::kRefused},
    {"a directory", [] { make_dir(kTemp); }, 0, TempOpen::kRefused},
    {"a directory that is not empty",
     [] { make_dir(std::string(kTemp) + "/x"); }, 0, TempOpen::kRefused},
};

}  // namespace

TEST(TempFile, PlantedFilesAreNeverWrittenThroughNorTakenForTheRunsOwn) {
  for (const Planted& c : kPlanted) {
    SCOPED_TRACE(c.what);
    if (geteuid() != 0 && std::string(c.what) == "another user's file")
      continue;  // only root can plant it here
    TempDir tmp;
    write_bytes(kVictim, "not the run's");
    c.plant();
    const std::string host = tmp.path() + "/" + kTemp;
    TextFile* in = nullptr;
    EXPECT_EQ(c.opened, open_temp(host, 1000, &in));
    if (in != nullptr) text_close(in);

    TextFile* f = create_temp(host);
    EXPECT_EQ(c.create_ok, f != nullptr);
    if (f != nullptr) {
      text_puts(f, "ID=USER,SECRET\n");
      EXPECT_EQ(0, text_close(f));
      struct stat st;
      ASSERT_EQ(0, lstat(kTemp, &st));
      EXPECT_TRUE(S_ISREG(st.st_mode));
      EXPECT_EQ(1u, st.st_nlink);
      EXPECT_EQ(geteuid(), st.st_uid);
      EXPECT_EQ(0600u, st.st_mode & 0777);
      EXPECT_EQ("ID=USER,SECRET\r\n", read_bytes(kTemp));
      // Now it is the run's own, and reads back.
      ASSERT_EQ(TempOpen::kOpened, open_temp(host, 1000, &in));
      text_close(in);
    }
    // Done with it: the run's own file goes; a directory in its place
    // cannot, and a name left in the root is told.
    testing::internal::CaptureStderr();
    remove_done_temp(host);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(c.create_ok == 0, file_exists(kTemp));
    EXPECT_EQ(c.create_ok == 0,
              err.find("cannot remove the temporary file") != std::string::npos)
        << err;
    EXPECT_EQ("not the run's", read_bytes(kVictim));
  }
}

TEST(TempFile, ReadsStopAtTheLimitAndTellIt) {
  TempDir tmp;
  const std::string host = tmp.path() + "/$dozazed.msg";
  struct Case {
    std::string bytes;
    bool over;
  } const cases[] = {
      {std::string(100, 'x'), false},
      {std::string(101, 'x'), true},
      {std::string(100, 'x') + "\x1A" + std::string(50, 'y'), false},
      {std::string(99, 'x') + "\n" + std::string(5000, 'y'), true},
  };
  for (const Case& c : cases) {
    write_bytes("$dozazed.msg", c.bytes);
    TextFile* f = nullptr;
    ASSERT_EQ(TempOpen::kOpened, open_temp(host, 100, &f));
    size_t got = 0;
    while (text_getc(f) != EOF) ++got;
    EXPECT_LE(got, 100u);
    EXPECT_EQ(c.over, text_over_limit(f)) << c.bytes.size();
    EXPECT_EQ(c.over ? -1 : 0, check_temp_limit(f, host, 100));
    text_close(f);
  }
}

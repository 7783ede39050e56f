// File modes and devices of a POSIX host.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/file_system.h"
#include "platform/text_file.h"
#include "tests/support/full_disk.h"
#include "tests/support/temp_dir.h"

TEST(TextFile, OwnerOnlyFilesAreNotReadableByOthers) {
  TempDir tmp;
  write_bytes("old.prm", "x");
  // The old file starts out readable by everyone, so the second name in the loop shows that
  // replacing a file does not keep its 0644.
  chmod("old.prm", 0644);
  for (const char* name : {"\\NEW.PRM", "\\old.prm"}) {
    TextFile* f = text_create(name, FileMode::kOwnerOnly);
    ASSERT_NE(nullptr, f) << name;
    text_puts(f, "ID=USER,SECRET\n");
    ASSERT_EQ(0, text_close(f));
  }
  struct stat st;
  ASSERT_EQ(0, stat("NEW.PRM", &st));
  EXPECT_EQ(0600u, st.st_mode & 0777);
  ASSERT_EQ(0, stat("old.prm", &st));
  EXPECT_EQ(0600u, st.st_mode & 0777);
}

TEST(TextFile, FullDiskIsReportedAtClose) {
  TempDir tmp;
  SmallDisk disk(tmp.path() + "/full");
  if (!disk.mounted()) GTEST_SKIP() << "cannot mount a small file system";
  disk.fill();
  TextFile* f = text_create("\\full\\x.prm", FileMode::kOwnerOnly);
  ASSERT_NE(nullptr, f);
  // These six bytes (the line end becomes CR LF) only reach the TextFile's own buffer; text_close
  // writes them out and is the first to meet the full disk.
  text_puts(f, "DW=A\n");
  EXPECT_EQ(-1, text_close(f));
}

// In a folder others can write, a name may be taken by whatever they put
// there: nothing is written through it, and nothing it points at is made
// or changed.
TEST(TextFile, CreateNewAndAppendNeverGoThroughWhatIsPlanted) {
  TempDir tmp;
  write_bytes("target", "theirs");
  ASSERT_EQ(0, symlink("target", "link"));
  ASSERT_EQ(0, symlink("made-through-link", "dangling"));
  // Nothing holds the other end of this FIFO, so a plain blocking open of it would hang the test
  // instead of failing it.
  ASSERT_EQ(0, mkfifo("fifo", 0666));
  for (const char* name : {"link", "dangling", "fifo"}) {
    FILE* fp = nullptr;
    EXPECT_EQ(NewFile::kNameTaken, open_new_host_file(name, FileMode::kOwnerOnly, &fp))
        << name;
    EXPECT_EQ(nullptr, fp) << name;
    fp = append_host_file(name, FileMode::kOwnerOnly);  // must not block
    EXPECT_EQ(nullptr, fp) << name;
    if (fp != nullptr) std::fclose(fp);
    TextFile* f = text_open_host(name);
    EXPECT_EQ(nullptr, f) << name;
    // text_close takes nullptr, so unlike the fclose above it needs no test first.
    text_close(f);
  }
  EXPECT_EQ("theirs", read_bytes("target"));
  // An open that followed the dangling link with leave to create would have made this file.
  EXPECT_FALSE(file_exists("made-through-link"));

  // The first pass creates the log and the second must add to it: an ordinary file already there
  // is accepted, where the link and FIFO were refused.
  for (int i = 0; i < 2; ++i) {
    FILE* fp = append_host_file("log", FileMode::kOwnerOnly);
    ASSERT_NE(nullptr, fp);
    std::fputs("line\n", fp);
    EXPECT_EQ(0, std::fclose(fp));
  }
  EXPECT_EQ("line\nline\n", read_bytes("log"));
  struct stat st;
  ASSERT_EQ(0, stat("log", &st));
  EXPECT_EQ(0600u, st.st_mode & 0777);
}

// File modes and devices of a POSIX host.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/text_file.h"
#include "tests/support/full_disk.h"
#include "tests/support/temp_dir.h"

TEST(TextFile, OwnerOnlyFilesAreNotReadableByOthers) {
  TempDir tmp;
  write_bytes("old.prm", "x");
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
  text_puts(f, "DW=A\n");
  EXPECT_EQ(-1, text_close(f));
}

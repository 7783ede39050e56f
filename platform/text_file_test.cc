#include "platform/text_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/support/temp_dir.h"

TEST(TextFile, WritesLineEndsAsCrLf) {
  TempDir tmp;
  TextFile* f = text_create("\\OUT.TXT", FileMode::kShared);
  ASSERT_NE(nullptr, f);
  text_puts(f, "F=A:G1,U1\n\n");
  text_printf(f, "DW=%s\n", "ABC");
  EXPECT_EQ(0, text_close(f));
  EXPECT_EQ("F=A:G1,U1\r\n\r\nDW=ABC\r\n", read_bytes("OUT.TXT"));
}

TEST(TextFile, ReadsDropCrAndStopAtCtrlZ) {
  TempDir tmp;
  write_bytes("in.txt", std::string("ab\r\ncd\r\r\nef\x1Agh\n", 14));
  TextFile* f = text_open("\\IN.TXT");
  ASSERT_NE(nullptr, f);
  char buf[16];
  EXPECT_EQ(3, text_gets(f, buf, sizeof buf));
  EXPECT_STREQ("ab\n", buf);
  EXPECT_EQ(2, text_gets(f, buf, 3));  // a line read of two characters
  EXPECT_STREQ("cd", buf);
  EXPECT_EQ(1, text_gets(f, buf, sizeof buf));
  EXPECT_STREQ("\n", buf);
  EXPECT_FALSE(text_eof(f));
  EXPECT_EQ(2, text_gets(f, buf, sizeof buf));
  EXPECT_STREQ("ef", buf);
  EXPECT_TRUE(text_eof(f));
  EXPECT_EQ(EOF, text_getc(f));
  text_close(f);
}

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
  std::error_code ec;
  std::filesystem::create_symlink("/dev/full", "full.prm", ec);
  if (ec) GTEST_SKIP() << "no /dev/full";
  TextFile* f = text_create("\\full.prm", FileMode::kOwnerOnly);
  ASSERT_NE(nullptr, f);
  text_puts(f, "DW=A\n");
  EXPECT_EQ(-1, text_close(f));
}

#include "platform/text_file.h"

#include <gtest/gtest.h>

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

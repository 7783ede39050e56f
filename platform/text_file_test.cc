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
  TextFile* f = text_open_named("\\IN.TXT");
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
// The reads against a model of the convention, over a file several
// buffers long with CRs at every offset and a Ctrl-Z near its end: line
// reads of every size, byte reads between them, and in-place peeks.
TEST(TextFile, LongFileReadsMatchTheModel) {
  std::string raw;
  uint32_t x = 7;
  while (raw.size() < 300000) {
    x = x * 1103515245 + 12345;
    int len = static_cast<int>((x >> 16) % 120);
    raw += std::string(len, static_cast<char>('a' + (x >> 8) % 26));
    raw += (x >> 24) % 3 == 0 ? "\n" : (x >> 24) % 3 == 1 ? "\r\n" : "\r";
  }
  raw += "\x1A" "after the end\n";
  // What a reader must see: every CR dropped, nothing from the Ctrl-Z on.
  std::string model;
  for (char c : raw.substr(0, raw.find('\x1A')))
    if (c != '\r') model += c;

  TempDir tmp;
  write_bytes("long.txt", raw);
  TextFile* f = text_open_named("\\LONG.TXT");
  ASSERT_NE(nullptr, f);
  std::string got;
  char buf[200];
  for (int i = 0; !text_eof(f); ++i) {
    if (i % 5 == 4) {
      int c = text_getc(f);
      if (c != EOF) got += static_cast<char>(c);
      continue;
    }
    if (i % 7 == 3) {
      // Raw bytes from the read position: the model's, CRs put back.
      const char* p;
      size_t n = text_peek(f, 300, &p);
      std::string shown(p, n), plain;
      for (char c : shown)
        if (c != '\r') plain += c;
      ASSERT_EQ(model.substr(got.size(), plain.size()), plain);
      ASSERT_TRUE(n >= 300 || got.size() + plain.size() == model.size());
      size_t take = n / 2;
      for (size_t k = 0; k < take; ++k)
        if (p[k] != '\r') got += p[k];
      text_skip(f, take);
      continue;
    }
    int size = 2 + i % 150;
    int n = text_gets(f, buf, size);
    ASSERT_LT(n, size);
    ASSERT_EQ('\0', buf[n]);
    std::string piece(buf, static_cast<size_t>(n));
    // As fgets: a line end only last, and a short read only at a line end
    // or at the end.
    size_t lf = piece.find('\n');
    ASSERT_TRUE(lf == std::string::npos || lf + 1 == piece.size());
    ASSERT_EQ(model.substr(got.size(), piece.size()), piece)
        << "at " << got.size();
    got += piece;
    if (n < size - 1 && lf == std::string::npos) {
      ASSERT_EQ(model.size(), got.size());
    }
  }
  EXPECT_EQ(model.size(), got.size());
  EXPECT_EQ(EOF, text_getc(f));
  const char* p;
  EXPECT_EQ(0u, text_peek(f, 10, &p));
  text_close(f);
}

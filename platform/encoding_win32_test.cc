// Code page 932 <-> UTF-16 on Windows, and the file calls that go through
// it: names mean the same whatever the system's ANSI code page is.
// Expected bytes are `iconv -f UTF-8 -t CP932` of the characters.
#include "platform/encoding_win32.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dos_path.h"
#include "platform/encoding.h"
#include "platform/file_system.h"
#include "platform/text_file.h"
#include "tests/support/temp_dir.h"

TEST(EncodingWin32, Cp932AndUtf16BothWays) {
  struct Case {
    const char* cp932;
    const wchar_t* wide;
  } const cases[] = {
      {"\x83\x5c\x95\x5c", L"\u30bd\u8868"},  // ソ表: trail byte 0x5C
      {"\xb1\xdd", L"\uff71\uff9d"},          // half-width katakana
      {"\x81\x5f\x81\x60\x81\x7c", L"\uff3c\uff5e\uff0d"},  // ＼～－
      {"\\~", L"\\~"},                 // backslash and tilde, not yen
      {"\xf0\x40", L"\ue000"},         // user-defined area
      {"", L""},
  };
  for (const Case& c : cases) {
    std::wstring w;
    std::string back;
    EXPECT_EQ(0, cp932_to_wide(c.cp932, &w)) << c.cp932;
    EXPECT_EQ(c.wide, w) << c.cp932;
    EXPECT_EQ(0, wide_to_cp932(c.wide, &back)) << c.cp932;
    EXPECT_EQ(c.cp932, back);
  }
}

TEST(EncodingWin32, RefusesWhatHasNoForm) {
  // Not code page 932: a lead byte alone, or before a byte no trail can be.
  for (const char* bad : {"A\x83", "\x83\x0a", "\x95\x7f"}) {
    std::wstring w;
    std::string host;
    EXPECT_EQ(-1, cp932_to_wide(bad, &w)) << bad;
    EXPECT_EQ(-1, cp932_to_host(bad, &host)) << bad;
  }
  // No code page 932 form: a yen sign (best fit would make it a backslash,
  // a separator), an accented letter, an emoji.
  for (const wchar_t* none : {L"a\u00a5b", L"caf\u00e9", L"\U0001F600"}) {
    std::string out;
    EXPECT_EQ(-1, wide_to_cp932(none, &out));
    EXPECT_EQ(std::string::npos, out.find('\\'));
  }
}

TEST(EncodingWin32, PathSeparatorsByCodePage932Rules) {
  struct Case {
    const char* dir;
    const char* joined;  // with "X"
    bool separator;      // dir holds one of its own
  } const cases[] = {
      {"", "X", false},
      {"A:", "A:X", true},
      {"A:\\", "A:\\X", true},
      {"A:\\\x90\x7d\x96\xca", "A:\\\x90\x7d\x96\xca\\X", true},
      {"\x83\x5c\x95\x5c", "\x83\x5c\x95\x5c\\X", false},  // ソ表
      {"\x83\x5c\\", "\x83\x5c\\X", true},
      {"a/", "a/X", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.joined, join_host_path(c.dir, "X")) << c.dir;
    EXPECT_EQ(c.separator, has_path_separator(c.dir)) << c.dir;
  }
  // The report's folder and name (a report on a temporary file is refused
  // by them): "表" ends in 0x5C, and is no separator.
  struct Split {
    const char* host;
    const char* dir;
    const char* name;
  } const splits[] = {
      {"\\\x95\x5c.TXT", "\\", "\x95\x5c.TXT"},
      {"\x83\x5c\x95\x5c", ".", "\x83\x5c\x95\x5c"},
      {"A:\x95\x5c\\$VADOZAZ.TMP", "A:\x95\x5c\\", "$VADOZAZ.TMP"},
      {"A:\x95\x5c", "A:", "\x95\x5c"},
  };
  for (const Split& c : splits) {
    EXPECT_EQ(c.dir, host_dir_of(c.host)) << c.host;
    EXPECT_EQ(c.name, host_name_of(c.host)) << c.host;
  }
}

TEST(EncodingWin32, FileCallsUseCodePage932Names) {
  TempDir tmp;
  // 表 ソ表 (a trail byte 0x5C last) and ソケット 2, made and filled
  // through our calls.
  const std::string kDir = "\x95\x5c \x83\x5c\x95\x5c";
  const std::string kFile = "\x83\x5c\x83\x50\x83\x62\x83\x67 2";
  ASSERT_EQ(0, make_directory(kDir));
  TextFile* f = text_create_host((kDir + "\\" + kFile).c_str(), FileMode::kShared);
  ASSERT_NE(nullptr, f);
  ASSERT_EQ(0, text_close(f));
  const int64_t kNoon = 1772366400;  // 2026-03-01 12:00:00 UTC
  EXPECT_EQ(0, set_file_mtime(kDir + "\\" + kFile, kNoon));
  // On disk they are the UTF-16 names of those characters.
  WIN32_FILE_ATTRIBUTE_DATA data;
  EXPECT_TRUE(GetFileAttributesExW(L"\u8868 \u30bd\u8868\\\u30bd\u30b1\u30c3\u30c8 2",
                                   GetFileExInfoStandard, &data));
  // A name that code page 932 cannot carry, made beside them.
  HANDLE h = CreateFileW(L"\u8868 \u30bd\u8868\\\U0001F600.DWG", GENERIC_WRITE, 0,
                         nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, h);
  CloseHandle(h);

  std::vector<DirEntry> entries;
  ASSERT_EQ(0, list_directory(kDir, &entries));
  ASSERT_EQ(2u, entries.size());
  const DirEntry* lost = entries[0].unconvertible ? &entries[0] : &entries[1];
  const DirEntry* kept = lost == &entries[0] ? &entries[1] : &entries[0];
  EXPECT_EQ(kFile, kept->name);
  EXPECT_FALSE(kept->unconvertible);
  EXPECT_EQ(EntryType::kFile, kept->type);
  EXPECT_TRUE(lost->unconvertible);
  EXPECT_EQ(std::string::npos, lost->name.find('\\'));

  int64_t mtime = 0;
  EXPECT_EQ(0, file_mtime(kDir + "\\" + kFile, &mtime));
  EXPECT_EQ(kNoon, mtime);
  EXPECT_EQ(EntryType::kDirectory, entry_type(kDir));
  EXPECT_EQ(0, rename_file(kDir + "\\" + kFile, kDir + "\\\x95\x5c"));
  EXPECT_EQ(0, remove_host_file(kDir + "\\\x95\x5c"));
  // Not code page 932: no file can have that name.
  EXPECT_EQ(EntryType::kOther, entry_type("A\x83"));
  EXPECT_EQ(-1, make_directory("A\x83"));
}

// The file system's case rule, which a case-sensitive share does not have:
// names it takes for one must never be copied one over the other, and a
// name it cannot open is told as that. Bytes are iconv's code page 932.
TEST(EncodingWin32, NamesAsTheFileSystemTellsThemApart) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  } const cases[] = {
      {"plan-01.dwg", "PLAN-01.DWG", true},
      {"\x82\x60\x82\x61\x82\x62", "\x82\x81\x82\x82\x82\x83", true},  // ＡＢＣ ａｂｃ
      {"\x83\x9f\x83\xa0\x83\xa1", "\x83\xbf\x83\xc0\x83\xc1", true},  // ΑΒΓ αβγ
      {"\x84\x40\x84\x41", "\x84\x70\x84\x71", true},                  // АБ аб
      {"\x83\x73", "\x83\x53", false},  // ピ サ: a trail byte is no letter
      {"\xb1", "\x82\x60", false},      // ｱ Ａ
      {"\x83", "\x83", true},           // no code page 932: the ASCII rule
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.same, name_case_key(c.a) == name_case_key(c.b))
        << c.a << " / " << c.b;

  for (const char* name : {"P-1.", "P-1 ", "AUX", "nul", "CON.DWG", "PRN.DWG",
                           "COM1", "lpt9.txt", "NUL .TXT", "A*B", "A?B",
                           "A\"B", "A<B", "A>B", "A|B"})
    EXPECT_FALSE(host_can_open_name(name)) << name;
  // 0x7C as a trail byte (ポ 83 7C) is no '|'; COM0 and AUXI are names.
  for (const char* name : {"P-1", "P.1", "\x83\x7c", "COM0", "AUXI", "CONS.DWG",
                           "LPT", "\x95\x5c"})
    EXPECT_TRUE(host_can_open_name(name)) << name;
}

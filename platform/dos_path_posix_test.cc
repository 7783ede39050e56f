// How DOS paths map onto a POSIX file system (Windows uses them as they
// stand).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "platform/dos_path.h"
#include "platform/text_file.h"
#include "tests/support/temp_dir.h"

// Paths against a small tree with mixed-case names: every item reaches us
// upper-cased, the host's names are what they are.
TEST(HostPath, ResolvesExistingComponentsWithoutRegardToCase) {
  TempDir tmp;
  make_dir("store/Arch/user1");
  make_dir("twins/abc");
  make_dir("twins/ABC");
  make_dir("twins/Abc");
  make_dir("nocase/aBc");
  make_dir("nocase/AbC");
  make_dir("elsewhere/GRP1");
  std::filesystem::create_directory_symlink(tmp.path() + "/elsewhere", "d:");
  write_bytes("store/Arch/user1/Run.txt", "x");

  struct Case {
    const char* dos;
    const char* host;
  } const cases[] = {
      {"\\$vadozaz.tmp", "$vadozaz.tmp"},            // missing: as given
      {"\\STORE\\ARCH\\USER1\\RUN.TXT", "store/Arch/user1/Run.txt"},
      {"store/Arch/user1/Run.txt", "store/Arch/user1/Run.txt"},  // exact
      {"\\STORE\\ARCH\\NEW.TXT", "store/Arch/NEW.TXT"},  // created as given
      {"\\STORE\\NOPE\\USER1\\X", "store/NOPE/USER1/X"},  // missing middle
      {"\\TWINS\\ABC", "twins/ABC"},                  // exact case wins
      {"\\TWINS\\abc", "twins/abc"},
      {"\\NOCASE\\ABC", "nocase/AbC"},                // else first in bytes
      {"D:\\GRP1\\$pxr0000.prm", "d:/GRP1/$pxr0000.prm"},
      {"d:\\grp1", "d:/GRP1"},
      {"E:\\$pxr0000.prm", "e:/$pxr0000.prm"},        // drive not there
  };
  for (const Case& c : cases) {
    std::string got = host_path(c.dos);
    if (got.rfind("./", 0) == 0) got = got.substr(2);
    EXPECT_EQ(c.host, got) << c.dos;
  }
  // A host path given as such stays one.
  std::string abs = tmp.path() + "/STORE/ARCH/USER1/RUN.TXT";
  EXPECT_EQ(tmp.path() + "/store/Arch/user1/Run.txt", host_path(abs.c_str()));
}

TEST(HostPath, MissingMiddleComponentFailsToOpen) {
  TempDir tmp;
  EXPECT_EQ(nullptr, text_create("\\NOWHERE\\REPORT.TXT", FileMode::kShared));
}

// Code page 932 paths (ソ 83 5C, 表 95 5C, 図面 90 7D 96 CA, ｿｹ BF B9,
// and the lead bytes past 0xEF: 纊 FA 5C, 犾 FB 5C) against UTF-8 names on
// disk: a 0x5C second byte is part of its character, and the result is the
// host's name.
TEST(HostPath, CodePage932PathsReachUtf8Names) {
  TempDir tmp;
  make_dir("図面/ソ表");
  make_dir("纊");
  write_bytes("表.TXT", "x");
  make_dir("b:");
  struct Case {
    const char* what;
    const char* dos;
    const char* host;
  } const cases[] = {
      {"ends in 0x5C", "\\\x95\x5c.TXT", "表.TXT"},
      {"0x5C second bytes inside", "\\\x90\x7d\x96\xca\\\x83\x5c\x95\x5c",
       "図面/ソ表"},
      {"made as given below a drive", "B:\\\x83\x5c\x95\x5c\\\x95\x5c.TXT",
       "b:/ソ表/表.TXT"},
      {"lower case ASCII matched", "\\\x95\x5c.txt", "表.TXT"},
      {"half-width katakana", "\\\xbf\xb9", "ｿｹ"},
      {"lead bytes FA and FB", "\\\xfa\x5c\\\xfb\x5c.TXT", "纊/犾.TXT"},
  };
  for (const Case& c : cases) {
    std::string got = host_path(c.dos);
    if (got.rfind("./", 0) == 0) got = got.substr(2);
    EXPECT_EQ(c.host, got) << c.what;
  }
}

// A path with no UTF-8 form opens nothing, creates nothing, and says so.
TEST(HostPath, PathThatIsNotCodePage932FailsVisibly) {
  TempDir tmp;
  make_dir("d:");
  for (const char* dos : {"\\A\x83", "D:\\\x83\x0a\\R.TXT", "\\\x85\x40"}) {
    testing::internal::CaptureStderr();
    errno = 0;
    EXPECT_EQ(nullptr, text_create(dos, FileMode::kShared)) << dos;
    // A caller's line gives this reason, not the ENOTDIR of a path below
    // /dev/null.
    EXPECT_EQ(EILSEQ, errno) << dos;
    std::string err = testing::internal::GetCapturedStderr();
    // One ASCII line: the bytes that have no form are shown as \xNN.
    EXPECT_NE(std::string::npos, err.find("not code page 932")) << err;
    EXPECT_NE(std::string::npos, err.find("\\x8")) << err;
    errno = 0;
    EXPECT_EQ(nullptr, text_open_named(dos)) << dos;
    EXPECT_EQ(EILSEQ, errno) << dos;
    std::string joined = host_path(dos) + "/x";
    EXPECT_NE(0, mkdir(joined.c_str(), 0777)) << dos;
  }
  EXPECT_TRUE(std::filesystem::is_empty(tmp.path() + "/d:"));

  // The same path mapped again (a report checked, then created) is told
  // once; another path is told as well.
  testing::internal::CaptureStderr();
  for (const char* dos : {"R\x81", "R\x81", "R\x82"}) (void)host_path(dos);
  EXPECT_EQ("brellax: R\\x81: not code page 932 text, no such file name\n"
            "brellax: R\\x82: not code page 932 text, no such file name\n",
            testing::internal::GetCapturedStderr());
}

// The run's temporary files keep their exact names: a "$Vadozaz.tmp" that
// differs only in case is somebody else's file. The drive's root is found
// as any path is.
TEST(TempHostPath, RootResolvedNameExact) {
  TempDir tmp;
  make_dir("E:");
  write_bytes("$Vadozaz.tmp", "not ours");
  write_bytes("E:/$PXR0000.PRM", "not ours");
  struct Case {
    char drive;
    const char* name;
    const char* host;
  } const cases[] = {
      {'\0', "$vadozaz.tmp", "./$vadozaz.tmp"},
      {'E', "$pxr0000.prm", "E:/$pxr0000.prm"},
      {'F', "$dozazed.msg", "f:/$dozazed.msg"},  // drive not there
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.host, temp_host_path(c.drive, c.name)) << c.name;
  // What a companion creates: directories found, the name as given.
  EXPECT_EQ("E:/$pxr0000.prm", host_path_exact_name("e:\\$pxr0000.prm"));
  EXPECT_EQ("./$vadozaz.tmp", host_path_exact_name("\\$vadozaz.tmp"));
  EXPECT_EQ("$vadozaz.tmp", host_path_exact_name("$vadozaz.tmp"));
  // The name is split off by code page 932's rules: 表 is 95 5C.
  make_dir("E:/表");
  EXPECT_EQ("E:/表/表.txt",
            host_path_exact_name("E:\\\x95\x5c\\\x95\x5c.txt"));
  EXPECT_EQ("E:", work_root_host_path('E'));
  EXPECT_EQ(".", work_root_host_path('\0'));
}

// Linux tells apart what Windows folds: only ASCII letters outside
// double-byte characters are one name in either case, as host_path finds
// them (ＡＢＣ and ａｂｃ, ΑΒΓ and αβγ are two names; bytes are iconv's).
TEST(HostPath, CaseRuleIsAsciiOnly) {
  EXPECT_EQ(name_case_key("plan-01.dwg"), name_case_key("PLAN-01.DWG"));
  EXPECT_NE(name_case_key("\x82\x60\x82\x61\x82\x62"),
            name_case_key("\x82\x81\x82\x82\x82\x83"));
  EXPECT_NE(name_case_key("\x83\x9f\x83\xa0"), name_case_key("\x83\xbf\x83\xc0"));
  EXPECT_NE(name_case_key("\x83\x73"), name_case_key("\x83\x53"));  // ピ サ
  EXPECT_TRUE(host_can_open_name("AUX"));
  EXPECT_TRUE(host_can_open_name("P-1."));
}

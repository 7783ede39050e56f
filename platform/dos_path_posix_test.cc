// How DOS paths map onto a POSIX file system (Windows uses them as they
// stand).
#include <gtest/gtest.h>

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
  EXPECT_EQ("E:", work_root_host_path('E'));
  EXPECT_EQ(".", work_root_host_path('\0'));
}

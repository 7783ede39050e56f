// The stand-in lister over UTF-8 names on disk, as POSIX file systems hold
// them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "companions/store_lister.h"
#include "platform/file_system.h"
#include "tests/support/iconv_text.h"
#include "tests/support/temp_dir.h"

namespace {

void drawing(const std::string& dir, const std::string& name) {
  make_dir(dir);
  write_bytes(dir + "/" + name, "drawing\n");
  ASSERT_EQ(0, set_file_mtime(dir + "/" + name, 1773111600));
}

}  // namespace

// UTF-8 names on disk are listed in code page 932 and ordered by it; a
// name with no code page 932 form is told and left out, never guessed.
TEST(StoreLister, HostNamesAreListedInCodePage932) {
  TempDir tmp;
  const std::string dir = "a:/表/ソ表";
  for (const char* name : {"表 紙", "ｿｹｯﾄ", "ソ", "堯", "図面ソケット表ABCDEFG",
                           "図面ソケット表ABCDEFGH", "図\xf0\x9f\x98\x80"})
    drawing(dir, name);
  drawing("a:/表/絵\xf0\x9f\x98\x80", "P-1");
  write_bytes(dir + "/$INDEX.TXT", cp932_of("表 紙\tｿﾌﾄ\tCHK01\r\n"));
  struct Case {
    const char* what;
    std::string group, user;
    int left_out;
  } const cases[] = {
      {"every name", "*", "*", 3},
      {"named in code page 932", cp932_of("表"), cp932_of("ソ表"), 2},
  };
  for (const Case& c : cases) {
    int left_out = 0;
    std::vector<ListedGroup> groups =
        collect_groups('A', c.group, c.user, &left_out);
    EXPECT_EQ(c.left_out, left_out) << c.what;  // 22 bytes, two emoji
    ASSERT_EQ(1u, groups.size()) << c.what;
    EXPECT_EQ(cp932_of("表"), groups[0].group);
    EXPECT_EQ(cp932_of("ソ表"), groups[0].user);
    std::vector<std::string> names, updaters;
    for (const ListedDrawing& d : groups[0].drawings) {
      names.push_back(d.name);
      updaters.push_back(d.updater);
    }
    // Code page 932 order, the one both hosts list in: ソ 83, 図 90,
    // 表 95, ｿ BF, 堯 EA (UTF-8 puts 堯 E5 A0 before 表 E8 and ｿ EF).
    EXPECT_EQ((std::vector<std::string>{cp932_of("ソ"),
                                        cp932_of("図面ソケット表ABCDEFG"),
                                        cp932_of("表 紙"), cp932_of("ｿｹｯﾄ"),
                                        cp932_of("堯")}),
              names);
    EXPECT_EQ((std::vector<std::string>{"", "", cp932_of("ｿﾌﾄ"), "", ""}),
              updaters);
  }
}


namespace {

// Runs f with the effective ids of another user when the test runs as root
// (who reads everything), else as it is: then the modes alone decide.
template <typename F>
void as_another_user(F f) {
  if (geteuid() != 0) {
    f();
    return;
  }
  ASSERT_EQ(0, setegid(65534));
  ASSERT_EQ(0, seteuid(65534));
  f();
  ASSERT_EQ(0, seteuid(0));
  ASSERT_EQ(0, setegid(0));
}

std::vector<std::string> listed(const std::vector<ListedGroup>& groups) {
  std::vector<std::string> out;
  for (const ListedGroup& g : groups) {
    out.push_back(g.group + "," + g.user);
    for (const ListedDrawing& d : g.drawings)
      out.push_back(d.name + "|" + d.updater);
  }
  return out;
}

}  // namespace

// Nothing below the drive is reached through a link, and nothing that is
// not there to be read passes for a whole list: each is told, left out,
// and makes the list incomplete. A missing index is no such thing.
TEST(StoreLister, LinksAndWhatCannotBeReadAreLeftOutAndSaid) {
  struct Case {
    const char* what;
    void (*plant)(const std::string& outside);
    std::vector<std::string> want;
    int left_out;
  } const cases[] = {
      {"nothing planted, no index", [](const std::string&) {},
       {"G1,U1", "P-1|"}, 0},
      {"a link to a file outside",
       [](const std::string& o) {
         ASSERT_EQ(0, symlink((o + "/secret").c_str(), "a:/G1/U1/S"));
       },
       {"G1,U1", "P-1|"}, 1},
      {"a link to a file beside it",
       [](const std::string&) { ASSERT_EQ(0, symlink("P-1", "a:/G1/U1/P-2")); },
       {"G1,U1", "P-1|"}, 1},
      {"a link where a user folder would be",
       [](const std::string& o) { ASSERT_EQ(0, symlink(o.c_str(), "a:/G1/EVIL")); },
       {"G1,U1", "P-1|"}, 1},
      {"a link where a group folder would be",
       [](const std::string& o) { ASSERT_EQ(0, symlink(o.c_str(), "a:/G2")); },
       {"G1,U1", "P-1|"}, 1},
      {"a FIFO", [](const std::string&) { mkfifo("a:/G1/U1/F", 0666); },
       {"G1,U1", "P-1|"}, 1},
      {"an index that is a link",
       [](const std::string& o) {
         ASSERT_EQ(0, symlink((o + "/index").c_str(), "a:/G1/U1/$INDEX.TXT"));
       },
       {"G1,U1", "P-1|"}, 1},
      {"an index that cannot be read",
       [](const std::string&) {
         write_bytes("a:/G1/U1/$INDEX.TXT", "P-1\tKATO\t\r\n");
         // Unreadable to its owner too: run as a normal user, the lister
         // is the index's owner.
         chmod("a:/G1/U1/$INDEX.TXT", 0);
       },
       {"G1,U1", "P-1|"}, 1},
      {"a readable index",
       [](const std::string&) {
         write_bytes("a:/G1/U1/$INDEX.TXT", "P-1\tKATO\t\r\n");
       },
       {"G1,U1", "P-1|KATO"}, 0},
      // Read, not searched: the names are there, no drawing can be looked
      // at (the index neither).
      {"a drawing that cannot be looked at",
       [](const std::string&) { chmod("a:/G1/U1", 0644); },
       {"G1,U1"}, 2},
  };
  for (const Case& c : cases) {
    TempDir tmp;
    // Another user must reach the store, and the temporary folder is 0700.
    chmod(tmp.path().c_str(), 0755);
    make_dir("outside");
    write_bytes("outside/secret", "secret");
    write_bytes("outside/index", "P-1\tSECRET\t\r\n");
    drawing("a:/G1/U1", "P-1");
    c.plant(tmp.path() + "/outside");
    int left_out = -1;
    std::vector<ListedGroup> groups;
    as_another_user([&] { groups = collect_groups('A', "*", "*", &left_out); });
    chmod("a:/G1/U1", 0755);
    EXPECT_EQ(c.want, listed(groups)) << c.what;
    EXPECT_EQ(c.left_out, left_out) << c.what;
  }
}

// The stand-in lister over UTF-8 names on disk, as POSIX file systems hold
// them.
#include <gtest/gtest.h>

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


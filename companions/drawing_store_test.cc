#include "companions/drawing_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dos_path.h"
#include "platform/file_system.h"
#include "tests/support/temp_dir.h"

namespace {

std::string names_of(const std::vector<IndexEntry>& entries) {
  std::string s;
  for (const IndexEntry& e : entries)
    s += e.name + "|" + e.updater + "|" + e.second_id + ";";
  return s;
}

}  // namespace

TEST(DrawingStore, IndexLinesAsTheyStand) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* entries;
  } const cases[] = {
      {"empty", "", ""},
      {"CR LF", "A\tU1\tS1\r\nB\tU2\tS2\r\n", "A|U1|S1;B|U2|S2;"},
      {"LF", "A\tU1\tS1\nB\tU2\tS2\n", "A|U1|S1;B|U2|S2;"},
      {"last line without a line end", "A\tU1\tS1\r\nB\tU2\tS2",
       "A|U1|S1;B|U2|S2;"},
      {"only line without a line end", "GEAR BOX\tKATO", "GEAR BOX|KATO|;"},
      {"blank lines skipped", "\r\nA\tU1\tS1\r\n\r\n", "A|U1|S1;"},
      {"Ctrl-Z ends it", "A\tU1\tS1\r\n\x1a" "B\tU2\tS2\r\n", "A|U1|S1;"},
      {"a name alone", "A\r\nB\t\r\n", "A||;B||;"},
      {"tabs after the second are the last field's",
       "A\tU1\tS1\tX\t\r\n", "A|U1|S1\tX\t;"},
      // A NUL ends what a line says, as the old C-string reading took it.
      {"a NUL ends the line's fields",
       std::string("A\tU1\0\tS1\r\nB\0\tU2\r\n\0C\tU3\r\nD\tU4\tS\0X\r\n", 34),
       "A|U1|;B||;D|U4|S;"},
  };
  for (const Case& c : cases) {
    TempDir tmp;
    make_dir("u");
    write_bytes("u/$INDEX.TXT", c.bytes);
    std::vector<IndexEntry> entries;
    ASSERT_EQ(0, read_index(host_path("\\u"), &entries)) << c.what;
    EXPECT_EQ(c.entries, names_of(entries)) << c.what;
  }
}

TEST(DrawingStore, IndexWrittenAsideAndPutInPlace) {
  TempDir tmp;
  make_dir("u");
  std::string dir = host_path("\\u");
  std::vector<IndexEntry> none;
  ASSERT_EQ(0, read_index(dir, &none));  // no index: an empty one
  EXPECT_TRUE(none.empty());
  ASSERT_EQ(0, write_index(dir, {{"A", "U1", "S1"}, {"B C", "", ""}}));
  EXPECT_EQ("A\tU1\tS1\r\nB C\t\t\r\n", read_bytes("u/$INDEX.TXT"));
  std::vector<DirEntry> entries;
  ASSERT_EQ(0, list_directory(dir, &entries));
  ASSERT_EQ(1u, entries.size());  // nothing left aside
  EXPECT_EQ("$INDEX.TXT", entries[0].name);
}

// An index named in lower case (a store copied by hand onto a Linux disk)
// is the index, as every store name is found without regard to case: it is
// read, and rewritten in place rather than beside a second one.
TEST(DrawingStore, IndexFoundInAnyCase) {
  TempDir tmp;
  make_dir("u");
  write_bytes("u/$index.txt", "A\tKATO\tS1\r\n");
  std::string dir = host_path("\\u");
  StoreFolder folder;
  ASSERT_EQ(FolderOpen::kOpened, open_folder_at(dir, &folder));
  std::vector<StoreEntry> listed;
  ASSERT_EQ(0, list_store_folder(folder, false, &listed, nullptr));
  close_folder(&folder);
  for (const std::vector<StoreEntry>* given : {&listed, {}}) {
    std::vector<IndexEntry> entries;
    ASSERT_EQ(0, read_index(dir, &entries, given));
    EXPECT_EQ("A|KATO|S1;", names_of(entries));
  }
  ASSERT_EQ(0, write_index(dir, {{"B", "U2", "S2"}}));
  std::vector<DirEntry> entries;
  ASSERT_EQ(0, list_directory(dir, &entries));
  ASSERT_EQ(1u, entries.size());
  EXPECT_EQ("B\tU2\tS2\r\n", read_bytes("u/" + entries[0].name));
}

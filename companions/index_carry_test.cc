#include "companions/index_carry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// "name|updater;..." to index entries and back.
std::vector<IndexEntry> parse(const std::string& text) {
  std::vector<IndexEntry> out;
  size_t begin = 0;
  while (begin < text.size()) {
    size_t end = text.find(';', begin);
    std::string line = text.substr(begin, end - begin);
    size_t bar = line.find('|');
    out.push_back({line.substr(0, bar), line.substr(bar + 1), ""});
    begin = end + 1;
  }
  return out;
}

std::string text_of(const std::vector<IndexEntry>& index) {
  std::string s;
  for (const IndexEntry& e : index) s += e.name + "|" + e.updater + ";";
  return s;
}

}  // namespace

// Copies of one batch carried in turn: lines replaced where they stand,
// stale and repeated ones dropped, new ones added in the batch's order.
TEST(IndexCarry, EachCopyInTurnAsTheIndexThenStands) {
  const IndexEntry u1{"SRC", "U1", ""}, u2{"SRC", "U2", ""};
  struct Carry {
    const char* name;
    const char* dest_name;
    const IndexEntry* from;
  };
  struct Case {
    const char* what;
    const char* index;
    std::vector<Carry> carried;
    bool changed;
    const char* after;
  } const cases[] = {
      {"no line and none at the source", "A|O;", {{"B", "B", nullptr}},
       false, "A|O;"},
      {"replaced in its place", "A|O;B|O;C|O;", {{"B", "B", &u1}}, true,
       "A|O;B|U1;C|O;"},
      {"under the copy's name, at the first of either name",
       "b|O;A|O;B|O;", {{"B", "b", &u1}}, true, "b|U1;A|O;"},
      {"repeated lines of a name: the first kept", "A|O;B|O;A|P;",
       {{"A", "A", &u1}}, true, "A|U1;B|O;"},
      {"stale: every line goes", "A|O;B|O;A|P;", {{"A", "A", nullptr}}, true,
       "B|O;"},
      {"added at the end, in order", "A|O;",
       {{"C", "C", &u1}, {"B", "B", &u2}}, true, "A|O;C|U1;B|U2;"},
      {"one drawing twice: the later carry wins, in the first's place",
       "A|O;", {{"B", "B", &u1}, {"b", "B", &u2}, {"A", "A", &u2}}, true,
       "A|U2;B|U2;"},
      {"added, then dropped as stale", "A|O;",
       {{"B", "B", &u1}, {"B", "B", nullptr}}, true, "A|O;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<CarriedEntry> carried;
    for (const Carry& k : c.carried) carried.push_back({k.name, k.dest_name, k.from});
    std::vector<IndexEntry> index = parse(c.index);
    EXPECT_EQ(c.changed, carry_index_entries(carried, &index));
    EXPECT_EQ(c.after, text_of(index));
  }
}

// A hand-edited index may name a drawing twice: its first line is the one
// the index means, as the copier has always read it.
TEST(IndexCarry, TheSourceLineOfANameIsItsFirst) {
  IndexLookup l;
  l.lines = parse("B|1;A|2;b|3;A|4;C|5;");
  build_index_lookup(&l);
  struct Case {
    const char* name;
    const char* updater;  // "-": no line
  } const cases[] = {{"A", "2"}, {"B", "1"}, {"b", "3"}, {"C", "5"},
                     {"a", "-"}, {"D", "-"}, {"", "-"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const IndexEntry* e = find_index_line(l, c.name);
    EXPECT_EQ(c.updater, e == nullptr ? "-" : e->updater);
  }
}

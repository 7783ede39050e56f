#include "copy/request_names.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

TEST(RequestKey, AsTheCopierMatchesNames) {
  const struct {
    const char* name;
    char space_char;
    const char* key;
  } cases[] = {
      {"P1-0001@@@@@@@@@@", '@', "P1-0001"},
      {"p1-0001@@@@@@@@@@", '@', "P1-0001"},  // case is no difference
      {"GEAR@BOX@A1@@@@@@", '@', "GEAR@BOX@A1"},
      {"A", '@', "A"},
      {"@@@", '@', "@"},  // the first character is never padding
      {"AB##", '#', "AB"},
      {"AB@@", '#', "AB@@"},
      // ァ is 83 40: its second byte is '@', no padding. ヂ (83 61) keeps
      // its second byte, which looks like 'a'.
      {"\x83\x40", '@', "\x83\x40"},
      {"\x83\x40@@", '@', "\x83\x40"},
      {"x\x83\x61", '@', "X\x83\x61"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.key, request_key(c.name, c.space_char)) << c.name;
}

TEST(SubstitutedKey, OnlyNamesWhoseRequestHoldsTheSubstituteInside) {
  const struct {
    const char* name;  // as listed, without its padding
    const char* key;   // "": none
  } cases[] = {
      {"GEAR BOX A1", "GEAR@BOX@A1"},
      {"gear@box@a1", "GEAR@BOX@A1"},
      {"P1-0001", ""},
      {"ABC@", ""},  // only padding after it
      {"@AB", ""},   // the first character never stands for one
      {"A  B", "A@@B"},
      // ァ (83 40): a second byte '@' is no substitute; after a whole
      // character, one is.
      {"\x83\x40" "B", ""},
      {"\x83\x40 B", "\x83\x40@B"},
      {"A \x83\x40", "A@\x83\x40"},
  };
  for (const auto& c : cases) {
    char key[21];
    size_t n = substituted_key(c.name, std::strlen(c.name), '@', key);
    EXPECT_EQ(c.key, std::string(key, n)) << c.name;
  }
}

TEST(SubstitutedNames, TheEarlierNameThatIsRequestedTheSame) {
  // Fields as the list holds them: padded to 21, or ended by a line end.
  auto field = [](const std::string& name) {
    ListEntry e;
    std::string f = name;
    f.resize(kDrawingNameCap, ' ');
    std::memcpy(e.name, f.data(), kDrawingNameCap);
    return e;
  };
  SubstitutedNames names;
  auto add = [&](const std::string& name) {
    std::string twin;
    return names.add(field(name).name, '@', &twin) ? twin : "-";
  };
  for (int round = 0; round < 2; ++round) {  // kept from group to group
    // Names with spaces before any with the substitute, and after.
    for (int i = 0; i < 300; ++i) EXPECT_EQ("-", add("K " + std::to_string(i)));
    EXPECT_EQ("-", add("A B"));
    EXPECT_EQ("-", add("A B"));  // the same name again
    EXPECT_EQ("-", add("P1-0001"));
    EXPECT_EQ("A B", add("A@B"));
    EXPECT_EQ("K 7", add("k@7"));
    EXPECT_EQ("-", add("X@Y"));
    EXPECT_EQ("X@Y", add("x y"));
    EXPECT_EQ("-", add("ABC@"));  // its substitute is padding
    names.clear();
  }
  // A group without a name holding the substitute finds nothing, and a
  // line end ends a name.
  EXPECT_EQ("-", add("a b"));
  ListEntry ended = field("A@B\r\nXYZ");
  std::string twin;
  EXPECT_TRUE(names.add(ended.name, '@', &twin));
  EXPECT_EQ("a b", twin);
}

TEST(RequestNames, OneNamePerDestinationOverTheRun) {
  RequestNames names;
  using A = RequestNames::Added;
  names.begin_group("B:BACK,USER01");
  EXPECT_EQ(A::kNew, names.add("P1-0001@@@@@@@@@@", '@'));
  EXPECT_EQ(A::kNew, names.add("P1-0002@@@@@@@@@@", '@'));
  EXPECT_EQ(A::kSameGroup, names.add("P1-0001", '@'));
  names.begin_group("B:BACK,USER01");  // another group, the same place
  EXPECT_EQ(A::kEarlierGroup, names.add("p1-0002@@@@@@@@@@", '@'));
  EXPECT_EQ(A::kNew, names.add("P1-0003", '@'));
  names.begin_group("b:back,user01");  // the copier's locations ignore case
  EXPECT_EQ(A::kEarlierGroup, names.add("P1-0003", '@'));
  names.begin_group("B:BACK,USER02");  // elsewhere the name is free
  EXPECT_EQ(A::kNew, names.add("P1-0001", '@'));
  names.begin_group("B:BACK,USER01");
  EXPECT_EQ(A::kEarlierGroup, names.add("P1-0001", '@'));
}

TEST(RequestNames, MemoryGrowsWithTheDrawingsAddedOnly) {
  // The budget: 64 bytes a drawing, for drawings spread over many groups
  // and destinations as for one; groups that add nothing hold nothing.
  RequestNames idle;
  for (int g = 0; g < 100000; ++g) idle.begin_group("B:BACK,USER01");
  EXPECT_EQ(0u, idle.bytes());

  // Just past a growth of the table, where it holds the most per drawing.
  const int kDrawings = 50000;
  for (int per_group : {kDrawings, 25, 1}) {
    RequestNames names;
    char name[32], dest[32];
    for (int i = 0; i < kDrawings; ++i) {
      if (i % per_group == 0) {
        std::snprintf(dest, sizeof dest, "B:G%d,USER01", i / per_group);
        names.begin_group(dest);
      }
      std::snprintf(name, sizeof name, "DRAWING-%07d", i);
      ASSERT_EQ(RequestNames::Added::kNew, names.add(name, '@'));
    }
    EXPECT_LE(names.bytes(), 64u * kDrawings) << per_group << " a group";
  }
}

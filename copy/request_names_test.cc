#include "copy/request_names.h"

#include <gtest/gtest.h>

#include <cstdio>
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
    const char* field;  // as listed, padded to 21
    const char* key;    // "": none
  } cases[] = {
      {"GEAR BOX A1          ", "GEAR@BOX@A1"},
      {"gear@box@a1          ", "GEAR@BOX@A1"},
      {"P1-0001              ", ""},
      {"ABC@                 ", ""},  // only padding after it
      {"@AB                  ", ""},  // the first character never stands for one
      {"A  B\r\n", "A@@B"},
      // ァ (83 40): a second byte '@' is no substitute; after a whole
      // character, one is.
      {"\x83\x40" "B             ", ""},
      {"\x83\x40 B            ", "\x83\x40@B"},
      {"A \x83\x40            ", "A@\x83\x40"},
  };
  for (const auto& c : cases) {
    char key[21];
    size_t n = substituted_key(c.field, 21, '@', key);
    EXPECT_EQ(c.key, std::string(key, n)) << c.field;
  }
}

TEST(SubstitutedNames, TheEarlierNameOfTheSameRequest) {
  SubstitutedNames names;
  for (int round = 0; round < 2; ++round) {  // kept from group to group
    EXPECT_EQ("", names.add("A@B", 3, "A B"));
    EXPECT_EQ("", names.add("A@B", 3, "A B"));  // the same name again
    EXPECT_EQ("A B", names.add("A@B", 3, "A@B"));
    EXPECT_EQ("", names.add("A@C", 3, "A@C"));
    for (int i = 0; i < 1000; ++i) {  // the table grows
      std::string key = "K@" + std::to_string(i);
      EXPECT_EQ("", names.add(key.data(), key.size(), "K " + std::to_string(i)));
    }
    EXPECT_EQ("K 7", names.add("K@7", 3, "k@7"));
    names.clear();
  }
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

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

#include "companions/store_lister.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "list/list_reader.h"
#include "platform/file_system.h"
#include "tests/support/temp_dir.h"

namespace {

// Noon local time of a calendar day.
int64_t noon(int year, int month, int mday) {
  std::tm tm = {};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = mday;
  tm.tm_hour = 12;
  tm.tm_isdst = -1;
  return static_cast<int64_t>(std::mktime(&tm));
}

void drawing(const std::string& dir, const std::string& name, int64_t when) {
  make_dir(dir);
  write_bytes(dir + "/" + name, "drawing " + name + "\n");
  ASSERT_EQ(0, set_file_mtime(dir + "/" + name, when));
}

// a:/GRP1/USER01 with an index, a:/GRP1/EMPTY, a:/grp2/kato in lower case,
// and names the list cannot carry.
void make_store() {
  drawing("a:/GRP1/USER01", "P1-0001", noon(2026, 3, 10));
  drawing("a:/GRP1/USER01", "GEAR BOX A1", noon(1994, 3, 1));
  drawing("a:/GRP1/USER01", "NOT-INDEXED", noon(2000, 12, 31));
  drawing("a:/GRP1/USER01", "NAME-OF-22-BYTES-LONG!", noon(2026, 3, 10));
  drawing("a:/GRP1/USER01", "$COPYING", noon(2026, 3, 10));
  write_bytes("a:/GRP1/USER01/$INDEX.TXT",
              "P1-0001\tUSER01\tCHK01\r\nGEAR BOX A1\tKATO\t\r\n");
  make_dir("a:/GRP1/USER01/SUBDIR");
  make_dir("a:/GRP1/EMPTY");
  drawing("a:/GRP1/USER-LONG", "X-1", noon(2026, 1, 1));
  drawing("a:/GROUP5/U1", "X-2", noon(2026, 1, 1));
  drawing("a:/grp2/kato", "FRAME-01", noon(2026, 1, 1));
}

std::vector<std::string> locations(const std::vector<ListedGroup>& groups) {
  std::vector<std::string> out;
  for (const ListedGroup& g : groups)
    out.push_back(std::string(1, g.drive) + ":" + g.group + "," + g.user);
  return out;
}

TEST(StoreLister, ListsTheLocationsFromGivenOrEveryName) {
  TempDir tmp;
  make_store();
  struct Case {
    const char* group;
    const char* user;
    std::vector<std::string> want;
  } const cases[] = {
      {"*", "*", {"A:GRP1,EMPTY", "A:GRP1,USER01", "A:grp2,kato"}},
      {"GRP1", "*", {"A:GRP1,EMPTY", "A:GRP1,USER01"}},
      {"*", "KATO", {"A:grp2,kato"}},
      {"GRP2", "KATO", {"A:grp2,kato"}},  // as it is on disk
      {"GRP1", "USER01", {"A:GRP1,USER01"}},
      {"GRP1", "NOBODY", {}},
      {"NONE", "*", {}},
      {"GROUP5", "U1", {}},  // too long to list
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.want, locations(collect_groups('A', c.group, c.user)))
        << c.group << "," << c.user;
  // Q: is no drive on either host (C: and Z: are drives under Wine).
  EXPECT_TRUE(collect_groups('Q', "*", "*").empty());
}

// What the stand-in writes, the utility's reader reads back: every drawing
// with its name, updater and update date.
TEST(StoreLister, ListRoundTripsThroughTheReader) {
  TempDir tmp;
  make_store();
  ASSERT_EQ(0, write_list_file("\\$vadozaz.tmp", "A:*,*",
                               collect_groups('A', "*", "*")));
  CopyParams params{};
  ListReader list;
  ASSERT_EQ(0, open_list(params, &list));
  std::vector<std::string> got;
  GroupHeader h;
  ListEntry e;
  while (read_group_header(&list, &h) == 0) {
    got.push_back(std::string(1, h.drive) + ":" + h.group + "," + h.user);
    while (read_entry(&list, &e) == 0)
      got.push_back(std::string(e.name) + "|" + e.updater + "|" +
                    std::to_string(e.date));
  }
  close_list(&list);
  const std::vector<std::string> want = {
      "A:GRP1,EMPTY",
      "A:GRP1,USER01",
      "GEAR BOX A1          |KATO  |94060",
      "NOT-INDEXED          |      |100366",
      "P1-0001              |USER01|126069",
      "A:grp2,kato",
      "FRAME-01             |      |126001",
  };
  EXPECT_EQ(want, got);
}

TEST(StoreLister, ReadsItsArguments) {
  struct Case {
    std::vector<const char*> argv;
    int rc;
    const char* group;
    const char* user;
    const char* list_path;
  } const cases[] = {
      {{"F=A:G1,U1", "B=UD", "OPT=2", "MSG=\\$vadozaz.tmp/D"},
       0,
       "G1",
       "U1",
       "\\$vadozaz.tmp"},
      {{"FROM=A:*,*", "ID=U1,PW", "BY=GUD", "OPT=2", "MSG=E:\\$vadozaz.tmp/D"},
       0,
       "*",
       "*",
       "E:\\$vadozaz.tmp"},
      {{"MSG=\\list.tmp", "F=A:G1,*"}, 0, "G1", "*", "\\list.tmp"},
      {{"B=UD", "MSG=\\$vadozaz.tmp/D"}, -1, "", "", ""},  // no FROM
      {{"F=A:G1,U1", "B=UD"}, -1, "", "", ""},             // no list file
      {{"F=A:G1", "MSG=\\x/D"}, -1, "", "", ""},
      {{"F=1:G1,U1", "MSG=\\x/D"}, -1, "", "", ""},
      {{"F=A:..,U1", "MSG=\\x/D"}, -1, "", "", ""},
      {{"F=A:G1,U\\..", "MSG=\\x/D"}, -1, "", "", ""},
      {{"F=A:G*,U1", "MSG=\\x/D"}, -1, "", "", ""},
      {{"F=A:G1,U1", "B=XYZ", "MSG=\\x/D"}, -1, "", "", ""},
      {{"F=A:G1,U1", "OPT=4", "MSG=\\x/D"}, -1, "", "", ""},
      {{"F=A:G1,U1", "MSG=/D"}, -1, "", "", ""},
      {{"F=A:G1,U1", "X=1", "MSG=\\x/D"}, -1, "", "", ""},
  };
  for (const Case& c : cases) {
    std::vector<char*> argv = {const_cast<char*>("VADOZAZ.EXE")};
    for (const char* a : c.argv) argv.push_back(const_cast<char*>(a));
    ListerArgs args;
    int rc =
        parse_lister_args(static_cast<int>(argv.size()), argv.data(), &args);
    EXPECT_EQ(c.rc, rc) << c.argv[0] << " " << c.argv[1];
    if (rc != 0 || c.rc != 0) continue;
    EXPECT_EQ('A', args.drive);
    EXPECT_EQ(c.group, args.group);
    EXPECT_EQ(c.user, args.user);
    EXPECT_EQ(c.list_path, args.list_path);
  }
}

TEST(StoreLister, ExitStatusTellsWhetherTheListWasWritten) {
  TempDir tmp;
  make_store();
  struct Case {
    std::vector<const char*> argv;
    int status;
    const char* list_file;  // host path written, or null
  } const cases[] = {
      {{"F=A:GRP2,KATO", "B=UD", "OPT=2", "MSG=\\$vadozaz.tmp/D"},
       0,
       "$vadozaz.tmp"},
      // Written, but without the drawing whose name is too long to list.
      {{"F=A:GRP1,USER01", "B=UD", "OPT=2", "MSG=\\$part.tmp/D"},
       3,
       "$part.tmp"},
      {{"F=A:NONE,USER01", "B=UD", "OPT=2", "MSG=\\$empty.tmp/D"},
       0,
       "$empty.tmp"},  // a missing location is an empty list
      {{"F=A:GRP1,USER01", "MSG=Q:\\$vadozaz.tmp/D"}, 1, nullptr},
      {{"F=A:GRP1", "MSG=\\$bad.tmp/D"}, 2, nullptr},
  };
  for (const Case& c : cases) {
    std::vector<char*> argv = {const_cast<char*>("VADOZAZ.EXE")};
    for (const char* a : c.argv) argv.push_back(const_cast<char*>(a));
    EXPECT_EQ(c.status, run_vadozaz(static_cast<int>(argv.size()), argv.data()))
        << c.argv[0];
    if (c.list_file != nullptr) {
      EXPECT_TRUE(file_exists(c.list_file));
    }
  }
  EXPECT_FALSE(file_exists("$bad.tmp"));
}

}  // namespace

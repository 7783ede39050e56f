#include "companions/store_lister.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <sstream>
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
    bool complete;  // nothing of the location was left out
  } const cases[] = {
      // A drawing name, a user and a group too long to list.
      {"*", "*", {"A:GRP1,EMPTY", "A:GRP1,USER01", "A:grp2,kato"}, false},
      {"GRP1", "*", {"A:GRP1,EMPTY", "A:GRP1,USER01"}, false},
      {"*", "KATO", {"A:grp2,kato"}, false},  // GROUP5 left out
      {"GRP2", "KATO", {"A:grp2,kato"}, true},  // as it is on disk
      {"GRP1", "USER01", {"A:GRP1,USER01"}, false},
      {"GRP1", "EMPTY", {"A:GRP1,EMPTY"}, true},  // empty, and whole
      {"GRP1", "NOBODY", {}, false},
      {"NONE", "*", {}, false},
      {"GROUP5", "U1", {}, false},  // too long to list
  };
  for (const Case& c : cases) {
    int left_out = 0;
    EXPECT_EQ(c.want, locations(collect_groups('A', c.group, c.user, &left_out)))
        << c.group << "," << c.user;
    EXPECT_EQ(c.complete, left_out == 0) << c.group << "," << c.user;
  }
  // Q: is no drive on either host (C: and Z: are drives under Wine).
  int left_out = 0;
  EXPECT_TRUE(collect_groups('Q', "*", "*", &left_out).empty());
  EXPECT_EQ(1, left_out);
}

// Names that differ only in case are one name to DOS and to the copier:
// the first in byte order is listed, the other left out and said.
TEST(StoreLister, OfNamesThatDifferOnlyInCaseTheFirstIsListed) {
  TempDir tmp;
  drawing("a:/G1/U1", "ABC", noon(2026, 1, 1));
  drawing("a:/G1/U1", "abc", noon(2026, 1, 2));
  drawing("a:/G1/u1", "X", noon(2026, 1, 1));
  drawing("a:/g1/U1", "Y", noon(2026, 1, 1));
  std::vector<DirEntry> names;
  list_directory("a:/G1/U1", &names);
  std::vector<std::string> got;
  for (const DirEntry& e : names) got.push_back(e.name);
  if (got != std::vector<std::string>{"ABC", "abc"})
    GTEST_SKIP() << "the file system ignores case";
  int left_out = 0;
  std::vector<ListedGroup> groups = collect_groups('A', "*", "*", &left_out);
  EXPECT_EQ(3, left_out);  // abc, u1 and g1
  ASSERT_EQ((std::vector<std::string>{"A:G1,U1"}), locations(groups));
  ASSERT_EQ(1u, groups[0].drawings.size());
  EXPECT_EQ("ABC", groups[0].drawings[0].name);
}

// What the stand-in writes, the utility's reader reads back: every drawing
// with its name, updater and update date.
TEST(StoreLister, ListRoundTripsThroughTheReader) {
  TempDir tmp;
  make_store();
  ASSERT_EQ(NewFile::kCreated, write_list_file("\\$vadozaz.tmp", "A:*,*",
                               collect_groups('A', "*", "*")));
  CopyParams params{};
  ListReader list;
  ASSERT_EQ(0, open_list(params, &list));
  std::vector<std::string> got;
  GroupHeader h;
  ListEntry e;
  while (read_group_header(&list, &h) == ListRead::kItem) {
    got.push_back(std::string(1, h.drive) + ":" + h.group + "," + h.user);
    while (read_entry(&list, &e) == ListRead::kItem)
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

TEST(StoreLister, ExitStatusTellsWhetherTheListWasWrittenWhole) {
  TempDir tmp;
  make_store();
  struct Case {
    std::vector<const char*> argv;
    int status;
    const char* list_file;  // host path written, or null
  } const cases[] = {
      // Its too long drawing name is left out.
      {{"F=A:GRP1,USER01", "B=UD", "OPT=2", "MSG=\\$vadozaz.tmp/D"},
       3,
       "$vadozaz.tmp"},
      {{"F=A:GRP2,KATO", "MSG=\\$whole.tmp/D"}, 0, "$whole.tmp"},
      // A missing location: the list is written, without groups, and
      // said to be incomplete.
      {{"F=A:NONE,USER01", "B=UD", "OPT=2", "MSG=\\$none.tmp/D"},
       3,
       "$none.tmp"},
      {{"F=A:GRP1,EMPTY", "MSG=\\$empty.tmp/D"}, 0, "$empty.tmp"},
      {{"F=A:GRP1,USER01", "MSG=Q:\\$vadozaz.tmp/D"}, 1, nullptr},
      {{"F=A:GRP1", "MSG=\\$bad.tmp/D"}, 2, nullptr},
  };
  for (const Case& c : cases) {
    std::vector<char*> argv = {const_cast<char*>("VADOZAZ.EXE")};
    for (const char* a : c.argv) argv.push_back(const_cast<char*>(a));
    testing::internal::CaptureStderr();
    EXPECT_EQ(c.status, run_vadozaz(static_cast<int>(argv.size()), argv.data()))
        << c.argv[0];
    // Every line carries the program's prefix, the usage line included.
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string prefix = err.substr(0, err.find(": ") + 2);
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);)
      EXPECT_EQ(prefix, line.substr(0, prefix.size())) << err;
    if (c.list_file != nullptr) {
      EXPECT_TRUE(file_exists(c.list_file));
    }
  }
  EXPECT_FALSE(file_exists("$bad.tmp"));
}

}  // namespace

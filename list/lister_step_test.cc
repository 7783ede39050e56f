#include "list/lister_step.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/support/text_lines.h"

namespace {

CopyParams params_with(const char* from, const char* id, const char* by,
                       char work_drive) {
  CopyParams p{};
  // strcpy checks no bounds, so a new case must fit the fields: 18 characters for from, 15 for id,
  // 6 for by.
  std::strcpy(p.from_spec, from);
  std::strcpy(p.id_spec, id);
  std::strcpy(p.by_spec, by);
  // run_lister does not pass this on: the expected vectors hold its fixed OPT=2 instead.
  std::strcpy(p.opt_spec, "OP=1");
  p.work_drive = work_drive;
  return p;
}

// The logged argument vector of the stand-in's one run.

TEST(ListerStep, PassesTheItemsAndListFileToTheLister) {
  struct Case {
    const char* from;
    const char* id;
    const char* by;
    char work;
    // An empty id takes no slot: five entries without one, six with.
    std::vector<std::string> argv;
    const char* list_file;  // host path the stand-in wrote
  } const cases[] = {
      {"FROM=A:G1,U1",
       "",
       "B=UD",
       '\0',
       {"VADOZAZ.EXE", "FROM=A:G1,U1", "B=UD", "OPT=2", "MSG=\\$vadozaz.tmp/D"},
       "$vadozaz.tmp"},
      {"F=A:G1,U1",
       "ID=U1,PW",
       "BY=GUD",
       '\0',
       // The stand-in's log masks the password.
       {"VADOZAZ.EXE", "F=A:G1,U1", "ID=U1,****", "BY=GUD", "OPT=2",
        "MSG=\\$vadozaz.tmp/D"},
       "$vadozaz.tmp"},
      {"F=A:*,*",
       "",
       "B=GD",
       'D',
       {"VADOZAZ.EXE", "F=A:*,*", "B=GD", "OPT=2", "MSG=D:\\$vadozaz.tmp/D"},
       "d:/$vadozaz.tmp"},
  };
  for (const Case& c : cases) {
    TempDir tmp;
    make_dir("a:/G1/U1");
    make_dir("d:");
    std::string log = tmp.path() + "/argv.log";
    ScopedEnv path("PATH", BRELLAX_COMPANION_DIR);
    ScopedEnv log_env("BRELLAX_STANDIN_LOG", log.c_str());
    EXPECT_EQ(ListerEnd::kListed,
              run_lister(params_with(c.from, c.id, c.by, c.work)));
    auto runs = logged_runs(log);
    // ASSERT, not EXPECT: runs[0] below needs an entry to read.
    ASSERT_EQ(1u, runs.size()) << "one run only";
    EXPECT_EQ(c.argv, runs[0]);
    EXPECT_TRUE(file_exists(c.list_file)) << c.list_file;
  }
}

}  // namespace

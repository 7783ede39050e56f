// Lister start failures, with shell scripts standing in for the lister.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "list/lister_step.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(ListerStep, AnyEndButStatusZeroIsAFailure) {
  namespace fs = std::filesystem;
  struct Case {
    const char* script;  // VADOZAZ.EXE in the current directory; none if null
    bool executable;
    ListerEnd end;
  } const cases[] = {
      {nullptr, false, ListerEnd::kFailed},                   // not found
      {"#!/bin/sh\nexit 0\n", false, ListerEnd::kFailed},     // not executable
      {"#!/bin/sh\nkill -9 $$\n", true, ListerEnd::kFailed},  // a signal
      // Its list may still be read.
      {"#!/bin/sh\nexit 3\n", true, ListerEnd::kIncomplete},
      {"#!/bin/sh\nexit 0\n", true, ListerEnd::kListed},
  };
  CopyParams params{};
  std::strcpy(params.from_spec, "F=A:G1,U1");
  std::strcpy(params.by_spec, "B=UD");
  for (const Case& c : cases) {
    TempDir tmp;
    make_dir("empty");
    ScopedEnv path("PATH", (tmp.path() + "/empty").c_str());
    if (c.script != nullptr) {
      write_bytes("VADOZAZ.EXE", c.script);
      if (c.executable)
        fs::permissions("VADOZAZ.EXE", fs::perms::owner_all,
                        fs::perm_options::add);
    }
    EXPECT_EQ(c.end, run_lister(params)) << (c.script ? c.script : "missing");
  }
}

}  // namespace

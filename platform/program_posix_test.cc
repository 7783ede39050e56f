#include "platform/program.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>

#include "tests/support/child_env.h"
#include "tests/support/temp_dir.h"

TEST(RunProgram, TellsExitSignalAndNotStartedApart) {
  TempDir tmp;
  make_dir("bin");
  write_fake_script("bin/EXIT3.EXE", "exit 3\n");
  write_fake_script("bin/KILLED.EXE", "kill -9 $$\n");
  write_fake_script("bin/NOEXEC.EXE", "exit 0\n", 0644);
  ScopedEnv path("PATH", (tmp.path() + "/bin").c_str());

  struct Case {
    const char* name;
    RunResult::Kind kind;
    int code;
  } const cases[] = {
      {"EXIT3.EXE", RunResult::kExited, 3},
      {"KILLED.EXE", RunResult::kSignalled, SIGKILL},
      {"NOEXEC.EXE", RunResult::kNotStarted, EACCES},
      {"MISSING.EXE", RunResult::kNotFound, 0},
      {"exit3.exe", RunResult::kNotFound, 0},  // the name exactly as written
  };
  for (const Case& c : cases) {
    const char* argv[] = {c.name, nullptr};
    RunResult r = run_program(argv);
    EXPECT_EQ(c.kind, r.kind) << c.name;
    EXPECT_EQ(c.code, r.code) << c.name;
  }
}

// A child that ran, but whose end could not be learned (with SIGCHLD
// ignored the system reaps it, and the wait finds no child), is not one
// that could not be started.
TEST(RunProgram, AnEndThatCannotBeLearnedIsToldApartFromNotStarted) {
  TempDir tmp;
  write_fake_script("RAN.EXE", "touch ran\n");
  struct sigaction ignore = {}, old;
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ASSERT_EQ(0, sigaction(SIGCHLD, &ignore, &old));
  const char* argv[] = {"RAN.EXE", nullptr};
  RunResult r = run_program(argv);
  sigaction(SIGCHLD, &old, nullptr);
  EXPECT_EQ(RunResult::kWaitFailed, r.kind);
  EXPECT_EQ(ECHILD, r.code);
  EXPECT_TRUE(file_exists("ran"));
  const std::string text = run_failure_text("RAN.EXE", r);
  EXPECT_EQ("RAN.EXE was started, but its end is unknown: ",
            text.substr(0, text.find(": ") + 2));
}

TEST(RunProgram, SearchesCurrentDirectoryThenPathAndPassesArgvExactly) {
  TempDir tmp;
  make_dir("a");
  make_dir("b");
  const char* log_args = "for a in \"$0\" \"$@\"; do printf '[%s]' \"$a\"; done > ";
  write_fake_script("a/ECHO.EXE", std::string(log_args) + "\"$LOG\"\n");
  write_fake_script("b/ECHO.EXE", "echo b > \"$LOG\"\n");
  ScopedEnv log("LOG", (tmp.path() + "/log").c_str());
  ScopedEnv path("PATH", ("/nonexistent::" + tmp.path() + "/a:" + tmp.path() + "/b").c_str());

  const char* argv[] = {"ECHO.EXE", "MSG=\\$vadozaz.tmp/D", "two words", "",
                        "q\"uote\\", nullptr};
  RunResult r = run_program(argv);
  ASSERT_EQ(RunResult::kExited, r.kind);
  std::string got = read_bytes("log");
  // argv[0] is the found path for a script; the arguments are exact.
  EXPECT_NE(std::string::npos,
            got.find("[MSG=\\$vadozaz.tmp/D][two words][][q\"uote\\]"))
      << got;

  // The current directory comes before PATH.
  write_fake_script("ECHO.EXE", "echo here > \"$LOG\"\n");
  run_program(argv);
  EXPECT_EQ("here\n", read_bytes("log"));
}

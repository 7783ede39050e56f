// Program start on Windows, checked against ECHOARGS.EXE (tests/wine),
// which writes back the argument vector its C runtime rebuilt from our
// command line.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/program.h"
#include "tests/support/run_capture.h"
#include "tests/support/temp_dir.h"

namespace {

// The log: the program's own path, then each argument, each NUL-ended.
std::vector<std::string> read_log(const std::string& path) {
  std::vector<std::string> fields;
  std::string bytes = read_bytes(path);
  size_t start = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\0') continue;
    fields.push_back(bytes.substr(start, i - start));
    start = i + 1;
  }
  return fields;
}

void install_echo(const std::string& path) {
  std::error_code ec;
  std::filesystem::copy_file(built_program("ECHOARGS.EXE"), path,
                             std::filesystem::copy_options::overwrite_existing, ec);
  ASSERT_FALSE(ec) << path << ": " << ec.message();
}

}  // namespace

TEST(RunProgramWin32, ArgumentVectorComesBackExactly) {
  TempDir tmp;
  make_dir("bin");
  install_echo("bin/ECHO.EXE");
  ScopedEnv path("PATH", (tmp.path() + "\\bin").c_str());
  ScopedEnv log("ECHO_ARGS_LOG", (tmp.path() + "\\log").c_str());

  const char* const cases[] = {
      "",                          // empty
      "two words",                 // blank
      "tab\there",
      "q\"uote",                   // quote inside
      "\"",                        // a quote alone
      "trail\\",                   // trailing backslash, no blank
      "MSG=D:\\LOG DIR\\",         // trailing backslash inside quotes
      "two\\\\ words\\\\",         // runs of backslashes at the end
      "a\\\"b",                    // backslash before a quote
      "a\\\\\"b c",                // two backslashes before a quote
      "\\\\server\\share\\x y",    // backslashes not before a quote
      "MSG=\\$vadozaz.tmp/D",      // what the lister gets
      "F=A:*,*",                   // no wildcard expansion
      "ID=USER,PA SS\"WORD",
      // "F=A:図面,佐藤" in Shift-JIS: bytes pass unchanged
      "F=A:\x90\x7d\x96\xca,\x8d\xb2\x93\xa1",
      // "表 ソ": a trail byte 0x5C last, before the closing quote
      "\x95\x5c \x83\x5c",
      "\x83\x5c\"x y",  // "ソ" before a quote
  };
  std::vector<const char*> argv = {"ECHO.EXE"};
  for (const char* c : cases) argv.push_back(c);
  argv.push_back(nullptr);
  RunResult r = run_program(argv.data());
  ASSERT_EQ(RunResult::kExited, r.kind);
  std::vector<std::string> got = read_log("log");
  ASSERT_EQ(argv.size(), got.size());  // own path + argv[0] + cases
  EXPECT_EQ("ECHO.EXE", got[1]);
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i)
    EXPECT_EQ(cases[i], got[i + 2]) << "argument " << i;
}

TEST(RunProgramWin32, SearchesCurrentDirectoryThenEachPathElement) {
  TempDir tmp;
  make_dir("a b");
  make_dir("c");
  install_echo("a b/ECHO.EXE");
  install_echo("c/ECHO.EXE");
  ScopedEnv log("ECHO_ARGS_LOG", (tmp.path() + "\\log").c_str());
  const char* argv[] = {"ECHO.EXE", nullptr};
  auto ran = [&]() {
    std::remove("log");
    EXPECT_EQ(RunResult::kExited, run_program(argv).kind);
    std::vector<std::string> got = read_log("log");
    return got.empty() ? std::string() : got[0];
  };

  // A missing directory, an empty element and a quoted one, as cmd.exe
  // allows them.
  std::string path = tmp.path() + "\\none;;\"" + tmp.path() + "\\a b\";" +
                     tmp.path() + "\\c";
  {
    ScopedEnv p("PATH", path.c_str());
    EXPECT_EQ(std::filesystem::absolute("a b/ECHO.EXE").string(), ran());
  }
  {
    ScopedEnv p("PATH", (tmp.path() + "\\c\\").c_str());  // trailing '\'
    EXPECT_EQ(std::filesystem::absolute("c/ECHO.EXE").string(), ran());
    install_echo("ECHO.EXE");
    EXPECT_EQ(std::filesystem::absolute("ECHO.EXE").string(), ran());
  }
}

TEST(RunProgramWin32, TellsExitAbnormalEndAndNotStartedApart) {
  TempDir tmp;
  make_dir("bin");
  make_dir("bin/DIR.EXE");
  install_echo("bin/ECHO.EXE");
  write_bytes("bin/TEXT.EXE", "#!/bin/sh\nexit 0\n");
  ScopedEnv path("PATH", (tmp.path() + "\\bin").c_str());

  struct Case {
    const char* what;
    const char* name;
    const char* exit_code;  // ECHO_ARGS_EXIT
    bool crash;
    RunResult::Kind kind;
    int code;  // -1: any nonzero error code
  } const cases[] = {
      {"exit 3", "ECHO.EXE", "3", false, RunResult::kExited, 3},
      // exit(-1) is a normal end, though its code has the top bits set.
      {"exit -1", "ECHO.EXE", "-1", false, RunResult::kExited, -1},
      {"access violation", "ECHO.EXE", nullptr, true, RunResult::kSignalled,
       static_cast<int>(0xC0000005u)},
      // ERROR_BAD_EXE_FORMAT on Windows; Wine says otherwise.
      {"not a program", "TEXT.EXE", nullptr, false, RunResult::kNotStarted, -1},
      {"a directory", "DIR.EXE", nullptr, false, RunResult::kNotFound, 0},
      {"missing", "MISSING.EXE", nullptr, false, RunResult::kNotFound, 0},
  };
  for (const Case& c : cases) {
    ScopedEnv exit_code("ECHO_ARGS_EXIT", c.exit_code);
    ScopedEnv crash("ECHO_ARGS_CRASH", c.crash ? "1" : nullptr);
    const char* argv[] = {c.name, nullptr};
    RunResult r = run_program(argv);
    EXPECT_EQ(c.kind, r.kind) << c.what;
    if (c.code == -1)
      EXPECT_NE(0, r.code) << c.what;
    else
      EXPECT_EQ(c.code, r.code) << c.what;
  }
}

TEST(ExitStatusWin32, MinusOneReachesBatchFilesAs255) {
  struct Case {
    int status, exit_code;
  } const cases[] = {{0, 0}, {-1, 255}, {100, 100}, {103, 103}};
  for (const Case& c : cases)
    EXPECT_EQ(c.exit_code, exit_status_for(c.status)) << c.status;
}

#ifndef BRELLAX_TESTS_SUPPORT_RUN_CAPTURE_H_
#define BRELLAX_TESTS_SUPPORT_RUN_CAPTURE_H_

#include <string>
#include <vector>

// Runs a program by its path with the given arguments (argv[0] included)
// in the working directory, standard output and standard error captured
// (each to its own file, as a batch file's "> out 2> err"), and waits.
struct Captured {
  int status = -1;      // exit status as the shell sees it (0-255)
  bool signalled = false;
  std::string out;      // standard output, bytes as written
  std::string err;      // standard error, bytes as written
};
Captured run_captured(const std::string& program,
                      const std::vector<std::string>& argv);

// POSIX: the same, started without waiting. In its own process group when
// own_group (so that a signal to the group reaches it and its children as
// a terminal's Ctrl-C would); the interrupting signals start at their
// default action whatever the test inherited.
struct Running {
  int pid = -1;
  std::string out_name, err_name;
};
Running start_captured(const std::string& program,
                       const std::vector<std::string>& argv, bool own_group);
Captured finish_captured(Running* running);
// Waits at most seconds for it to end (*ended), then kills it: a test of
// something that must end never hangs the suite.
Captured finish_or_kill(Running* running, int seconds, bool* ended);

// Waits at most seconds until the running program has a handler for
// signal (the kernel's SigCgt mask), so that a signal sent then tests the
// handler, not the default action of a program still starting up.
bool wait_until_catching(const Running& running, int signal, int seconds);

// Paths of what the build made, and of the converted fixtures.
std::string built_program(const char* name);  // "brellax", "VADOZAZ.EXE", ...
std::string fixture(const char* name);        // bytes of a fixture file

#endif  // BRELLAX_TESTS_SUPPORT_RUN_CAPTURE_H_

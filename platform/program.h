#ifndef BRELLAX_PLATFORM_PROGRAM_H_
#define BRELLAX_PLATFORM_PROGRAM_H_

#include <string>

// How a child program ended. Callers need "could not be started" and
// "ended abnormally" apart from an exit status: a lister that never ran
// leaves a stale list behind, a copier that never ran copied nothing.
struct RunResult {
  enum Kind {
    kExited,      // code: the exit status
    kNotFound,    // not in the current directory nor on PATH
    kNotStarted,  // found, but could not be executed; code: errno
    kWaitFailed,  // started, but how it ended is unknown (the wait for it
                  // failed); code: errno
    kSignalled,   // ended by a signal (POSIX) or abnormally; code: signal
  };
  Kind kind = kNotFound;
  int code = 0;
};

// Finds name exactly as written (extension included) in the current
// directory, then in each directory of PATH. 0 with the host path of the
// program, or -1. POSIX: a file there is taken only when it is the running
// user's or root's and no one else can write it or any folder on the way
// to it (or to where it leads); else it is passed over, with a line, for
// the next folder's. (Windows keeps its own order: the current directory,
// then PATH.)
int find_program(const char* name, std::string* path);

// Flushes standard output, starts argv[0] (searched with find_program) with
// the argument vector argv (NULL-terminated, argv[0] passed as written) and
// the current environment, never through a shell, and waits for it to end.
RunResult run_program(const char* const argv[]);
// The host half of run_program: starts the program found at path.
RunResult run_found_program(const std::string& path, const char* const argv[]);

// The line a diagnostic gives for a run that did not end with status 0,
// naming the program: "VADOZAZ.EXE ended with status 3", "... not found in
// the current directory or PATH", "... could not be started: <reason>",
// "... was started, but its end is unknown: <reason>",
// "... was killed by signal 9". Empty for an exit status 0.
std::string run_failure_text(const char* name, const RunResult& r);

// The status to hand to the operating system for a run status. MS-DOS
// gave a batch file 255 for -1, and "IF ERRORLEVEL 1" must still see it.
int exit_status_for(int status);

#endif  // BRELLAX_PLATFORM_PROGRAM_H_

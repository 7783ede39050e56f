/*
 * Looks a program up, has it started and words its outcome for a diagnostic. The search comes
 * first, so that a missing program is told apart from one that fails to start.
 */
#include "platform/program.h"

#include <cstdio>

#include "platform/os_error.h"

RunResult run_program(const char* const argv[]) {
  std::string path;
  if (find_program(argv[0], &path) != 0) {
    RunResult r;
    r.kind = RunResult::kNotFound;
    return r;
  }
  return run_found_program(path, argv);
}

std::string run_failure_text(const char* name, const RunResult& r) {
  std::string text = name;
  switch (r.kind) {
    case RunResult::kExited: {
      if (r.code == 0) return "";
      // The longest int, -2147483648, needs 31 bytes here with the final null.
      char status[40];
      std::snprintf(status, sizeof status, " ended with status %d", r.code);
      return text + status;
    }
    case RunResult::kNotFound:
      return text + " not found in the current directory or PATH";
    case RunResult::kNotStarted:
      return text + " could not be started: " + os_error_text(r.code);
    case RunResult::kWaitFailed:
      return text + " was started, but its end is unknown: " +
             os_error_text(r.code);
    case RunResult::kSignalled:
      return text + " " + abnormal_end_text(r.code);
  }
  // Reached only when kind holds none of the listed values.
  return text + " failed";
}

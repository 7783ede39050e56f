#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/encoding.h"
#include "platform/environment.h"
#include "platform/interrupt.h"
#include "platform/program.h"

extern char** environ;

static bool is_file(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int find_program(const char* name, std::string* path) {
  // The first file of that name is the program, executable or not, as on
  // DOS: one that cannot be run is reported as not started, not skipped.
  if (std::strchr(name, '/') != nullptr) {
    *path = name;
    return is_file(*path) ? 0 : -1;
  }
  std::string here = std::string("./") + name;
  if (is_file(here)) {
    *path = here;
    return 0;
  }
  const char* env = std::getenv("PATH");
  if (env == nullptr) return -1;
  for (const char* p = env;; ++p) {
    const char* end = std::strchr(p, ':');
    std::string dir(p, end ? static_cast<size_t>(end - p) : std::strlen(p));
    // An empty element of PATH stands for the current directory.
    std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
    if (is_file(candidate)) {
      *path = candidate;
      return 0;
    }
    if (end == nullptr) break;
    p = end;
  }
  return -1;
}

RunResult run_program(const char* const argv[]) {
  RunResult r;
  std::string path;
  if (find_program(argv[0], &path) != 0) {
    r.kind = RunResult::kNotFound;
    return r;
  }
  // An interrupted run starts nothing more.
  leave_if_interrupted();
  // Our own buffered output must come before the child's (a failed write
  // of it is told at the end).
  (void)flush_output(nullptr);
  std::fflush(nullptr);
  // The interrupting signals wait until the child is known, so that the
  // handler can pass one on to it; the child starts with our usual mask.
  sigset_t interrupts, old_mask;
  sigemptyset(&interrupts);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&interrupts, s);
  sigprocmask(SIG_BLOCK, &interrupts, &old_mask);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setsigmask(&attr, &old_mask);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);
  pid_t pid;
  int err = posix_spawn(&pid, path.c_str(), nullptr, &attr,
                        const_cast<char* const*>(argv), environ);
  posix_spawnattr_destroy(&attr);
  if (err == 0) set_interruptible_child(pid);
  sigprocmask(SIG_SETMASK, &old_mask, nullptr);
  if (err != 0) {
    r.kind = RunResult::kNotStarted;
    r.code = err;
    return r;
  }
  int status = 0;
  int wait_err = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      wait_err = errno;
      break;
    }
  }
  set_interruptible_child(0);
  // The companion has ended (it had the signal too): the run ends here.
  leave_if_interrupted();
  if (wait_err != 0) {
    r.kind = RunResult::kNotStarted;
    r.code = wait_err;
    return r;
  }
  if (WIFSIGNALED(status)) {
    r.kind = RunResult::kSignalled;
    r.code = WTERMSIG(status);
  } else {
    r.kind = RunResult::kExited;
    r.code = WEXITSTATUS(status);
  }
  return r;
}

int exit_status_for(int status) {
  // exit(-1) already reaches a shell as 255 here.
  return status;
}

int set_env(const char* name, const char* value) {
  if (value == nullptr) return unsetenv(name) == 0 ? 0 : -1;
  return setenv(name, value, 1) == 0 ? 0 : -1;
}

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/diagnostic.h"
#include "platform/encoding.h"
#include "platform/interrupt.h"
#include "platform/owner_posix.h"
#include "platform/program.h"

extern char** environ;

static bool is_file(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A companion still running this long after the interrupt was passed on
// to it is killed: the run must end, and the batch's files with it.
const int kChildGraceMs = 3000;
// No wait is longer than this without a look at the interrupt, which may
// come just before the wait begins.
const int kWaitSliceMs = 250;

static int64_t monotonic_ms() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Waits for the child to end: 0 with its status, or an errno. SIGCHLD is
// held pending meanwhile so that the wait wakes the moment it ends.
static int wait_for_child(pid_t pid, int* status) {
  sigset_t chld, old;
  sigemptyset(&chld);
  sigaddset(&chld, SIGCHLD);
  sigprocmask(SIG_BLOCK, &chld, &old);
  int err = 0;
  int64_t kill_at = -1;
  bool killed = false;
  for (;;) {
    pid_t got = waitpid(pid, status, WNOHANG);
    if (got == pid) break;
    if (got < 0 && errno != EINTR) {
      err = errno;
      break;
    }
    if (interruption() != 0 && !killed) {
      int64_t now = monotonic_ms();
      if (kill_at < 0) kill_at = now + kChildGraceMs;
      if (now >= kill_at) killed = kill(pid, SIGKILL) == 0 || errno == ESRCH;
    }
    struct timespec slice = {0, kWaitSliceMs * 1000000L};
    sigtimedwait(&chld, nullptr, &slice);  // SIGCHLD, an interrupt or time
  }
  sigprocmask(SIG_SETMASK, &old, nullptr);
  return err;
}

// Every folder the resolution of a program's path walks through: each
// prefix of its folder (made absolute from the current directory), of
// where that folder's links lead, and of the folder where the program's
// own link leads, each walk once. One that others can write lets them put
// their own program under that name between our look and the start.
static std::string untrusted_folders(const std::string& dir,
                                     const std::string& path) {
  std::vector<std::string> walks;
  if (!dir.empty() && dir[0] == '/') {
    walks.push_back(dir);
  } else {
    std::vector<char> cwd(4096);
    if (getcwd(cwd.data(), cwd.size()) == nullptr)
      return "the current directory cannot be examined";
    walks.push_back(std::string(cwd.data()) + "/" + dir);
  }
  char real[PATH_MAX];
  if (realpath(dir.c_str(), real) == nullptr) return "it cannot be examined";
  walks.push_back(real);
  if (realpath(path.c_str(), real) == nullptr) return "it cannot be examined";
  std::string target(real);
  size_t last = target.rfind('/');
  walks.push_back(last == 0 ? "/" : target.substr(0, last));
  for (size_t w = 0; w < walks.size(); ++w) {
    if (std::find(walks.begin(), walks.begin() + w, walks[w]) !=
        walks.begin() + w)
      continue;  // walked already
    std::string folder = walks[w];
    for (;;) {
      struct stat st;
      if (stat(folder.c_str(), &st) != 0) return "it cannot be examined";
      if (others_can_write(st))
        return w == 0 && folder == walks[0] && dir == "."
                   ? "others can write the current directory"
                   : "others can write " + host_for_line(folder);
      size_t slash = folder.rfind('/');
      if (folder == "/" || slash == std::string::npos) break;
      folder = slash == 0 ? "/" : folder.substr(0, slash);
    }
  }
  return "";
}

// Why a program found in the current directory or in a folder of PATH is
// not run: a shared folder (/tmp, a project share) may hold anyone's
// VADOZAZ.EXE, which would run as us and read the password. Only a file of
// ours or root's that no one else can write, reached through folders where
// no one else can replace it, is taken; "" when it is.
static std::string untrusted_program(const std::string& dir,
                                     const std::string& path) {
  struct stat link, st;
  if (lstat(path.c_str(), &link) != 0 || stat(path.c_str(), &st) != 0)
    return "it cannot be examined";
  if (!trusted_owner(link)) return "it belongs to " + owner_text(link.st_uid);
  if (!trusted_owner(st)) return "it belongs to " + owner_text(st.st_uid);
  if (others_can_write(st)) return "others can write it";
  return untrusted_folders(dir, path);
}

// One line per program passed over, however many batches look for it.
static void note_passed_over(const std::string& path, bool here,
                             const std::string& why) {
  static std::vector<std::string> told;
  for (const std::string& t : told)
    if (t == path) return;
  told.push_back(path);
  if (here)
    note("passing over %s in the current directory: %s; looking in PATH",
         host_for_line(path).c_str(), why.c_str());
  else
    note("passing over %s in PATH: %s; looking further in PATH",
         host_for_line(path).c_str(), why.c_str());
}

int find_program(const char* name, std::string* path) {
  // The first file of that name is the program, executable or not, as on
  // DOS: one that cannot be run is reported as not started, not skipped.
  if (std::strchr(name, '/') != nullptr) {
    *path = name;
    return is_file(*path) ? 0 : -1;
  }
  // The current directory first, then PATH, each file there taken only when
  // it is trusted. An empty element of PATH stands for the current
  // directory, and "." names it.
  std::vector<std::string> dirs = {"."};
  const char* env = std::getenv("PATH");
  for (const char* p = env; p != nullptr;) {
    const char* end = std::strchr(p, ':');
    std::string dir(p, end ? static_cast<size_t>(end - p) : std::strlen(p));
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    dirs.push_back(dir.empty() ? "." : dir);
    p = end ? end + 1 : nullptr;
  }
  for (size_t i = 0; i < dirs.size(); ++i) {
    const std::string& dir = dirs[i];
    std::string candidate = dir + "/" + name;
    if (!is_file(candidate)) continue;
    std::string why = untrusted_program(dir, candidate);
    if (why.empty()) {
      *path = candidate;
      return 0;
    }
    note_passed_over(candidate, dir == ".", why);
  }
  return -1;
}

RunResult run_found_program(const std::string& path,
                            const char* const argv[]) {
  RunResult r;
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
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&interrupts, s);
  sigprocmask(SIG_BLOCK, &interrupts, &old_mask);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setsigmask(&attr, &old_mask);
  short flags = POSIX_SPAWN_SETSIGMASK;
  // The companion starts with SIGPIPE as the run found it, not as the run
  // ignores it for its own writes.
  sigset_t defaults;
  sigemptyset(&defaults);
  if (companions_get_default_pipe_signal()) {
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    flags |= POSIX_SPAWN_SETSIGDEF;
  }
  posix_spawnattr_setflags(&attr, flags);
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
  int wait_err = wait_for_child(pid, &status);
  set_interruptible_child(0);
  // The companion has ended (it had the signal too): the run ends here.
  leave_if_interrupted();
  if (wait_err != 0) {
    r.kind = RunResult::kWaitFailed;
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

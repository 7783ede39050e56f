/*
 * Starts programs with posix_spawn, sends their output to two temporary files and turns the wait
 * status into a shell-like number. start_captured returns a Running that carries the child's pid
 * and the file names; finish_captured or finish_or_kill must follow, to reap the child and to read
 * and unlink the files. A pid of -1 means there is nothing to wait for, because the start failed
 * or the child is already reaped.
 */
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "tests/support/run_capture.h"
#include "tests/support/temp_dir.h"

extern char** environ;

Running start_captured(const std::string& program,
                       const std::vector<std::string>& argv, bool own_group) {
  Running r;
  char out_name[] = "/tmp/brellax-out-XXXXXX";
  char err_name[] = "/tmp/brellax-err-XXXXXX";
  int out_fd = mkstemp(out_name);
  if (out_fd < 0) return r;
  int err_fd = mkstemp(err_name);
  if (err_fd < 0) {
    close(out_fd);
    unlink(out_name);
    return r;
  }
  r.out_name = out_name;
  r.err_name = err_name;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out_fd, 1);
  posix_spawn_file_actions_adddup2(&actions, err_fd, 2);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  // An ignored signal stays ignored across exec, so a test started under nohup would otherwise
  // pass that on to the program.
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&defaults, s);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  short flags = POSIX_SPAWN_SETSIGDEF;
  if (own_group) {
    // Group 0 gives the child a new group whose id is its own pid, so kill(-pid, sig) reaches the
    // group.
    posix_spawnattr_setpgroup(&attr, 0);
    flags |= POSIX_SPAWN_SETPGROUP;
  }
  posix_spawnattr_setflags(&attr, flags);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::fflush(nullptr);
  pid_t pid;
  int err = posix_spawn(&pid, program.c_str(), &actions, &attr, args.data(),
                        environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  close(out_fd);
  close(err_fd);
  // After a failed spawn the pid stays -1 while the names are set, so finish_captured still
  // removes the files and reports status -1.
  if (err == 0) r.pid = pid;
  return r;
}

Captured finish_captured(Running* r) {
  Captured c;
  if (r->pid > 0) {
    int status = 0;
    while (waitpid(r->pid, &status, 0) < 0 && errno == EINTR) {
    }
    c.signalled = WIFSIGNALED(status);
    c.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Death by SIGINT, signal 2, gives 130.
    if (c.signalled) c.status = 128 + WTERMSIG(status);
    r->pid = -1;
  }
  if (!r->out_name.empty()) {
    c.out = read_bytes(r->out_name);
    c.err = read_bytes(r->err_name);
    unlink(r->out_name.c_str());
    unlink(r->err_name.c_str());
  }
  return c;
}

Captured finish_or_kill(Running* r, int seconds, bool* ended) {
  *ended = false;
  // Polls every 50 ms, so 2 seconds allow 40 tries; with 0 seconds the program is killed without a
  // poll.
  for (int waited_ms = 0; r->pid > 0 && waited_ms < seconds * 1000;
       waited_ms += 50) {
    int status = 0;
    if (waitpid(r->pid, &status, WNOHANG) != 0) {
      // Reaped here: handed to finish_captured as a process that is gone.
      *ended = true;
      Running done = *r;
      done.pid = -1;
      Captured c = finish_captured(&done);
      c.signalled = WIFSIGNALED(status);
      c.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      if (c.signalled) c.status = 128 + WTERMSIG(status);
      r->pid = -1;
      return c;
    }
    usleep(50 * 1000);
  }
  // SIGKILL cannot be caught, so the blocking wait that follows can end. It goes to the one
  // process, not to its group.
  if (r->pid > 0) kill(r->pid, SIGKILL);
  return finish_captured(r);
}

Captured run_captured(const std::string& program,
                      const std::vector<std::string>& argv) {
  Running r = start_captured(program, argv, false);
  Captured c = finish_captured(&r);
  // Replaces the 128 + signal value, so that a program exiting with 130 differs from one killed by
  // SIGINT.
  if (c.signalled) c.status = -1;
  return c;
}

std::string built_program(const char* name) {
  return std::string(BRELLAX_BIN_DIR) + "/" + name;
}

std::string fixture(const char* name) {
  return read_bytes(std::string(BRELLAX_FIXTURE_DIR) + "/" + name);
}

bool wait_until_catching(const Running& running, int signal, int seconds) {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  const std::string status = "/proc/" + std::to_string(running.pid) + "/status";
  do {
    std::ifstream in(status);
    std::string line;
    while (std::getline(in, line)) {
      if (line.compare(0, 7, "SigCgt:") != 0) continue;
      unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
      // Bit n - 1 stands for signal n: SIGTERM, 15, is tested with 0x4000.
      if (mask & (1ULL << (signal - 1))) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  } while (std::chrono::steady_clock::now() < until);
  return false;
}

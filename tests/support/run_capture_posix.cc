#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "tests/support/run_capture.h"
#include "tests/support/temp_dir.h"

extern char** environ;

Captured run_captured(const std::string& program,
                      const std::vector<std::string>& argv) {
  Captured c;
  char out_name[] = "/tmp/brellax-out-XXXXXX";
  char err_name[] = "/tmp/brellax-err-XXXXXX";
  int out_fd = mkstemp(out_name);
  if (out_fd < 0) return c;
  int err_fd = mkstemp(err_name);
  if (err_fd < 0) {
    close(out_fd);
    unlink(out_name);
    return c;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out_fd, 1);
  posix_spawn_file_actions_adddup2(&actions, err_fd, 2);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::fflush(nullptr);
  pid_t pid;
  int err = posix_spawn(&pid, program.c_str(), &actions, nullptr, args.data(),
                        environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out_fd);
  close(err_fd);
  if (err == 0) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    c.signalled = WIFSIGNALED(status);
    c.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  c.out = read_bytes(out_name);
  c.err = read_bytes(err_name);
  unlink(out_name);
  unlink(err_name);
  return c;
}

std::string built_program(const char* name) {
  return std::string(BRELLAX_BIN_DIR) + "/" + name;
}

std::string fixture(const char* name) {
  return read_bytes(std::string(BRELLAX_FIXTURE_DIR) + "/" + name);
}

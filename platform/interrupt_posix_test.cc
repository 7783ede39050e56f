// The interrupting signals, in a child process of the test: a caught signal
// ends the process that caught it.
#include "platform/interrupt.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/program.h"
#include "tests/support/temp_dir.h"

namespace {

// Runs body in a child process and waits: its wait status.
template <typename Body>
int in_child(Body body) {
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

bool ignored(int signal) {
  struct sigaction sa;
  return sigaction(signal, nullptr, &sa) == 0 && sa.sa_handler == SIG_IGN;
}

bool at_default(int signal) {
  struct sigaction sa;
  return sigaction(signal, nullptr, &sa) == 0 && sa.sa_handler == SIG_DFL;
}

}  // namespace

// A run started under nohup (or in the background, SIGINT ignored) keeps
// the signals that were ignored ignored, and catches the others.
TEST(Interrupts, SignalsIgnoredAtStartStayIgnored) {
  for (int ignored_at_start : {SIGHUP, SIGINT, SIGTERM}) {
    int status = in_child([ignored_at_start] {
      for (int s : {SIGHUP, SIGINT, SIGTERM}) signal(s, SIG_DFL);
      signal(ignored_at_start, SIG_IGN);
      catch_interrupts();
      for (int s : {SIGHUP, SIGINT, SIGTERM}) {
        if (s == ignored_at_start && !ignored(s)) return 1;
        if (s != ignored_at_start && (ignored(s) || at_default(s))) return 2;
      }
      return 0;
    });
    EXPECT_TRUE(WIFEXITED(status)) << ignored_at_start;
    EXPECT_EQ(0, WEXITSTATUS(status)) << ignored_at_start;
  }
}

// A signal to this process alone (kill, not a terminal's Ctrl-C to the
// whole group) reaches the companion it waits for, so that the companion
// ends as soon as the run does.
TEST(Interrupts, SignalIsPassedOnToTheRunningCompanion) {
  TempDir tmp;
  // The companion sends the signal to its parent, then waits ten seconds
  // in short steps (a trap runs between two commands); only the signal
  // passed on to it ends it at once and leaves "got".
  write_bytes("COMPANION.EXE",
              "#!/bin/sh\n"
              "PATH=/usr/bin:/bin\n"
              "trap 'echo TERM > got; exit 7' TERM\n"
              "kill -TERM $PPID\n"
              "i=0\n"
              "while [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done\n");
  chmod("COMPANION.EXE", 0755);
  int status = in_child([] {
    signal(SIGTERM, SIG_DFL);
    catch_interrupts();
    const char* argv[] = {"COMPANION.EXE", nullptr};
    run_program(argv);
    return 0;  // not reached: run_program leaves on the interrupt
  });
  EXPECT_TRUE(WIFSIGNALED(status));
  if (WIFSIGNALED(status)) {
    EXPECT_EQ(SIGTERM, WTERMSIG(status));
  }
  EXPECT_EQ("TERM\n", read_bytes("got"));
}

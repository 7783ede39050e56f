#include <signal.h>
#include <unistd.h>

#include "platform/interrupt.h"

namespace {

volatile sig_atomic_t caught = 0;
bool pipe_signal_was_ignored = false;
volatile sig_atomic_t child = 0;

// Only what is safe in a handler: note it, and pass it on.
extern "C" void on_signal(int signal) {
  if (caught == 0) caught = signal;
  pid_t pid = static_cast<pid_t>(child);
  if (pid > 0) kill(pid, signal);
}

const int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

}  // namespace

void catch_interrupts() {
  // Inherited as ignored, SIGCHLD would have the system reap our
  // companions before we could learn how they ended.
  signal(SIGCHLD, SIG_DFL);
  pipe_signal_was_ignored = signal(SIGPIPE, SIG_IGN) == SIG_IGN;
  for (int signal : kSignals) {
    struct sigaction old;
    if (sigaction(signal, nullptr, &old) != 0 || old.sa_handler == SIG_IGN)
      continue;
    struct sigaction sa = {};
    sa.sa_handler = on_signal;
    sigemptyset(&sa.sa_mask);
    for (int other : kSignals) sigaddset(&sa.sa_mask, other);
    // Not restarted: a blocking open or read (a parameter file that is a
    // FIFO) returns, and the run ends instead of waiting on.
    sa.sa_flags = 0;
    sigaction(signal, &sa, nullptr);
  }
}

bool companions_get_default_pipe_signal() { return !pipe_signal_was_ignored; }

int interruption() { return caught; }

void set_interruptible_child(long pid) {
  child = static_cast<sig_atomic_t>(pid);
}

void end_process_interrupted(int signal) {
  struct sigaction sa = {};
  sa.sa_handler = SIG_DFL;
  sigemptyset(&sa.sa_mask);
  sigaction(signal, &sa, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(signal);
  _exit(128 + signal);  // a signal whose default action is not to end
}

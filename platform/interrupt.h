#ifndef BRELLAX_PLATFORM_INTERRUPT_H_
#define BRELLAX_PLATFORM_INTERRUPT_H_

#include <string>

// A run interrupted by the operator or the system (POSIX: SIGINT, SIGTERM,
// SIGHUP, SIGQUIT; Windows: the console's control events) must not leave a request
// file with the ID password behind. The handler only notes the signal (and
// passes it on to the companion that is running, which a `kill` of this
// process alone would not reach); the run acts on it where it waits for a
// companion and before it ends (run_program, the driver). A companion
// that has not ended a few seconds later is killed. No call is restarted
// after the signal, so no blocking open or read outlasts it.

// Installs the handlers; a signal ignored when the run began (nohup, a
// background job) stays ignored. POSIX: SIGPIPE is ignored too, so that a
// standard output whose reader has gone (`brellax ... | head`) fails its
// writes, told at the end, instead of ending the run before its backup.
void catch_interrupts();
// Whether a companion gets SIGPIPE's default action back (POSIX: when the
// run did not inherit it ignored); Windows: no.
bool companions_get_default_pipe_signal();
// 0, or the signal that interrupted the run.
int interruption();
// The files the run must remove when interrupted (the current batch's
// request and message files). At most a few at a time.
void track_temp_file(const std::string& host);
void untrack_temp_file(const std::string& host);
// When interrupted: removes the tracked files, writes the standard-error
// line and ends the process as the signal would have (POSIX: the default
// action, raised again; Windows: the console's interrupted status). The
// work root's lock goes with the process. Returns only when not
// interrupted.
void leave_if_interrupted();

// Called by leave_if_interrupted after the tracked files are gone, before
// the process ends (the copy step closes the run report with its failure
// line); nullptr: none.
void set_interrupt_cleanup(void (*cleanup)());

// For run_program: the companion being waited for (0: none).
void set_interruptible_child(long pid);
// The host half of leave_if_interrupted: ends the process.
void end_process_interrupted(int signal);

#endif  // BRELLAX_PLATFORM_INTERRUPT_H_

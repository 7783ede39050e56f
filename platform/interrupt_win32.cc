// The console's control events, which reach every process attached to the
// console: the companion that is running has the event too.
#include <windows.h>

#include <csignal>

#include "platform/interrupt.h"

namespace {

volatile LONG caught = 0;

// The exit status of a console program ended by Ctrl-C.
const UINT kControlCExit = 0xC000013Au;

BOOL WINAPI on_console_event(DWORD event) {
  LONG signal;
  switch (event) {
    case CTRL_C_EVENT:
      signal = SIGINT;
      break;
    case CTRL_BREAK_EVENT:
      signal = SIGBREAK;
      break;
    case CTRL_CLOSE_EVENT:
      signal = SIGTERM;
      break;
    default:
      return FALSE;  // log-off and shut-down: the system's own handling
  }
  InterlockedCompareExchange(&caught, signal, 0);
  // Windows ends the process as soon as this returns from a closing
  // console: wait here for the main thread, which ends the process once
  // the companion has ended and the batch's files are removed (the system
  // gives up waiting after a few seconds).
  if (event == CTRL_CLOSE_EVENT) Sleep(INFINITE);
  return TRUE;
}

}  // namespace

void catch_interrupts() { SetConsoleCtrlHandler(on_console_event, TRUE); }

int interruption() { return static_cast<int>(caught); }

// Nothing to pass on: the console gives the companion the same event.
void set_interruptible_child(long) {}

bool companions_get_default_pipe_signal() { return false; }

void end_process_interrupted(int) { ExitProcess(kControlCExit); }

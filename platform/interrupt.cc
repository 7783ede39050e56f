/*
 * Remembers the run's temporary files and, once a signal has been noted, removes them and ends the
 * process from ordinary code, outside the handler. An empty string marks a free slot, so the table
 * needs no count.
 */
#include "platform/interrupt.h"

#include <cstdio>

#include "platform/diagnostic.h"
#include "platform/file_system.h"

namespace {

// A batch has two files at a time; room for a few more.
const int kTracked = 4;
std::string tracked[kTracked];
void (*interrupt_cleanup)() = nullptr;

}  // namespace

void track_temp_file(const std::string& host) {
  for (std::string& slot : tracked)
    if (slot.empty()) {
      slot = host;
      return;
    }
}

void untrack_temp_file(const std::string& host) {
  // Goes through all slots: a name tracked twice is forgotten altogether.
  for (std::string& slot : tracked)
    if (slot == host) slot.clear();
}

void set_interrupt_cleanup(void (*cleanup)()) { interrupt_cleanup = cleanup; }

void leave_if_interrupted() {
  int signal = interruption();
  if (signal == 0) return;
  for (std::string& slot : tracked) {
    if (slot.empty()) continue;
    std::string reason;
    if (remove_host_entry(slot, &reason) == RemoveResult::kFailed)
      note("cannot remove the temporary file %s: %s",
           host_for_line(slot).c_str(), reason.c_str());
    slot.clear();
  }
  if (void (*cleanup)() = interrupt_cleanup) {
    interrupt_cleanup = nullptr;  // once, whatever it calls
    cleanup();
  }
  note("interrupted (signal %d): the run did not finish", signal);
  // Ending by a raised signal skips stdio's own flush at exit.
  std::fflush(nullptr);
  end_process_interrupted(signal);
}

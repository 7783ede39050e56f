#ifndef BRELLAX_REPORT_RUN_REPORT_H_
#define BRELLAX_REPORT_RUN_REPORT_H_

#include "params/copy_params.h"
#include "platform/text_file.h"

struct RunReport {
  TextFile* file = nullptr;
};

// What the result lines of a batch's message file say: the copier's own
// counts, -1 where it wrote none (a message file cut short or garbled).
struct BatchTally {
  long copied = -1;
  long not_copied = -1;
};

// Creates the report at report_path and writes its header: 0, or -1. The
// dates are shown with full years (from_date 94 as 1994, 126 as 2026).
int open_report(const CopyParams& params, RunReport* report);
// What an extract of the copier's message file gave.
enum class Extract {
  kAppended,
  kNoMessageFile,  // the extract is left out
  kFailed,         // the file there is refused (not the copier's: a link, a
                   // FIFO, another user's) or holds more than any copier
                   // writes; told on the standard error
};

// The batch header lines of the copier message file of a batch of n.
// (Both extracts want an open report: one closed is a caller's mistake.)
[[nodiscard]] Extract append_batch_header(const CopyParams& params,
                                          RunReport* report, int n);
// The message and result lines of the same file, then deletes it under a
// nonzero status. *tally (may be null) gets the counts its result lines
// give.
[[nodiscard]] Extract append_batch_messages(const CopyParams& params,
                                            RunReport* report, int n,
                                            BatchTally* tally = nullptr);
// Writes the closing line for the run result and closes the report: 0, or
// -1 when the report could not be written whole.
int finish_report(RunReport* report, int result);
// Puts what the report holds so far into its file (after each batch's
// extract): an interrupted run's report shows what was copied before. A
// failure is remembered, and finish_report tells it.
void flush_report(RunReport* report);

#endif  // BRELLAX_REPORT_RUN_REPORT_H_

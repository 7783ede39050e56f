#ifndef BRELLAX_COPY_PROGRESS_H_
#define BRELLAX_COPY_PROGRESS_H_

#include <cstddef>

// The progress of a long run, on one line of the standard error rewritten
// in place: "group 12 · batch 311 · 7,750 drawings requested". Only when
// the standard error is a terminal, so that the standard output and every
// redirected run keep their bytes exactly. The number of groups is not
// shown: the list is read as the copy goes, and a first pass to count its
// groups would read it twice for a display.
// What a run did, counted as it goes: the progress line shows some of it,
// the summary at the end all of it.
struct RunCounts {
  long listed = 0;            // drawings the list names
  long outside_dates = 0;     // before FDATE or after TDATE
  long left_out_by_user = 0;  // last updated by the USER= id
  long requested = 0;         // handed to the copier (a dry run: would be)
  long copied = 0;            // in batches the copier ended with status 0
  // Selected and not known to be copied: refused before the copier, or in
  // a batch the copier did not copy whole (its messages say which).
  long not_copied = 0;
  int batches = 0;
  int groups = 0;
};

struct Progress {
  bool shown_here = false;  // the standard error is a terminal
  RunCounts counts;
  size_t width = 0;  // of the line now on the terminal
};

void progress_start(Progress* p);
// A group of the list begins.
void progress_group(Progress* p);
// A batch of `drawings` is about to go to the copier.
void progress_batch(Progress* p, int drawings);
// Blanks the line, before the run's closing line.
void progress_clear(Progress* p);

// The line itself, without the carriage return; exposed for tests.
void progress_text(const Progress& p, bool utf8, char* out, size_t size);

// The summary of a run, for the one line at its end: "summary: 37 listed,
// 3 outside the dates, 1 left out by USER=, 33 requested, 33 copied, 0 not
// copied, 4 batches, 3 groups, 0.4 s"; a dry run's says what it would
// request and what it would refuse.
void summary_text(const RunCounts& c, bool dry_run, double seconds, char* out,
                  size_t size);

#endif  // BRELLAX_COPY_PROGRESS_H_

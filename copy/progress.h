#ifndef BRELLAX_COPY_PROGRESS_H_
#define BRELLAX_COPY_PROGRESS_H_

#include <cstddef>

// The progress of a long run, on one line of the standard error rewritten
// in place: "group 12 · batch 311 · 7,750 drawings requested". Only when
// the standard error is a terminal, so that the standard output and every
// redirected run keep their bytes exactly. The number of groups is not
// shown: the list is read as the copy goes, and a first pass to count its
// groups would read it twice for a display.
struct Progress {
  bool shown_here = false;  // the standard error is a terminal
  int group = 0;
  int batch = 0;
  long requested = 0;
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

#endif  // BRELLAX_COPY_PROGRESS_H_

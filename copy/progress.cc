/*
 * Keeps the counts of a run and turns them into a progress line and a closing summary.
 * progress_start resets the counts and notes whether the standard error is a terminal. Each batch
 * then adds to the counts and redraws the line there, and progress_clear blanks it before other
 * closing output.
 */
#include "copy/progress.h"

#include <cstdio>
#include <cstring>

#include "platform/terminal.h"

namespace {

// 7750 as "7,750": the line is English.
void with_commas(long n, char* out, size_t size) {
  char digits[24];
  // A negative count is shown as 0, so the grouping below never meets a minus sign.
  int len = std::snprintf(digits, sizeof digits, "%ld", n < 0 ? 0 : n);
  size_t o = 0;
  for (int i = 0; i < len && o + 1 < size; ++i) {
    // A comma goes in where a multiple of three digits remains: for 7750 that is at i = 1, with
    // three left. The size tests keep room for the terminator, so a small buffer cuts the number
    // short.
    if (i > 0 && (len - i) % 3 == 0 && o + 2 < size) out[o++] = ',';
    out[o++] = digits[i];
  }
  out[o] = '\0';
}

void draw(Progress* p) {
  char line[128];
  progress_text(*p, terminal_takes_utf8(), line, sizeof line);
  // A shorter line is padded with spaces to cover the old one: after 60 bytes, a line of 55 gets
  // 5.
  size_t len = std::strlen(line);
  // The carriage return at the end leaves the cursor at the start, so a
  // companion's message to the terminal takes the line over instead of
  // running on after it.
  std::fprintf(stderr, "\r%s%*s\r", line,
               static_cast<int>(p->width > len ? p->width - len : 0), "");
  std::fflush(stderr);
  p->width = len;
}

}  // namespace

void progress_text(const Progress& p, bool utf8, char* out, size_t size) {
  // The middle dot is U+00B7 in UTF-8; other terminals get ASCII.
  const char* sep = utf8 ? " \xc2\xb7 " : " - ";
  char requested[32];
  with_commas(p.counts.requested, requested, sizeof requested);
  std::snprintf(out, size, "group %d%sbatch %d%s%s drawing%s requested",
                p.counts.groups, sep, p.counts.batches, sep, requested,
                p.counts.requested == 1 ? "" : "s");
}

void summary_text(const RunCounts& c, bool dry_run, double seconds, char* out,
                  size_t size) {
  char n[8][32];
  // The order fixes the indexes used in both formats; the dry run leaves out n[4], the copied
  // count.
  const long values[] = {c.listed,    c.outside_dates, c.left_out_by_user,
                         c.requested, c.copied,        c.not_copied,
                         c.batches,   c.groups};
  for (int i = 0; i < 8; ++i) with_commas(values[i], n[i], sizeof n[i]);
  const char* batches = c.batches == 1 ? "batch" : "batches";
  const char* groups = c.groups == 1 ? "group" : "groups";
  if (dry_run)
    std::snprintf(out, size,
                  "dry run: %s listed, %s outside the dates, %s left out by "
                  "USER=, %s to request, %s refused, %s %s, %s %s, %.1f s",
                  n[0], n[1], n[2], n[3], n[5], n[6], batches, n[7], groups,
                  seconds);
  else
    std::snprintf(out, size,
                  "summary: %s listed, %s outside the dates, %s left out by "
                  "USER=, %s requested, %s copied, %s not copied, %s %s, %s "
                  "%s, %.1f s",
                  n[0], n[1], n[2], n[3], n[4], n[5], n[6], batches, n[7],
                  groups, seconds);
}

void progress_start(Progress* p) {
  *p = Progress{};
  p->shown_here = is_terminal(stderr);
}

void progress_group(Progress* p) { ++p->counts.groups; }

void progress_batch(Progress* p, int drawings) {
  // Counting goes on without a terminal, since the summary needs the totals.
  ++p->counts.batches;
  p->counts.requested += drawings;
  if (p->shown_here) draw(p);
}

void progress_clear(Progress* p) {
  // A width of 0 means nothing is on the line, so a second call writes nothing.
  if (!p->shown_here || p->width == 0) return;
  std::fprintf(stderr, "\r%*s\r", static_cast<int>(p->width), "");
  std::fflush(stderr);
  p->width = 0;
}

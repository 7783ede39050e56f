#include "copy/progress.h"

#include <cstdio>
#include <cstring>

#include "platform/terminal.h"

namespace {

// 7750 as "7,750": the line is English.
void with_commas(long n, char* out, size_t size) {
  char digits[24];
  int len = std::snprintf(digits, sizeof digits, "%ld", n < 0 ? 0 : n);
  size_t o = 0;
  for (int i = 0; i < len && o + 1 < size; ++i) {
    if (i > 0 && (len - i) % 3 == 0 && o + 2 < size) out[o++] = ',';
    out[o++] = digits[i];
  }
  out[o] = '\0';
}

void draw(Progress* p) {
  char line[128];
  progress_text(*p, terminal_takes_utf8(), line, sizeof line);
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
  with_commas(p.requested, requested, sizeof requested);
  std::snprintf(out, size, "group %d%sbatch %d%s%s drawing%s requested",
                p.group, sep, p.batch, sep, requested,
                p.requested == 1 ? "" : "s");
}

void progress_start(Progress* p) {
  *p = Progress{};
  p->shown_here = is_terminal(stderr);
}

void progress_group(Progress* p) { ++p->group; }

void progress_batch(Progress* p, int drawings) {
  ++p->batch;
  p->requested += drawings;
  if (p->shown_here) draw(p);
}

void progress_clear(Progress* p) {
  if (!p->shown_here || p->width == 0) return;
  std::fprintf(stderr, "\r%*s\r", static_cast<int>(p->width), "");
  std::fflush(stderr);
  p->width = 0;
}

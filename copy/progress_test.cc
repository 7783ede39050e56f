/*
 * Checks the whole line progress_text builds from a Progress's counts, with the UTF-8 separator
 * and with the plain one.
 */
#include "copy/progress.h"

#include <gtest/gtest.h>

TEST(Progress, LineText) {
  // The requested counts sit on the edges: 1 takes the singular "drawing", 999 has no comma and
  // 1000 the first, 1999999 two; batch 80000 shows that only the drawings are grouped.
  struct Case {
    int group, batch;
    long requested;
    bool utf8;
    const char* want;
  } const cases[] = {
      {12, 311, 7750, true,
       "group 12 \xc2\xb7 batch 311 \xc2\xb7 7,750 drawings requested"},
      {12, 311, 7750, false, "group 12 - batch 311 - 7,750 drawings requested"},
      {1, 1, 1, false, "group 1 - batch 1 - 1 drawing requested"},
      {1, 1, 25, false, "group 1 - batch 1 - 25 drawings requested"},
      {3, 40, 999, false, "group 3 - batch 40 - 999 drawings requested"},
      {3, 41, 1000, false, "group 3 - batch 41 - 1,000 drawings requested"},
      {9, 80000, 1999999, false,
       "group 9 - batch 80000 - 1,999,999 drawings requested"},
  };
  for (const Case& c : cases) {
    Progress p;
    p.counts.groups = c.group;
    p.counts.batches = c.batch;
    p.counts.requested = c.requested;
    char line[128];
    progress_text(p, c.utf8, line, sizeof line);
    EXPECT_STREQ(c.want, line);
  }
}

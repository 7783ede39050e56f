#ifndef BRELLAX_FUZZ_NAME_CHECK_H_
#define BRELLAX_FUZZ_NAME_CHECK_H_

#include <cstring>

#include "fuzz/fuzz_check.h"
#include "list/list_reader.h"

// An independent account of how the list's 21-byte name field becomes the
// copier's name: trailing spaces go from the last four positions only (the
// lister pads a name of 17 bytes or more into them), every other space
// after the first byte becomes the substitute, and the first byte never
// changes. A field read from a short line holds its line end, which must
// not reach the request file (it would split the DW= line); for such a
// field the stripping may stop early, but only spaces may go.
inline void check_normalized(const char* before, const char* after,
                             char space_char) {
  size_t len = std::strcspn(before, "\r\n");
  FUZZ_CHECK(len <= kDrawingNameCap);
  size_t kept = len;
  if (len == kDrawingNameCap) {
    while (kept > kDrawingNameCap - 4 && before[kept - 1] == ' ') --kept;
  } else {
    // Find where the result ends: the first NUL that is not a substitute.
    kept = 0;
    while (kept < len && (after[kept] != '\0' ||
                          (before[kept] == ' ' && space_char == '\0')))
      ++kept;
    FUZZ_CHECK(kept >= (len < kDrawingNameCap - 4 ? len
                                                  : kDrawingNameCap - 4));
    for (size_t i = kept; i < len; ++i) FUZZ_CHECK(before[i] == ' ');
  }
  FUZZ_CHECK(after[kept] == '\0');
  for (size_t i = 0; i < kept; ++i) {
    char want = (i > 0 && before[i] == ' ') ? space_char : before[i];
    FUZZ_CHECK(after[i] == want);
  }
}

#endif  // BRELLAX_FUZZ_NAME_CHECK_H_

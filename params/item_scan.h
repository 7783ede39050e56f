#ifndef BRELLAX_PARAMS_ITEM_SCAN_H_
#define BRELLAX_PARAMS_ITEM_SCAN_H_

#include <cstddef>

// Reads an item the way the C library's scanf reads a string, one
// conversion at a time, so that every item keeps the meaning it has always
// had in batch files. Each call returns false when the conversion fails
// (end of the text, or no number where one was wanted); the caller then
// stops, leaving the fields of the remaining conversions as they were.
struct ItemScan {
  const char* pos;
};

// White space is the C locale's (is_ascii_space).
void scan_skip_space(ItemScan* s);
// "%*Ns": white space, then 1 to width characters that are not white space.
bool scan_skip_word(ItemScan* s, int width);
// "%s": white space, then the run of characters that are not white space;
// *start and *len give the run (the text is not copied).
bool scan_word(ItemScan* s, const char** start, size_t* len);
// "%*c": exactly one character of any kind.
bool scan_skip_char(ItemScan* s);
// "%Nd" (width 0: "%d"): white space, then an optional sign and decimal
// digits, the sign counted in the width. A magnitude beyond 999999999 is
// held at 1000000000, which every caller rejects as out of range.
bool scan_number(ItemScan* s, int width, long* value);

#endif  // BRELLAX_PARAMS_ITEM_SCAN_H_

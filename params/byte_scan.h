#ifndef BRELLAX_PARAMS_BYTE_SCAN_H_
#define BRELLAX_PARAMS_BYTE_SCAN_H_

#include "platform/ascii.h"

// The C library's scanf conversions, one at a time, over a source of
// bytes: the items (params/item_scan.cc) and the lister's list
// (list/list_reader.cc) keep the meaning scanf has always given them in
// batch files. A source gives
//   int peek()        the next byte, left in place; -1 at the end;
//   void advance()    takes the byte peek showed;
//   int skip_space()  scan_space(this), or a faster pass over the same
//                     white space, then peeks.

// White space (the C locale's, line ends included), as a blank in a scan
// format or before %s and %d; then the next byte, or -1.
template <class Bytes>
int scan_space(Bytes* b) {
  int c;
  while ((c = b->peek()) >= 0 && is_ascii_space(c)) b->advance();
  return c;
}

// "%*c": one byte of any kind; false at the end.
template <class Bytes>
bool scan_byte(Bytes* b) {
  if (b->peek() < 0) return false;
  b->advance();
  return true;
}

// "%Nd" (width 0: "%d"): white space, then an optional sign and decimal
// digits, the sign counted in the width. false (a matching failure) when
// no digit was read; a sign read before that stays read, as scanf leaves
// it. A magnitude beyond 999999999 is held at 1000000000, which every
// caller rejects as out of range.
template <class Bytes>
bool scan_decimal(Bytes* b, int width, long* out) {
  const long kCeiling = 1000000000L;
  int c = b->skip_space();
  int n = 0;
  bool negative = c == '-';
  if (c == '+' || c == '-') {
    b->advance();
    if (++n == width) return false;
    c = b->peek();
  }
  const int sign = n;
  long value = 0;
  while (is_ascii_digit(c)) {
    value = value * 10 + (c - '0');
    if (value > kCeiling) value = kCeiling;
    b->advance();
    if (++n == width) break;
    c = b->peek();
  }
  if (n == sign) return false;
  *out = negative ? -value : value;
  return true;
}

#endif  // BRELLAX_PARAMS_BYTE_SCAN_H_

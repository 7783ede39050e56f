/*
 * Walks a cursor through an item's text for scanf-like conversions. Words are stepped over here,
 * while blanks, single characters and numbers go to the shared byte scanners through an adapter.
 */
#include "params/item_scan.h"

#include "params/byte_scan.h"
#include "platform/ascii.h"

namespace {

// The item's text as a source of bytes, up to its NUL.
struct TextBytes {
  // A reference, so each advance moves the caller's own position.
  const char*& pos;
  // The cast keeps byte 0xFF from reading as -1, the mark for the end.
  int peek() const { return *pos != '\0' ? static_cast<unsigned char>(*pos) : -1; }
  void advance() { ++pos; }
  int skip_space() { return scan_space(this); }
};

}  // namespace

void scan_skip_space(ItemScan* s) {
  TextBytes b{s->pos};
  scan_space(&b);
}

bool scan_skip_word(ItemScan* s, int width) {
  scan_skip_space(s);
  if (*s->pos == '\0') return false;
  for (int n = 0; n < width && *s->pos != '\0' && !is_ascii_space(*s->pos); ++n)
    ++s->pos;
  return true;
}

bool scan_word(ItemScan* s, const char** start, size_t* len) {
  scan_skip_space(s);
  if (*s->pos == '\0') return false;
  *start = s->pos;
  while (*s->pos != '\0' && !is_ascii_space(*s->pos)) ++s->pos;
  *len = static_cast<size_t>(s->pos - *start);
  return true;
}

bool scan_skip_char(ItemScan* s) {
  TextBytes b{s->pos};
  return scan_byte(&b);
}

bool scan_number(ItemScan* s, int width, long* value) {
  TextBytes b{s->pos};
  return scan_decimal(&b, width, value);
}

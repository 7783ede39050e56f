#include "params/item_scan.h"

#include "platform/ascii.h"

namespace {

const long kNumberCeiling = 1000000000L;

}  // namespace

void scan_skip_space(ItemScan* s) {
  while (is_ascii_space(*s->pos)) ++s->pos;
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
  if (*s->pos == '\0') return false;
  ++s->pos;
  return true;
}

bool scan_number(ItemScan* s, int width, long* value) {
  scan_skip_space(s);
  const char* p = s->pos;
  int left = width > 0 ? width : -1;  // -1: no limit
  bool negative = false;
  if ((*p == '-' || *p == '+') && left != 0) {
    negative = *p == '-';
    ++p;
    if (left > 0) --left;
  }
  long magnitude = 0;
  bool any = false;
  while (left != 0 && is_ascii_digit(*p)) {
    magnitude = magnitude * 10 + (*p - '0');
    if (magnitude > kNumberCeiling) magnitude = kNumberCeiling;
    any = true;
    ++p;
    if (left > 0) --left;
  }
  if (!any) return false;
  s->pos = p;
  *value = negative ? -magnitude : magnitude;
  return true;
}

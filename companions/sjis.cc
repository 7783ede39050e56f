/*
 * Steps through code page 932 text by whole characters, so trail bytes are never split off or
 * tested as ASCII.
 */
#include "companions/sjis.h"

#include <cstring>

#include "platform/dos_path.h"

size_t sjis_copy_cut(char* dst, size_t size, const char* src) {
  if (size == 0) return 0;
  size_t n = 0;
  const size_t len = std::strlen(src);
  while (n < len) {
    size_t width = cp932_step(src, n, len);
    // One byte stays free for the NUL: with size 4, two double-byte characters stop at n = 2.
    if (n + width > size - 1) break;
    for (size_t i = 0; i < width; ++i, ++n) dst[n] = src[n];
  }
  dst[n] = '\0';
  return n;
}

std::string sjis_case_key(const std::string& name) {
  return name_case_key(name);
}

bool sjis_equal_ignoring_case(const char* a, const char* b) {
  return sjis_case_key(a) == sjis_case_key(b);
}

bool sjis_plain_text(const char* name, const char* forbidden) {
  for (const char* p = name; *p != '\0';) {
    size_t width = cp932_char_width(p);
    // Without this return, a zero width would leave p in place and loop forever.
    if (width == 0) return false;
    unsigned char c = static_cast<unsigned char>(*p);
    if (width == 1 &&
        (c < 0x20 || c == 0x7F || std::strchr(forbidden, c) != nullptr))
      return false;
    p += width;
  }
  return true;
}

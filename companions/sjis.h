#ifndef BRELLAX_COMPANIONS_SJIS_H_
#define BRELLAX_COMPANIONS_SJIS_H_

#include <cstddef>

// Byte-level helpers for Shift-JIS names and texts. A double-byte
// character's trail byte may look like '\\', '@' or a letter; none of it is
// to be taken as that ASCII character.

inline bool is_sjis_lead(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// Copies at most size - 1 bytes of src, never half a character, and
// NUL-terminates. Returns the number of bytes copied.
size_t sjis_copy_cut(char* dst, size_t size, const char* src);

// Equal when they differ only in the case of ASCII letters outside
// double-byte characters.
bool sjis_equal_ignoring_case(const char* a, const char* b);

#endif  // BRELLAX_COMPANIONS_SJIS_H_

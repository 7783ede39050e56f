#ifndef BRELLAX_COMPANIONS_SJIS_H_
#define BRELLAX_COMPANIONS_SJIS_H_

#include <cstddef>
#include <string>

#include "platform/encoding.h"

// Byte-level helpers for Shift-JIS names and texts. A double-byte
// character's trail byte may look like '\\', '@' or a letter; none of it is
// to be taken as that ASCII character.

inline bool is_sjis_trail(unsigned char c) {
  return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC);
}

// Bytes of the character at p: 1 for a single byte (NUL included), 2 for a
// lead byte with its trail, 0 for a lead byte that has none (at the end,
// or before '/', a control byte or any other byte no trail can be): such a
// text is no name.
inline size_t sjis_char_width(const char* p) {
  const unsigned char* u = reinterpret_cast<const unsigned char*>(p);
  if (!is_cp932_lead(u[0])) return 1;
  return is_sjis_trail(u[1]) ? 2 : 0;
}

// Whether name is whole code page 932 characters, none a control byte,
// and no single-byte character one of forbidden (a trail byte 0x5C or
// 0x7C is part of its character, never '\\' or '|').
bool sjis_plain_text(const char* name, const char* forbidden);

// Copies at most size - 1 bytes of src, never half a character, and
// NUL-terminates. Returns the number of bytes copied.
size_t sjis_copy_cut(char* dst, size_t size, const char* src);

// A name as the host's file system tells names apart (name_case_key):
// ASCII letters outside double-byte characters in upper case (a trail byte
// that looks like a letter is part of its character and kept), and on
// Windows the other letters it folds. Names with equal keys are one name
// there: a copy of one would land on the other.
std::string sjis_case_key(const std::string& name);
// Equal when their keys are equal.
bool sjis_equal_ignoring_case(const char* a, const char* b);

#endif  // BRELLAX_COMPANIONS_SJIS_H_

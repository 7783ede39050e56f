#ifndef BRELLAX_COMPANIONS_SJIS_H_
#define BRELLAX_COMPANIONS_SJIS_H_

#include <cstddef>
#include <string>

#include "platform/encoding.h"

// Byte-level helpers for Shift-JIS names and texts, on the double-byte
// rule of platform/encoding.h. A double-byte character's trail byte may
// look like '\\', '@' or a letter; none of it is to be taken as that ASCII
// character.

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

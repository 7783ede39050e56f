#ifndef BRELLAX_PLATFORM_ASCII_H_
#define BRELLAX_PLATFORM_ASCII_H_

#include <cstddef>

// The C locale's character rules, byte by byte, whatever locale the host
// has: items, list columns and companion arguments have always been read
// so. Only ASCII bytes are letters, digits or white space; a byte 0x80 and
// above (part of a Shift-JIS or UTF-8 character) is none of them and is
// never changed. Names that may hold double-byte characters, whose trail
// byte can look like a letter, are compared by a rule of their own
// (companions/sjis.h). The int arguments take a char or a read byte; EOF
// is none of these.

inline bool is_ascii_digit(int c) { return c >= '0' && c <= '9'; }

// ' ', and '\t' '\n' '\v' '\f' '\r', which are 9 to 13: isspace in the C
// locale, what "%d" and "%s" skip.
inline bool is_ascii_space(int c) {
  return c == ' ' || static_cast<unsigned>(c - '\t') <= '\r' - '\t';
}

inline bool is_ascii_letter(int c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

inline char ascii_upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// 'a'-'z' to upper case in place, up to the NUL.
inline void upcase_ascii(char* text) {
  for (; *text != '\0'; ++text) *text = ascii_upper(*text);
}

// Whether the first n bytes of a and b differ at most in the case of ASCII
// letters.
inline bool ascii_equal_ignoring_case(const char* a, const char* b, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (ascii_upper(a[i]) != ascii_upper(b[i])) return false;
  return true;
}

// The same for two whole texts.
inline bool ascii_equal_ignoring_case(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b)
    if (ascii_upper(*a) != ascii_upper(*b)) return false;
  return *a == *b;
}

// The rest of text after key when text begins with it, its letters in
// either case (key is written in upper case, "PARM="); else nullptr.
inline const char* value_after_key(const char* text, const char* key) {
  for (; *key != '\0'; ++key, ++text)
    if (ascii_upper(*text) != *key) return nullptr;
  return text;
}

// The value of a KEY=value item ("A:G1,U1" of "F=A:G1,U1"), for messages;
// the whole text when it has no '='.
inline const char* item_value(const char* item) {
  for (const char* p = item; *p != '\0'; ++p)
    if (*p == '=') return p + 1;
  return item;
}

// The value of an ID item, which holds a password that no line and no log
// may show: the text after the '=' when the key is ID or I in either case,
// with any blanks around it (" id =BOSS,PW" too, which is no valid item but
// is still shown when refused); else nullptr. A key mistyped where the '='
// belongs ("ID:BOSS,PW", "ID BOSS,PW", "ID,=BOSS,PW") still has its value
// kept out: the text after the key, from the first character that no
// other key could go on with (a blank, or anything but a letter or a
// digit: IDLE=1 stays an unknown item of its own).
inline const char* id_item_value(const char* item) {
  while (*item == ' ' || *item == '\t') ++item;
  if (ascii_upper(*item) != 'I') return nullptr;
  ++item;
  if (ascii_upper(*item) == 'D') ++item;
  const char* key_end = item;
  while (*item == ' ' || *item == '\t') ++item;
  if (*item == '=') return item + 1;
  if (item != key_end) return *item == '\0' ? nullptr : item;
  const bool goes_on = is_ascii_letter(*item) || is_ascii_digit(*item) ||
                       static_cast<unsigned char>(*item) >= 0x80;
  return *item == '\0' || goes_on ? nullptr : item + 1;
}

#endif  // BRELLAX_PLATFORM_ASCII_H_

#ifndef BRELLAX_PLATFORM_ENCODING_H_
#define BRELLAX_PLATFORM_ENCODING_H_

#include <cstddef>
#include <string>

#include "platform/ascii.h"

// Code page 932 (Shift-JIS) inside, the host's own encoding at every edge.
// Every text the program and its companions exchange (items, list, request
// and message files, the report, a redirected standard output) stays code
// page 932 byte for byte; only where a text meets the host is it converted.
//
// A "host name" is what the file-system calls of platform/ take and give:
// POSIX: UTF-8 (the convention of every Linux file system and locale);
// Windows: code page 932 text, which the platform calls turn into UTF-16
// for the wide Win32 calls, so that the system's ANSI code page never
// matters.

// The first byte of a double-byte character, whatever the system's ANSI
// code page. Its second byte may be 0x5C (ソ, 表) or an ASCII letter, and is
// never to be taken as a backslash or a letter.
inline bool is_cp932_lead(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// The bytes of the character at text[i] of a text of n bytes, as a walk
// over a name steps: 2 for a lead byte with a byte after it, else 1 (a
// lead byte at the end stands alone).
inline size_t cp932_step(const char* text, size_t i, size_t n) {
  return is_cp932_lead(static_cast<unsigned char>(text[i])) && i + 1 < n ? 2
                                                                         : 1;
}

// 'a'-'z' to upper case in place where they are characters of their own,
// over n bytes: the second byte of a double-byte character (計 is 8C 76,
// 76 being 'v') is part of it and stays, so that a name typed as the
// store shows it reaches the store as it was typed. DOS tells names apart
// by this rule too.
inline void upcase_cp932(char* text, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (is_cp932_lead(static_cast<unsigned char>(text[i])))
      ++i;
    else
      text[i] = ascii_upper(text[i]);
  }
}

// A byte that can follow a lead byte as its second.
inline bool is_cp932_trail(unsigned char c) {
  return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC);
}

// Bytes of the character at p: 1 for a single byte (NUL included), 2 for a
// lead byte with its second, 0 for a lead byte that has none (at the end,
// or before '/', a control byte or any other byte no second byte can be):
// such a text is no name.
inline size_t cp932_char_width(const char* p) {
  const unsigned char* u = reinterpret_cast<const unsigned char*>(p);
  if (!is_cp932_lead(u[0])) return 1;
  return is_cp932_trail(u[1]) ? 2 : 0;
}

// 0 with the host form of a code-page-932 text; -1 when it has none (not
// valid code page 932). The caller reports the name and leaves it out.
int cp932_to_host(const std::string& cp932, std::string* host);
// 0 with the code-page-932 form of a host text; -1 when it has none (a
// character code page 932 lacks, or text that is not valid in the host's
// encoding): such a name cannot be listed, never guessed.
int host_to_cp932(const std::string& host, std::string* cp932);

// Whether the standard error's lines show characters in the user's
// encoding: POSIX, a locale whose codeset is UTF-8, EUC-JP or Shift-JIS
// (read once); Windows, a console, or a Japanese system (ANSI code page
// 932) whose logs are read in code page 932. Otherwise a line is ASCII,
// every other byte of it \xNN.
bool lines_show_characters();
// Code page 932 text as such a line shows it: each character in the
// user's encoding (UTF-8, EUC-JP, or code page 932 itself under a
// Shift-JIS locale and on Windows), and a control character or a byte
// that is no character written as \xNN.
std::string cp932_for_line(const char* text, size_t n);
// Writes a whole line of the standard error, its end included, and
// flushes it: POSIX as it is; Windows to a console as UTF-16, which shows
// right whatever its code page, else as its bytes. 0, or -1.
int write_error_line(const std::string& line);

// Replaces the command-line arguments by their code-page-932 form, before
// anything reads them. POSIX: when the locale's codeset is UTF-8 or
// EUC-JP, each argument that is valid in it and has a code-page-932 form
// is converted, one valid in it without such a form refused; any other
// argument is taken as it is (scripts that pass Shift-JIS bytes keep
// working), and so is every argument under any other codeset (C, a
// Shift-JIS locale). Windows: the wide command line, converted.
void arguments_to_cp932(int* argc, char*** argv);
// What takes the place of an argument that arguments_to_cp932 refused,
// once it has said why: a Ctrl-Z, which no item may hold, so the run is
// refused rather than run on a look-alike, however the argument is read.
extern const char kUnconvertibleArgument[];
// The same for the companion programs, whose arguments the utility builds
// in code page 932. POSIX: taken as they are, never guessed from the
// locale (some Shift-JIS half-width katakana pairs read as UTF-8 for
// another character: CE B1 is both ﾎｱ and α). Windows: the wide command
// line, converted, as arguments_to_cp932.
void companion_arguments_to_cp932(int* argc, char*** argv);

// Code page 932 text as the host shows it: each character in the host's
// encoding (POSIX: UTF-8; Windows: code page 932 itself), and a control
// character or a byte that is no character written as \xNN, so that a
// name read from a file can neither split a line nor pass unseen.
std::string cp932_shown(const char* text, size_t n);
// The same walk with another form for each character: form gives 0 and a
// character's bytes as shown, or -1 when it has none.
std::string cp932_shown_by(const char* text, size_t n,
                           int (*form)(const std::string& cp932,
                                       std::string* shown));
// Writes a text cp932_shown gave to the standard output: POSIX as it is,
// in EUC-JP under an EUC-JP locale and in code page 932 under a Shift-JIS
// one; Windows converted for a console, as write_output. 0, or -1.
int write_shown_output(const std::string& shown);

// Writes code-page-932 text to the standard output: converted for a
// terminal (POSIX, a UTF-8 or EUC-JP locale) or a console (Windows), byte
// for byte into a file or a pipe. 0, or -1 on a write error.
int write_output(const char* text, size_t n);
int print_output(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
// Puts what the standard output holds into it: 0, or -1 when any write to
// it has failed since the program started (a full disk, an I/O error),
// with *reason (may be null) saying why the first one did. A lost banner
// or end line is told at the end, not only when it happens.
[[nodiscard]] int flush_output(std::string* reason);
// The failure flush_output() reported has been said by its caller (a dry
// run's list not written whole): flush_output() answers 0 from now on, so
// the end of the run does not say it a second time.
void output_failure_told();

#endif  // BRELLAX_PLATFORM_ENCODING_H_

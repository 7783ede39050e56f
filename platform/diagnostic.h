#ifndef BRELLAX_PLATFORM_DIAGNOSTIC_H_
#define BRELLAX_PLATFORM_DIAGNOSTIC_H_

#include <string>

// One line per problem on the standard error, "<program>: <text>", so that
// an operator reading a batch job's log learns why a run failed. The
// standard output stays as batch files expect it, byte for byte.
//
// A line is code page 932 text, as every name it quotes is inside the
// program. Under a UTF-8 locale (POSIX) each character is written in UTF-8;
// otherwise, as on Windows, the line is ASCII. Either way a control
// character (a line end read from a file), and a byte that is no character
// of code page 932, is written as \xNN: one problem is one line of a log.

// The prefix of every line: "brellax", "VADOZAZ", "DOZAZED". Set once at
// program start.
void set_program_name(const char* name);

// A host text (a path as the file system takes it) quoted in a line: its
// code page 932 form, so that it is shown as the names around it are.
// Bytes with no such form come back already written as \xNN.
std::string host_for_line(const std::string& host);

// Writes the line and returns rc, for `return fail(-1, "...", ...)`.
int fail(int rc, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

// Writes the line; for problems that do not end what the caller does.
void note(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// A caller's mistake (a batch of no drawings, a report used after it was
// closed), never an outcome of the run: writes "<program>: internal error:
// <text>" and aborts, so that it is found where it was made instead of
// ending the run as if a file had failed.
[[noreturn]] void bug(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

#endif  // BRELLAX_PLATFORM_DIAGNOSTIC_H_

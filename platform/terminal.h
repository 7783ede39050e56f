#ifndef BRELLAX_PLATFORM_TERMINAL_H_
#define BRELLAX_PLATFORM_TERMINAL_H_

#include <cstdio>

// Whether the stream is a terminal (POSIX) or a console (Windows), not a
// file or a pipe. Lines meant for an operator watching (the progress of a
// long run) go only there, so that every redirected run stays as it was.
bool is_terminal(std::FILE* stream);

// Whether a terminal takes UTF-8 text: POSIX, the locale's codeset;
// Windows, no (a console's code page is the system's, often 932).
bool terminal_takes_utf8();

#endif  // BRELLAX_PLATFORM_TERMINAL_H_

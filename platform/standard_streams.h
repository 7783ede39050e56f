#ifndef BRELLAX_PLATFORM_STANDARD_STREAMS_H_
#define BRELLAX_PLATFORM_STANDARD_STREAMS_H_

// A program started with its standard input, output or error closed
// (`2>&-`, a careless scheduler) would hand that number to the first file
// it opens: a line meant for the standard error would land in the list,
// a request or a copy, and every child would inherit the same mix-up.
// POSIX: each of the three that is closed is opened on /dev/null before
// anything else is opened; 0, or -1 when that cannot be done (the program
// must not go on). Windows: 0 (a handle is never reused so).
[[nodiscard]] int keep_standard_streams_open();

#endif  // BRELLAX_PLATFORM_STANDARD_STREAMS_H_

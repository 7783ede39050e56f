#ifndef BRELLAX_PLATFORM_COMMAND_LINE_WIN32_H_
#define BRELLAX_PLATFORM_COMMAND_LINE_WIN32_H_

#include <string>

// The one command line that the child's C runtime splits back into exactly
// argv (NULL-terminated): each argument quoted only where it must be.
// Windows only; run_program uses it, and so do the Windows test helpers.
std::string windows_command_line(const char* const argv[]);

#endif  // BRELLAX_PLATFORM_COMMAND_LINE_WIN32_H_

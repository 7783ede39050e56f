/*
 * Takes a stream for a console when GetConsoleMode succeeds on its handle, as it does not for a
 * file or pipe.
 */
#include "platform/terminal.h"

#include <io.h>
#include <windows.h>

bool is_terminal(std::FILE* stream) {
  HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  DWORD mode = 0;
  return h != INVALID_HANDLE_VALUE && GetConsoleMode(h, &mode) != 0;
}

bool terminal_takes_utf8() { return false; }

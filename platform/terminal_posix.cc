/*
 * Asks isatty about the stream's descriptor; only an answer of 1 counts.
 */
#include "platform/terminal.h"

#include <unistd.h>

bool is_terminal(std::FILE* stream) { return isatty(fileno(stream)) == 1; }

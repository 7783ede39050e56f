#include "platform/core_dump.h"

// Windows writes no dump of its own accord (the error reporting's local
// dumps are an administrator's setting, as a debugger is).
void keep_out_of_core_dumps() {}

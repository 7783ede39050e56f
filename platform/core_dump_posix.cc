/*
 * Zeroes the soft and hard core limits, so no unprivileged child can raise them.
 */
#include <sys/resource.h>
#if defined(__linux__)
#include <sys/prctl.h>
#endif

#include "platform/core_dump.h"

void keep_out_of_core_dumps() {
  struct rlimit none = {0, 0};
  setrlimit(RLIMIT_CORE, &none);
#if defined(__linux__)
  prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
#endif
}

/*
 * Scans from argv[1] and stops at the first argument it does not recognise, so a misspelt option
 * counts as an item.
 */
#include "driver/options.h"

#include <cstring>

int take_options(int argc, char** argv, RunOptions* options) {
  int i = 1;
  for (; i < argc; ++i) {
    const char* arg = argv[i];
    if (std::strcmp(arg, "--dry-run") == 0 || std::strcmp(arg, "-n") == 0)
      options->dry_run = true;
    else if (std::strcmp(arg, "--summary") == 0)
      options->summary = true;
    else
      break;
  }
  return i;
}

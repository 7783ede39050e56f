#ifndef BRELLAX_DRIVER_OPTIONS_H_
#define BRELLAX_DRIVER_OPTIONS_H_

// Options come before the items and change only what a run shows, never
// what a run without them writes. Each was an unknown item before (usage
// text, status 100), so no batch file holds one; anything after the first
// item is an item, an option's spelling included.
struct RunOptions {
  bool dry_run = false;  // --dry-run, -n: select and show, copy nothing
  bool summary = false;  // --summary: the counts on the standard error
};

// Takes the options off the front of the arguments: the index of the
// first item (argc when there is none).
int take_options(int argc, char** argv, RunOptions* options);

#endif  // BRELLAX_DRIVER_OPTIONS_H_

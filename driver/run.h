#ifndef BRELLAX_DRIVER_RUN_H_
#define BRELLAX_DRIVER_RUN_H_

// One whole run of the utility: items, banner, lister, copy step, end line.
// Returns the run's status (0, 100, 103 or -1), before exit_status_for().
int run_brellax(int argc, char** argv);

#endif  // BRELLAX_DRIVER_RUN_H_

#ifndef BRELLAX_LIST_LISTER_STEP_H_
#define BRELLAX_LIST_LISTER_STEP_H_

#include "params/copy_params.h"

// Starts the lister VADOZAZ.EXE on the source location and waits for it.
// 0 once it ran (its exit status is not examined); -1 when it could not be
// started or was ended by a signal, so that a stale list left by an earlier
// run is never copied from.
int run_lister(const CopyParams& params);

#endif  // BRELLAX_LIST_LISTER_STEP_H_

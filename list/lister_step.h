#ifndef BRELLAX_LIST_LISTER_STEP_H_
#define BRELLAX_LIST_LISTER_STEP_H_

#include "params/copy_params.h"

// Starts the lister VADOZAZ.EXE on the source location and waits for it.
// 0 when it ended with status 0; 1 when it ended with another status (it
// says its list is missing or incomplete: what the list names is still
// copied, but the run fails); -1 when it could not be started or was ended
// by a signal, so that no list of this run can be trusted. Every outcome
// but 0 is told on the standard error.
[[nodiscard]] int run_lister(const CopyParams& params);

#endif  // BRELLAX_LIST_LISTER_STEP_H_

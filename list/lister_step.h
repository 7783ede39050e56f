#ifndef BRELLAX_LIST_LISTER_STEP_H_
#define BRELLAX_LIST_LISTER_STEP_H_

#include "params/copy_params.h"

// How the lister's run ended.
enum class ListerEnd {
  kListed,      // status 0
  kIncomplete,  // another status: it says its list is missing or
                // incomplete; what the list names is still copied, but the
                // run fails
  kFailed,      // not started, or ended by a signal: no list of this run
                // can be trusted
};

// Starts the lister VADOZAZ.EXE on the source location and waits for it.
// Every end but kListed is told on the standard error.
[[nodiscard]] ListerEnd run_lister(const CopyParams& params);

#endif  // BRELLAX_LIST_LISTER_STEP_H_

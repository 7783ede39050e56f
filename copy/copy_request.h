#ifndef BRELLAX_COPY_COPY_REQUEST_H_
#define BRELLAX_COPY_COPY_REQUEST_H_

#include <string>

#include "list/list_reader.h"
#include "params/copy_params.h"

enum { kBatchSize = 25 };

// One batch of normalized drawing names, filled from slot 0.
struct BatchTable {
  char names[kBatchSize][kDrawingNameCap + 1];
};

// How a batch's copier run ended.
enum class CopierEnd {
  kCopied,        // status 0
  kNotAllCopied,  // another status: the run goes on with the next batch
                  // and fails at its end
  kFailed,        // the request file could not be written whole, or the
                  // copier could not be started or was ended by a signal:
                  // the batch was not copied, and the run ends
};

// Writes the copy request file $pxrNNNN.prm for the first count names of
// batch (1 to 25 of them: any other count is a caller's mistake), runs
// DOZAZED.EXE on it and waits, then advances *request_no unless the copier
// never ran. Under a nonzero STATUS the request file (it holds the ID
// password) is removed after a copier failure too. Every end but kCopied
// is told on the standard error.
[[nodiscard]] CopierEnd run_copier(const CopyParams& params,
                                   const BatchTable& batch, int count,
                                   int* request_no);

// The batch as a line names it: "group A:GRP1,USER01, drawings X to Y".
std::string batch_shown(const CopyParams& params, const BatchTable& batch,
                        int count);

#endif  // BRELLAX_COPY_COPY_REQUEST_H_

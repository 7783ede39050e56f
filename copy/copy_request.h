#ifndef BRELLAX_COPY_COPY_REQUEST_H_
#define BRELLAX_COPY_COPY_REQUEST_H_

#include "list/list_reader.h"
#include "params/copy_params.h"

enum { kBatchSize = 25 };

// One batch of normalized drawing names, filled from slot 0.
struct BatchTable {
  char names[kBatchSize][kDrawingNameCap + 1];
};

// Writes the copy request file $pxrNNNN.prm for the first count names of
// batch, runs DOZAZED.EXE on it and waits, then advances *request_no.
// 0; -1 when the request file cannot be written whole or the copier could
// not be started or was ended by a signal (the batch was not copied).
int run_copier(const CopyParams& params, const BatchTable& batch, int count,
               int* request_no);

#endif  // BRELLAX_COPY_COPY_REQUEST_H_

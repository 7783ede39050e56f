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
// batch (1 to 25 of them), runs DOZAZED.EXE on it and waits, then advances
// *request_no. 0 when the copier ended with status 0; 1 when it ended with
// another status (it did not copy every drawing: the run goes on with the
// next batch and fails at its end); -1 when the request file cannot be
// written whole or the copier could not be started or was ended by a
// signal (the batch was not copied: the run ends). Under a nonzero STATUS
// the request file (it holds the ID password) is removed after a copier
// failure too. Every failure is told on the standard error.
[[nodiscard]] int run_copier(const CopyParams& params, const BatchTable& batch, int count,
               int* request_no);

// The value of a KEY=value item ("A:G1,U1" of "F=A:G1,U1"), for messages.
const char* item_value(const char* item);

#endif  // BRELLAX_COPY_COPY_REQUEST_H_

#ifndef BRELLAX_PARAMS_PARAM_ITEMS_H_
#define BRELLAX_PARAMS_PARAM_ITEMS_H_

#include "params/copy_params.h"

// Statuses of the parameter subsystem; batch files test them.
enum {
  kParamOk = 0,
  kParamError = 100,
  kParamFileMissing = 103,
};

// Applies the parameter file named by the first PARM item, then every other
// command-line item in order. Also rejects a run that lacks FROM, TO or
// FDATE. 0, 100 or 103.
int load_params(int argc, char** argv, CopyParams* params);
// Applies every line of a parameter file: 0, 100 or 103.
int read_param_file(CopyParams* params, const char* file_name);
// Applies one KEY=value item, upper-casing it in place: 0 or 100.
int apply_param(CopyParams* params, char* item);

#endif  // BRELLAX_PARAMS_PARAM_ITEMS_H_

// read_param_file over arbitrary file contents: long lines, blank lines,
// NUL and Ctrl-Z bytes, CR without LF, a last line without its line end.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_file.h"
#include "fuzz/params_check.h"
#include "params/param_items.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A host path: the parameter file is named as the user typed it.
  std::string path = write_input("PARAMS.PRM", data, size, false);
  CopyParams p;
  fresh_params(&p);
  int rc = read_param_file(&p, path.c_str());
  // The file is there, so only "applied" or "a wrong line" are possible.
  FUZZ_CHECK(rc == kParamOk || rc == kParamError);
  check_params(p);
  return 0;
}

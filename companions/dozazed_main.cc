// DOZAZED.EXE, the stand-in copier: copies the drawings of one copy request
// within the directory drawing store.
#include "companions/arg_log.h"
#include "companions/dozazed.h"
#include "platform/diagnostic.h"
#include "platform/encoding.h"
#include "platform/standard_streams.h"

int main(int argc, char** argv) {
  if (keep_standard_streams_open() != 0) return 1;  // nothing done
  set_program_name("DOZAZED");
  companion_arguments_to_cp932(&argc, &argv);
  log_arguments(argc, argv);
  return run_dozazed(argc, argv, nullptr);
}

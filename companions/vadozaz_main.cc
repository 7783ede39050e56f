// Stand-in for the lister companion VADOZAZ.EXE.
#include "companions/arg_log.h"
#include "companions/store_lister.h"
#include "platform/diagnostic.h"
#include "platform/encoding.h"
#include "platform/standard_streams.h"

// Prepares the streams and arguments, then exits with whatever run_vadozaz returns.
int main(int argc, char** argv) {
  if (keep_standard_streams_open() != 0) return 1;  // nothing done
  set_program_name("VADOZAZ");
  // Comes before both uses below, so the log and run_vadozaz receive the same converted arguments.
  companion_arguments_to_cp932(&argc, &argv);
  log_arguments(argc, argv);
  return run_vadozaz(argc, argv);
}

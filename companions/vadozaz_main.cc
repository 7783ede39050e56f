// Stand-in for the lister companion VADOZAZ.EXE.
#include "companions/arg_log.h"
#include "companions/store_lister.h"
#include "platform/core_dump.h"
#include "platform/diagnostic.h"
#include "platform/encoding.h"

int main(int argc, char** argv) {
  // It reads the ID password too: no core of it, even through a core
  // handler, which the inherited RLIMIT_CORE of 0 does not stop.
  keep_out_of_core_dumps();
  set_program_name("VADOZAZ");
  companion_arguments_to_cp932(&argc, &argv);
  log_arguments(argc, argv);
  return run_vadozaz(argc, argv);
}

// Stand-in for the lister companion VADOZAZ.EXE.
#include "companions/arg_log.h"
#include "companions/store_lister.h"
#include "platform/diagnostic.h"
#include "platform/encoding.h"

int main(int argc, char** argv) {
  set_program_name("VADOZAZ");
  companion_arguments_to_cp932(&argc, &argv);
  log_arguments(argc, argv);
  return run_vadozaz(argc, argv);
}

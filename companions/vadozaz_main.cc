// Stand-in for the lister companion VADOZAZ.EXE.
#include "companions/arg_log.h"
#include "companions/store_lister.h"

int main(int argc, char** argv) {
  log_arguments(argc, argv);
  return run_vadozaz(argc, argv);
}

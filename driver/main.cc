#include "driver/run.h"
#include "platform/program.h"

int main(int argc, char** argv) {
  return exit_status_for(run_brellax(argc, argv));
}

#include "driver/run.h"
#include "platform/interrupt.h"
#include "platform/program.h"

int main(int argc, char** argv) {
  catch_interrupts();
  return exit_status_for(run_brellax(argc, argv));
}

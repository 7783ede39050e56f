#include "driver/run.h"
#include "platform/core_dump.h"
#include "platform/encoding.h"
#include "platform/interrupt.h"
#include "platform/program.h"

int main(int argc, char** argv) {
  keep_out_of_core_dumps();
  catch_interrupts();
  // Items are code page 932 from here on, whatever the host passed.
  arguments_to_cp932(&argc, &argv);
  return exit_status_for(run_brellax(argc, argv));
}

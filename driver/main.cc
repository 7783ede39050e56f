#include <string>

#include "driver/run.h"
#include "platform/core_dump.h"
#include "platform/diagnostic.h"
#include "platform/encoding.h"
#include "platform/interrupt.h"
#include "platform/program.h"
#include "platform/standard_streams.h"

int main(int argc, char** argv) {
  // (Nowhere to say it: one of the three is closed and cannot be opened.)
  if (keep_standard_streams_open() != 0) return exit_status_for(-1);
  keep_out_of_core_dumps();
  catch_interrupts();
  // Items are code page 932 from here on, whatever the host passed.
  arguments_to_cp932(&argc, &argv);
  int rc = run_brellax(argc, argv);
  // The drawings are copied whatever became of the banner and the end
  // line, so the status stands; a batch log that lacks them is told why.
  std::string why;
  if (flush_output(&why) != 0)
    note("cannot write the standard output: %s", why.c_str());
  return exit_status_for(rc);
}

#include "driver/run.h"

#include "copy/copy_updated.h"
#include "driver/usage.h"
#include "list/lister_step.h"
#include "params/copy_params.h"
#include "params/param_items.h"
#include "platform/diagnostic.h"
#include "platform/dos_path.h"
#include "platform/file_system.h"

enum { kMinArgc = 2, kMaxArgc = 17 };  // 1 to 16 items, the program counted

static int reject(int rc) {
  print_usage();
  return rc;
}

// "seventeen items (at most 16)": the count in words as an operator would
// say it, in figures past twenty.
static int reject_count(int items) {
  static const char* const kWords[] = {"seventeen", "eighteen", "nineteen",
                                       "twenty"};
  if (items < 1) return fail(kParamError, "no items given (1 to 16)");
  if (items <= 20)
    return fail(kParamError, "%s items (at most 16)", kWords[items - 17]);
  return fail(kParamError, "%d items (at most 16)", items);
}

int run_brellax(int argc, char** argv) {
  if (argc < kMinArgc || argc > kMaxArgc)
    return reject(reject_count(argc - 1));
  CopyParams params;
  set_defaults(&params);
  int rc = load_params(argc, argv, &params);
  if (rc != 0) return reject(rc);
  // An empty date range copies nothing: a rejected run, and a batch file
  // must not read it as success.
  if (params.from_date.serial > params.to_date.serial)
    return reject(fail(kParamError, "FDATE after TDATE: nothing to copy"));

  print_banner();
  // A lister that ended with a status of its own may still have left a
  // list that reads whole: what it names is copied, and the run fails.
  int lister_rc = run_lister(params);
  rc = lister_rc < 0 ? -1 : copy_updated(&params, lister_rc != 0);
  if (rc != 0) {
    print_failure_end(rc);
    return rc;
  }
  if (params.status != 0)
    remove_host_file(temp_host_path(params.work_drive, "$vadozaz.tmp"));
  print_normal_end();
  return 0;
}

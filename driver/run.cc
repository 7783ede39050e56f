#include "driver/run.h"

#include "copy/copy_updated.h"
#include "driver/help.h"
#include "driver/usage.h"
#include "list/lister_step.h"
#include "params/copy_params.h"
#include "params/param_items.h"
#include "platform/dos_path.h"
#include "platform/file_system.h"

enum { kMinArgc = 2, kMaxArgc = 17 };  // 1 to 16 items, the program counted

static int reject(int rc) {
  print_usage();
  return rc;
}

int run_brellax(int argc, char** argv) {
  switch (help_request(argc, argv)) {
    case kHelpRequest:
      print_help();
      return 0;
    case kVersionRequest:
      print_version();
      return 0;
    case kNoRequest:
      break;
  }
  if (argc < kMinArgc || argc > kMaxArgc) return reject(kParamError);
  CopyParams params;
  set_defaults(&params);
  int rc = load_params(argc, argv, &params);
  if (rc != 0) return reject(rc);
  // An empty date range copies nothing: a rejected run, and a batch file
  // must not read it as success.
  if (params.from_date.serial > params.to_date.serial)
    return reject(kParamError);

  print_banner();
  rc = run_lister(params);
  if (rc == 0) rc = copy_updated(&params);
  if (rc != 0) {
    print_failure_end(rc);
    return rc;
  }
  if (params.status != 0)
    remove_file(temp_path(params.work_drive, "$vadozaz.tmp").c_str());
  print_normal_end();
  return 0;
}

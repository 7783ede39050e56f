#include "list/lister_step.h"

#include <string>

#include "platform/diagnostic.h"
#include "platform/dos_path.h"
#include "platform/program.h"
#include "platform/temp_file.h"

static const char kListerName[] = "VADOZAZ.EXE";

ListerEnd run_lister(const CopyParams& params) {
  // The lister writes the list where the copy step will open it; "/D" is
  // its option for the list file.
  const std::string list_path = temp_path(params.work_drive, kListFileName);
  std::string list_arg = "MSG=" + list_path + "/D";
  // A list left by an earlier run (STATUS=0 keeps it) must never pass for
  // this run's: a lister that ends without writing one leaves none, and the
  // copy step fails for want of it. One that cannot be removed (another
  // user's, in a shared root) would be read as this run's.
  if (remove_old_temp(temp_host_path(params.work_drive, kListFileName)) != 0)
    return ListerEnd::kFailed;
  // The items go as the user gave them (upper-cased, long or short form):
  // the lister parses them itself.
  const char* argv[7];
  int n = 0;
  argv[n++] = kListerName;
  argv[n++] = params.from_spec;
  if (params.id_spec[0] != '\0') argv[n++] = params.id_spec;
  argv[n++] = params.by_spec;
  argv[n++] = "OPT=2";
  argv[n++] = list_arg.c_str();
  argv[n] = nullptr;
  RunResult r = run_program(argv);
  if (r.kind == RunResult::kExited && r.code == 0) return ListerEnd::kListed;
  note("%s", run_failure_text(kListerName, r).c_str());
  // A lister that ends with a status of its own has said its list is
  // missing or incomplete: what it did list is still worth copying. One
  // that never ran, or died, left no list of this run.
  return r.kind == RunResult::kExited ? ListerEnd::kIncomplete
                                      : ListerEnd::kFailed;
}

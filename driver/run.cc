#include "driver/run.h"

#include <vector>

#include "copy/copy_updated.h"
#include "driver/help.h"
#include "driver/options.h"
#include "driver/usage.h"
#include "list/lister_step.h"
#include "params/copy_params.h"
#include "params/param_items.h"
#include "platform/diagnostic.h"
#include "platform/dos_path.h"
#include "platform/encoding.h"
#include "platform/file_lock.h"
#include "platform/file_system.h"
#include "platform/interrupt.h"
#include "platform/local_date.h"
#include "platform/temp_file.h"
#include "platform/terminal.h"

enum { kMinArgc = 2, kMaxArgc = 17 };  // 1 to 16 items, the program counted

// A second run on the same work root waits this long for the first to end
// before it gives up: long enough for a short run, short enough for a
// batch job to fail where an operator sees it.
constexpr int kWorkLockWaitMs = 10 * 1000;
// The wait is taken in slices so that a Ctrl-C meanwhile ends it at once.
constexpr int kWorkLockSliceMs = 250;

static int reject(int rc) {
  print_usage();
  return rc;
}

// A report on one of the run's temporary files would be removed with it,
// or read as the list or the copier's messages.
static bool report_on_temp_file(const CopyParams& params) {
  if (params.report_path[0] == '\0') return false;
  std::string report = host_path(params.report_path);
  return is_temp_file_name(host_name_of(report)) &&
         same_directory(host_dir_of(report),
                        work_root_host_path(params.work_drive));
}

// One run at a time per work root: the temporary files have fixed names,
// and two runs there would read each other's lists and requests. The lock
// is kept by the companions too, so a run killed while one of them works
// still holds the root until that companion has ended.
static int lock_work_root(const CopyParams& params, DirectoryLock* lock) {
  const std::string root = work_root_host_path(params.work_drive);
  // Named as the items name it and as the host does ("\ (.)", "E:\ (e:)").
  const std::string dos = temp_path(params.work_drive, "");
  // Where others can write, none of the run's files is safe: a request
  // (and its password) renamed away, a list swapped for another's.
  std::string why = shared_folder_problem(root);
  if (!why.empty())
    return fail(-1,
                "the work root %s (%s): %s; give the run a work root "
                "(WORK=) that only its user can write, or a sticky one",
                dos.c_str(), host_for_line(root).c_str(), why.c_str());
  LockResult rc;
  for (int waited = 0;; waited += kWorkLockSliceMs) {
    rc = lock_directory(root, kWorkLockName, kWorkLockSliceMs,
                        LockHeirs::kCompanions, lock, &why);
    leave_if_interrupted();
    if (rc != LockResult::kBusy ||
        waited + kWorkLockSliceMs >= kWorkLockWaitMs)
      break;
  }
  if (rc == LockResult::kHeld) return 0;
  if (rc == LockResult::kBusy)
    return fail(-1, "another run is using the work root %s (%s); waited %d s",
                dos.c_str(), host_for_line(root).c_str(),
                kWorkLockWaitMs / 1000);
  return fail(-1, "cannot lock the work root %s (%s): %s", dos.c_str(),
              host_for_line(root).c_str(), why.c_str());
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

// The counts of the run on one line of the standard error: asked for, or
// on a terminal, where it takes the progress line's place. A redirected
// run without --summary says nothing on success (cron mails any output).
static void tell_summary(const RunOptions& options, const RunCounts& counts,
                         int64_t start_ms) {
  if (!options.summary && !is_terminal(stderr)) return;
  char line[512];
  summary_text(counts, options.dry_run,
               static_cast<double>(elapsed_ms() - start_ms) / 1000, line,
               sizeof line);
  note("%s", line);
}

int run_brellax(int argc, char** argv) {
  const int64_t start = elapsed_ms();
  switch (help_request(argc, argv)) {
    case HelpRequest::kHelp:
      print_help();
      return 0;
    case HelpRequest::kVersion:
      print_version();
      return 0;
    case HelpRequest::kNone:
      break;
  }
  RunOptions options;
  int first_item = take_options(argc, argv, &options);
  // The items alone from here on, after the program's name, as the item
  // checks and the parser take them.
  std::vector<char*> items(argv, argv + 1);
  items.insert(items.end(), argv + first_item, argv + argc);
  items.push_back(nullptr);
  argc = static_cast<int>(items.size()) - 1;
  argv = items.data();
  if (argc < kMinArgc || argc > kMaxArgc)
    return reject(reject_count(argc - 1));
  CopyParams params;
  set_defaults(&params);
  int rc = load_params(argc, argv, &params);
  // A parameter file that is a FIFO nobody writes holds the read until a
  // signal ends it: the run ends as interrupted, not as a wrong item.
  leave_if_interrupted();
  if (rc != 0) return reject(rc);
  // An empty date range copies nothing: a rejected run, and a batch file
  // must not read it as success.
  if (params.from_date.serial > params.to_date.serial) {
    // Both dates said: TDATE is often today's, given by no item at all.
    const DateYmd& from = params.from_date;
    const DateYmd& to = params.to_date;
    const bool today = to.serial == today_serial().serial;
    return reject(fail(kParamError,
                       "FDATE %04d-%02d-%02d is after TDATE %04d-%02d-%02d%s: "
                       "nothing to copy",
                       1900 + from.year, from.month, from.day, 1900 + to.year,
                       to.month, to.day, today ? " (today)" : ""));
  }
  if (report_on_temp_file(params))
    // (The path itself may hold Shift-JIS bytes: the line stays ASCII.)
    return reject(fail(kParamError, "the report (MSG=) names one of the "
                       "run's temporary files"));

  // A dry run's standard output is its list of drawings alone.
  const bool end_lines = !options.dry_run;
  if (end_lines) print_banner();
  // Held from before the lister until the last temporary file is gone.
  DirectoryLock lock;
  rc = lock_work_root(params, &lock);
  CopyMode mode;
  mode.dry_run = options.dry_run;
  RunCounts counts;
  // A lister that ended with a status of its own may still have left a
  // list that reads whole: what it names is copied, and the run fails.
  if (rc == 0) {
    ListerEnd lister = run_lister(params);
    rc = lister == ListerEnd::kFailed
             ? -1
             : copy_updated(&params, lister == ListerEnd::kIncomplete, mode,
                            &counts);
  }
  leave_if_interrupted();
  // A dry run's list of drawings is all it gives: one not written whole
  // fails it (a run's drawings are copied whatever became of its banner).
  std::string why;
  if (rc == 0 && options.dry_run && flush_output(&why) != 0) {
    rc = fail(-1, "cannot write the list of drawings: %s", why.c_str());
    output_failure_told();
  }
  if (rc != 0) {
    unlock_directory(&lock);
    tell_summary(options, counts, start);
    if (end_lines) print_failure_end(rc);
    return rc;
  }
  if (removes_temp_files(params))
    remove_done_temp(temp_host_path(params.work_drive, kListFileName));
  unlock_directory(&lock);
  tell_summary(options, counts, start);
  if (end_lines) print_normal_end();
  return 0;
}

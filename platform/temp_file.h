#ifndef BRELLAX_PLATFORM_TEMP_FILE_H_
#define BRELLAX_PLATFORM_TEMP_FILE_H_

#include <cstdint>
#include <string>

#include "platform/text_file.h"

// The run's temporary files ($vadozaz.tmp, $pxrNNNN.prm, $dozazed.msg) in
// the root of the work drive, which other users and other runs may share:
// a file of one of those names that this run did not make is never read,
// written or taken for the run's own. Each call that refuses a file writes
// its line on the standard error. Paths are host paths (temp_host_path()).

// Bounds on what the run reads of a companion's file, far past any real
// one: a list of a million drawings is about 110 MB, a copier message file
// of 25 drawings a few kilobytes.
constexpr uint64_t kListFileLimit = uint64_t{2} << 30;      // 2 GiB
constexpr uint64_t kMessageFileLimit = uint64_t{64} << 20;  // 64 MiB

// The list the lister writes for the copy step, and the message file the
// copier writes for the report: the companions are given these names.
constexpr char kListFileName[] = "$vadozaz.tmp";
constexpr char kMessageFileName[] = "$dozazed.msg";

// The lock file a run keeps in the work root (lock_directory): POSIX keeps
// it, owner-only; Windows deletes it when the run and its companions end.
constexpr char kWorkLockName[] = "$brellax.lck";

// The name of a batch's copy request file: "$pxr0003.prm" (four digits,
// more once a run passes 9999 batches).
std::string request_file_name(int request_no);

// Whether a name is one of the run's temporary names, in any case:
// $vadozaz.tmp, $dozazed.msg, $pxr followed by four or more digits and
// .prm, the lock file.
bool is_temp_file_name(const std::string& name);

// Whether a name is one the run gives its request files, exactly:
// "$pxr", four or more digits, ".prm".
bool is_request_file_name(const std::string& name);
// Removes every request file in the work root: a run that
// was killed leaves its requests, and the ID password in them, and a later
// run with fewer batches would never replace them. Only while holding the
// work root's lock. One that cannot be removed (another user's in a
// sticky root) is told on the standard error and left.
void remove_old_requests(char work_drive);

// Removes an old file of that name (an earlier run's, or one planted
// there): 0 when none is left, -1 when one is there and cannot be removed.
[[nodiscard]] int remove_old_temp(const std::string& host);
// Removes a file of the run that is done with (no longer one an interrupt
// removes): one left behind would keep the ID password, an old batch's
// messages or the list in the root, so a failure is told on the standard
// error. None there is no failure.
void remove_done_temp(const std::string& host);
// Removes an old file, then creates the file new, owner-only, never
// through a link: nullptr when either fails.
TextFile* create_temp(const std::string& host);
// What open_temp found.
enum class TempOpen {
  kOpened,
  kNothingThere,
  kRefused,  // not the run's own: told on the standard error
};
// Opens a file a companion of this run wrote (text_open_own_host): *file
// is set when kOpened.
[[nodiscard]] TempOpen open_temp(const std::string& host, uint64_t limit,
                                 TextFile** file);
// -1 with the standard-error line when the file held more than the limit
// the reads stopped at, else 0.
[[nodiscard]] int check_temp_limit(const TextFile* file, const std::string& host,
                     uint64_t limit);

#endif  // BRELLAX_PLATFORM_TEMP_FILE_H_

/*
 * Names, recognises, creates, opens and removes the temporary files a run shares with its
 * companions in the work root. Creation first goes through remove_old_temp, so a leftover is gone
 * before the new file is made. Reading starts at open_temp with a byte limit, and check_temp_limit
 * later tells whether that limit was passed. Failures are reported here, so callers need only act
 * on the result.
 */
#include "platform/temp_file.h"

#include <cstdio>
#include <cstring>

#include "platform/ascii.h"
#include "platform/diagnostic.h"
#include "platform/dos_path.h"
#include "platform/file_system.h"
#include "platform/interrupt.h"

namespace {

const char kRequestPrefix[] = "$pxr";
const char kRequestSuffix[] = ".prm";
// The length test, both comparisons and the digit loop in request_form rely on this one length.
const size_t kAffix = 4;  // the length of each

}  // namespace

std::string request_file_name(int request_no) {
  char digits[16];
  // The width is a minimum: 12345 keeps all five digits.
  std::snprintf(digits, sizeof digits, "%04d", request_no);
  return kRequestPrefix + std::string(digits) + kRequestSuffix;
}

// The prefix, at least four digits, the suffix: in either case, or
// exactly as the run writes them.
static bool request_form(const std::string& name, bool any_case) {
  const auto same = [any_case](const char* a, const char* b) {
    return any_case ? ascii_equal_ignoring_case(a, b, kAffix)
                    : std::memcmp(a, b, kAffix) == 0;
  };
  const size_t n = name.size();
  // The shortest match has 4 + 4 + 4 = 12 characters; testing that first keeps both comparisons
  // inside the name.
  if (n < 2 * kAffix + 4 || !same(name.data(), kRequestPrefix) ||
      !same(name.data() + n - kAffix, kRequestSuffix))
    return false;
  for (size_t i = kAffix; i < n - kAffix; ++i)
    if (!is_ascii_digit(name[i])) return false;
  return true;
}

bool is_temp_file_name(const std::string& name) {
  for (const char* fixed : {kListFileName, kMessageFileName, kWorkLockName})
    if (ascii_equal_ignoring_case(name.c_str(), fixed)) return true;
  return request_form(name, true);
}

bool is_request_file_name(const std::string& name) {
  // Exact case matters because remove_old_requests deletes what matches: $PXR0003.PRM is left
  // alone.
  return request_form(name, false);
}

void remove_old_requests(char work_drive) {
  const std::string root = work_root_host_path(work_drive);
  std::vector<DirEntry> entries;
  if (list_directory(root, &entries) != 0) {
    note("cannot look for old request files in the work root %s",
         root.c_str());
    return;
  }
  // A failed removal was already reported by remove_old_temp, so the loop just goes on to the next
  // entry.
  for (const DirEntry& e : entries)
    if (is_request_file_name(e.name))
      (void)remove_old_temp(temp_host_path(work_drive, e.name.c_str()));
}

void remove_done_temp(const std::string& host) {
  // Untracking comes first, so it holds even when the removal fails.
  untrack_temp_file(host);
  std::string reason;
  if (remove_host_entry(host, &reason) == RemoveResult::kFailed)
    note("cannot remove the temporary file %s: %s",
         host_for_line(host).c_str(), reason.c_str());
}

int remove_old_temp(const std::string& host) {
  std::string reason;
  if (remove_host_entry(host, &reason) != RemoveResult::kFailed) return 0;
  // A file left there (planted in a shared root, or a directory of that
  // name) would be read or run as this run's.
  return fail(-1, "cannot remove the old temporary file %s: %s",
              host_for_line(host).c_str(), reason.c_str());
}

TextFile* create_temp(const std::string& host) {
  if (remove_old_temp(host) != 0) return nullptr;
  std::string reason;
  TextFile* f = text_create_run_temp(host.c_str(), &reason);
  // Only another run, or another user, can have made one since.
  if (f == nullptr)
    fail(-1, "cannot create the temporary file %s: %s",
         host_for_line(host).c_str(), reason.c_str());
  return f;
}

TempOpen open_temp(const std::string& host, uint64_t limit, TextFile** file) {
  std::string reason;
  *file = text_open_own_host(host.c_str(), limit, &reason);
  if (*file != nullptr) return TempOpen::kOpened;
  // No file and no reason means nothing was there; a reason means refusal.
  if (reason.empty()) return TempOpen::kNothingThere;
  note("cannot use the temporary file %s: %s", host_for_line(host).c_str(),
       reason.c_str());
  return TempOpen::kRefused;
}

int check_temp_limit(const TextFile* file, const std::string& host,
                     uint64_t limit) {
  // The verdict comes from the file alone; the limit only fills the message, so pass the one given
  // to open_temp.
  if (!text_over_limit(file)) return 0;
  return fail(-1, "the temporary file %s holds more than %llu bytes",
              host_for_line(host).c_str(),
              static_cast<unsigned long long>(limit));
}

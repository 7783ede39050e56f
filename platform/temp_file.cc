#include "platform/temp_file.h"

#include <cstdio>

#include "platform/ascii.h"
#include "platform/diagnostic.h"
#include "platform/file_system.h"
#include "platform/interrupt.h"

namespace {

const char kRequestPrefix[] = "$pxr";
const char kRequestSuffix[] = ".prm";
const size_t kAffix = 4;  // the length of each

}  // namespace

std::string request_file_name(int request_no) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%04d", request_no);
  return kRequestPrefix + std::string(digits) + kRequestSuffix;
}

bool is_temp_file_name(const std::string& name) {
  for (const char* fixed : {kListFileName, kMessageFileName, kWorkLockName})
    if (ascii_equal_ignoring_case(name.c_str(), fixed)) return true;
  // At least four digits between the prefix and the suffix.
  const size_t n = name.size();
  if (n < 2 * kAffix + 4 ||
      !ascii_equal_ignoring_case(name.data(), kRequestPrefix, kAffix) ||
      !ascii_equal_ignoring_case(name.data() + n - kAffix, kRequestSuffix,
                                 kAffix))
    return false;
  for (size_t i = kAffix; i < n - kAffix; ++i)
    if (!is_ascii_digit(name[i])) return false;
  return true;
}

void remove_done_temp(const std::string& host) {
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
  if (reason.empty()) return TempOpen::kNothingThere;
  note("cannot use the temporary file %s: %s", host_for_line(host).c_str(),
       reason.c_str());
  return TempOpen::kRefused;
}

int check_temp_limit(const TextFile* file, const std::string& host,
                     uint64_t limit) {
  if (!text_over_limit(file)) return 0;
  return fail(-1, "the temporary file %s holds more than %llu bytes",
              host_for_line(host).c_str(),
              static_cast<unsigned long long>(limit));
}

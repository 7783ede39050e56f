// The working directory of a test is a fresh directory under the system's
// temporary folder; drive X: is its entry "x:" (see host_path).
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <random>

#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

TempDir::TempDir() {
  std::error_code ec;
  old_cwd_ = fs::current_path(ec).string();
  std::random_device rd;
  for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
    fs::path p = fs::temp_directory_path(ec) /
                 ("brellax-" + std::to_string(rd()) + std::to_string(attempt));
    if (fs::create_directory(p, ec)) path_ = p.string();
  }
  fs::current_path(path_, ec);
}

TempDir::~TempDir() {
  std::error_code ec;
  fs::current_path(old_cwd_, ec);
  // Drive entries may be symbolic links to other temporary folders: the
  // links go, not what they point at.
  if (!path_.empty()) fs::remove_all(path_, ec);
}

void make_dir(const std::string& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
}

int set_env(const char* name, const char* value) {
  if (value == nullptr) return unsetenv(name) == 0 ? 0 : -1;
  return setenv(name, value, 1) == 0 ? 0 : -1;
}

int set_file_mtime(const std::string& host, int64_t seconds, int64_t finer) {
  struct timespec times[2];
  times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(seconds);
  times[0].tv_nsec = times[1].tv_nsec = static_cast<long>(finer);
  return utimensat(AT_FDCWD, host.c_str(), times, 0) == 0 ? 0 : -1;
}


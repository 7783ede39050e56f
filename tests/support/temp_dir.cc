#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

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

bool write_bytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  return static_cast<bool>(out);
}

std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool file_exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

void make_dir(const std::string& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
  if (const char* old = std::getenv(name)) {
    had_ = true;
    old_ = old;
  }
  set_env(name, value);
}

ScopedEnv::~ScopedEnv() { set_env(name_.c_str(), had_ ? old_.c_str() : nullptr); }

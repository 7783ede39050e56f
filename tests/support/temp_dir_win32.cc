// On Windows "\$vadozaz.tmp" is the root of the current drive, so a test's
// working directory must be the root of a drive of its own: the scratch
// drive named by BRELLAX_TEST_DRIVE (tests/wine/wine_run.sh maps it, and
// runs one test process at a time). Each other drive X: is the folder
// "drive-x" of that root, mapped by the same script; make_dir("x:")
// creates it, as it creates the entry "x:" on POSIX.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

char scratch_drive() {
  const char* d = std::getenv("BRELLAX_TEST_DRIVE");
  if (d == nullptr || !std::isalpha(static_cast<unsigned char>(d[0]))) {
    std::fprintf(stderr,
                 "BRELLAX_TEST_DRIVE is not set: run the tests through "
                 "tests/wine/wine_run.sh (or name a scratch drive letter)\n");
    std::abort();
  }
  return static_cast<char>(std::toupper(static_cast<unsigned char>(d[0])));
}

void clear_root(const std::string& root) {
  std::error_code ec;
  for (fs::directory_iterator it(root, ec), end; !ec && it != end;
       it.increment(ec))
    fs::remove_all(it->path(), ec);
}

}  // namespace

TempDir::TempDir() {
  std::error_code ec;
  old_cwd_ = fs::current_path(ec).string();
  path_ = std::string(1, scratch_drive()) + ":";
  clear_root(path_ + "\\");
  fs::current_path(path_ + "\\", ec);
}

TempDir::~TempDir() {
  std::error_code ec;
  fs::current_path(old_cwd_, ec);
  clear_root(path_ + "\\");
}

void make_dir(const std::string& path) {
  std::error_code ec;
  if (path.size() >= 2 && path[1] == ':' &&
      std::isalpha(static_cast<unsigned char>(path[0]))) {
    char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(path[0])));
    char scratch = static_cast<char>(std::tolower(scratch_drive()));
    if (letter != scratch)
      fs::create_directory(std::string(1, scratch) + ":\\drive-" + letter, ec);
  }
  fs::create_directories(path, ec);
}

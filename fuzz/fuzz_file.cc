/*
 * Puts each input on disk as a real file inside one randomly named directory, which a
 * function-local static holds until the process exits.
 */
#include "fuzz/fuzz_file.h"

#include <cstdio>
#include <filesystem>
#include <random>

#include "fuzz/fuzz_check.h"

namespace fs = std::filesystem;

namespace {

// Removes the directory when the run ends normally; after a crash it stays
// for inspection.
struct Dir {
  std::string path;
  ~Dir() {
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
  }
};

}  // namespace

// enter_dir counts only in the call that creates the directory; later calls leave the working
// directory alone.
const std::string& fuzz_dir(bool enter_dir) {
  static Dir dir;
  if (dir.path.empty()) {
    std::error_code ec;
    std::random_device rd;
    for (int attempt = 0; attempt < 100 && dir.path.empty(); ++attempt) {
      fs::path p = fs::temp_directory_path(ec) /
                   ("brellax-fuzz-" + std::to_string(rd()));
      // create_directory gives false for a name that already exists, so a taken number leads to
      // another try.
      if (fs::create_directory(p, ec)) dir.path = p.string();
    }
    FUZZ_CHECK(!dir.path.empty());
    fs::permissions(dir.path, fs::perms::owner_all, ec);
    if (enter_dir) {
      fs::current_path(dir.path, ec);
      FUZZ_CHECK(!ec);
    }
  }
  return dir.path;
}

std::string write_input(const char* name, const uint8_t* data, size_t size,
                        bool enter_dir) {
  std::string path = fuzz_dir(enter_dir) + "/" + name;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  FUZZ_CHECK(f != nullptr);
  FUZZ_CHECK(size == 0 || std::fwrite(data, 1, size, f) == size);
  // fclose flushes the buffered bytes, so a failed write may show only here.
  FUZZ_CHECK(std::fclose(f) == 0);
  return path;
}

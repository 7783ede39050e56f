/*
 * Makes one drive entry per letter in the working directory, which must therefore be the test's
 * own before the object is built.
 */
#include "tests/support/memory_drives.h"

#include <cstdlib>
#include <filesystem>

#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

MemoryDrives::MemoryDrives(const char* letters) {
  char dir[] = "/dev/shm/brellax-XXXXXX";
  if (mkdtemp(dir) != nullptr) root_ = dir;
  for (const char* l = letters; *l != '\0'; ++l) {
    std::string drive = std::string(1, *l) + ":";
    // No memory folder was made: the drive is a plain folder, which the destructor leaves alone.
    if (root_.empty()) {
      make_dir(drive);
      continue;
    }
    std::string target = root_ + "/" + *l;
    make_dir(target);
    std::error_code ec;
    fs::create_symlink(target, drive, ec);
  }
}

MemoryDrives::~MemoryDrives() {
  std::error_code ec;
  if (!root_.empty()) fs::remove_all(root_, ec);
}

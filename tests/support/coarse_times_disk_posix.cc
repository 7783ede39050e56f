/*
 * Mounts a ramfs on a directory and detaches it lazily, so files still open do not block it.
 */
#include "tests/support/coarse_times_disk.h"

#include <sys/mount.h>
#include <sys/stat.h>

CoarseTimesDisk::CoarseTimesDisk(const std::string& dir) : dir_(dir) {
  mkdir(dir.c_str(), 0700);
  mounted_ = mount("ramfs", dir.c_str(), "ramfs", 0, "mode=0700") == 0;
}

CoarseTimesDisk::~CoarseTimesDisk() {
  if (mounted_) umount2(dir_.c_str(), MNT_DETACH);
}

#include "tests/support/full_disk.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

SmallDisk::SmallDisk(const std::string& dir) : dir_(dir) {
  mkdir(dir.c_str(), 0777);
  mounted_ = mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=64k,mode=01777") == 0;
}

SmallDisk::~SmallDisk() {
  // Detached even while a test still holds a file of it open.
  if (mounted_) umount2(dir_.c_str(), MNT_DETACH);
}

void SmallDisk::fill() {
  int fd = open((dir_ + "/fill").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  if (fd < 0) return;
  static const char block[4096] = {};
  while (write(fd, block, sizeof block) > 0) {
  }
  close(fd);
}

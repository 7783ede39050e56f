/*
 * Builds a file system inside an ordinary file and keeps it mounted for the object's life. The
 * constructor checks for root, finds the programs, makes the image, formats it and mounts it; the
 * first step that fails leaves its reason in why_ and ends the work. The destructor unmounts only
 * what was mounted, but tries to unlink the image in every case.
 */
#include "tests/support/loop_disk.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/run_capture.h"

namespace {

// A system program by name, where Debian and others keep them.
std::string system_program(const std::string& name) {
  for (const char* dir : {"/usr/sbin/", "/sbin/", "/usr/bin/", "/bin/"}) {
    std::string path = dir + name;
    if (access(path.c_str(), X_OK) == 0) return path;
  }
  return "";
}

}  // namespace

LoopDisk::LoopDisk(const std::string& dir,
                   const std::vector<std::string>& mkfs, int mib)
    : dir_(dir), image_(dir + ".img") {
  if (geteuid() != 0) {
    why_ = "mounting needs root";
    return;
  }
  const std::string maker = system_program(mkfs.at(0));
  const std::string mounter = system_program("mount");
  if (maker.empty() || mounter.empty()) {
    why_ = "no " + (maker.empty() ? mkfs[0] : std::string("mount"));
    return;
  }
  int fd = open(image_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // The shift turns mebibytes into bytes, so 64 gives 67108864; ftruncate sets the length without
  // writing data.
  if (fd < 0 || ftruncate(fd, static_cast<off_t>(mib) << 20) != 0) {
    if (fd >= 0) close(fd);
    why_ = "cannot make the image";
    return;
  }
  close(fd);
  std::vector<std::string> argv = mkfs;
  argv.push_back(image_);
  Captured made = run_captured(maker, argv);
  if (made.status != 0) {
    why_ = mkfs[0] + " failed: " + made.err;
    return;
  }
  mkdir(dir.c_str(), 0755);
  // The loop device goes with the mount (mount(8) sets it to clear
  // itself when the file system is unmounted).
  Captured m = run_captured(mounter, {"mount", "-o", "loop", image_, dir});
  mounted_ = m.status == 0;
  if (!mounted_) why_ = "mount refused: " + m.err;
}

LoopDisk::~LoopDisk() {
  // A plain unmount fails with EBUSY while a file there is open; MNT_DETACH does not.
  if (mounted_) umount2(dir_.c_str(), MNT_DETACH);
  unlink(image_.c_str());
}

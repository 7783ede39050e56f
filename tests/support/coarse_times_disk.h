#ifndef BRELLAX_TESTS_SUPPORT_COARSE_TIMES_DISK_H_
#define BRELLAX_TESTS_SUPPORT_COARSE_TIMES_DISK_H_

#include <string>

// A file system of its own at a new directory (POSIX, as root: a ramfs)
// that keeps file times to the kernel's clock tick, as Linux file systems
// did before 6.13 and many still do: changes within one tick leave a file
// the times it had. mounted() is false where mounting is refused; the test
// then skips.
class CoarseTimesDisk {
 public:
  explicit CoarseTimesDisk(const std::string& dir);
  ~CoarseTimesDisk();
  CoarseTimesDisk(const CoarseTimesDisk&) = delete;
  CoarseTimesDisk& operator=(const CoarseTimesDisk&) = delete;
  bool mounted() const { return mounted_; }

 private:
  std::string dir_;
  bool mounted_ = false;
};

#endif  // BRELLAX_TESTS_SUPPORT_COARSE_TIMES_DISK_H_

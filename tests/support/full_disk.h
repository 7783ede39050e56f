#ifndef BRELLAX_TESTS_SUPPORT_FULL_DISK_H_
#define BRELLAX_TESTS_SUPPORT_FULL_DISK_H_

#include <string>

// A small file system of its own at a new directory (POSIX, as root: a
// tmpfs of 64 KiB), for the cases of a disk that fills up. mounted() is
// false where mounting is refused; the test then skips.
class SmallDisk {
 public:
  explicit SmallDisk(const std::string& dir);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  bool mounted() const { return mounted_; }
  // Takes every free byte with a file of its own ("fill" in the directory).
  void fill();

 private:
  std::string dir_;
  bool mounted_ = false;
};

#endif  // BRELLAX_TESTS_SUPPORT_FULL_DISK_H_

#ifndef BRELLAX_TESTS_SUPPORT_LOOP_DISK_H_
#define BRELLAX_TESTS_SUPPORT_LOOP_DISK_H_

#include <string>
#include <vector>

// A file system of a given kind at a new directory (POSIX, as root): a
// sparse image next to it, made by a mkfs program found in the system's
// folders (its arguments before the image's path), mounted through a
// loop device. mounted() is false where the program is missing or the
// mount is refused; why() then says which, for the test's skip.
class LoopDisk {
 public:
  LoopDisk(const std::string& dir, const std::vector<std::string>& mkfs,
           int mib);
  ~LoopDisk();
  LoopDisk(const LoopDisk&) = delete;
  LoopDisk& operator=(const LoopDisk&) = delete;
  bool mounted() const { return mounted_; }
  const std::string& why() const { return why_; }

 private:
  std::string dir_, image_;
  bool mounted_ = false;
  std::string why_;
};

#endif  // BRELLAX_TESTS_SUPPORT_LOOP_DISK_H_

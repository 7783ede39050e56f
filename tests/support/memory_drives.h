#ifndef BRELLAX_TESTS_SUPPORT_MEMORY_DRIVES_H_
#define BRELLAX_TESTS_SUPPORT_MEMORY_DRIVES_H_

#include <string>

// Drives X: (entries "x:" of the working directory) made as links into a
// fresh folder of a memory file system (/dev/shm) when the host has one,
// else plain folders. The stand-in copier flushes every copy to the disk,
// which costs milliseconds a drawing on a busy disk: tests that copy many
// drawings many times, and do not look at durability, use these. The
// folder goes with the object.
class MemoryDrives {
 public:
  explicit MemoryDrives(const char* letters);
  ~MemoryDrives();
  MemoryDrives(const MemoryDrives&) = delete;
  MemoryDrives& operator=(const MemoryDrives&) = delete;

 private:
  std::string root_;
};

#endif  // BRELLAX_TESTS_SUPPORT_MEMORY_DRIVES_H_

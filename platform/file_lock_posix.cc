#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_lock.h"
#include "platform/file_system.h"

namespace {

// How often a waiter looks again: the holders keep the lock for one short
// read-modify-write, or one run.
const int kPollMs = 20;

}  // namespace

int lock_directory(const std::string& host_dir, const char* windows_name,
                   int wait_ms, DirectoryLock* lock) {
  (void)windows_name;  // the directory itself is locked: nothing is made
  int fd = open(host_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  for (int waited = 0;; waited += kPollMs) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
      lock->handle = fd;
      return 0;
    }
    if (errno != EWOULDBLOCK && errno != EINTR) break;
    if (waited >= wait_ms) {
      close(fd);
      return 1;
    }
    pause_ms(kPollMs);
  }
  close(fd);
  return -1;
}

void unlock_directory(DirectoryLock* lock) {
  if (lock->handle < 0) return;
  close(static_cast<int>(lock->handle));  // releases the flock
  lock->handle = -1;
}

unsigned long process_id() { return static_cast<unsigned long>(getpid()); }

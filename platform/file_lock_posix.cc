#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/file_lock.h"
#include "platform/file_system.h"
#include "platform/owner_posix.h"

namespace {

// How often a waiter looks again: the holders keep the lock for one short
// read-modify-write, or one run.
const int kPollMs = 20;

// What an operator does about a lock file that is not the run's own: it
// may be a run's of another user's, which ends; or a file someone planted.
const char kRemedy[] = "; remove it once no run uses it";

// Why the file opened as the lock is not one only this user can open; ""
// when it is.
std::string not_own_lock(int fd, const std::string& path) {
  struct stat st;
  if (fstat(fd, &st) != 0)
    return "cannot examine the lock file " + path + ": " + std::strerror(errno);
  if (!S_ISREG(st.st_mode))
    return "the lock file " + path + " is not a regular file" + kRemedy;
  if (st.st_uid != geteuid())
    return "the lock file " + path + " belongs to " + owner_text(st.st_uid) +
           ", not to this run's user" + kRemedy;
  if (st.st_nlink != 1)
    return "the lock file " + path + " has other names (hard links)" + kRemedy;
  if ((st.st_mode & 077) != 0) {
    char mode[16];
    std::snprintf(mode, sizeof mode, "%04o",
                  static_cast<unsigned>(st.st_mode & 07777));
    return "others can open the lock file " + path + " (mode " + mode + ")" +
           kRemedy;
  }
  return "";
}

}  // namespace

LockResult lock_directory(const std::string& host_dir, const char* name,
                          int wait_ms, LockHeirs heirs, DirectoryLock* lock,
                          std::string* why) {
  const std::string path = host_dir + "/" + name;
  // Made owner-only and kept: removing it would let a waiter lock a file
  // that no longer has the name. Read-only is enough for flock; never
  // through a link, never held up by a FIFO planted under the name.
  int flags = O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK;
  // The companions keep it open across their exec; nothing else does.
  if (heirs == LockHeirs::kNone) flags |= O_CLOEXEC;
  int fd = open(path.c_str(), flags, 0600);
  if (fd < 0) {
    int err = errno;
    struct stat st;
    if (lstat(path.c_str(), &st) != 0)
      *why = "cannot open the lock file " + path + ": " + std::strerror(err);
    else if (S_ISLNK(st.st_mode))
      *why = "the lock file " + path + " is a symbolic link" + kRemedy;
    else if (!S_ISREG(st.st_mode))
      *why = "the lock file " + path + " is not a regular file" + kRemedy;
    else if (st.st_uid != geteuid())
      // Another user's run keeps its own there.
      *why = "the lock file " + path + " belongs to " + owner_text(st.st_uid) +
             ", not to this run's user" + kRemedy;
    else
      *why = "cannot open the lock file " + path + ": " + std::strerror(err);
    return LockResult::kFailed;
  }
  *why = not_own_lock(fd, path);
  if (!why->empty()) {
    close(fd);
    return LockResult::kFailed;
  }
  for (int waited = 0;; waited += kPollMs) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
      lock->handle = fd;
      return LockResult::kHeld;
    }
    if (errno != EWOULDBLOCK && errno != EINTR) break;
    if (waited >= wait_ms) {
      close(fd);
      return LockResult::kBusy;
    }
    pause_ms(kPollMs);
  }
  *why = "cannot lock " + path + ": " + std::strerror(errno);
  close(fd);
  return LockResult::kFailed;
}

void unlock_directory(DirectoryLock* lock) {
  if (lock->handle < 0) return;
  // Releases the flock unless a companion still holds the file open.
  close(static_cast<int>(lock->handle));
  lock->handle = -1;
}

unsigned long process_id() { return static_cast<unsigned long>(getpid()); }

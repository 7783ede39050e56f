#ifndef BRELLAX_PLATFORM_FILE_LOCK_H_
#define BRELLAX_PLATFORM_FILE_LOCK_H_

#include <cstdint>
#include <string>

// An exclusive lock on a directory between processes that agree to take
// it (runs sharing a work root, copiers sharing a destination folder). It
// goes with the process however the process ends, so a killed holder never
// leaves a stale lock behind, and it leaves nothing in the directory.
// POSIX: flock on the directory itself. Windows: the file windows_name in
// the directory, opened without sharing and deleted when closed.
struct DirectoryLock {
  intptr_t handle = -1;
};

// Takes the lock, waiting up to wait_ms for another holder to let go:
// 0 held; 1 still held by another after the wait; -1 at once when the
// directory cannot be locked (gone, unreadable, or a lock file that cannot
// be made: a directory this user cannot write), last_os_error() telling
// why.
[[nodiscard]] int lock_directory(const std::string& host_dir, const char* windows_name,
                   int wait_ms, DirectoryLock* lock);
void unlock_directory(DirectoryLock* lock);

// This process's id: part of the names of temporary files that must never
// be another running process's.
unsigned long process_id();

#endif  // BRELLAX_PLATFORM_FILE_LOCK_H_

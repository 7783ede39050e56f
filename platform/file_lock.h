#ifndef BRELLAX_PLATFORM_FILE_LOCK_H_
#define BRELLAX_PLATFORM_FILE_LOCK_H_

#include <cstdint>
#include <string>

// An exclusive lock between processes that agree to take it (runs sharing
// a work root, copiers sharing a destination folder): the file `name` in
// the directory, which only the locking user can open, so that no other
// user can hold it to stop every run. It goes with the process however the
// process ends (and, when the companions inherit it, with the last of
// them), so a killed holder never leaves a stale lock behind.
// POSIX: flock on the file, made owner-only and kept; one that is not a
// regular file of this user's that no one else can open is refused.
// Windows: the file opened without sharing and deleted when closed.
struct DirectoryLock {
  intptr_t handle = -1;
};

enum class LockHeirs {
  kNone,        // the lock is this process's only
  kCompanions,  // every program it starts holds it too, until it ends
};

enum class LockResult {
  kHeld,
  kBusy,    // still held by another after the wait
  kFailed,  // the lock cannot be taken; *why says why ("the lock file X
            // belongs to uid 65534 (nobody)", "cannot open the lock file
            // X: ...")
};

// Takes the lock, waiting up to wait_ms for another holder to let go.
[[nodiscard]] LockResult lock_directory(const std::string& host_dir,
                                        const char* name, int wait_ms,
                                        LockHeirs heirs, DirectoryLock* lock,
                                        std::string* why);
void unlock_directory(DirectoryLock* lock);

// This process's id: part of the names of temporary files that must never
// be another running process's.
unsigned long process_id();

#endif  // BRELLAX_PLATFORM_FILE_LOCK_H_

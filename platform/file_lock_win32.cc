#include <windows.h>

#include "platform/encoding_win32.h"
#include "platform/file_lock.h"
#include "platform/file_system.h"
#include "platform/os_error.h"

namespace {

const int kPollMs = 20;

// Another holder has the file open (no sharing), or its last handle was
// just closed and the file is being deleted (access denied while it is
// still there): look again. Access denied with no lock file there is a
// directory this user cannot write, which no wait mends; the error is
// left for the caller's reason.
bool held_elsewhere(DWORD err, const std::wstring& path) {
  if (err == ERROR_SHARING_VIOLATION || err == ERROR_LOCK_VIOLATION)
    return true;
  if (err != ERROR_ACCESS_DENIED) return false;
  bool there = GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES ||
               GetLastError() == ERROR_ACCESS_DENIED;
  SetLastError(err);
  return there;
}

}  // namespace

LockResult lock_directory(const std::string& host_dir, const char* name,
                          int wait_ms, LockHeirs heirs, DirectoryLock* lock,
                          std::string* why) {
  // Names in code page 932, whatever the ANSI code page (wide calls).
  const std::string file = join_host_path(host_dir, name);
  std::wstring dir, path;
  if (cp932_to_wide(host_dir, &dir) != 0 || cp932_to_wide(file, &path) != 0) {
    *why = "cannot open the lock file " + file + ": no such name";
    return LockResult::kFailed;
  }
  DWORD attr = GetFileAttributesW(dir.c_str());
  if (attr == INVALID_FILE_ATTRIBUTES || !(attr & FILE_ATTRIBUTE_DIRECTORY)) {
    *why = "cannot open the lock file " + file + ": no such folder";
    return LockResult::kFailed;
  }
  SECURITY_ATTRIBUTES sa = {};
  sa.nLength = sizeof sa;
  // The companions started meanwhile hold it open too (they inherit the
  // handle), so the file stays until the last of them ends.
  sa.bInheritHandle = heirs == LockHeirs::kCompanions ? TRUE : FALSE;
  for (int waited = 0;; waited += kPollMs) {
    // No sharing: a second opener fails until the holder closes. Closing
    // (or the holder's end, however it comes) deletes the file, so nothing
    // stays behind; a link planted under the name is opened, not followed.
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                           0, &sa, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE |
                               FILE_FLAG_OPEN_REPARSE_POINT,
                           nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      lock->handle = reinterpret_cast<intptr_t>(h);
      return LockResult::kHeld;
    }
    DWORD err = GetLastError();
    if (!held_elsewhere(err, path)) {
      *why = "cannot open the lock file " + file + ": " +
             os_error_text(static_cast<int>(err));
      return LockResult::kFailed;
    }
    if (waited >= wait_ms) return LockResult::kBusy;
    pause_ms(kPollMs);
  }
}

void unlock_directory(DirectoryLock* lock) {
  if (lock->handle == -1) return;
  CloseHandle(reinterpret_cast<HANDLE>(lock->handle));
  lock->handle = -1;
}

unsigned long process_id() {
  return static_cast<unsigned long>(GetCurrentProcessId());
}

// Wide Win32 calls throughout, host names converted from code page 932:
// the system's ANSI code page never decides what a Shift-JIS name means.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <string>

#include "platform/encoding_win32.h"
#include "platform/file_system_win32.h"
#include "platform/file_system.h"
#include "platform/text_file.h"

namespace {

// 100-nanosecond ticks between 1601-01-01 (FILETIME) and 1970-01-01.
const int64_t kEpochTicks = 116444736000000000LL;
const int64_t kTicksPerSecond = 10000000LL;

// Our handles are never inherited: a companion started while the list and
// the report are open must not keep them open (or locked) after we close.
SECURITY_ATTRIBUTES no_inherit() {
  SECURITY_ATTRIBUTES sa = {};
  sa.nLength = sizeof sa;
  sa.bInheritHandle = FALSE;
  return sa;
}

bool valid(const std::wstring& w) { return !w.empty(); }


const DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// A stream over a handle of ours; the handle is closed on failure.
FILE* stream_of(HANDLE h, const char* how) {
  bool reading = how[0] == 'r';
  int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h),
                           _O_BINARY | (reading ? _O_RDONLY : _O_WRONLY) |
                               (how[0] == 'a' ? _O_APPEND : 0));
  if (fd < 0) {
    CloseHandle(h);
    return nullptr;
  }
  FILE* fp = _fdopen(fd, how);
  if (fp == nullptr) _close(fd);  // closes the handle too
  return fp;
}

HANDLE handle_of(FILE* fp) {
  return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(fp)));
}

// A stream over a handle of ours (not inherited) to the file at host, as
// CreateFileW opens it; nullptr on failure.
FILE* open_stream(const char* host, DWORD access, DWORD disposition,
                  const char* how) {
  std::wstring name = wide_host_name(host);
  if (!valid(name)) return nullptr;
  SECURITY_ATTRIBUTES sa = no_inherit();
  HANDLE h = CreateFileW(name.c_str(), access, kShareAll, &sa, disposition,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return nullptr;
  return stream_of(h, how);
}

}  // namespace

std::wstring wide_host_name(const std::string& host) {
  std::wstring w;
  if (cp932_to_wide(host, &w) != 0) {
    SetLastError(ERROR_INVALID_NAME);
    return std::wstring();
  }
  return w;
}

bool is_not_found_error(DWORD err) {
  return err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND;
}

int64_t filetime_ticks(const FILETIME& ft) {
  return static_cast<int64_t>(
      (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime);
}

int64_t filetime_seconds(const FILETIME& ft) {
  int64_t d = filetime_ticks(ft) - kEpochTicks;
  int64_t s = d / kTicksPerSecond;
  if (d % kTicksPerSecond < 0) --s;
  return s;
}

FILETIME filetime_of(int64_t seconds, int64_t ticks_past) {
  uint64_t ticks = static_cast<uint64_t>(seconds * kTicksPerSecond +
                                         kEpochTicks + ticks_past);
  FILETIME ft;
  ft.dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFFu);
  ft.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  return ft;
}

void stamp_of_info(const BY_HANDLE_FILE_INFORMATION& info, FileStamp* out) {
  *out = FileStamp();
  out->size = static_cast<int64_t>(
      (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
  out->mtime = filetime_seconds(info.ftLastWriteTime);
  out->mtime_finer = filetime_ticks(info.ftLastWriteTime) % kTicksPerSecond;
  out->file_id = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) |
                 info.nFileIndexLow;
  out->volume = info.dwVolumeSerialNumber;
}

FILE* open_named_host_file(const char* host) {
  return open_stream(host, GENERIC_READ, OPEN_EXISTING, "rb");
}

FILE* create_host_file(const char* host, FileMode mode) {
  // Owner-only has no plain counterpart here: a new file takes the ACL of
  // its directory, which on a user's own drive is the user's (and the
  // administrators'). The request files live in the root of the work
  // drive; a site that shares that drive protects it with its ACL.
  (void)mode;
  return open_stream(host, GENERIC_WRITE, CREATE_ALWAYS, "wb");
}

FILE* open_own_host_file(const char* host, std::string* reason) {
  std::wstring name = wide_host_name(host);
  if (!valid(name)) {
    *reason = "the name is not code page 932 text";
    return nullptr;
  }
  SECURITY_ATTRIBUTES sa = no_inherit();
  // A link planted under the name is opened as itself, and refused.
  HANDLE h = CreateFileW(name.c_str(), GENERIC_READ, kShareAll, &sa,
                         OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    DWORD err = GetLastError();
    *reason = is_not_found_error(err) ? "" : "it cannot be opened (error " +
                                        std::to_string(err) + ")";
    return nullptr;
  }
  // Only a plain file with one name is one this run's companion made.
  BY_HANDLE_FILE_INFORMATION info;
  const char* wrong = nullptr;
  if (GetFileType(h) != FILE_TYPE_DISK || !GetFileInformationByHandle(h, &info))
    wrong = "it is not a regular file";
  else if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
    wrong = "it is a link";
  else if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
    wrong = "it is not a regular file";
  else if (info.nNumberOfLinks != 1)
    wrong = "it has other names (hard links)";
  if (wrong != nullptr) {
    CloseHandle(h);
    *reason = wrong;
    return nullptr;
  }
  FILE* fp = stream_of(h, "rb");
  if (fp == nullptr) *reason = "it cannot be read";
  return fp;
}

NewFile open_new_host_file(const char* host, FileMode mode, FILE** out) {
  (void)mode;  // the directory's ACL, as for open_host_file
  *out = nullptr;
  std::wstring name = wide_host_name(host);
  if (!valid(name)) return NewFile::kFailed;
  SECURITY_ATTRIBUTES sa = no_inherit();
  // CREATE_NEW fails on any name that is there, a link included; a link is
  // never followed to make its target.
  HANDLE h = CreateFileW(name.c_str(), GENERIC_WRITE, kShareAll, &sa, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    DWORD err = GetLastError();
    return err == ERROR_FILE_EXISTS || err == ERROR_ALREADY_EXISTS
               ? NewFile::kNameTaken
               : NewFile::kFailed;
  }
  *out = stream_of(h, "wb");
  if (*out != nullptr) return NewFile::kCreated;
  DeleteFileW(name.c_str());
  return NewFile::kFailed;
}

// Only a plain file on a disk: a link opened as itself (reparse point
// not followed) is refused, as is a device or a pipe.
static bool plain_disk_file(HANDLE h) {
  BY_HANDLE_FILE_INFORMATION info;
  return GetFileType(h) == FILE_TYPE_DISK &&
         GetFileInformationByHandle(h, &info) &&
         !(info.dwFileAttributes &
           (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY));
}

// A stream on a plain disk file opened without following a reparse point
// (a link or junction is never what the name gives), or nullptr.
static FILE* open_plain_disk_file(const char* host, DWORD access,
                                  DWORD disposition, const char* how) {
  std::wstring name = wide_host_name(host);
  if (!valid(name)) return nullptr;
  SECURITY_ATTRIBUTES sa = no_inherit();
  HANDLE h = CreateFileW(name.c_str(), access, kShareAll, &sa, disposition,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE) return nullptr;
  if (!plain_disk_file(h)) {
    CloseHandle(h);
    return nullptr;
  }
  return stream_of(h, how);
}

FILE* open_regular_host_file(const char* host) {
  return open_plain_disk_file(host, GENERIC_READ, OPEN_EXISTING, "rb");
}

FILE* append_host_file(const char* host, FileMode mode) {
  (void)mode;
  return open_plain_disk_file(host, FILE_APPEND_DATA | SYNCHRONIZE,
                              OPEN_ALWAYS, "ab");
}

EntryType entry_type(const std::string& host) {
  std::wstring name = wide_host_name(host);
  if (!valid(name)) return EntryType::kOther;
  DWORD attr = GetFileAttributesW(name.c_str());
  if (attr == INVALID_FILE_ATTRIBUTES) return EntryType::kOther;
  if (attr & FILE_ATTRIBUTE_REPARSE_POINT) {
    // A symbolic link or junction: what it points at decides.
    HANDLE h = CreateFileW(name.c_str(), 0,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE) return EntryType::kOther;
    BY_HANDLE_FILE_INFORMATION info;
    BOOL ok = GetFileInformationByHandle(h, &info);
    CloseHandle(h);
    if (!ok) return EntryType::kOther;
    attr = info.dwFileAttributes;
  }
  if (attr & FILE_ATTRIBUTE_DIRECTORY) return EntryType::kDirectory;
  if (attr & FILE_ATTRIBUTE_DEVICE) return EntryType::kOther;
  return EntryType::kFile;
}

int list_directory(const std::string& host_dir, std::vector<DirEntry>* out) {
  out->clear();
  std::wstring pattern = wide_host_name(join_host_path(host_dir, "*"));
  if (!valid(pattern)) return -1;
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW(pattern.c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) {
    // An empty drive root has no "." entries to find.
    return GetLastError() == ERROR_FILE_NOT_FOUND ? 0 : -1;
  }
  do {
    std::wstring found = fd.cFileName;
    if (found == L"." || found == L"..") continue;
    DirEntry e;
    // A name with a character code page 932 lacks cannot be named to any
    // call of ours: it is kept, marked, for the caller to report.
    e.unconvertible = wide_to_cp932(found, &e.name) != 0;
    if (fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
      e.type = e.unconvertible ? EntryType::kOther
                               : entry_type(join_host_path(host_dir, e.name));
    else if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
      e.type = EntryType::kDirectory;
    else
      e.type = EntryType::kFile;
    out->push_back(e);
  } while (FindNextFileW(h, &fd));
  DWORD err = GetLastError();
  FindClose(h);
  if (err != ERROR_NO_MORE_FILES) return -1;
  std::sort(out->begin(), out->end(),
            [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  return 0;
}

int make_directory(const std::string& host_dir) {
  std::wstring name = wide_host_name(host_dir);
  if (!valid(name)) return -1;
  if (CreateDirectoryW(name.c_str(), nullptr)) return 0;
  if (GetLastError() == ERROR_ALREADY_EXISTS &&
      entry_type(host_dir) == EntryType::kDirectory)
    return 0;
  return -1;
}

namespace {

bool attributes_of(const std::string& host, WIN32_FILE_ATTRIBUTE_DATA* data) {
  std::wstring name = wide_host_name(host);
  return valid(name) &&
         GetFileAttributesExW(name.c_str(), GetFileExInfoStandard, data);
}

}  // namespace

int file_mtime(const std::string& host, int64_t* seconds) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!attributes_of(host, &data)) return -1;
  *seconds = filetime_seconds(data.ftLastWriteTime);
  return 0;
}

int file_size(const std::string& host, int64_t* bytes) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!attributes_of(host, &data)) return -1;
  *bytes = static_cast<int64_t>((static_cast<uint64_t>(data.nFileSizeHigh) << 32) |
                                data.nFileSizeLow);
  return 0;
}

int file_stamp(const std::string& host, FileStamp* out) {
  std::wstring name = wide_host_name(host);
  if (!valid(name)) return -1;
  HANDLE h = CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES, kShareAll,
                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE) return -1;
  BY_HANDLE_FILE_INFORMATION info;
  BOOL ok = GetFileInformationByHandle(h, &info);
  CloseHandle(h);
  if (!ok) return -1;
  stamp_of_info(info, out);
  return 0;
}

int open_file_stamp(FILE* fp, FileStamp* out) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle_of(fp), &info)) return -1;
  stamp_of_info(info, out);
  return 0;
}

int64_t stamp_age_ms(const FileStamp& s) {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  int64_t now_ticks = static_cast<int64_t>(
      (static_cast<uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime);
  int64_t then_ticks = (s.mtime * kTicksPerSecond + kEpochTicks) + s.mtime_finer;
  int64_t d = now_ticks - then_ticks;
  return d >= 0 ? d / 10000 : -1;
}

void pause_ms(int ms) { Sleep(static_cast<DWORD>(ms)); }

int sync_open_file(FILE* fp) {
  if (fflush(fp) != 0) return -1;
  return FlushFileBuffers(handle_of(fp)) ? 0 : -1;
}

int set_open_file_mtime(FILE* fp, int64_t seconds, int64_t finer) {
  if (fflush(fp) != 0) return -1;
  FILETIME ft = filetime_of(seconds, finer);
  return SetFileTime(handle_of(fp), nullptr, &ft, &ft) ? 0 : -1;
}

int sync_directory(const std::string& host_dir) {
  // NTFS logs the rename with the file system's metadata; a directory
  // handle cannot be flushed without rights a user rarely has.
  (void)host_dir;
  return 0;
}

int rename_file(const std::string& from, const std::string& to) {
  // rename() refuses an existing target on Windows; the index is replaced.
  std::wstring f = wide_host_name(from), t = wide_host_name(to);
  if (!valid(f) || !valid(t)) return -1;
  return MoveFileExW(f.c_str(), t.c_str(), MOVEFILE_REPLACE_EXISTING) ? 0 : -1;
}

namespace {

// The volume and file index of a directory: what tells two names of one
// directory apart from two directories (XP has no file-name query).
bool directory_id(const std::string& host, BY_HANDLE_FILE_INFORMATION* info) {
  std::wstring name = wide_host_name(host);
  if (!valid(name)) return false;
  HANDLE h = CreateFileW(name.c_str(), 0,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  bool ok = GetFileInformationByHandle(h, info) &&
            (info->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  CloseHandle(h);
  return ok;
}

}  // namespace

bool same_directory(const std::string& a, const std::string& b) {
  BY_HANDLE_FILE_INFORMATION x, y;
  return directory_id(a, &x) && directory_id(b, &y) &&
         x.dwVolumeSerialNumber == y.dwVolumeSerialNumber &&
         x.nFileIndexHigh == y.nFileIndexHigh &&
         x.nFileIndexLow == y.nFileIndexLow;
}

RemoveResult remove_host_entry(const std::string& host, std::string* reason) {
  std::wstring name = wide_host_name(host);
  if (valid(name) && DeleteFileW(name.c_str())) return RemoveResult::kRemoved;
  DWORD err = GetLastError();
  if (valid(name) && is_not_found_error(err)) return RemoveResult::kNothingThere;
  *reason = "error " + std::to_string(err);
  return RemoveResult::kFailed;
}

int remove_host_file(const std::string& host) {
  std::wstring name = wide_host_name(host);
  return valid(name) && DeleteFileW(name.c_str()) ? 0 : -1;
}

std::string shared_folder_problem(const std::string&) { return ""; }

// Wide Win32 calls on host paths (code page 932 names, converted): a
// reparse point (a symbolic link or a junction) below the drive is never
// entered nor opened as what it points at.
#include <windows.h>

#include <string>

#include "companions/store_fs.h"
#include "platform/dos_path.h"
#include "platform/encoding_win32.h"
#include "platform/file_system_win32.h"

namespace {

// Sharing delete as well as read and write lets a file still open here be renamed or removed by
// name, here or by another program; without it such a call fails with a sharing violation until
// the handle is closed.
const DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The stored integer -1 has the same bits as INVALID_HANDLE_VALUE, so it serves as the mark of a
// closed file.
HANDLE handle_of(const StoreFile& f) { return reinterpret_cast<HANDLE>(f.handle); }

// What an entry is by its find data: a reparse point is a link, whatever
// it leads to.
EntryKind kind_of_attributes(DWORD attr) {
  // The link test must come first: a junction carries the directory bit too, so attributes 0x410
  // (0x400 reparse, 0x10 directory) give kLink, not kFolder.
  if (attr & FILE_ATTRIBUTE_REPARSE_POINT) return EntryKind::kLink;
  if (attr & FILE_ATTRIBUTE_DIRECTORY) return EntryKind::kFolder;
  if (attr & FILE_ATTRIBUTE_DEVICE) return EntryKind::kOther;
  return EntryKind::kFile;
}

// A folder at a path: with follow, whatever it leads to; without, only
// a folder that is no reparse point.
FolderOpen folder_at(const std::string& host, bool follow, StoreFolder* out) {
  std::wstring name = wide_host_name(host);
  if (name.empty()) return FolderOpen::kFailed;
  DWORD attr = GetFileAttributesW(name.c_str());
  if (attr == INVALID_FILE_ATTRIBUTES)
    return is_not_found_error(GetLastError()) ? FolderOpen::kMissing : FolderOpen::kFailed;
  if (!follow && (attr & FILE_ATTRIBUTE_REPARSE_POINT))
    return FolderOpen::kNotAFolder;
  // GetFileAttributesW describes the link itself, so the target's attributes come from a handle
  // opened through it. Access 0 is enough to query them, and a folder opens only with
  // FILE_FLAG_BACKUP_SEMANTICS. A link whose target is gone gives kFailed, not kMissing.
  if (follow && (attr & FILE_ATTRIBUTE_REPARSE_POINT)) {
    HANDLE h = CreateFileW(name.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return FolderOpen::kFailed;
    BY_HANDLE_FILE_INFORMATION info;
    BOOL ok = GetFileInformationByHandle(h, &info);
    CloseHandle(h);
    if (!ok) return FolderOpen::kFailed;
    attr = info.dwFileAttributes;
  }
  if (!(attr & FILE_ATTRIBUTE_DIRECTORY)) return FolderOpen::kNotAFolder;
  // An open folder is just its path here, with no handle held: the calls that take one join names
  // to this path and resolve it anew each time.
  out->path = host;
  out->handle = -1;
  return FolderOpen::kOpened;
}

}  // namespace

FolderOpen open_drive_folder(char drive, StoreFolder* out) {
  return folder_at(host_path((std::string(1, drive) + ":\\").c_str()), true, out);
}

FolderOpen open_folder_at(const std::string& host, StoreFolder* out) {
  return folder_at(host, true, out);
}

FolderOpen open_subfolder(const StoreFolder& parent,
                          const std::string& host_name, StoreFolder* out) {
  return folder_at(join_host_path(parent.path, host_name), false, out);
}

FolderOpen make_subfolder(const StoreFolder& parent,
                          const std::string& host_name, unsigned perm,
                          StoreFolder* out, bool* made) {
  (void)perm;  // a new folder takes its parent's ACL
  *made = false;
  std::wstring name = wide_host_name(join_host_path(parent.path, host_name));
  if (name.empty()) return FolderOpen::kFailed;
  // ERROR_ALREADY_EXISTS also comes back when a file or a link has the name. *made then stays
  // false, and open_subfolder decides: an existing folder is opened, the others give kNotAFolder.
  if (CreateDirectoryW(name.c_str(), nullptr))
    *made = true;
  else if (GetLastError() != ERROR_ALREADY_EXISTS)
    return FolderOpen::kFailed;
  return open_subfolder(parent, host_name, out);
}

// There is nothing to release, as folder_at never stores a handle.
void close_folder(StoreFolder* f) { f->handle = -1; }

int folder_permissions(const StoreFolder& f, unsigned* perm) {
  (void)f;
  *perm = 0755;
  return 0;
}

int sync_folder(const StoreFolder& f) {
  // NTFS logs renames with its metadata; a folder handle cannot be
  // flushed without rights a user rarely has.
  (void)f;
  return 0;
}

int read_folder(const StoreFolder& f, bool looks,
                std::vector<FolderEntry>* out) {
  (void)looks;  // the find data holds size and time for every entry
  out->clear();
  std::wstring pattern = wide_host_name(join_host_path(f.path, "*"));
  if (pattern.empty()) return -1;
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW(pattern.c_str(), &fd);
  // The root of a drive has no "." entry, so an empty one matches nothing: that is a successful,
  // empty listing.
  if (h == INVALID_HANDLE_VALUE)
    return GetLastError() == ERROR_FILE_NOT_FOUND ? 0 : -1;
  do {
    std::wstring found = fd.cFileName;
    // In a do-while, continue goes to the condition, so FindNextFileW still moves on to the next
    // entry.
    if (found == L"." || found == L"..") continue;
    FolderEntry e;
    // A name that cannot be converted is still listed, with the flag set, so the caller learns
    // that the entry is there.
    e.unconvertible = wide_to_cp932(found, &e.host) != 0;
    e.kind = kind_of_attributes(fd.dwFileAttributes);
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    // High 1 and low 5 give 4294967301.
    e.size = static_cast<int64_t>(
        (static_cast<uint64_t>(fd.nFileSizeHigh) << 32) | fd.nFileSizeLow);
    e.mtime = filetime_seconds(fd.ftLastWriteTime);
    out->push_back(e);
  } while (FindNextFileW(h, &fd));
  // Read before FindClose, which may change the last error. Any code but ERROR_NO_MORE_FILES means
  // the listing was cut short, so the partial list is dropped rather than passed for the whole
  // folder.
  DWORD err = GetLastError();
  FindClose(h);
  if (err != ERROR_NO_MORE_FILES) {
    out->clear();
    return -1;
  }
  return 0;
}

std::string last_error_text() {
  // The last error belongs to the thread and later calls may overwrite it, so ask straight after
  // the failure, on the same thread.
  return "error " + std::to_string(GetLastError());
}
std::string look_error_text(int look_error) {
  return "error " + std::to_string(look_error);
}

FileOpen open_store_file(const StoreFolder& dir, const std::string& host_name,
                         StoreFile* out, FileStamp* stamp, unsigned* perm) {
  std::string path = join_host_path(dir.path, host_name);
  std::wstring name = wide_host_name(path);
  if (name.empty()) return FileOpen::kFailed;
  // FILE_FLAG_OPEN_REPARSE_POINT opens a link as itself, so that the attribute check below sees it
  // and refuses it.
  HANDLE h = CreateFileW(name.c_str(), GENERIC_READ, kShareAll, nullptr,
                         OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE)
    return is_not_found_error(GetLastError()) ? FileOpen::kMissing : FileOpen::kFailed;
  BY_HANDLE_FILE_INFORMATION info;
  // The order matters: info is filled only once GetFileInformationByHandle succeeds, and the
  // attributes are tested only after that. Devices and pipes are ruled out first by their type.
  if (GetFileType(h) != FILE_TYPE_DISK || !GetFileInformationByHandle(h, &info) ||
      (info.dwFileAttributes &
       (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY))) {
    CloseHandle(h);
    return FileOpen::kNotAFile;
  }
  stamp_of_info(info, stamp);
  *perm = 0644;
  // The path is kept beside the handle because restamp_store_file looks the file up by name again.
  out->path = path;
  out->handle = reinterpret_cast<intptr_t>(h);
  return FileOpen::kOpened;
}

void start_read_ahead(const StoreFile& f) { (void)f; }

int64_t read_store_file(const StoreFile& f, char* buf, size_t n) {
  // ReadFile counts in 32 bits, so one call asks for at most 1 GiB. Callers must go on until 0,
  // the end of the file: fewer bytes than asked for is no error.
  DWORD want = n > 0x40000000u ? 0x40000000u : static_cast<DWORD>(n);
  DWORD got = 0;
  if (!ReadFile(handle_of(f), buf, want, &got, nullptr)) return -1;
  return static_cast<int64_t>(got);
}

// Closes the source as soon as it is read. The path stays, so restamp_store_file still works, and
// the -1 makes a later close_store_file a harmless success.
void done_reading(StoreFile* f) {
  if (f->handle != -1) CloseHandle(handle_of(*f));
  f->handle = -1;
}

int restamp_store_file(const StoreFile& f, FileStamp* stamp) {
  // No change time here: a save that renamed a new file over the name
  // shows as another file (or none) under it.
  std::wstring name = wide_host_name(f.path);
  // Opened without following, so a link that has taken the name is stamped as itself and not as
  // its target. A name that is gone gives -1.
  HANDLE h = name.empty() ? INVALID_HANDLE_VALUE
                          : CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES,
                                        kShareAll, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) return -1;
  BY_HANDLE_FILE_INFORMATION info;
  BOOL ok = GetFileInformationByHandle(h, &info);
  CloseHandle(h);
  if (!ok) return -1;
  stamp_of_info(info, stamp);
  return 0;
}

int close_store_file(StoreFile* f) {
  if (f->handle == -1) return 0;
  BOOL ok = CloseHandle(handle_of(*f));
  // Marked closed even when CloseHandle fails, so that the same handle is never closed twice.
  f->handle = -1;
  return ok ? 0 : -1;
}

NewFile create_store_file(const StoreFolder& dir, const std::string& host_name,
                          StoreFile* out) {
  std::string path = join_host_path(dir.path, host_name);
  std::wstring name = wide_host_name(path);
  if (name.empty()) return NewFile::kFailed;
  // CREATE_NEW fails on any name that is there, a link included.
  HANDLE h = CreateFileW(name.c_str(), GENERIC_WRITE | FILE_WRITE_ATTRIBUTES,
                         kShareAll, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    // Two codes can say that the name exists; both become kNameTaken, which callers can tell from
    // a real failure. In either case *out is left untouched.
    DWORD err = GetLastError();
    return err == ERROR_FILE_EXISTS || err == ERROR_ALREADY_EXISTS
               ? NewFile::kNameTaken
               : NewFile::kFailed;
  }
  out->path = path;
  out->handle = reinterpret_cast<intptr_t>(h);
  return NewFile::kCreated;
}

int write_store_file(const StoreFile& f, const char* buf, size_t n) {
  while (n > 0) {
    DWORD want = n > 0x40000000u ? 0x40000000u : static_cast<DWORD>(n);
    DWORD put = 0;
    // A write that succeeds but takes no bytes counts as a failure, or the loop would never end.
    // Otherwise 2.5 GiB goes out in at least three calls, as each is capped at 1 GiB.
    if (!WriteFile(handle_of(f), buf, want, &put, nullptr) || put == 0) return -1;
    buf += put;
    n -= put;
  }
  return 0;
}

int finish_store_file(const StoreFile& f, const FileStamp& times,
                      unsigned perm) {
  (void)perm;  // the folder's ACL decides
  FILETIME ft = filetime_of(times.mtime, times.mtime_finer);
  // The null leaves the creation time alone; last access and last write both get the source's
  // modification time.
  return SetFileTime(handle_of(f), nullptr, &ft, &ft) ? 0 : -1;
}

int set_store_file_permissions(const StoreFile& f, unsigned perm) {
  (void)f;
  (void)perm;
  return 0;
}

unsigned usual_file_permissions() { return 0644; }

void start_write_back(const StoreFile& f) { (void)f; }

FileSystemSync sync_whole_file_system(const StoreFolder& dir) {
  (void)dir;  // FlushFileBuffers per file: a volume flush needs rights
  return FileSystemSync::kNotTold;
}

int flush_store_file(const StoreFile& f) {
  // FlushFileBuffers needs a handle with write access: one from create_store_file has it, one from
  // open_store_file does not.
  return FlushFileBuffers(handle_of(f)) ? 0 : -1;
}

BatchDurability batch_durability(const StoreFolder& dir) {
  (void)dir;
  // Each copy must be flushed by itself, since sync_folder flushes nothing here and
  // sync_whole_file_system only answers kNotTold.
  return BatchDurability::kEachFile;
}

int write_out_store_file(const StoreFile& f) { return flush_store_file(f); }

int rename_in_folder(const StoreFolder& dir, const std::string& from,
                     const std::string& to) {
  std::wstring f = wide_host_name(join_host_path(dir.path, from));
  std::wstring t = wide_host_name(join_host_path(dir.path, to));
  if (f.empty() || t.empty()) return -1;
  // Without MOVEFILE_REPLACE_EXISTING the move would fail where the target name exists, while
  // renameat on POSIX replaces it.
  return MoveFileExW(f.c_str(), t.c_str(), MOVEFILE_REPLACE_EXISTING) ? 0 : -1;
}

int remove_in_folder(const StoreFolder& dir, const std::string& host_name) {
  std::wstring name = wide_host_name(join_host_path(dir.path, host_name));
  return !name.empty() && DeleteFileW(name.c_str()) ? 0 : -1;
}

bool entry_exists(const StoreFolder& dir, const std::string& host_name) {
  std::wstring name = wide_host_name(join_host_path(dir.path, host_name));
  // The attributes are the entry's own, so a link with no target still counts as existing. Any
  // failure, denied access included, answers false.
  return !name.empty() &&
         GetFileAttributesW(name.c_str()) != INVALID_FILE_ATTRIBUTES;
}

ExactLook look_exactly(const StoreFolder& dir, const std::string& host_name,
                       EntryKind* kind) {
  std::wstring path = wide_host_name(join_host_path(dir.path, host_name));
  std::wstring wanted = wide_host_name(host_name);
  // A name that could match others (wildcards) is no exact look.
  if (path.empty() || wanted.empty() ||
      wanted.find_first_of(L"*?<>\"") != std::wstring::npos)
    return ExactLook::kUnsure;
  WIN32_FIND_DATAW fd;
  // A find is used because its data holds the name as stored. Asked for "plan-1" where the entry
  // is "Plan-1", it succeeds but returns "Plan-1", and the comparison below gives kUnsure.
  HANDLE h = FindFirstFileW(path.c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) {
    return is_not_found_error(GetLastError()) ? ExactLook::kMissing
                                              : ExactLook::kUnsure;
  }
  FindClose(h);
  // The file system folds case and answers short names: only the name the
  // entry itself has vouches for the spelling.
  if (wanted != fd.cFileName) return ExactLook::kUnsure;
  *kind = kind_of_attributes(fd.dwFileAttributes);
  return ExactLook::kThere;
}

bool own_regular_file(const StoreFolder& dir, const std::string& host_name) {
  // Owners are ACL business here: a file this user cannot delete stays.
  std::wstring name = wide_host_name(join_host_path(dir.path, host_name));
  if (name.empty()) return false;
  DWORD attr = GetFileAttributesW(name.c_str());
  return attr != INVALID_FILE_ATTRIBUTES &&
         kind_of_attributes(attr) == EntryKind::kFile;
}

bool process_running(unsigned long pid) {
  if (pid == 0) return false;
  HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
  // ERROR_INVALID_PARAMETER is the answer for an id no process has. Other errors, such as denied
  // access, are taken to mean that it runs.
  if (h == nullptr) return GetLastError() != ERROR_INVALID_PARAMETER;
  // Opening alone proves nothing, as an exited process can be opened while someone holds a handle
  // to it. Its object is signaled from its exit on, so a wait of 0 ms tells at once; a failed wait
  // counts as running.
  DWORD wait = WaitForSingleObject(h, 0);
  CloseHandle(h);
  return wait != WAIT_OBJECT_0;
}

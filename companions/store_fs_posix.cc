#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#if defined(__linux__)
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#endif
#include <sys/utsname.h>
#if defined(__linux__)
#include <sys/xattr.h>
#endif
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "companions/store_fs.h"
#include "platform/ascii.h"
#include "platform/dos_path.h"
#include "platform/file_system_posix.h"

namespace {

int fd_of(const StoreFolder& f) { return static_cast<int>(f.handle); }
int fd_of(const StoreFile& f) { return static_cast<int>(f.handle); }

std::string join(const std::string& dir, const std::string& name) {
  return dir.empty() || dir.back() == '/' ? dir + name : dir + "/" + name;
}

FolderOpen folder_of(int fd, const std::string& path, StoreFolder* out) {
  if (fd < 0) {
    if (errno == ENOENT) return FolderOpen::kMissing;
    // O_NOFOLLOW on a link gives ELOOP; O_DIRECTORY on a file ENOTDIR.
    if (errno == ELOOP || errno == ENOTDIR) return FolderOpen::kNotAFolder;
    return FolderOpen::kFailed;
  }
  out->path = path;
  out->handle = fd;
  return FolderOpen::kOpened;
}

const int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

EntryKind kind_of_mode(mode_t mode) {
  if (S_ISREG(mode)) return EntryKind::kFile;
  if (S_ISDIR(mode)) return EntryKind::kFolder;
  if (S_ISLNK(mode)) return EntryKind::kLink;
  return EntryKind::kOther;
}

EntryKind kind_of_dirent(unsigned char t) {
  switch (t) {
    case DT_REG: return EntryKind::kFile;
    case DT_DIR: return EntryKind::kFolder;
    case DT_LNK: return EntryKind::kLink;
    default: return EntryKind::kOther;
  }
}

// Drops the access list (and, for a folder, the default list) that a new
// entry inherits from its folder's default ACL. A destination folder made
// by another user may name that user there: once the copy's mode is
// widened to its source's (0640), the list's entry would let them read
// what only the source's group could. The mode alone then says who reads.
int drop_inherited_acl(int fd, bool folder) {
#if defined(__linux__)
  const char* lists[] = {"system.posix_acl_access", "system.posix_acl_default"};
  for (int i = 0; i < (folder ? 2 : 1); ++i)
    if (fremovexattr(fd, lists[i]) != 0 && errno != ENODATA &&
        errno != ENOTSUP)
      return -1;
#else
  (void)fd;
  (void)folder;
#endif
  return 0;
}

// Gives a new entry the copier's own group where it took its folder's
// (a folder with the set-group-id bit, whose owner chose that group): its
// group bits are for a group this run vouches for, never for one another
// user picked. A folder loses the inherited set-group-id bit with it.
int own_group(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0) return -1;
  const gid_t mine = getegid();
  if (st.st_gid == mine) return 0;
  if (fchown(fd, static_cast<uid_t>(-1), mine) != 0) return -1;
  if (S_ISDIR(st.st_mode) && (st.st_mode & S_ISGID) != 0)
    return fchmod(fd, st.st_mode & 0777);
  return 0;
}

}  // namespace

FolderOpen open_drive_folder(char drive, StoreFolder* out) {
  std::string path = host_path((std::string(1, drive) + ":\\").c_str());
  return folder_of(open(path.c_str(), kFolderFlags), path, out);
}

FolderOpen open_folder_at(const std::string& host, StoreFolder* out) {
  return folder_of(open(host.c_str(), kFolderFlags), host, out);
}

FolderOpen open_subfolder(const StoreFolder& parent,
                          const std::string& host_name, StoreFolder* out) {
  int fd = openat(fd_of(parent), host_name.c_str(), kFolderFlags | O_NOFOLLOW);
  return folder_of(fd, join(parent.path, host_name), out);
}

FolderOpen make_subfolder(const StoreFolder& parent,
                          const std::string& host_name, unsigned perm,
                          StoreFolder* out, bool* made) {
  *made = false;
  // mkdirat never follows a link of that name: it fails with EEXIST, and
  // the open below refuses the link.
  if (mkdirat(fd_of(parent), host_name.c_str(), perm & 0777) == 0)
    *made = true;
  else if (errno != EEXIST)
    return FolderOpen::kFailed;
  FolderOpen rc = open_subfolder(parent, host_name, out);
  if (rc == FolderOpen::kOpened && *made &&
      (drop_inherited_acl(fd_of(*out), true) != 0 ||
       own_group(fd_of(*out)) != 0)) {
    close_folder(out);
    return FolderOpen::kFailed;
  }
  return rc;
}

void close_folder(StoreFolder* f) {
  if (f->handle >= 0) close(fd_of(*f));
  f->handle = -1;
}

int folder_permissions(const StoreFolder& f, unsigned* perm) {
  struct stat st;
  if (fstat(fd_of(f), &st) != 0) return -1;
  *perm = static_cast<unsigned>(st.st_mode & 0777);
  return 0;
}

int sync_folder(const StoreFolder& f) {
  if (fsync(fd_of(f)) == 0) return 0;
  // Some file systems keep no folder data of their own to flush.
  return errno == EINVAL || errno == ENOTSUP ? 0 : -1;
}

int read_folder(const StoreFolder& f, bool looks,
                std::vector<FolderEntry>* out) {
  out->clear();
  // A descriptor of its own, which closedir closes (the folder's stays
  // open); read from the start whatever was read through it before. Not
  // reopened by ".": a folder that can be read but not searched still
  // gives its names.
  int fd = fcntl(fd_of(f), F_DUPFD_CLOEXEC, 0);
  DIR* d = fd < 0 ? nullptr : fdopendir(fd);
  if (d == nullptr) {
    int err = errno;
    if (fd >= 0) close(fd);
    errno = err;
    return -1;
  }
  rewinddir(d);
  int err = 0;
  for (;;) {
    // readdir tells its end from an error only through errno: a listing
    // cut short must not pass for the whole folder.
    errno = 0;
    struct dirent* e = readdir(d);
    if (e == nullptr) {
      err = errno;
      break;
    }
    const char* name = e->d_name;
    if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
      continue;
    FolderEntry entry;
    entry.host = name;
    entry.kind = kind_of_dirent(e->d_type);
    bool unknown = e->d_type == DT_UNKNOWN;
    bool look = unknown || (looks && entry.kind == EntryKind::kFile && name[0] != '$');
    if (look) {
      struct stat st;
      if (fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) continue;  // gone since the folder was read
        entry.look_error = errno;
        if (unknown) entry.kind = EntryKind::kFile;
      } else {
        entry.kind = kind_of_mode(st.st_mode);
        entry.size = static_cast<int64_t>(st.st_size);
        entry.mtime = static_cast<int64_t>(st.st_mtim.tv_sec);
      }
    }
    out->push_back(std::move(entry));
  }
  closedir(d);
  if (err != 0) {
    out->clear();
    errno = err;
    return -1;
  }
  return 0;
}

std::string last_error_text() { return std::strerror(errno); }
std::string look_error_text(int look_error) { return std::strerror(look_error); }

FileOpen open_store_file(const StoreFolder& dir, const std::string& host_name,
                         StoreFile* out, FileStamp* stamp, unsigned* perm) {
  // O_NONBLOCK: a FIFO swapped in must not hold the open; it is refused
  // below with everything that is not a regular file.
  int fd = openat(fd_of(dir), host_name.c_str(),
                  O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return FileOpen::kMissing;
    return errno == ELOOP ? FileOpen::kNotAFile : FileOpen::kFailed;
  }
  struct stat st;
  if (fstat(fd, &st) != 0) {
    int err = errno;
    close(fd);
    errno = err;
    return FileOpen::kFailed;
  }
  if (!S_ISREG(st.st_mode)) {
    close(fd);
    return FileOpen::kNotAFile;
  }
  stamp_of_stat(st, stamp);
  *perm = static_cast<unsigned>(st.st_mode & 0777);
  out->path = join(dir.path, host_name);
  out->handle = fd;
  return FileOpen::kOpened;
}

void start_read_ahead(const StoreFile& f) {
#if defined(POSIX_FADV_WILLNEED)
  // A drawing's first MiB: a large one is read as it is copied.
  (void)posix_fadvise(fd_of(f), 0, 1 << 20, POSIX_FADV_WILLNEED);
#else
  (void)f;
#endif
}

int64_t read_store_file(const StoreFile& f, char* buf, size_t n) {
  for (;;) {
    ssize_t got = read(fd_of(f), buf, n);
    if (got >= 0) return static_cast<int64_t>(got);
    if (errno != EINTR) return -1;
  }
}

void done_reading(StoreFile* f) { (void)f; }

int restamp_store_file(const StoreFile& f, FileStamp* stamp) {
  struct stat st;
  if (fstat(fd_of(f), &st) != 0) return -1;
  stamp_of_stat(st, stamp);
  return 0;
}

int close_store_file(StoreFile* f) {
  if (f->handle < 0) return 0;
  int rc = close(fd_of(*f));
  f->handle = -1;
  // Linux has closed it even then; an interrupted close is no lost write.
  return rc == 0 || errno == EINTR ? 0 : -1;
}

NewFile create_store_file(const StoreFolder& dir, const std::string& host_name,
                          StoreFile* out) {
  // O_EXCL refuses any name that is there, a link included (never
  // followed); O_NOFOLLOW says so again for older kernels.
  int fd = openat(fd_of(dir), host_name.c_str(),
                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return errno == EEXIST ? NewFile::kNameTaken : NewFile::kFailed;
  if (drop_inherited_acl(fd, false) != 0 || own_group(fd) != 0) {
    int err = errno;
    close(fd);
    (void)unlinkat(fd_of(dir), host_name.c_str(), 0);
    errno = err;
    return NewFile::kFailed;
  }
  out->path = join(dir.path, host_name);
  out->handle = fd;
  return NewFile::kCreated;
}

int write_store_file(const StoreFile& f, const char* buf, size_t n) {
  while (n > 0) {
    ssize_t put = write(fd_of(f), buf, n);
    if (put < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    buf += put;
    n -= static_cast<size_t>(put);
  }
  return 0;
}

int finish_store_file(const StoreFile& f, const FileStamp& times,
                      unsigned perm) {
  struct timespec ts[2];
  ts[0].tv_sec = ts[1].tv_sec = static_cast<time_t>(times.mtime);
  ts[0].tv_nsec = ts[1].tv_nsec = static_cast<long>(times.mtime_finer);
  if (futimens(fd_of(f), ts) != 0) return -1;
  // The group bits are for the source's group, whose members the source
  // let read: the copy takes that group, or, where it cannot be given
  // (not a group of this user's), no group bits.
  struct stat st;
  if (fstat(fd_of(f), &st) != 0) return -1;
  const gid_t group = static_cast<gid_t>(times.group);
  if (st.st_gid != group && fchown(fd_of(f), static_cast<uid_t>(-1), group) != 0)
    perm &= ~070u;
  return fchmod(fd_of(f), static_cast<mode_t>(perm & 0777)) == 0 ? 0 : -1;
}

int set_store_file_permissions(const StoreFile& f, unsigned perm) {
  return fchmod(fd_of(f), static_cast<mode_t>(perm & 0777)) == 0 ? 0 : -1;
}

unsigned usual_file_permissions() {
  mode_t mask = umask(0);
  umask(mask);
  return static_cast<unsigned>(0666 & ~mask);
}

#if defined(__linux__)
// Before 5.8 syncfs wrote everything but told no write-back error.
static bool syncfs_tells_failures() {
  static int known = -1;
  if (known < 0) {
    struct utsname u;
    int major = 0, minor = 0;
    known = uname(&u) == 0 &&
            std::sscanf(u.release, "%d.%d", &major, &minor) == 2 &&
            (major > 5 || (major == 5 && minor >= 8));
  }
  return known == 1;
}
#endif

void start_write_back(const StoreFile& f) {
#if defined(__linux__)
  // Only a head start: whatever it misses, the write-out or flush writes.
  (void)sync_file_range(fd_of(f), 0, 0, SYNC_FILE_RANGE_WRITE);
#else
  (void)f;
#endif
}

#if defined(__linux__)
// The kernel's numbers for the file systems it names in statfs.
constexpr unsigned long kExtMagic = 0xEF53;  // ext2, ext3 and ext4 alike
constexpr unsigned long kXfsMagic = 0x58465342;

// Whether the ext file system on the block device dev runs a journal. An
// ext2, or an ext4 made without one, writes each change in place, in no
// order. The journal of a mounted file system is listed in /proc/fs/jbd2
// under its device's kernel name and the journal's inode, 8 for one
// inside the file system; one on a device of its own is not found, and
// is taken for none.
static bool ext_journal_runs(dev_t dev) {
  char path[64];
  std::snprintf(path, sizeof path, "/sys/dev/block/%u:%u/uevent",
                static_cast<unsigned>(major(dev)),
                static_cast<unsigned>(minor(dev)));
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char text[1024];
  ssize_t n = read(fd, text, sizeof text - 1);
  close(fd);
  if (n <= 0) return false;
  text[n] = '\0';
  const char* line = text;
  while (std::strncmp(line, "DEVNAME=", 8) != 0) {
    line = std::strchr(line, '\n');
    if (line == nullptr) return false;
    ++line;
  }
  std::string name;
  for (const char* p = line + 8; *p != '\n' && *p != '\0'; ++p) {
    const bool plain = is_ascii_letter(*p) || is_ascii_digit(*p) ||
                       *p == '-' || *p == '_' || *p == '.';
    if (!plain) return false;  // not a name jbd2 lists as it stands
    name += *p;
  }
  struct stat st;
  return !name.empty() &&
         stat(("/proc/fs/jbd2/" + name + "-8").c_str(), &st) == 0 &&
         S_ISDIR(st.st_mode);
}
#endif

BatchDurability batch_durability(const StoreFolder& dir) {
#if defined(__linux__)
  // Before 5.8 neither syncfs nor a write-out told every failed
  // write-back to the caller.
  if (!syncfs_tells_failures()) return BatchDurability::kEachFile;
  // A journal that commits every change in order, and flushes the disk's
  // cache before a commit counts, takes the copies written out before the
  // renames to the disk with the folder's flush after them, and never a
  // name without its copy: as ext4 and XFS make fsync of a file durable,
  // once for the batch.
  struct statfs fs;
  struct stat st;
  if (fstatfs(fd_of(dir), &fs) == 0 && fstat(fd_of(dir), &st) == 0) {
    const unsigned long type = static_cast<unsigned long>(fs.f_type);
    if (type == kXfsMagic ||
        (type == kExtMagic && ext_journal_runs(st.st_dev)))
      return BatchDurability::kFolderFlush;
  }
  return BatchDurability::kWholeFileSystem;
#else
  (void)dir;
  return BatchDurability::kEachFile;
#endif
}

int write_out_store_file(const StoreFile& f) {
#if defined(__linux__)
  // All three flags: written back for data integrity (every dirty page,
  // as fsync writes them); on the kernels it is asked on (5.8 and later)
  // a failed write-back on this descriptor is told here as fsync tells it.
  for (;;) {
    if (sync_file_range(fd_of(f), 0, 0,
                        SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE |
                            SYNC_FILE_RANGE_WAIT_AFTER) == 0)
      return 0;
    if (errno != EINTR) return -1;
  }
#else
  return flush_store_file(f);
#endif
}

FileSystemSync sync_whole_file_system(const StoreFolder& dir) {
#if defined(__linux__)
  if (!syncfs_tells_failures()) return FileSystemSync::kNotTold;
  return syncfs(fd_of(dir)) == 0 ? FileSystemSync::kSynced
                                 : FileSystemSync::kFailed;
#else
  (void)dir;
  return FileSystemSync::kNotTold;
#endif
}

int flush_store_file(const StoreFile& f) {
  for (;;) {
#if defined(__APPLE__)
    int rc = fsync(fd_of(f));
#else
    int rc = fdatasync(fd_of(f));
#endif
    if (rc == 0) return 0;
    if (errno != EINTR) return -1;
  }
}

int rename_in_folder(const StoreFolder& dir, const std::string& from,
                     const std::string& to) {
  return renameat(fd_of(dir), from.c_str(), fd_of(dir), to.c_str()) == 0 ? 0
                                                                          : -1;
}

int remove_in_folder(const StoreFolder& dir, const std::string& host_name) {
  return unlinkat(fd_of(dir), host_name.c_str(), 0) == 0 ? 0 : -1;
}

bool entry_exists(const StoreFolder& dir, const std::string& host_name) {
  struct stat st;
  return fstatat(fd_of(dir), host_name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

ExactLook look_exactly(const StoreFolder& dir, const std::string& host_name,
                       EntryKind* kind) {
  struct stat st;
  if (fstatat(fd_of(dir), host_name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
    return errno == ENOENT ? ExactLook::kMissing : ExactLook::kUnsure;
  std::string other = host_name;
  for (char& c : other)
    if (is_ascii_letter(c)) c = static_cast<char>(c ^ 0x20);
  if (other == host_name) return ExactLook::kUnsure;
  // Anything under the other case (the same file, or on a share one that
  // looks like another) leaves the spelling to the listing.
  struct stat twin;
  if (fstatat(fd_of(dir), other.c_str(), &twin, AT_SYMLINK_NOFOLLOW) == 0 ||
      errno != ENOENT)
    return ExactLook::kUnsure;
  *kind = kind_of_mode(st.st_mode);
  return ExactLook::kThere;
}

bool own_regular_file(const StoreFolder& dir, const std::string& host_name) {
  struct stat st;
  return fstatat(fd_of(dir), host_name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
         S_ISREG(st.st_mode) && st.st_uid == geteuid();
}

bool process_running(unsigned long pid) {
  if (pid == 0 || pid > static_cast<unsigned long>(INT32_MAX)) return false;
  // EPERM: it runs, as another user.
  return kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

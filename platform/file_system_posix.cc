#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/dos_path.h"
#include "platform/file_system.h"
#include "platform/file_system_posix.h"
#include "platform/owner_posix.h"
#include "platform/text_file.h"

namespace {

// A FILE for a descriptor we opened; nullptr (the descriptor closed) when
// that fails.
FILE* file_of(int fd, const char* how) {
  FILE* fp = fdopen(fd, how);
  if (fp == nullptr) close(fd);
  return fp;
}

// A stream for a descriptor we opened when it is a regular file; else
// (or when the open failed) nullptr, the descriptor closed.
FILE* regular_file_of(int fd, const char* how) {
  if (fd < 0) return nullptr;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return nullptr;
  }
  return file_of(fd, how);
}

// O_NONBLOCK only kept the open itself from waiting on a FIFO.
void blocking_again(int fd) {
  int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

std::string open_reason(int err) {
  return err == ELOOP ? "it is a symbolic link" : std::strerror(err);
}

struct timespec timespec_of(int64_t seconds, int64_t nanoseconds) {
  struct timespec t;
  t.tv_sec = static_cast<time_t>(seconds);
  t.tv_nsec = static_cast<long>(nanoseconds);
  return t;
}

// open(2) of a host path, but one host_path() could not map is refused as
// such (EILSEQ), not as a path below /dev/null.
int open_host(const char* host, int flags, mode_t perm = 0) {
  if (is_unmapped_host_path(host)) {
    errno = EILSEQ;
    return -1;
  }
  return open(host, flags, perm);
}

}  // namespace

FILE* open_named_host_file(const char* host) {
  if (is_unmapped_host_path(host)) {
    errno = EILSEQ;
    return nullptr;
  }
  return fopen(host, "rbe");
}

FILE* create_host_file(const char* host, FileMode mode) {
  // O_NOFOLLOW: a file made or replaced is never reached through a link
  // someone planted; O_NONBLOCK: a FIFO would hold the open until someone
  // came to read it.
  mode_t perm = mode == FileMode::kOwnerOnly ? 0600 : 0666;
  int fd = open_host(
      host, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, perm);
  if (fd < 0) return nullptr;
  struct stat st;
  // A report may go to a device (/dev/null, a printer) as on DOS, never
  // into a FIFO or a directory.
  if (fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISCHR(st.st_mode))) {
    close(fd);
    return nullptr;
  }
  // An old file is replaced only when it is this user's alone: one of
  // another user's (planted in a shared folder for the run to fill) or a
  // second name of some other file (a hard link to one the run may write)
  // is not the run's to truncate. Refused as an unprivileged user's open
  // of it would be.
  if (S_ISREG(st.st_mode) && (st.st_uid != geteuid() || st.st_nlink != 1)) {
    close(fd);
    errno = st.st_nlink != 1 ? EMLINK : EACCES;
    return nullptr;
  }
  blocking_again(fd);
  // An old file keeps its mode through the truncation: narrow it, but only
  // for a regular file (never a device the path happens to name).
  if (S_ISREG(st.st_mode)) {
    if (ftruncate(fd, 0) != 0 ||
        (mode == FileMode::kOwnerOnly && (st.st_mode & 077) != 0 &&
         fchmod(fd, 0600) != 0)) {
      close(fd);
      return nullptr;
    }
  }
  return file_of(fd, "wb");
}

FILE* open_own_host_file(const char* host, std::string* reason) {
  int fd = open_host(host, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    *reason = errno == ENOENT ? "" : open_reason(errno);
    return nullptr;
  }
  // Only a file this run's companion made is this run's: one planted by
  // another user, or a second name of some other file, is not.
  struct stat st;
  const char* wrong = nullptr;
  if (fstat(fd, &st) != 0)
    wrong = "it cannot be examined";
  else if (!S_ISREG(st.st_mode))
    wrong = "it is not a regular file";
  else if (st.st_uid != geteuid())
    wrong = "it belongs to another user";
  else if (st.st_nlink != 1)
    wrong = "it has other names (hard links)";
  if (wrong != nullptr) {
    close(fd);
    *reason = wrong;
    return nullptr;
  }
  blocking_again(fd);
  FILE* fp = file_of(fd, "rb");
  if (fp == nullptr) *reason = std::strerror(errno);
  return fp;
}

NewFile open_new_host_file(const char* host, FileMode mode, FILE** out) {
  *out = nullptr;
  mode_t perm = mode == FileMode::kOwnerOnly ? 0600 : 0666;
  // O_EXCL refuses any name that is there, a symbolic link included (it
  // is never followed); O_NOFOLLOW says so again for older kernels.
  int fd = open_host(
      host, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, perm);
  if (fd < 0) return errno == EEXIST ? NewFile::kNameTaken : NewFile::kFailed;
  *out = fdopen(fd, "wb");
  if (*out != nullptr) return NewFile::kCreated;
  close(fd);
  unlink(host);
  return NewFile::kFailed;
}

FILE* open_regular_host_file(const char* host) {
  return regular_file_of(
      open_host(host, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC), "rb");
}

FILE* append_host_file(const char* host, FileMode mode) {
  mode_t perm = mode == FileMode::kOwnerOnly ? 0600 : 0666;
  // O_NONBLOCK: a FIFO planted under the name must not hold us up; it is
  // refused below with every other file that is not a regular one.
  return regular_file_of(open_host(host,
                                   O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW |
                                       O_CLOEXEC | O_NONBLOCK,
                                   perm),
                         "ab");
}

EntryType entry_type(const std::string& host) {
  struct stat st;
  if (stat(host.c_str(), &st) != 0) return EntryType::kOther;
  if (S_ISREG(st.st_mode)) return EntryType::kFile;
  if (S_ISDIR(st.st_mode)) return EntryType::kDirectory;
  return EntryType::kOther;
}

int list_directory(const std::string& host_dir, std::vector<DirEntry>* out) {
  out->clear();
  DIR* d = opendir(host_dir.c_str());
  if (d == nullptr) return -1;
  // readdir tells its end from an error only through errno: a listing cut
  // by a read error must not pass for the whole directory.
  for (;;) {
    errno = 0;
    struct dirent* e = readdir(d);
    if (e == nullptr) break;
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    out->push_back({name, entry_type(host_dir + "/" + name)});
  }
  int err = errno;
  closedir(d);
  if (err != 0) {
    out->clear();
    return -1;
  }
  std::sort(out->begin(), out->end(),
            [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  return 0;
}

int make_directory(const std::string& host_dir) {
  if (mkdir(host_dir.c_str(), 0777) == 0) return 0;
  if (errno == EEXIST && entry_type(host_dir) == EntryType::kDirectory)
    return 0;
  return -1;
}

int file_mtime(const std::string& host, int64_t* seconds) {
  struct stat st;
  if (stat(host.c_str(), &st) != 0) return -1;
  *seconds = static_cast<int64_t>(st.st_mtime);
  return 0;
}

int file_size(const std::string& host, int64_t* bytes) {
  struct stat st;
  if (stat(host.c_str(), &st) != 0) return -1;
  *bytes = static_cast<int64_t>(st.st_size);
  return 0;
}

void stamp_of_stat(const struct stat& st, FileStamp* out) {
  out->size = static_cast<int64_t>(st.st_size);
  out->mtime = static_cast<int64_t>(st.st_mtim.tv_sec);
  out->mtime_finer = static_cast<int64_t>(st.st_mtim.tv_nsec);
  out->ctime = static_cast<int64_t>(st.st_ctim.tv_sec);
  out->ctime_finer = static_cast<int64_t>(st.st_ctim.tv_nsec);
  out->file_id = static_cast<uint64_t>(st.st_ino);
  out->volume = static_cast<uint64_t>(st.st_dev);
  out->group = static_cast<uint64_t>(st.st_gid);
}

int file_stamp(const std::string& host, FileStamp* out) {
  struct stat st;
  if (stat(host.c_str(), &st) != 0) return -1;
  stamp_of_stat(st, out);
  return 0;
}

int open_file_stamp(FILE* fp, FileStamp* out) {
  struct stat st;
  if (fstat(fileno(fp), &st) != 0) return -1;
  stamp_of_stat(st, out);
  return 0;
}

int64_t stamp_age_ms(const FileStamp& s) {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  int64_t ns = (static_cast<int64_t>(now.tv_sec) - s.ctime) * 1000000000LL +
               (static_cast<int64_t>(now.tv_nsec) - s.ctime_finer);
  return ns >= 0 ? ns / 1000000 : -1;
}

void pause_ms(int ms) {
  struct timespec ts = {ms / 1000, (ms % 1000) * 1000000L};
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

int sync_open_file(FILE* fp) {
  if (fflush(fp) != 0) return -1;
  return fsync(fileno(fp)) == 0 ? 0 : -1;
}

int set_open_file_mtime(FILE* fp, int64_t seconds, int64_t finer) {
  if (fflush(fp) != 0) return -1;
  struct timespec times[2];
  times[0] = times[1] = timespec_of(seconds, finer);
  return futimens(fileno(fp), times) == 0 ? 0 : -1;
}

int sync_directory(const std::string& host_dir) {
  int fd = open(host_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  int rc = fsync(fd);
  // Some file systems keep no directory data of their own to flush.
  bool ok = rc == 0 || errno == EINVAL || errno == ENOTSUP;
  close(fd);
  return ok ? 0 : -1;
}

int rename_file(const std::string& from, const std::string& to) {
  return rename(from.c_str(), to.c_str()) == 0 ? 0 : -1;
}

int remove_host_file(const std::string& host) {
  return unlink(host.c_str()) == 0 ? 0 : -1;
}

bool same_directory(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 &&
         S_ISDIR(sa.st_mode) && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

RemoveResult remove_host_entry(const std::string& host, std::string* reason) {
  if (unlink(host.c_str()) == 0) return RemoveResult::kRemoved;
  if (errno == ENOENT) return RemoveResult::kNothingThere;
  *reason = std::strerror(errno);
  return RemoveResult::kFailed;
}

std::string shared_folder_problem(const std::string& host_dir) {
  struct stat st;
  if (stat(host_dir.c_str(), &st) != 0) return "";  // told where it is used
  if (!trusted_owner(st)) return "it belongs to " + owner_text(st.st_uid);
  if (!others_can_write(st)) return "";
  char mode[16];
  std::snprintf(mode, sizeof mode, "%04o",
                static_cast<unsigned>(st.st_mode & 07777));
  return std::string("others can write it (mode ") + mode +
         ") and it is not sticky";
}

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "platform/dos_path.h"
#include "platform/file_system.h"
#include "platform/text_file.h"

FILE* open_host_file(const char* host, bool write, FileMode mode) {
  if (!write) return fopen(host, "rb");
  mode_t perm = mode == FileMode::kOwnerOnly ? 0600 : 0666;
  int fd = open(host, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, perm);
  if (fd < 0) return nullptr;
  // An old file keeps its mode through O_TRUNC: narrow it, but only for a
  // regular file (never a device the path happens to name).
  struct stat st;
  if (mode == FileMode::kOwnerOnly && fstat(fd, &st) == 0 &&
      S_ISREG(st.st_mode) && (st.st_mode & 077) != 0)
    fchmod(fd, 0600);
  FILE* fp = fdopen(fd, "wb");
  if (fp == nullptr) close(fd);
  return fp;
}

int open_new_host_file(const char* host, FileMode mode, FILE** out) {
  *out = nullptr;
  mode_t perm = mode == FileMode::kOwnerOnly ? 0600 : 0666;
  // O_EXCL refuses any name that is there, a symbolic link included (it
  // is never followed); O_NOFOLLOW says so again for older kernels.
  int fd = open(host, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                perm);
  if (fd < 0) return errno == EEXIST ? 1 : -1;
  *out = fdopen(fd, "wb");
  if (*out != nullptr) return 0;
  close(fd);
  unlink(host);
  return -1;
}

FILE* open_regular_host_file(const char* host) {
  int fd = open(host, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  FILE* fp = nullptr;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) fp = fdopen(fd, "rb");
  if (fp == nullptr) close(fd);
  return fp;
}

FILE* append_host_file(const char* host, FileMode mode) {
  mode_t perm = mode == FileMode::kOwnerOnly ? 0600 : 0666;
  // O_NONBLOCK: a FIFO planted under the name must not hold us up; it is
  // refused below with every other file that is not a regular one.
  int fd = open(host,
                O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC |
                    O_NONBLOCK,
                perm);
  if (fd < 0) return nullptr;
  struct stat st;
  FILE* fp = nullptr;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) fp = fdopen(fd, "ab");
  if (fp == nullptr) close(fd);
  return fp;
}

int remove_file(const char* dos_path) {
  if (unlink(host_path(dos_path).c_str()) == 0) return 0;
  return errno == ENOENT ? 1 : -1;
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
  while (struct dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    out->push_back({name, entry_type(host_dir + "/" + name)});
  }
  closedir(d);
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

static void fill_stamp(const struct stat& st, FileStamp* out) {
  out->size = static_cast<int64_t>(st.st_size);
  out->mtime = static_cast<int64_t>(st.st_mtim.tv_sec);
  out->mtime_finer = static_cast<int64_t>(st.st_mtim.tv_nsec);
  out->ctime = static_cast<int64_t>(st.st_ctim.tv_sec);
  out->ctime_finer = static_cast<int64_t>(st.st_ctim.tv_nsec);
  out->file_id = static_cast<uint64_t>(st.st_ino);
  out->volume = static_cast<uint64_t>(st.st_dev);
}

int file_stamp(const std::string& host, FileStamp* out) {
  struct stat st;
  if (stat(host.c_str(), &st) != 0) return -1;
  fill_stamp(st, out);
  return 0;
}

int open_file_stamp(FILE* fp, FileStamp* out) {
  struct stat st;
  if (fstat(fileno(fp), &st) != 0) return -1;
  fill_stamp(st, out);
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

int set_open_file_mtime(FILE* fp, int64_t seconds) {
  if (fflush(fp) != 0) return -1;
  struct timespec times[2];
  times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(seconds);
  times[0].tv_nsec = times[1].tv_nsec = 0;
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

int set_file_mtime(const std::string& host, int64_t seconds) {
  struct timespec times[2];
  times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(seconds);
  times[0].tv_nsec = times[1].tv_nsec = 0;
  return utimensat(AT_FDCWD, host.c_str(), times, 0) == 0 ? 0 : -1;
}

int rename_file(const std::string& from, const std::string& to) {
  return rename(from.c_str(), to.c_str()) == 0 ? 0 : -1;
}

int remove_host_file(const std::string& host) {
  return unlink(host.c_str()) == 0 ? 0 : -1;
}

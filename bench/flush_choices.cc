// The ways a copier can make a batch of copies durable before it reports
// them, timed on one file system: each writes BATCHES batches of 25 files
// of SIZE bytes aside in a folder of its own, makes them durable, renames
// them into place and flushes the folder, as the stand-in copier does.
//
//   per-file  write, fsync, rename, one file after the other (the old way)
//   fdatasync write all, sync_file_range to start each write-back, then
//             fdatasync each, rename all, fsync the folder
//   syncfs    write all, syncfs (whose error report covers every file of
//             the file system since Linux 5.8), rename all, fsync the folder
//   wait      write all, start each write-back, wait for each with
//             sync_file_range (which reports a write-back error on the
//             descriptor that wrote), rename all, fsync the folder: one
//             journal commit for the data's allocation and the renames,
//             ext4's
//
// Usage: bench_flush_choices --batches=N --size=BYTES CHOICE DIR
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

enum { kBatch = 25 };

int fail(const char* what) {
  std::perror(what);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  long batches = 40, size = 32768;
  const char* choice = nullptr;
  const char* dir = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--batches=", 10) == 0)
      batches = std::strtol(argv[i] + 10, nullptr, 10);
    else if (std::strncmp(argv[i], "--size=", 7) == 0)
      size = std::strtol(argv[i] + 7, nullptr, 10);
    else if (choice == nullptr)
      choice = argv[i];
    else
      dir = argv[i];
  }
  if (choice == nullptr || dir == nullptr) {
    std::fprintf(stderr, "usage: bench_flush_choices --batches=N --size=BYTES "
                         "per-file|fdatasync|syncfs|wait DIR\n");
    return 2;
  }
  std::string c = choice;
  if (mkdir(dir, 0755) != 0) return fail(dir);
  int dfd = open(dir, O_RDONLY | O_DIRECTORY);
  if (dfd < 0) return fail(dir);
  std::vector<char> bytes(static_cast<size_t>(size), 'x');
  auto start = std::chrono::steady_clock::now();
  long n = 0;
  for (long b = 0; b < batches; ++b) {
    int fds[kBatch];
    std::string aside[kBatch], name[kBatch];
    for (int i = 0; i < kBatch; ++i, ++n) {
      aside[i] = "$DZ-" + std::to_string(n) + ".TMP";
      name[i] = "P-" + std::to_string(n);
      fds[i] = openat(dfd, aside[i].c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
      if (fds[i] < 0) return fail("openat");
      if (write(fds[i], bytes.data(), bytes.size()) !=
          static_cast<ssize_t>(bytes.size()))
        return fail("write");
      if (c == "per-file") {
        if (fsync(fds[i]) != 0) return fail("fsync");
        close(fds[i]);
        if (renameat(dfd, aside[i].c_str(), dfd, name[i].c_str()) != 0)
          return fail("renameat");
      } else if (c != "syncfs") {
        sync_file_range(fds[i], 0, 0, SYNC_FILE_RANGE_WRITE);
      }
    }
    if (c == "per-file") {
      if (fsync(dfd) != 0) return fail("fsync");
      continue;
    }
    if (c == "syncfs" && syncfs(dfd) != 0) return fail("syncfs");
    for (int i = 0; i < kBatch; ++i) {
      if (c == "fdatasync" && fdatasync(fds[i]) != 0) return fail("fdatasync");
      if (c == "wait" &&
          sync_file_range(fds[i], 0, 0,
                          SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE |
                              SYNC_FILE_RANGE_WAIT_AFTER) != 0)
        return fail("sync_file_range");
      close(fds[i]);
    }
    for (int i = 0; i < kBatch; ++i)
      if (renameat(dfd, aside[i].c_str(), dfd, name[i].c_str()) != 0)
        return fail("renameat");
    if (fsync(dfd) != 0) return fail("fsync");
  }
  double s = std::chrono::duration<double>(std::chrono::steady_clock::now() -
                                           start).count();
  std::printf("%s %ld files %.3f s %.2f ms/batch\n", choice, n, s,
              1000 * s / static_cast<double>(batches));
  return 0;
}

#ifndef BRELLAX_TESTS_SUPPORT_TEMP_DIR_H_
#define BRELLAX_TESTS_SUPPORT_TEMP_DIR_H_

#include <cstdint>
#include <string>
#include <vector>

// A fresh directory under the system's temporary folder that becomes the
// working directory (the root of the current drive) for the test's life.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::string old_cwd_;
};

// Whole-file helpers on host paths, bytes as they are.
bool write_bytes(const std::string& path, const std::string& bytes);
std::string read_bytes(const std::string& path);
bool file_exists(const std::string& path);
void make_dir(const std::string& path);
// The names directly in dir that begin with '$' (the run's temporary files
// and the copier's files written aside), sorted.
std::vector<std::string> dollar_files(const std::string& dir);
// Sets an environment variable for this process and the programs it
// starts; a nullptr value removes it. 0, or -1.
int set_env(const char* name, const char* value);
// Sets (or with nullptr unsets) an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_, old_;
  bool had_ = false;
};

// Sets the modification (and access) time of an existing file (host path)
// to seconds and finer, in the unit of FileStamp::mtime_finer: 0, or -1.
int set_file_mtime(const std::string& host_path, int64_t seconds,
                   int64_t finer = 0);

// Noon local time of a calendar day, in seconds since the epoch: a drawing's
// update date is its file's modification time taken as a local date.
long long local_noon(int year, int month, int mday);

#endif  // BRELLAX_TESTS_SUPPORT_TEMP_DIR_H_

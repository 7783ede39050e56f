#ifndef BRELLAX_PLATFORM_FILE_SYSTEM_H_
#define BRELLAX_PLATFORM_FILE_SYSTEM_H_

#include <cstdint>
#include <string>
#include <vector>

// Deletes the file at a DOS path: 0 removed, 1 it did not exist, -1 error.
int remove_file(const char* dos_path);

// The rest works on host paths (from host_path()) and serves the stand-in
// companion programs, which walk and fill a directory drawing store.

enum class EntryType { kOther, kFile, kDirectory };
struct DirEntry {
  std::string name;
  EntryType type = EntryType::kOther;  // symbolic links followed
  // The name has no code page 932 form (Windows: a character that code
  // page 932 lacks), so no call can name the entry: name holds it with '?'
  // for such characters, good for a message only. Such an entry cannot be
  // listed. (POSIX names are always usable as host names: false.)
  bool unconvertible = false;
};

// The entries of a directory, "." and ".." left out, sorted by name bytes.
// 0, or -1 when it cannot be read.
int list_directory(const std::string& host_dir, std::vector<DirEntry>* out);
EntryType entry_type(const std::string& host_path);
// Creates the directory if it does not exist: 0, or -1.
int make_directory(const std::string& host_dir);
// Modification time in seconds since the epoch: 0, or -1.
int file_mtime(const std::string& host_path, int64_t* seconds);
int set_file_mtime(const std::string& host_path, int64_t seconds);
// Size in bytes: 0, or -1. (Not std::filesystem: on Windows it reads a
// narrow path in the C runtime's locale, not the ANSI code page.)
int file_size(const std::string& host_path, int64_t* bytes);
// Replaces to with from in one step: 0, or -1.
int rename_file(const std::string& from, const std::string& to);
int remove_host_file(const std::string& host_path);

#endif  // BRELLAX_PLATFORM_FILE_SYSTEM_H_
